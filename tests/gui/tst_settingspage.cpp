#include "animationclock.h"
#include "base/manager/accountmanager.h"
#include "base/manager/persistentaccount.h"
#include "core/currentauthkey.h"
#include "core/featureoverride.h"
#include "core/globalconfig.h"
#include "gui/profile/userinfosection.h"
#include "gui/profile/usernamebutton.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/overlaylayer.h"
#include "gui/screens/pages/settingspage.h"
#include "gui/screens/pages/settingspagecontent.h"
#include "gui/screens/uifacade.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/dialogholder.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/radiobutton.h"
#include "gui/widgets/scrollarea.h"
#include "gui/widgets/switchbar.h"
#include "gui/widgets/switchbaritem.h"
#include "gui/widgets/textbutton.h"
#include "tests/base/api/apirig.h"
#include "tl/generated/account.h"
#include "tl/generated/business.h"
#include "widgetfixture.h"

#include <QAccessible>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

using namespace cvd;
using namespace cvd::gui;

namespace {

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

QString autostartEntry()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/corvani.desktop");
}

// An organization whose members edit their own profiles, with the user in it.
class EditableContext : public TestContext
{
public:
    explicit EditableContext(const QString& username = QString())
    {
        auto self = tl::Ptr<tl::TL_userSelf>::create();
        self->id = 42;
        self->firstName = QStringLiteral("Dana");
        self->username = username;
        model()->addUser(self, true);
    }

    bool profilesEditable() const override { return true; }
};

MessageBox* shownBox()
{
    auto* window = qobject_cast<MainWindow*>(UiFacade::instance()->mainWindow());
    // The layer is made with the first dialog.
    OverlayLayer* layer = window != nullptr ? window->overlayLayer() : nullptr;
    DialogHolder* holder = layer != nullptr ? layer->openHolder() : nullptr;
    return holder != nullptr ? qobject_cast<MessageBox*>(holder->dialog()) : nullptr;
}

} // namespace

// The settings page: its controls act on the preferences and the desktop, its columns, and the
// account rows that ask before they act.
class TestSettingsPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { widgetfixture::loadStyle(); }

    void init()
    {
        config::resetGlobalConfig();
        config::appSettings() = config::AppSettings();
        QVERIFY(UiFacade::instance()->createMainWindow());
        UiFacade::instance()->mainWindow()->show();
    }

    void cleanup()
    {
        UiFacade::instance()->destroyWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(autostartEntry());
    }

    void preferencesActOnTheSettings()
    {
        TestContext context;
        MainScreen screen(nullptr, &context);
        screen.show();
        PageSettings page(&screen);
        page.resize(900, 700);
        page.show();
        PageSettingsContent* content = page.content();
        QVERIFY(content->desktopNotifications()->isChecked());
        click(content->desktopNotifications());
        click(content->playSound());
        click(content->anonymousForwarding());
        click(content->autoAudioDownload());
        const config::AppSettings& settings = config::appSettings();
        QVERIFY(!settings.desktopNotifications());
        QVERIFY(!settings.playSound());
        QVERIFY(settings.geotagging());
        QVERIFY(settings.anonymousForwarding());
        QVERIFY(settings.autoPhotoDownload());
        QVERIFY(!settings.autoAudioDownload());

        QVERIFY(content->newLineButton(0)->isChecked());
        click(content->newLineButton(2));
        QCOMPARE(settings.newLineKey(), quint8(2));
        QVERIFY(!content->newLineButton(0)->isChecked());
        click(content->newLineButton(1));
        QCOMPARE(settings.newLineKey(), quint8(1));

        // Autostart writes the desktop's autostart entry and takes it away again.
        QVERIFY(!content->autostart()->isChecked());
        click(content->autostart());
        QVERIFY(QFile::exists(autostartEntry()));
        click(content->autostart());
        QVERIFY(!QFile::exists(autostartEntry()));
    }

    // Another scale asks for a restart; the one in use asks nothing.
    void theScaleAsksForARestart_data()
    {
        QTest::addColumn<int>("pick");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancelled") << 2 << false;
        QTest::newRow("confirmed") << 2 << true;
        QTest::newRow("the scale in use") << 0 << true;
    }

    void theScaleAsksForARestart()
    {
        QFETCH(int, pick);
        QFETCH(bool, confirm);
        AnimationClock clock;
        TestContext context;
        MainScreen screen(nullptr, &context);
        screen.show();
        PageSettings page(&screen);
        page.resize(900, 700);
        page.show();
        SwitchBar* scale = page.content()->scaleBar();
        QCOMPARE(scale->currentItem()->id(), 0);
        click(scale->items().at(pick));
        clock.settle();
        MessageBox* box = shownBox();
        if (pick == 0) {
            QVERIFY(box == nullptr);
            QCOMPARE(config::appSettings().scale(), quint8(0));
            QCOMPARE(scale->currentItem()->id(), 0);
            return;
        }
        QVERIFY(box != nullptr);
        QCOMPARE(box->text(),
                 QStringLiteral(
                     "Application restart is needed to apply new GUI scale. Do you want to do it now?"));
        click(confirm ? box->holder()->acceptButton() : box->holder()->cancelButton());
        clock.settle();
        QCOMPARE(config::appSettings().scale(), quint8(confirm ? 2 : 0));
        QCOMPARE(scale->currentItem()->id(), confirm ? 2 : 0);
    }

    void columnsFollowTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<int>("signIn");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("narrow") << 500 << true << 1 << false;
        QTest::newRow("wide") << 1000 << false << 1 << false;
        // The account column with every row is the longer one.
        QTest::newRow("wide, e-mail account") << 1000 << false << 2 << true;
    }

    void columnsFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, narrow);
        QFETCH(int, signIn);
        QFETCH(bool, signedIn);
        config::currentAuthKey().kind = signIn;
        RecordingHost host;
        std::optional<base::AccountManager> accounts;
        if (signedIn) {
            accounts.emplace(&host);
            auto object = tl::Ptr<tl::TL_account>::create();
            object->id = 7;
            accounts->setAccount(*object);
        }
        EditableContext context;
        MainScreen screen(nullptr, &context);
        screen.show();
        PageSettings page(&screen);
        page.resize(width, 400);
        page.show();
        PageSettingsContent* content = page.content();
        QCOMPARE(content->isNarrow(), narrow);
        QCOMPARE(content->avatarRect(), QRect(narrow ? 30 : 60, 24, 120, 120));
        QCOMPARE(content->autostart()->x(), narrow ? 30 : 60);
        QCOMPARE(content->logOutButton()->x(), narrow ? 30 : 360);
        // Every row of both columns lies on the sheet, so scrolling reaches it.
        QVERIFY(content->aboutButton()->geometry().bottom() < content->height());
        QVERIFY(content->autoAudioDownload()->geometry().bottom() < content->height());
        QVERIFY(content->leaveCommunityButton()->isVisibleTo(content));
        QCOMPARE(content->nameButton()->text(), QStringLiteral("Dana"));
        QVERIFY(content->profileSection()->titleLabel()->isVisibleTo(content));
        QCOMPARE(content->profileSection()->titleLabel()->text(), QStringLiteral("PROFILE"));
        // No divider bar above the title, which begins the section.
        QCOMPARE(content->profileSection()->flags(), uint(cvd::gui::BaseSection::ShowTitle));
        QCOMPARE(content->profileSection()->titleLabel()->y(), 0);
        QCOMPARE(content->upgradeButton()->isVisibleTo(content), signedIn);
        // The account type's value shows only beside its caption, never alone in a corner.
        QCOMPARE(content->accountType()->isVisibleTo(content), signedIn);
        QCOMPARE(content->accountTypeTitle()->isVisibleTo(content), signedIn);
        QCOMPARE(content->width(), width);
    }

    // The page of a 1000 x 700 window: a sheet taller than the page shows its scroll bar while
    // the pointer is elsewhere, and one that fits shows none.
    void aTallSheetShowsItsScrollBar_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("taller than the page") << 670 << true;
        QTest::newRow("fits") << 1200 << false;
    }

    void aTallSheetShowsItsScrollBar()
    {
        QFETCH(int, height);
        QFETCH(bool, scrolls);
        AnimationClock clock;
        config::currentAuthKey().kind = 2;
        RecordingHost host;
        base::AccountManager accounts(&host);
        auto object = tl::Ptr<tl::TL_account>::create();
        object->id = 7;
        accounts.setAccount(*object);
        EditableContext context;
        MainScreen screen(nullptr, &context);
        screen.show();
        PageSettings page(&screen);
        page.resize(912, height);
        page.show();
        clock.settle();
        auto* area = page.findChild<ScrollArea*>();
        QVERIFY(area != nullptr);
        QCOMPARE(page.content()->aboutButton()->geometry().bottom() >= area->height(), scrolls);
        // The pointer leaves and the hide delay ends: the bar stays.
        widgetfixture::leave(area);
        area->scrollBar().hideTimeout();
        clock.settle();
        QCOMPARE(area->scrollBar().isVisible(), scrolls);
        const QImage shown = widgetfixture::render(page);
        widgetfixture::saveScreenshot(shown, QStringLiteral("settings_%1").arg(QTest::currentDataTag()));
        const QRect bar = area->scrollBar().geometry();
        const QRgb handle =
            shown.pixel(bar.center().x(), bar.top() + area->scrollBar().handleRect().center().y());
        QCOMPARE(handle != qRgb(255, 255, 255), scrolls);
    }

    void profileCopiesTheUsersLink_data()
    {
        QTest::addColumn<QString>("username");
        QTest::newRow("with a username") << QStringLiteral("dana");
        QTest::newRow("without one") << QString();
    }

    // The copy icon beside the username is drawn there and puts the user's link on the
    // clipboard; without a username there is no link, and no icon.
    void profileCopiesTheUsersLink()
    {
        QFETCH(QString, username);
        EditableContext context(username);
        MainScreen screen(nullptr, &context);
        screen.show();
        PageSettings page(&screen);
        page.resize(1000, 700);
        page.show();
        UserInfoSection* profile = page.content()->profileSection();
        auto* icon = profile->findChild<IconButton*>();
        QVERIFY(icon != nullptr);
        QCOMPARE(icon->accessibleName(), QStringLiteral("Copy Link"));
        QCOMPARE(icon->isVisibleTo(profile), !username.isEmpty());
        if (username.isEmpty()) {
            return;
        }
        auto* value = qobject_cast<TextButton*>(profile->findChild<UsernameButton*>());
        QCOMPARE(value->text(), QStringLiteral("@dana"));
        QVERIFY(icon->geometry().left() > value->geometry().right());
        QVERIFY(qAbs(icon->geometry().center().y() - value->geometry().center().y()) <= 1);
        const QImage drawn = icon->grab().toImage();
        bool inked = false;
        for (int y = 0; y < drawn.height() && !inked; ++y) {
            for (int x = 0; x < drawn.width() && !inked; ++x) {
                inked = qAlpha(drawn.pixel(x, y)) > 128;
            }
        }
        QVERIFY2(inked, "the copy icon draws nothing");
        QGuiApplication::clipboard()->clear();
        click(icon);
        QVERIFY(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("dana")));
        QVERIFY(shownBox() != nullptr);
    }

    void accountRowsFollowTheSignIn_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("twoStepSwitch");
        QTest::addColumn<bool>("twoStep");
        QTest::addColumn<bool>("password");
        QTest::newRow("phone") << 1 << false << false << false;
        QTest::newRow("phone, two-step switch on") << 1 << true << true << false;
        QTest::newRow("e-mail") << 2 << false << false << true;
    }

    void accountRowsFollowTheSignIn()
    {
        QFETCH(int, kind);
        QFETCH(bool, twoStepSwitch);
        QFETCH(bool, twoStep);
        QFETCH(bool, password);
        config::currentAuthKey().kind = kind;
        config::overrideFeature(config::Feature::TwoStepVerification, twoStepSwitch);
        TestContext context;
        MainScreen screen(nullptr, &context);
        screen.show();
        PageSettings page(&screen);
        page.resize(1000, 700);
        page.show();
        PageSettingsContent* content = page.content();
        QCOMPARE(!content->twoStepButton()->isHidden(), twoStep);
        QCOMPARE(!content->changePasswordButton()->isHidden(), password);
        // The rows close up around the hidden ones.
        const int row = content->passcodeButton()->height() + 8;
        QCOMPARE(content->logOutButton()->y(),
                 content->passcodeButton()->y() + row * (2 + int(twoStep) + int(password)));
        config::overrideFeature(config::Feature::TwoStepVerification, std::nullopt);
    }

    void leavingTheBusinessAccountAsksFirst()
    {
        ApiRig rig;
        const auto stop = qScopeGuard([&rig] {
            UiFacade::instance()->destroyWindows();
            rig.stop();
        });
        QVERIFY(rig.start());
        AnimationClock clock;
        rig.fixtures->answer(tl::business::TLPDowngradeFromBusiness::TypeId, tl::Ptr<tl::CVL_void>::create());
        rig.fixtures->silence(tl::account::TLPGetNotifySettings::TypeId);
        base::AccountManager accounts(&rig.host);
        auto object = tl::Ptr<tl::TL_account>::create();
        object->id = 7;
        accounts.setAccount(*object);
        accounts.account()->asPersistent()->setBusinessProfileActive(true);
        {
            MainScreen screen(nullptr, rig.active());
            screen.show();
            PageSettings page(&screen);
            page.resize(1000, 700);
            page.show();
            PageSettingsContent* content = page.content();
            content->updateAccountType();
            QVERIFY(content->upgradeButton()->isVisible());
            QCOMPARE(content->upgradeButton()->displayedText(), QStringLiteral("Downgrade to Basic"));
            // The row's caption reads as the label of its value, not as a button that does nothing
            // nor as one run of text with the value.
            QVERIFY(content->accountTypeTitle()->isVisible());
            QAccessibleInterface* caption =
                QAccessible::queryAccessibleInterface(content->accountTypeTitle());
            QAccessibleInterface* value = QAccessible::queryAccessibleInterface(content->accountType());
            QVERIFY(caption != nullptr && value != nullptr);
            QCOMPARE(caption->role(), QAccessible::StaticText);
            QCOMPARE(caption->text(QAccessible::Name), QStringLiteral("Account Type:"));
            // The value follows the caption's text and its space, as "Account Type: Business".
            const QFontMetrics metrics(StyleFont(14, 0, 0)->font);
            QCOMPARE(content->accountType()->x() - content->accountTypeTitle()->x(),
                     metrics.horizontalAdvance(QStringLiteral("Account Type: ")));
            QCOMPARE(value->role(), QAccessible::StaticText);
            QCOMPARE(value->text(QAccessible::Name), QStringLiteral("Business"));
            const auto labelled = caption->relations(QAccessible::Labelled);
            QCOMPARE(labelled.size(), 1);
            QCOMPARE(labelled.first().first->object(), content->accountType());
            const auto labels = value->relations(QAccessible::Label);
            QCOMPARE(labels.size(), 1);
            QCOMPARE(labels.first().first->object(), content->accountTypeTitle());
            const int mark = rig.mark();
            click(content->upgradeButton());
            clock.settle();
            MessageBox* box = shownBox();
            QVERIFY(box != nullptr);
            // A later request of the account manager has arrived, and nothing went before it.
            accounts.getNotifySettings();
            QVERIFY(rig.waitFor(tl::account::TLPGetNotifySettings::TypeId, 1, mark));
            QVERIFY(rig.arrived(tl::business::TLPDowngradeFromBusiness::TypeId, mark).isEmpty());
            click(box->holder()->acceptButton());
            QVERIFY(rig.waitFor(tl::business::TLPDowngradeFromBusiness::TypeId, 1, mark));
            QVERIFY(QTest::qWaitFor(
                [&] { return !accounts.account()->asPersistent()->isBusinessProfileActive(); },
                ApiRig::WaitMs));
        }
    }
};

QTEST_MAIN(TestSettingsPage)
#include "tst_settingspage.moc"
