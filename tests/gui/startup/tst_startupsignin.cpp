/*
 * Drives the start-up screen with simulated keys and clicks, then checks the page it lands on, the
 * log and the number of requests the back end received. init() starts the rig before each test row
 * and cleanup() stops it, so the exact request counts belong to one row. typePhone() and
 * signInByCode() form the common way in, and each test branches off from the page they lead to.
 * Tests that need another deployment stop the rig, set deploymentChange and start it again before
 * typing.
 */
#include "signinrig.h"

#include "base/manager/persistentaccount.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/uifacade.h"
#include "gui/startup/grecaptchawidget.h"
#include "gui/startup/securecoderesenddialog.h"
#include "gui/startup/startupcodepage.h"
#include "gui/startup/startupemailpage.h"
#include "gui/startup/startuporganizationpage.h"
#include "gui/startup/startuppasswordpage.h"
#include "gui/startup/startupphonepage.h"
#include "gui/startup/startuprecaptchapage.h"
#include "gui/web/helperwebview.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/phoneinput.h"
#include "gui/widgets/textbutton.h"
#include "tests/support/logcapture.h"
#include "tl/generated/auth.h"

#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>

#include <signal.h>

using cvd::gui::StartupScreen;
using namespace cvd::gui;

// The phone, captcha, code and password pages against the loopback back end's accounts: the
// check passes in the embedded page, the code the back end sent is typed, and the errors it
// answers with are shown.
class TestStartupSignIn : public QObject
{
    Q_OBJECT

private:
    // Declared before the rig, so it is built first and destroyed last.
    TestPlatform m_platform;
    SignInRig m_rig;

    // The message box the window's overlay shows, null when none.
    static MessageBox* openBox(MainWindow* window)
    {
        // Null also covers an open dialog that is not a MessageBox, because the cast fails then.
        // Callers poll this, so it has to cope with a missing layer or holder.
        DialogHolder* holder =
            window->overlayLayer() != nullptr ? window->overlayLayer()->openHolder() : nullptr;
        return holder != nullptr ? qobject_cast<MessageBox*>(holder->dialog()) : nullptr;
    }

    void typePhone(const QString& digits)
    {
        // Moves to the phone page itself, so callers need not care where the screen starts. It
        // returns right after the click, and callers wait for the page or request that follows.
        StartupScreen* screen = m_rig.screen.get();
        screen->moveToPage(StartupScreen::PhonePage);
        auto* phone = m_rig.page<StartupPhonePage>(StartupScreen::PhonePage);
        // The first digit goes to the country code and the rest to the number: "15550100" is typed
        // as "1" and "5550100". Only numbers with a one-digit country code fit this split.
        QTest::keyClicks(phone->phoneInput()->codeInput(), digits.left(1));
        QTest::keyClicks(phone->phoneInput()->numberInput(), digits.mid(1));
        QVERIFY(phone->nextButton()->isActive());
        QTest::mouseClick(phone->nextButton(), Qt::LeftButton);
    }

    // Phone, captcha and the code the back end sent, up to the answer of the sign-in.
    void signInByCode(const QString& digits)
    {
        typePhone(digits);
        // The code can be read from the back end's book only after it was sent, which reaching the
        // code page shows.
        QVERIFY(m_rig.reaches(StartupScreen::CodePage));
        auto* code = m_rig.page<StartupCodePage>(StartupScreen::CodePage);
        // Nothing is clicked afterwards: typing the last digit submits the code.
        QTest::keyClicks(code->codeInput(), m_rig.book()->lastCode(digits));
    }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        // A failure here makes Qt Test skip the test functions, none of which can run without the
        // network.
        QVERIFY(SignInRig::startNetwork(m_platform));
    }

    void init()
    {
        // The captcha page's channel publishes no widget properties, which Qt warns about.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("has no notify signal")));
        // Runs for every data row, not once per function, so a row never sees the pages or counts
        // of the one before.
        QVERIFY(m_rig.start());
    }
    void cleanup()
    {
        // Qt Test calls cleanup() after a failed test too, so nothing here may rely on the test
        // having reached its end.
        m_rig.stop();
        // Must be cleared before the next init() starts the rig, which would otherwise use the
        // changed deployment. One test's change also refers to a local server that no longer
        // exists once that test returns.
        m_rig.deploymentChange = {};
        UiFacade::instance()->destroyWindows();
    }
    void cleanupTestCase()
    {
        cvd::net::cleanupNetwork();
        removeWebEngineStore();
    }

    void phoneAndCode_data()
    {
        // "delivery" is how the back end is expected to send the first code, and "page" is where
        // the right code should lead.
        QTest::addColumn<QString>("phone");
        QTest::addColumn<int>("delivery");
        QTest::addColumn<int>("page");
        QTest::newRow("two organizations: the choice")
            << "15550100" << int(ServiceMessage) << int(StartupScreen::OrganizationPage);
        QTest::newRow("two-step password")
            << "15550101" << int(ServiceMessage) << int(StartupScreen::PasswordPage);
        QTest::newRow("a new number: by SMS")
            << "15559876" << int(Sms) << int(StartupScreen::OrganizationPage);
    }

    void phoneAndCode()
    {
        QFETCH(QString, phone);
        QFETCH(int, delivery);
        QFETCH(int, page);
        signInByCode(phone);
        QCOMPARE(m_rig.screen->deliveryType(), delivery);
        QVERIFY(m_rig.reaches(page));
        // Exactly one of each: going through the captcha and code pages must not repeat the check
        // or ask for a second code.
        QCOMPARE(m_rig.received(tl::auth::TLPCheckPhone::TypeId), 1);
        QCOMPARE(m_rig.received(tl::auth::TLPSendCode::TypeId), 1);
        // With a two-step password the code alone does not authorize, so these checks apply only
        // to the rows that end at the organizations. The cancel request may arrive after the page
        // has changed, hence the wait.
        if (page == StartupScreen::OrganizationPage) {
            QVERIFY(StartupScreen::isAuthorized());
            QVERIFY(QTest::qWaitFor(
                [&] { return m_rig.received(tl::auth::TLPCancelCodeDelivery::TypeId) == 1; }, WaitMs));
        }
    }

    // "Resend Code" offers the delivery types the back end named for the pending code, and the
    // next code is asked for by the one the user picked.
    void resendByTheChosenDelivery_data()
    {
        QTest::addColumn<int>("choice");
        QTest::newRow("SMS") << int(Sms);
        QTest::newRow("voice call") << int(VoiceCall);
    }

    void resendByTheChosenDelivery()
    {
        QFETCH(int, choice);
        // The resend dialog opens in the main window's overlay, so the window has to exist before
        // the button is clicked.
        QVERIFY(UiFacade::instance()->createMainWindow());
        auto* window = qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
        window->resize(1000, 800);
        window->show();
        typePhone(QStringLiteral("15550100"));
        QVERIFY(m_rig.reaches(StartupScreen::CodePage));
        // The first code comes as a service message, which neither row picks, so the later
        // comparison can pass only if the choice reached the back end.
        QCOMPARE(m_rig.book()->lastDelivery(QStringLiteral("15550100")), int(ServiceMessage));
        auto* code = m_rig.page<StartupCodePage>(StartupScreen::CodePage);
        QVERIFY(code->resendButton()->isActive());
        QTest::mouseClick(code->resendButton(), Qt::LeftButton, {}, code->resendButton()->rect().center());
        DialogHolder* holder = window->overlayLayer()->openHolder();
        auto* dialog = holder != nullptr ? qobject_cast<SecureCodeResendDialog*>(holder->dialog()) : nullptr;
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Resend Code"));
        // Walks the delivery types as consecutive values from Sms to ServiceMessage; a type added
        // between them needs a button too.
        for (int type = Sms; type <= ServiceMessage; ++type) {
            QVERIFY(dialog->button(type)->isVisibleTo(dialog));
        }
        QCOMPARE(dialog->button(VoiceCall)->text(), QStringLiteral("Voice call"));
        QTest::mouseClick(dialog->button(choice), Qt::LeftButton, {},
                          dialog->button(choice)->rect().center());
        QVERIFY(holder->isFinished());
        // The first request came from passing the captcha, the second from the dialog.
        QVERIFY(QTest::qWaitFor([&] { return m_rig.received(tl::auth::TLPSendCode::TypeId) == 2; }, WaitMs));
        QCOMPARE(m_rig.book()->lastDelivery(QStringLiteral("15550100")), choice);
        QVERIFY(m_rig.reaches(StartupScreen::CodePage));
    }

    void wrongThenExpiredCode()
    {
        // The capture has to exist before the steps whose messages are looked up below.
        LogCapture log(1);
        typePhone(QStringLiteral("15550100"));
        QVERIFY(m_rig.reaches(StartupScreen::CodePage));
        auto* code = m_rig.page<StartupCodePage>(StartupScreen::CodePage);
        const QString sent = m_rig.book()->lastCode(QStringLiteral("15550100"));
        // One above the sent code, wrapped and padded to five digits so it always differs and has
        // full length: 01234 gives 01235, and 99999 gives 00000.
        const QString wrong = QString::number((sent.toInt() + 1) % 100000).rightJustified(5, u'0');
        QTest::keyClicks(code->codeInput(), wrong);
        QVERIFY(QTest::qWaitFor([&] { return code->codeInput()->isErrorShown(); }, WaitMs));
        QVERIFY(
            log.contains("INFO", nullptr,
                         QStringLiteral("message: You have entered an invalid code.\nPlease try again.")));
        QCOMPARE(m_rig.screen->currentPageId(), int(StartupScreen::CodePage));

        // An expired code leads back to the captcha, which asks for a new one.
        m_rig.book()->expireCodes();
        // Without this the new digits would be added to the wrong code still in the field.
        code->codeInput()->clear();
        QTest::keyClicks(code->codeInput(), sent);
        // Here the right code is refused for its age. The second request shows that the captcha
        // was passed again without any further input from the test.
        QVERIFY(QTest::qWaitFor([&] { return m_rig.received(tl::auth::TLPSendCode::TypeId) == 2; }, WaitMs));
        QVERIFY(log.contains("INFO", nullptr, QStringLiteral("message: Code expired.")));
        QVERIFY(m_rig.reaches(StartupScreen::CodePage));
    }

    // An answer of another kind than a sent code is a failed request, not an exception.
    void twoStepPassword()
    {
        LogCapture log(1);
        signInByCode(QStringLiteral("15550101"));
        QVERIFY(m_rig.reaches(StartupScreen::PasswordPage));
        auto* page = m_rig.page<StartupPasswordPage>(StartupScreen::PasswordPage);
        // The button stays inactive while the field is empty.
        QVERIFY(!page->doneButton()->isActive());
        QTest::keyClicks(page->passwordInput(), QStringLiteral("not it"));
        QTest::mouseClick(page->doneButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return page->passwordInput()->isErrorShown(); }, WaitMs));
        QVERIFY(log.contains("WARN", nullptr, QStringLiteral("error message: Incorrect Password")));
        // Typing clears the mark; the right password signs in and the one community opens.
        QTest::keyClick(page->passwordInput(), Qt::Key_Backspace);
        QVERIFY(!page->passwordInput()->isErrorShown());
        // Replaces the "not i" that Backspace left. Return submits this time, so the button and
        // the key are both covered.
        page->passwordInput()->setText(QStringLiteral("two-step demo"));
        QTest::keyClick(page->passwordInput(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return m_rig.contextLog.contains(QStringLiteral("activated 3")); },
                                WaitMs));
        QVERIFY(StartupScreen::isAuthorized());
    }

    // Going back from the code cancels it, so the same number is checked again.
    void backFromCodeCancelsIt()
    {
        typePhone(QStringLiteral("15550100"));
        QVERIFY(m_rig.reaches(StartupScreen::CodePage));
        QTest::mouseClick(m_rig.screen->currentPage()->backButton(), Qt::LeftButton);
        QVERIFY(m_rig.reaches(StartupScreen::PhonePage));
        QCOMPARE(m_rig.received(tl::auth::TLPCancelCodeDelivery::TypeId), 1);
        QVERIFY(m_rig.screen->sentCode().hasNoCodeHash());
        // The number is still in the inputs, so Next alone is enough; typePhone() would type the
        // digits again.
        QTest::mouseClick(m_rig.page<StartupPhonePage>(StartupScreen::PhonePage)->nextButton(),
                          Qt::LeftButton);
        QVERIFY(
            QTest::qWaitFor([&] { return m_rig.received(tl::auth::TLPCheckPhone::TypeId) == 2; }, WaitMs));
    }

    void sendCodeAnsweredWithAnotherKind()
    {
        LogCapture log(1);
        // The answer meant for a phone check is returned for the code request. It has to be set
        // before the number is typed, since the captcha leads on to that request by itself.
        auto other = tl::Ptr<tl::auth::TL_checkedPhone>::create();
        m_rig.fixtures->answer(tl::auth::TLPSendCode::TypeId, other);
        typePhone(QStringLiteral("15550100"));
        // Waiting for the request comes first because the screen starts on the phone page, where
        // the next check could pass before anything had happened.
        QVERIFY(QTest::qWaitFor([&] { return m_rig.received(tl::auth::TLPSendCode::TypeId) == 1; }, WaitMs));
        QVERIFY(m_rig.reaches(StartupScreen::PhonePage));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return log.contains("WARN", nullptr, QStringLiteral("error message: Failed to send code."));
            },
            WaitMs));
    }

    void aRefusedCaptchaSaysSo_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("value");
        // Both key settings are overwritten, so neither keeps a usable value.
        QTest::newRow("a refused key") << QStringList{"recaptchaSiteKey", "recaptchaTestSiteKey"}
                                       << "Qm7TzX2pRv9KbN4sWd1HcY8LfJ3uGe6VaZ0oP\"_E";
        QTest::newRow("a refused script address")
            << QStringList{"recaptchaScriptUrl"} << "http://captcha.example";
    }

    // A key or script the page refuses leaves no blank page: the error box says so, "Try Again"
    // loads the check again (refused once more, the box comes back) and "Back" starts over.
    void aRefusedCaptchaSaysSo()
    {
        QFETCH(QStringList, settings);
        QFETCH(QString, value);
        // init() has already started the rig with the usual deployment, so it is restarted for the
        // change to take effect.
        m_rig.stop();
        m_rig.deploymentChange = [settings, value](QJsonObject& json) {
            for (const QString& setting : settings) {
                json.insert(setting, value);
            }
        };
        QVERIFY(m_rig.start());
        QVERIFY(UiFacade::instance()->createMainWindow());
        auto* window = qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
        window->show();
        const auto shownBox = [window] { return openBox(window); };
        typePhone(QStringLiteral("15550100"));
        QVERIFY(m_rig.reaches(StartupScreen::CaptchaPage));
        QVERIFY(QTest::qWaitFor([&] { return shownBox() != nullptr; }, WaitMs));
        MessageBox* box = shownBox();
        QCOMPARE(box->text(), QStringLiteral("Error happened."));
        // A QPointer becomes null when its box is destroyed. A new box allocated at the same
        // address therefore still counts as different, where a plain pointer would make the wait
        // below time out.
        const QPointer<MessageBox> first = box;
        // The signals are emitted directly in place of button clicks: confirmed() stands for "Try
        // Again" and canceled() for "Back".
        emit box->confirmed();
        QVERIFY(QTest::qWaitFor([&] { return shownBox() != nullptr && shownBox() != first; }, WaitMs));
        QCOMPARE(m_rig.screen->currentPageId(), int(StartupScreen::CaptchaPage));
        emit shownBox()->canceled();
        QCOMPARE(m_rig.screen->currentPageId(), StartupScreen::startPageId());
        QCOMPARE(m_rig.received(tl::auth::TLPSendCode::TypeId), 0);
    }

    // The web helper gone while the check loads (its script never comes) leaves no blank page: the
    // error box says so, and "Try Again" loads the check in a new helper.
    void aCrashedPageSaysSo()
    {
        // Accepts connections but never answers, so the script load hangs rather than fails and
        // the helper can be killed in the middle of it. The system picks the port, so listen()
        // must come before the port is read.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        m_rig.stop();
        m_rig.deploymentChange = [&silent](QJsonObject& json) {
            json.insert(QStringLiteral("recaptchaScriptUrl"),
                        QStringLiteral("https://127.0.0.1:%1").arg(silent.serverPort()));
        };
        QVERIFY(m_rig.start());
        QVERIFY(UiFacade::instance()->createMainWindow());
        auto* window = qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
        window->show();
        const auto shownBox = [window] { return openBox(window); };
        typePhone(QStringLiteral("15550100"));
        QVERIFY(m_rig.reaches(StartupScreen::CaptchaPage));
        auto* page = m_rig.page<StartupRecaptchaPage>(StartupScreen::CaptchaPage);
        auto* view = qobject_cast<HelperWebView*>(page->captcha()->view());
        QVERIFY(view != nullptr);
        const qint64 crashed = view->processId();
        // Has to hold before kill(): a process id of 0 would signal the test's own process group.
        QVERIFY(crashed > 0);
        // No box yet, so the one awaited below comes from the killed helper and not from the slow
        // script.
        QCOMPARE(shownBox(), nullptr);
        QCOMPARE(::kill(pid_t(crashed), SIGKILL), 0);
        QVERIFY(QTest::qWaitFor([&] { return shownBox() != nullptr; }, WaitMs));
        QCOMPARE(shownBox()->text(), QStringLiteral("Error happened."));
        QVERIFY(!page->captcha()->isLoaded());
        emit shownBox()->confirmed();
        // The view object stays the same and only its process changes. The check for a positive id
        // keeps a moment without a helper from passing as a new one.
        QVERIFY(
            QTest::qWaitFor([&] { return view->processId() > 0 && view->processId() != crashed; }, WaitMs));
        QCOMPARE(m_rig.screen->currentPageId(), int(StartupScreen::CaptchaPage));
        QCOMPARE(m_rig.received(tl::auth::TLPSendCode::TypeId), 0);
    }
};

// Written out so that the QApplication exists before the test object with its rig, and outlives
// it. The result of qExec() becomes the exit code, which is nonzero when a test fails.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TestStartupSignIn test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startupsignin.moc"
