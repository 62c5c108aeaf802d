#include "signinrig.h"

#include "base/manager/account.h"
#include "base/manager/applink.h"
#include "core/errorregistry.h"
#include "gui/creation/invitationdialog.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/organizationsgrid.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/uifacade.h"
#include "gui/startup/countrycodedialog.h"
#include "gui/startup/grecaptchawidget.h"
#include "gui/startup/securecoderesenddialog.h"
#include "gui/startup/sentcodeinfo.h"
#include "gui/startup/startupcodepage.h"
#include "gui/startup/startuporganizationpage.h"
#include "gui/startup/startuporganizationsignuppage.h"
#include "gui/startup/startupphonepage.h"
#include "gui/startup/startupqrcodeauthpage.h"
#include "gui/web/webview.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/phoneinput.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/searchfield.h"
#include "gui/widgets/textbutton.h"
#include "models/countriesmodel.h"
#include "models/modelorganizationssearch.h"
#include "rpc/rpccallbackex.h"
#include "rpc/rpcsender.h"
#include "tests/support/logcapture.h"
#include "tl/generated/auth.h"
#include "tl/generated/organization.h"

#include <QAccessible>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSslConfiguration>

using cvd::gui::StartupScreen;
using namespace cvd::gui;

// The sign-in screen's routing and the pages around the code: the QR code and its approval, the
// country of a calling code, the resend countdown, the community choice and sign-up, and what the
// captcha page lets into its page and out to the desktop.
class TestStartupScreen : public QObject
{
    Q_OBJECT

private:
    // Handed to startNetwork() once for the whole class, so it has to outlive the single tests.
    TestPlatform m_platform;
    // Started and stopped around each test, so pointers to its screen, pages or book must not be
    // kept from one test to the next.
    SignInRig m_rig;

    // What the phone that scans the code does: it opens the approval link with the stand-in.
    int approve(const QString& link)
    {
        QUrl url(link);
        const QUrl base(m_rig.web->baseUrl());
        url.setScheme(base.scheme());
        url.setHost(base.host());
        url.setPort(base.port());
        QNetworkAccessManager network;
        QNetworkRequest request(url);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificate(m_rig.web->certificate());
        request.setSslConfiguration(tls);
        QNetworkReply* reply = network.get(request);
        // A reply that does not finish in time gives -1, which no HTTP status can equal. The reply
        // belongs to the local manager and goes with it on this early return.
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }, WaitMs)) {
            return -1;
        }
        // A request that failed before an HTTP answer has no status attribute, and the empty
        // variant converts to 0, so a caller expecting 200 or 404 fails there too.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        return status;
    }

private slots:
    // Style and network serve the whole process and are set up once; cleanupTestCase() takes the
    // network down after the last test.
    void initTestCase()
    {
        widgetfixture::loadStyle();
        QVERIFY(SignInRig::startNetwork(m_platform));
    }

    // Qt Test also runs this before each row of a data-driven test, so rows do not share a rig.
    void init() { QVERIFY(m_rig.start()); }
    void cleanup() { m_rig.stop(); }
    void cleanupTestCase()
    {
        cvd::net::cleanupNetwork();
        removeWebEngineStore();
    }

    // One screen goes through all the moves in turn, so each step starts from the page the step
    // before it left, and a new step belongs where that page is still the right one.
    void routing()
    {
        LogCapture log(1);
        StartupScreen* screen = m_rig.screen.get();
        screen->prepareToShow();
        QCOMPARE(screen->currentPageId(), int(StartupScreen::QrCodePage));
        // The QR code page is the first one: there is nothing to go back to, and the call leaves
        // it in place.
        screen->back();
        QCOMPARE(screen->currentPageId(), int(StartupScreen::QrCodePage));
        // No page has the id 9. Creating it reports failure by its result, while moving to it only
        // writes a log line, so a caller of moveToPage() learns nothing directly.
        QVERIFY(!screen->createPage(9));
        screen->moveToPage(9);
        QVERIFY(log.contains("ERROR", nullptr, QStringLiteral("StartupScreen::moveToPage() unknown page")));
        // No signed-in account: no community page.
        screen->moveToPage(StartupScreen::OrganizationPage);
        // A known page that cannot be built is logged with a different text than an unknown id,
        // and the current page stays in both cases.
        QVERIFY(log.contains("ERROR", nullptr,
                             QStringLiteral("StartupScreen::moveToPage() failed to create page")));
        QCOMPARE(screen->currentPageId(), int(StartupScreen::QrCodePage));

        screen->moveToPage(StartupScreen::PhonePage);
        // The pointer is kept to compare it after going back and forth: the phone page is the same
        // object on the second visit, so what was typed there can survive.
        StartupPage* phone = screen->currentPage();
        screen->back();
        QCOMPARE(screen->currentPageId(), int(StartupScreen::QrCodePage));
        screen->moveToPage(StartupScreen::PhonePage);
        QCOMPARE(screen->currentPage(), phone);

        // The captcha page is built anew on every visit.
        screen->moveToPage(StartupScreen::CaptchaPage);
        // QPointer turns null once the page is destroyed, which a plain pointer could not show.
        // The destruction may be deferred, so the event loop has to run once before the check.
        const QPointer<StartupPage> captcha = screen->currentPage();
        screen->moveToPage(StartupScreen::PhonePage, true);
        QTest::qWait(0);
        QVERIFY(captcha.isNull());

        // Hiding the screen must drop what one sign-in left behind. The delivery type falls back
        // to Sms, and the sent code becomes an empty record, whose bit array has size 0 and not
        // the 3 of a filled one.
        screen->setPhone(QStringLiteral("1555"));
        screen->setDeliveryType(VoiceCall);
        screen->onHidden();
        QVERIFY(screen->phone().isEmpty());
        QCOMPARE(screen->deliveryType(), int(Sms));
        QCOMPARE(screen->sentCode().deliveryTypes.size(), 0);
    }

    // Each row pairs the type ids as the server would list them with the delivery types the record
    // must then offer.
    void sentCodeRecord_data()
    {
        QTest::addColumn<QList<quint32>>("types");
        QTest::addColumn<QList<int>>("offered");
        QTest::newRow("none") << QList<quint32>{} << QList<int>{};
        QTest::newRow("SMS and a call") << QList<quint32>{tl::auth::TL_authCodeDeliveryTypeSMS::TypeId,
                                                          tl::auth::TL_authCodeDeliveryTypePhoneCall::TypeId}
                                        << QList<int>{Sms, VoiceCall};
        QTest::newRow("service message") << QList<quint32>{tl::auth::TL_authCodeDeliveryTypeQuenmark::TypeId}
                                         << QList<int>{ServiceMessage};
    }

    void sentCodeRecord()
    {
        QFETCH(QList<quint32>, types);
        QFETCH(QList<int>, offered);
        tl::auth::TL_sentCode sent;
        sent.phoneCodeHash = QStringLiteral("h1");
        sent.retryTimeout = 75;
        // Builds the server's list from the ids. An id other than the first two becomes the
        // service message type, so a row with a new type needs its own branch here.
        for (const quint32 type : types) {
            if (type == tl::auth::TL_authCodeDeliveryTypeSMS::TypeId) {
                sent.availableDeliveryTypes.append(tl::Ptr<tl::auth::TL_authCodeDeliveryTypeSMS>::create());
            } else if (type == tl::auth::TL_authCodeDeliveryTypePhoneCall::TypeId) {
                sent.availableDeliveryTypes.append(
                    tl::Ptr<tl::auth::TL_authCodeDeliveryTypePhoneCall>::create());
            } else {
                sent.availableDeliveryTypes.append(
                    tl::Ptr<tl::auth::TL_authCodeDeliveryTypeQuenmark>::create());
            }
        }
        SentCodeInfo info;
        QVERIFY(SentCodeInfo::fromSentCode(sent, &info));
        // The array has one bit for each of the three types even when nothing is offered, so its
        // size does not tell whether a code can be sent; hasNoDeliveryType() does. For "SMS and a
        // call" the bits Sms and VoiceCall are set and ServiceMessage stays clear.
        QCOMPARE(info.deliveryTypes.size(), 3);
        QCOMPARE(info.hasNoDeliveryType(), offered.isEmpty());
        for (const int type : {Sms, VoiceCall, ServiceMessage}) {
            QCOMPARE(info.canDeliverBy(type), offered.contains(type));
        }
        QCOMPARE(info.phoneCodeHash, QStringLiteral("h1"));
        QCOMPARE(info.retryTimeout, 75);
        QCOMPARE(codeDeliveryTypeName(VoiceCall), QStringLiteral("Voice call"));
        // 7 is outside the known types and gets a fallback name instead of failing.
        QCOMPARE(codeDeliveryTypeName(7), QStringLiteral("Unknown"));
    }

    // Several countries share a calling code: 1 also serves Canada, 44 the United Kingdom and 7
    // Kazakhstan. The rows pin which one the button names, so a change in the list's order or in
    // the choice shows up here.
    void countryOfCallingCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("country");
        QTest::newRow("1") << "1"
                           << "United States";
        QTest::newRow("44") << "44"
                            << "Jersey";
        QTest::newRow("7") << "7"
                           << "Russian Federation";
        QTest::newRow("unknown") << "999"
                                 << "Select Country";
    }

    void countryOfCallingCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, country);
        m_rig.screen->moveToPage(StartupScreen::PhonePage);
        auto* page = m_rig.page<StartupPhonePage>(StartupScreen::PhonePage);
        // Keys are sent one by one as a user types them, so "44" passes through "4" and the
        // country has to follow each change of the field.
        QTest::keyClicks(page->phoneInput()->codeInput(), code);
        QCOMPARE(page->countryButton()->accessibleText(), country);
        // The length that counts is that of the number without its code. With 44 and 55501 there
        // are seven digits in all and "Next" stays inactive, while 1 and 555010 are also seven and
        // make it active. The code 999, which belongs to no country in the list, does not hold
        // "Next" back either.
        QTest::keyClicks(page->phoneInput()->numberInput(), QStringLiteral("55501"));
        QVERIFY(!page->nextButton()->isActive());
        QTest::keyClicks(page->phoneInput()->numberInput(), QStringLiteral("0"));
        QVERIFY(page->nextButton()->isActive());
    }

    // The resend dialog shows one button per offered type, stacked in type order.
    void resendDialogOffersTheGivenTypes_data()
    {
        // The rows leave out a type before, between or after the offered ones, so a gap left for a
        // hidden button would show.
        QTest::addColumn<QList<int>>("offered");
        QTest::newRow("none") << QList<int>();
        QTest::newRow("service message only") << QList<int>{ServiceMessage};
        QTest::newRow("SMS and service message") << QList<int>{Sms, ServiceMessage};
    }

    void resendDialogOffersTheGivenTypes()
    {
        QFETCH(QList<int>, offered);
        SentCodeInfo info;
        // The bits are indexed by delivery type, and all three must exist before setBit() is
        // called.
        info.deliveryTypes = QBitArray(3);
        for (const int type : offered) {
            info.deliveryTypes.setBit(type);
        }
        SecureCodeResendDialog dialog(info);
        // The dialog is not shown in this test, so it is given its size and laid out by hand
        // before positions are read.
        dialog.resize(dialog.contentWidth(), dialog.contentHeight());
        dialog.layoutContent();
        // height sums up the button heights alone, while top also counts the gap after each button
        // and so gives the place of the next one.
        int height = 0;
        int top = 0;
        for (int type = Sms; type <= ServiceMessage; ++type) {
            FlatButton* button = dialog.button(type);
            // Each type has a button, and one not offered is hidden rather than missing.
            // isHidden() is asked because isVisible() would be false for all of them while the
            // dialog itself is not shown.
            QCOMPARE(!button->isHidden(), offered.contains(type));
            if (offered.contains(type)) {
                // With SMS and service message offered, the first button is at 0 and the second at
                // the first one's height plus px(8); the hidden voice call button between them
                // takes no room.
                QCOMPARE(button->y(), top);
                QCOMPARE(button->width(), dialog.contentWidth());
                top += button->height() + cvd::gui::px(8);
                height += button->height();
            }
        }
        // There is one gap fewer than there are buttons: two buttons have one gap, one has none.
        // qMax() keeps the empty row at 0, where the plain formula would give minus one gap.
        QCOMPARE(dialog.contentHeight(), height + qMax(int(offered.size()) - 1, 0) * cvd::gui::px(8));
        QCOMPARE(dialog.button(ServiceMessage)->text(), QStringLiteral("Send service message"));
    }

    // The country button opens the picker over the built-in countries by name; a part of a name
    // filters them as text, and a click fills in the calling code and closes the picker.
    void countryPicker()
    {
        // The picker opens in the main window's overlay, so a window has to exist and be shown
        // before the country button is clicked.
        QVERIFY(UiFacade::instance()->createMainWindow());
        auto* window = qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
        window->resize(1000, 800);
        window->show();
        m_rig.screen->moveToPage(StartupScreen::PhonePage);
        auto* page = m_rig.page<StartupPhonePage>(StartupScreen::PhonePage);
        QTest::mouseClick(page->countryButton(), Qt::LeftButton, {}, page->countryButton()->rect().center());
        // The click opens the dialog directly, without a wait. A null holder is passed on as a
        // null picker, so a picker that did not open fails the check below instead of crashing.
        DialogHolder* holder = window->overlayLayer()->openHolder();
        auto* picker = holder != nullptr ? qobject_cast<CountryCodeDialog*>(holder->dialog()) : nullptr;
        QVERIFY(picker);
        QCOMPARE(picker->title(), QStringLiteral("Country Code"));
        QAbstractItemModel* rows = picker->listView()->model();
        // The count pins the built-in list; adding or removing a country means changing it here.
        QCOMPARE(rows->rowCount(), 241);
        QCOMPARE(rows->index(0, 0).data(cvd::CountriesModel::CountryNameRole).toString(),
                 QStringLiteral("Afghanistan"));
        // A pattern's characters are text here: nothing is named like them.
        QTest::keyClicks(picker->searchField()->input(), QStringLiteral(".*"));
        QCOMPARE(rows->rowCount(), 0);
        // The field is emptied first, because keyClicks() inserts at the cursor and would
        // otherwise search for ".*GER".
        picker->searchField()->input()->clear();
        QTest::keyClicks(picker->searchField()->input(), QStringLiteral("GER"));
        QStringList found;
        for (int row = 0; row < rows->rowCount(); ++row) {
            found.append(rows->index(row, 0).data(cvd::CountriesModel::CountryNameRole).toString());
        }
        // The match ignores case and may lie anywhere in the name: alGERia, GERmany, niGER,
        // niGERia. The result stays in name order, which is why Germany is row 1 below.
        QCOMPARE(found, (QStringList{"Algeria", "Germany", "Niger", "Nigeria"}));
        const QModelIndex germany = rows->index(1, 0);
        // An item view takes mouse events on its viewport, and visualRect() is in the viewport's
        // coordinates; a click sent to the view itself would not land on the row.
        QTest::mouseClick(picker->listView()->viewport(), Qt::LeftButton, {},
                          picker->listView()->visualRect(germany).center());
        QCOMPARE(page->phoneInput()->codeInput()->text(), QStringLiteral("49"));
        QCOMPARE(page->countryButton()->accessibleText(), QStringLiteral("Germany"));
        QVERIFY(holder->isFinished());
        UiFacade::instance()->destroyWindows();
    }

    // The number kept from the last sign-in shows selected, code and number: typing a number over
    // it replaces it whole, as on an empty page.
    void keptNumberIsReplacedByTyping()
    {
        // The number has to be stored before the phone page is entered, as the page shows it on
        // arrival.
        cvd::config::setLastLoginPhone(QStringLiteral("15550100"));
        // The setting is outside the rig, so stopping the rig is not relied on to clear it. The
        // guard also runs when a failed check returns early, and the next tests then start with an
        // empty page.
        const auto forget = qScopeGuard([] { cvd::config::setLastLoginPhone(QString()); });
        m_rig.screen->moveToPage(StartupScreen::PhonePage);
        auto* page = m_rig.page<StartupPhonePage>(StartupScreen::PhonePage);
        PhoneInput* phone = page->phoneInput();
        QCOMPARE(phone->phone(), QStringLiteral("15550100"));
        // 15550100 is split into the code 1 and the number 5550100, and each field has its own
        // selection.
        QCOMPARE(phone->codeInput()->selectedText(), QStringLiteral("1"));
        QCOMPARE(phone->numberInput()->selectedText(), QStringLiteral("5550100"));
        phone->codeInput()->setFocus();
        // The focus is looked up anew for each digit, since typing can carry it from the code to
        // the number. Sending all digits to one field would miss a focus that does not move on.
        // The first 1 replaces the selected code, and 5550102 then replaces the selected number.
        for (const QChar digit : QStringLiteral("15550102")) {
            QWidget* target = page->window()->focusWidget();
            QVERIFY(target == phone->codeInput() || target == phone->numberInput());
            QTest::keyClick(target, digit.toLatin1());
        }
        QCOMPARE(phone->phone(), QStringLiteral("15550102"));
        QVERIFY(page->nextButton()->isActive());
    }

    // An invalid number is refused with a word, by Return in the number and by "Next".
    void invalidPhoneSaysSo()
    {
        LogCapture log(1);
        m_rig.screen->moveToPage(StartupScreen::PhonePage);
        auto* page = m_rig.page<StartupPhonePage>(StartupScreen::PhonePage);
        // 155501 is the code 1 with the five-digit number 55501, one digit too short for "Next".
        page->phoneInput()->setPhone(QStringLiteral("155501"));
        QVERIFY(!page->nextButton()->isActive());
        const QString said = QStringLiteral("message: Invalid phone number");
        QTest::keyClick(page->phoneInput()->numberInput(), Qt::Key_Return);
        QCOMPARE(log.count("INFO", nullptr, said), 1);
        // An inactive "Next" still takes clicks, so the user gets the message instead of a dead
        // button. The count goes from 1 to 2, which shows that each attempt reports once.
        QTest::mouseClick(page->nextButton(), Qt::LeftButton);
        QCOMPARE(log.count("INFO", nullptr, said), 2);
        // The number is refused on this side, before a request goes out.
        QCOMPARE(m_rig.received(tl::auth::TLPCheckPhone::TypeId), 0);
        QCOMPARE(m_rig.screen->currentPageId(), int(StartupScreen::PhonePage));
    }

    void resendCountdown()
    {
        StartupScreen* screen = m_rig.screen.get();
        SentCodeInfo sent;
        sent.phoneCodeHash = QStringLiteral("h");
        sent.retryTimeout = 75;
        sent.deliveryTypes = QBitArray(3);
        sent.deliveryTypes.setBit(Sms);
        screen->setSentCode(sent);
        screen->setDeliveryType(Sms);
        // The page is fetched before it is visited, so that the test's clock is in place when
        // moveToPage() starts the countdown. The lambda reads a local variable, so the page must
        // not use the clock after this test.
        auto* page = qobject_cast<StartupCodePage*>(screen->page(StartupScreen::CodePage));
        qint64 now = 1000;
        page->setNow([&now] { return now; });
        screen->moveToPage(StartupScreen::CodePage);
        // 75 seconds are shown as minutes and seconds: 1 minute and 15 seconds, both with two
        // digits.
        QCOMPARE(page->resendButton()->accessibleText(),
                 QStringLiteral("You can repeatedly request a code in 01:15"));
        QVERIFY(!page->resendButton()->isActive());
        QVERIFY(page->resendTimer()->isActive());
        // The clock moves from 1000 to 1075, the end of the 75 seconds, and the timer's handler is
        // called by hand, so the test does not wait. The handler compares times and does not count
        // its calls: one call covers the whole span.
        now += 75;
        page->onTimerResendTimeout();
        QCOMPARE(page->resendButton()->accessibleText(), QStringLiteral("Resend Code"));
        QVERIFY(page->resendButton()->isActive());
        QVERIFY(!page->resendTimer()->isActive());

        // A service message offers another code at once; without types there is none.
        sent.deliveryTypes = QBitArray(3);
        screen->setSentCode(sent);
        // retryTimeout is still 75 here, yet no countdown begins.
        screen->setDeliveryType(ServiceMessage);
        // The code page is already the current one, so prepare() is called directly to make it
        // read the changed record.
        page->prepare();
        QCOMPARE(page->resendButton()->accessibleText(), QStringLiteral("Code delivery unavailable"));
        QVERIFY(!page->resendTimer()->isActive());
    }

    // The code comes back out of the QR image; approved through the stand-in, the next poll signs in.
    void qrCodeApproved()
    {
        StartupScreen* screen = m_rig.screen.get();
        screen->prepareToShow();
        auto* page = m_rig.page<StartupQrCodeAuthPage>(StartupScreen::QrCodePage);
        // The code comes from the server in answer to a request, so it is empty at first, and
        // polling is expected to run only once it is there.
        QVERIFY(QTest::qWaitFor([&] { return !page->signInCode().isEmpty(); }, WaitMs));
        QVERIFY(page->pollTimer()->isActive());
        // The intervals are only read, not waited out; the polls below are set off by hand.
        QCOMPARE(page->pollTimer()->interval(), 4000);
        QCOMPARE(page->revealTimer()->interval(), 1000);
        // The link is built from the same key id and code the page uses, so it can be compared
        // with what the image says.
        const QString link = StartupQrCodeAuthPage::payload(qint64(cvd::config::currentAuthKey().key->id()),
                                                            page->signInCode());
        QVERIFY(link.contains(QStringLiteral("/approve-auth?authKeyId=")));

        // The process id in the name keeps runs at the same time from overwriting each other's
        // image.
        const QString image =
            QDir::temp().filePath(QStringLiteral("signin-qr-%1.png").arg(QCoreApplication::applicationPid()));
        QVERIFY(page->qrImage().scaled(480, 480).save(image));
        QProcess zbar;
        // This needs the zbarimg program on the search path; if it cannot start, waitForFinished()
        // returns false and the test fails here. The --raw option prints the content without the
        // symbol's type before it, and trimmed() takes off the line end.
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), image});
        QVERIFY(zbar.waitForFinished(WaitMs));
        QFile::remove(image);
        QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), link);

        // Unapproved, a poll is refused and the next one is planned; the wait is no error.
        LogCapture log(1);
        // Starting with 0 makes the timer fire on the next turn of the event loop instead of after
        // four seconds.
        page->pollTimer()->start(0);
        QVERIFY(QTest::qWaitFor(
            [&] { return m_rig.received(tl::auth::TLPGetCurrentAuthorization::TypeId) == 1; }, WaitMs));
        QVERIFY(QTest::qWaitFor([&] { return page->pollTimer()->isActive(); }, WaitMs));
        QVERIFY(log.contains("INFO", nullptr,
                             QStringLiteral("TLPGetCurrentAuthorization Error::UnauthorizedAccount")));
        const QString written = log.lines().join(QString());
        QVERIFY2(!written.contains(QLatin1String("ERROR")), qPrintable(written));
        // The approval's own waiting must not run into the next poll.
        page->pollTimer()->stop();
        // A code can be approved once: the first visit gets 200 and uses it up, and the same link
        // then gets 404.
        QCOMPARE(approve(link), 200);
        QCOMPARE(approve(link), 404);
        page->pollTimer()->start(0);
        QVERIFY(m_rig.reaches(StartupScreen::OrganizationPage));
        // Besides the change of page, the key has to count as signed in, and both the polling and
        // the spinner have to end, or the hidden page would go on asking.
        QVERIFY(StartupScreen::isAuthorized());
        QVERIFY(!page->pollTimer()->isActive());
        QVERIFY(!page->isSpinning());
    }

    void qrCodePageLeft_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("the poll refused after leaving") << false;
        QTest::newRow("signed in by e-mail meanwhile") << true;
    }

    // A poll still out when the user leaves the page for the phone number polls no more once it
    // is answered; once the key was signed in by e-mail, its answer keeps that sign-in's kind and
    // leaves the user on the community sign-up page.
    void qrCodePageLeft()
    {
        QFETCH(bool, signedIn);
        // The handler stores each poll and answers with silence, so the request stays open until
        // the test replies to it. This puts the answer after the change of page, where timing
        // alone would decide it otherwise.
        QList<cvd::devserver::DevServer::Call> held;
        m_rig.fixtures->setHandler(tl::auth::TLPGetCurrentAuthorization::TypeId,
                                   [&](const cvd::devserver::DevServer::Call& call) {
                                       held.append(call);
                                       return cvd::devserver::DevServer::Reply::silence();
                                   });
        StartupScreen* screen = m_rig.screen.get();
        screen->prepareToShow();
        auto* page = m_rig.page<StartupQrCodeAuthPage>(StartupScreen::QrCodePage);
        QVERIFY(QTest::qWaitFor([&] { return !page->signInCode().isEmpty(); }, WaitMs));
        page->pollTimer()->start(0);
        QVERIFY(QTest::qWaitFor([&] { return held.size() == 1; }, WaitMs));
        QTest::mouseClick(page->phoneLink(), Qt::LeftButton);
        QCOMPARE(screen->currentPageId(), int(StartupScreen::PhonePage));

        // Unless the row says signed in, the late answer is the refusal an unapproved code gets,
        // and the user has to stay on the phone page.
        auto answer =
            cvd::devserver::DevServer::Reply::error(tl::Ptr<tl::TL_errorUnauthorizedAccount>::create());
        int expected = StartupScreen::PhonePage;
        if (signedIn) {
            const qint32 account = cvd::devserver::DemoAccount::AccountId;
            // Stands for the sign-in by e-mail: the same key is bound to an account, and the
            // account is fetched before the page moves on.
            m_rig.book()->bind(cvd::config::currentAuthKey().key->id(), account);
            m_rig.accounts->getCurrentAccount();
            QVERIFY(QTest::qWaitFor([&] { return !m_rig.accounts->account()->isEmpty(); }, WaitMs));
            // The key gets expiry 1 and kind 2, while the late answer carries expiry 2. If the QR
            // page still applied its answer, the values would differ from those checked at the
            // end.
            cvd::config::currentAuthKey().expiresAt = 1;
            cvd::config::currentAuthKey().kind = 2;
            screen->moveToPage(StartupScreen::OrganizationSignupPage);
            expected = StartupScreen::OrganizationSignupPage;
            auto authorization = tl::Ptr<tl::auth::TL_authorization>::create();
            authorization->expires = 2;
            authorization->account = m_rig.book()->accountObject(account);
            answer = cvd::devserver::DevServer::Reply::result(authorization);
        }
        m_rig.server->reply(held.first(), answer);
        // An answer sent after the held one on the same session arrives after it.
        cvd::rpc::RpcSender fence;
        // An error lifts the fence as well as a result, since only the arrival of the answer
        // matters. Once it is there the held answer has been delivered, so the checks that nothing
        // happened need no fixed pause.
        bool fenced = false;
        fence.send(tl::Ptr<tl::auth::TLPRequestAuthentication>::create(),
                   cvd::rpc::RpcCallbackEx<tl::auth::TLRequestAuthenticationResponse>::create(
                       [&](const tl::auth::TLRequestAuthenticationResponse&) { fenced = true; },
                       [&](const cvd::Error&) { fenced = true; }),
                   {5000, 3}, 0, nullptr);
        QVERIFY(QTest::qWaitFor([&] { return fenced; }, WaitMs));
        QCOMPARE(screen->currentPageId(), expected);
        QVERIFY(!page->pollTimer()->isActive());
        if (signedIn) {
            QCOMPARE(cvd::config::currentAuthKey().kind, 2);
            QCOMPARE(cvd::config::currentAuthKey().expiresAt, 1);
        }
        // Still one poll: neither leaving the page nor the late answer sent another. The fence is
        // a request of another type and is not counted here.
        QCOMPARE(held.size(), 1);
    }

    // A failed code request leaves no silent empty square: it says so and asks again on a click.
    void qrCodeRequestFails()
    {
        // The failure is set before the page is shown, because showing it sends the first request.
        m_rig.fixtures->fail(tl::auth::TLPRequestAuthentication::TypeId,
                             cvd::errorCodeForTypeId(tl::TL_errorNotFound::TypeId));
        m_rig.screen->prepareToShow();
        auto* page = m_rig.page<StartupQrCodeAuthPage>(StartupScreen::QrCodePage);
        QVERIFY(QTest::qWaitFor(
            [&] { return m_rig.received(tl::auth::TLPRequestAuthentication::TypeId) >= 1; }, WaitMs));
        QVERIFY(QTest::qWaitFor([&] { return page->retryButton()->isVisible(); }, WaitMs));
        QVERIFY(!page->pollTimer()->isActive());
        // The count is taken right before the click and compared with "greater than", because more
        // than one request may have gone out by then.
        const int before = m_rig.received(tl::auth::TLPRequestAuthentication::TypeId);
        QTest::mouseClick(page->retryButton(), Qt::LeftButton);
        // The button hides at the click itself, before the new request is answered.
        QVERIFY(!page->retryButton()->isVisible());
        QVERIFY(QTest::qWaitFor(
            [&] { return m_rig.received(tl::auth::TLPRequestAuthentication::TypeId) > before; }, WaitMs));
    }

    // The account's two communities come first, then the public list, page after page, in a
    // grid that scrolls; the search finds one the list does not offer; an open one leads to its
    // sign-up, whose name shows as text.
    void communityChoiceAndSignUp()
    {
        StartupScreen* screen = m_rig.screen.get();
        // Signs in without a page: the server's book ties the key to the account, and the fetch
        // makes the client learn of it. The order matters, as an account asked for before the
        // binding would not be found under this key.
        m_rig.book()->bind(cvd::config::currentAuthKey().key->id(), cvd::devserver::DemoAccount::AccountId);
        m_rig.accounts->getCurrentAccount();
        QVERIFY(QTest::qWaitFor([&] { return !m_rig.accounts->account()->isEmpty(); }, WaitMs));
        // Set before prepareToShow(), which then opens on the community choice and not on the QR
        // code.
        cvd::config::currentAuthKey().expiresAt = 1;
        screen->prepareToShow();
        QCOMPARE(screen->currentPageId(), int(StartupScreen::OrganizationPage));
        auto* page = m_rig.page<StartupOrganizationPage>(StartupScreen::OrganizationPage);
        ListView* tiles = page->grid()->listView();
        const int offered = 2 + int(cvd::devserver::DemoAccount::publicOrganizations().size());
        // Guards the test's own premise: the public list must be longer than one page, or the
        // second request counted below would have no reason to be sent.
        QVERIFY(offered > cvd::base::AccountManager::PublicOrganizationsPageSize + 2);
        QVERIFY(QTest::qWaitFor([&] { return tiles->model()->rowCount() == offered; }, WaitMs));
        QCOMPARE(m_rig.received(tl::organization::TLPGetPublicOrganizations::TypeId), 2);
        // Listing the communities must not enter one of them.
        QVERIFY(m_rig.contextLog.filter(QStringLiteral("activated")).isEmpty());
        // Finds a tile by its exact accessible name. A name that is not there gives an invalid
        // index with row -1, so the row comparisons below fail for it and do not pass by chance.
        const auto tile = [tiles](const QString& name) {
            const QModelIndexList found = tiles->model()->match(
                tiles->model()->index(0, 0), Qt::AccessibleTextRole, name, 1, Qt::MatchExactly);
            return found.isEmpty() ? QModelIndex() : found.first();
        };
        QCOMPARE(tile(QStringLiteral("Demo Clinic")).row(), 0);
        QCOMPARE(tile(QStringLiteral("Demo Studio")).row(), 1);
        // The reading rooms follow their numbers, and a tile whose name it elides tells it whole to
        // the pointer and to a screen reader.
        QCOMPARE(tile(QStringLiteral("Demo Reading Room 2")).row() + 1,
                 tile(QStringLiteral("Demo Reading Room 3")).row());
        // Order by number, not by text: as text, "10" would come before "9" and even before "2".
        QCOMPARE(tile(QStringLiteral("Demo Reading Room 9")).row() + 1,
                 tile(QStringLiteral("Demo Reading Room 10")).row());
        const QModelIndex twelve = tile(QStringLiteral("Demo Reading Room 12"));
        QCOMPARE(twelve.data(Qt::ToolTipRole).toString(), QStringLiteral("Demo Reading Room 12"));
        // Reads the names through the accessibility interface, as a screen reader does, and not
        // from the model. The count of 1 rules out both a missing tile and one reported twice.
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(tiles);
        QVERIFY(reader != nullptr);
        QStringList names;
        for (int child = 0; child < reader->childCount(); ++child) {
            names.append(reader->child(child)->text(QAccessible::Name));
        }
        QCOMPARE(names.count(QStringLiteral("Demo Reading Room 12")), 1);
        // More tiles than the page has room for: the grid scrolls to the last one.
        QVERIFY(page->grid()->geometry().bottom() <= page->height());
        QVERIFY(tiles->verticalScrollBar()->maximum() > 0);
        // contains() asks for the whole tile, so a last row cut off at the lower edge fails.
        const QModelIndex last = tiles->model()->index(offered - 1, 0);
        tiles->scrollTo(last);
        QVERIFY(tiles->viewport()->rect().contains(tiles->visualRect(last)));

        // The search filters the grid and asks the server, which finds one more.
        QTest::keyClicks(page->grid()->searchField()->input(), QStringLiteral("Night"));
        cvd::search::OrganizationsSearcher& searcher = page->organizations()->searcher();
        // The active timer shows that typing planned a server search. It is stopped and the search
        // is started by hand, so the test does not wait for the delay and the timer does not ask a
        // second time.
        QVERIFY(searcher.debounceTimer().isActive());
        searcher.debounceTimer().stop();
        searcher.loadMore();
        QVERIFY(QTest::qWaitFor([&] { return tile(QStringLiteral("Demo Night School")).isValid(); }, WaitMs));
        QVERIFY(!tile(QStringLiteral("Demo Clinic")).isValid());
        // An empty search brings back the full list, which is needed for the next step: the
        // library's tile is not among the matches for "Night".
        page->grid()->searchField()->input()->clear();
        QVERIFY(QTest::qWaitFor([&] { return tile(QStringLiteral("Demo Clinic")).isValid(); }, WaitMs));

        const QModelIndex open = tile(QStringLiteral("Demo Public Library"));
        QVERIFY(open.isValid());
        // A tile outside the visible part has its rectangle outside the viewport, and a click
        // there would hit nothing, so it is scrolled into view first.
        tiles->scrollTo(open);
        QTest::mouseClick(tiles->viewport(), Qt::LeftButton, {}, tiles->visualRect(open).center());
        QVERIFY(m_rig.reaches(StartupScreen::OrganizationSignupPage));
        auto* signup = m_rig.page<StartupOrganizationSignupPage>(StartupScreen::OrganizationSignupPage);
        QCOMPARE(signup->subtitleLabel()->text(), QStringLiteral("\"Demo Public Library\""));
        QVERIFY(!signup->doneButton()->isActive());
        // Return with an empty name must do nothing. This is proved at the end of the test, where
        // one registration is counted, not two.
        QTest::keyClick(signup->nameInput(), Qt::Key_Return);
        QTest::keyClicks(signup->nameInput(), QStringLiteral("Ada"));
        QVERIFY(signup->doneButton()->isActive());
        QTest::keyClick(signup->nameInput(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return m_rig.contextLog.contains(QStringLiteral("activated 9")); },
                                WaitMs));
        QCOMPARE(m_rig.received(tl::auth::TLPRegisterUser::TypeId), 1);
    }

    // A new member is the person it registered as: its own user, named so, in the community it
    // joined.
    void newMemberIsNamedAsRegistered()
    {
        StartupScreen* screen = m_rig.screen.get();
        const cvd::devserver::AccountBook::Account* member =
            m_rig.book()->accountByPhone(QStringLiteral("15550102"));
        QVERIFY(member != nullptr);
        // The id is copied, so the later steps do not depend on a pointer into the server's book.
        const qint32 memberId = member->id;
        m_rig.book()->bind(cvd::config::currentAuthKey().key->id(), memberId);
        m_rig.accounts->getCurrentAccount();
        QVERIFY(QTest::qWaitFor([&] { return !m_rig.accounts->account()->isEmpty(); }, WaitMs));
        cvd::config::currentAuthKey().expiresAt = 1;
        screen->prepareToShow();
        auto* page = m_rig.page<StartupOrganizationPage>(StartupScreen::OrganizationPage);
        ListView* tiles = page->grid()->listView();
        // Looks the tile up afresh on each call, because rows can move while further pages of the
        // list arrive.
        const auto library = [tiles] {
            const QModelIndexList found =
                tiles->model()->match(tiles->model()->index(0, 0), Qt::AccessibleTextRole,
                                      QStringLiteral("Demo Public Library"), 1, Qt::MatchExactly);
            return found.isEmpty() ? QModelIndex() : found.first();
        };
        QVERIFY(QTest::qWaitFor([&] { return library().isValid(); }, WaitMs));
        tiles->scrollTo(library());
        QTest::mouseClick(tiles->viewport(), Qt::LeftButton, {}, tiles->visualRect(library()).center());
        QVERIFY(m_rig.reaches(StartupScreen::OrganizationSignupPage));
        auto* signup = m_rig.page<StartupOrganizationSignupPage>(StartupScreen::OrganizationSignupPage);
        QTest::keyClicks(signup->nameInput(), QStringLiteral("Ada"));
        QTest::keyClicks(signup->lastNameInput(), QStringLiteral("Quist"));
        // Return in the first name sends the whole form, the last name included, so both have to
        // be typed before it.
        QTest::keyClick(signup->nameInput(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return m_rig.contextLog.contains(QStringLiteral("activated 9")); },
                                WaitMs));
        // Asks the server who the user is now, so the check covers what was registered and not
        // what the page holds. The id has to be that of the account, and the e-mail stays empty
        // because none was given.
        const tl::Ptr<tl::TL_userSelf> self = m_rig.askSelf();
        QVERIFY(self);
        QCOMPARE(self->id.value, memberId);
        QCOMPARE(self->firstName.toQString(), QStringLiteral("Ada"));
        QCOMPARE(self->lastName.toQString(), QStringLiteral("Quist"));
        QCOMPARE(self->email.toQString(), QString());
    }

    // A community that invited the user asks first: only "Accept" leads on to its sign-up.
    void invitationAnsweredBeforeSignUp()
    {
        QVERIFY(UiFacade::instance()->createMainWindow());
        auto* window = qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
        window->resize(1000, 800);
        window->show();
        StartupScreen* screen = m_rig.screen.get();
        // The account is made for this test, with two communities like those of the demo account.
        // The third entry alone has a fourth value, and its tile is the one that opens the
        // question below.
        const qint32 invitee =
            m_rig.book()->addAccount(QStringLiteral("15550177"), QString(), QString(), QString(),
                                     {{3, QStringLiteral("Demo Clinic"), true},
                                      {4, QStringLiteral("Demo Studio"), true},
                                      {30, QStringLiteral("Demo Annex"), false, true}});
        m_rig.book()->bind(cvd::config::currentAuthKey().key->id(), invitee);
        m_rig.accounts->getCurrentAccount();
        QVERIFY(QTest::qWaitFor([&] { return !m_rig.accounts->account()->isEmpty(); }, WaitMs));
        cvd::config::currentAuthKey().expiresAt = 1;
        screen->prepareToShow();
        QCOMPARE(screen->currentPageId(), int(StartupScreen::OrganizationPage));
        auto* page = m_rig.page<StartupOrganizationPage>(StartupScreen::OrganizationPage);
        ListView* tiles = page->grid()->listView();
        const auto annex = [tiles] {
            const QModelIndexList found =
                tiles->model()->match(tiles->model()->index(0, 0), Qt::AccessibleTextRole,
                                      QStringLiteral("Demo Annex"), 1, Qt::MatchExactly);
            return found.isEmpty() ? QModelIndex() : found.first();
        };
        QVERIFY(QTest::qWaitFor([&] { return annex().isValid(); }, WaitMs));
        tiles->scrollTo(annex());
        QTest::mouseClick(tiles->viewport(), Qt::LeftButton, {}, tiles->visualRect(annex()).center());
        // The question opens within the click, so there is no wait. As with the country picker, a
        // dialog that is missing or of another class fails the check instead of crashing.
        DialogHolder* holder = window->overlayLayer()->openHolder();
        auto* invitation = holder != nullptr ? qobject_cast<InvitationDialog*>(holder->dialog()) : nullptr;
        QVERIFY(invitation);
        QCOMPARE(invitation->title(), QStringLiteral("Invitation"));
        // While the question is open the screen has not moved; the sign-up page follows the click
        // on "Accept".
        QCOMPARE(screen->currentPageId(), int(StartupScreen::OrganizationPage));
        QTest::mouseClick(invitation->acceptButton(), Qt::LeftButton, {},
                          invitation->acceptButton()->rect().center());
        QVERIFY(m_rig.reaches(StartupScreen::OrganizationSignupPage));
        auto* signup = m_rig.page<StartupOrganizationSignupPage>(StartupScreen::OrganizationSignupPage);
        QCOMPARE(signup->subtitleLabel()->text(), QStringLiteral("\"Demo Annex\""));
        UiFacade::instance()->destroyWindows();
    }

    // The scheme decides: http and https links go out, while a local file, a script and the
    // program's own scheme are refused. A further scheme to be opened needs a row here.
    void linksLeavingTheCaptcha_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://example.org/terms" << true;
        QTest::newRow("http") << "http://example.org/privacy" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("own scheme") << "corvani:///org/3/x" << false;
    }

    void linksLeavingTheCaptcha()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        QCOMPARE(isOpenableWebLink(QUrl(url)), opened);
    }

    void siteKeyIntoThePage_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("made");
        // This key has exactly 40 characters, the length that is accepted. The rows with 39 and 41
        // are made from it, so they differ from a good key in length alone.
        const QString good = QStringLiteral("Qm7TzX2pRv9KbN4sWd1HcY8LfJ3uGe6VaZ0oPi5E");
        const QString host = QStringLiteral("https://captcha.example");
        QTest::newRow("a key") << good << host << true;
        QTest::newRow("with - and _")
            << QStringLiteral("Qm7TzX2pRv9KbN4sWd1HcY8LfJ3uGe6VaZ0oP-_E") << host << true;
        // The key is written between double quotes in the page's script, where a quote of its own
        // would end the string and let the rest run as code. This key also has 40 characters, so
        // the quote is the reason it is refused.
        QTest::newRow("a quote") << QStringLiteral("Qm7TzX2pRv9KbN4sWd1HcY8LfJ3uGe6VaZ0oP\"_E") << host
                                 << false;
        QTest::newRow("39 characters") << good.left(39) << host << false;
        QTest::newRow("41 characters") << good + QLatin1Char('x') << host << false;
        // The key is good here, so the refusal comes from the address: the script has to be loaded
        // over https.
        QTest::newRow("plain http script") << good << QStringLiteral("http://captcha.example") << false;
    }

    void siteKeyIntoThePage()
    {
        QFETCH(QString, key);
        QFETCH(QString, script);
        QFETCH(bool, made);
        const QString html = GRecaptchaWidget::pageHtml(key, script);
        // An empty string is how pageHtml() refuses, so a caller has to check for it before
        // loading the page.
        QCOMPARE(!html.isEmpty(), made);
        if (made) {
            // The key must stand in the page unchanged and in its quotes, and the script's address
            // must begin with the host that was passed in.
            QVERIFY(html.contains(QStringLiteral("sitekey: \"%1\"").arg(key)));
            QVERIFY(html.contains(script + QStringLiteral("/recaptcha/api.js?onload=onloadCallback&hl=en")));
        }
    }
};

int main(int argc, char* argv[])
{
    // The application is created before the test object and destroyed after it, because the rig
    // inside holds widgets, which need a running QApplication.
    QApplication app(argc, argv);
    TestStartupScreen test;
    // qExec() returns 0 when all tests pass and otherwise a count of failures, which becomes the
    // exit code the test runner reads.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startupscreen.moc"
