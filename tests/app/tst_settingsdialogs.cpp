// The account's settings dialogs as the program reaches them: its own registrations, its main
// window, and the loopback back end where a dialog follows the network.

#include "base/api/aliaschecker.h"
#include "base/api/apiwrapper.h"
#include "base/manager/persistentaccount.h"
#include "base/objects/cvorganization.h"
#include "base/objects/cvuser.h"
#include "core/clock.h"
#include "core/entitypatterns.h"
#include "devserver/accounts/accountbook.h"
#include "devserver/accounts/userstreams.h"
#include "gui/dialogs/aboutdialog.h"
#include "gui/dialogs/activesessionsdialog.h"
#include "gui/dialogs/changeemailpassworddialog.h"
#include "gui/dialogs/languagedialog.h"
#include "gui/dialogs/notificationssettingsdialog.h"
#include "gui/dialogs/passcodedialog.h"
#include "gui/dialogs/profile/blockedusersdialog.h"
#include "gui/dialogs/profile/edituserinfodialog.h"
#include "gui/dialogs/profile/editusernamedialog.h"
#include "gui/dialogs/twostep/twoauthpassworddialog.h"
#include "gui/dialogs/userstatusprivacydialog.h"
#include "gui/profile/userinfosection.h"
#include "gui/profile/usernamebutton.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/pages/settingspage.h"
#include "gui/screens/pages/settingspagecontent.h"
#include "gui/screens/userslist.h"
#include "gui/widgets/buttonsgroup.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/radiobutton.h"
#include "gui/widgets/textbutton.h"
#include "models/modelauthsessions.h"
#include "settingsrig.h"
#include "tests/base/support/contextfixture.h"
#include "tests/support/logcapture.h"
#include "tl/generated/account.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"
#include "tl/generated/users.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// The program's folder for a test, with the Arabic translation or without any; the one before
// comes back after.
class InstallFolder
{
public:
    explicit InstallFolder(bool translated)
        : m_before(config::installFolder())
    {
        config::setInstallFolder(m_folder.path());
        if (translated && QDir().mkpath(translationFolder())) {
            QFile(QDir(translationFolder()).filePath(QStringLiteral("im.ar.qm"))).open(QIODevice::WriteOnly);
        }
    }
    ~InstallFolder() { config::setInstallFolder(m_before); }

private:
    QTemporaryDir m_folder;
    QString m_before;
};

// The demo user without a two-step password and with one.
void addTwoStepRows()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("no two-step password") << QString();
    QTest::newRow("two-step password") << QStringLiteral("two-step pw");
}

// Answers the steps the server asks for after the first yes: the two-step password where the
// account has one, then the second yes of a creator of chats others are in.
bool answerTheLadder(const QString& password, const QString& creatorText)
{
    if (!password.isEmpty()) {
        auto* prompt = waitForDialog<gui::TwoAuthPasswordDialog>();
        if (prompt == nullptr) {
            return false;
        }
        type(prompt->passwordInput(), password);
        accept(prompt);
    }
    const bool asked = QTest::qWaitFor(
        [&creatorText] {
            auto* box = qobject_cast<gui::MessageBox*>(openDialog());
            return box != nullptr && box->text() == creatorText;
        },
        WaitMs);
    if (asked) {
        accept(openDialog());
    }
    return asked;
}

// The managers' ERROR lines but those of the refusals the steps answer, and every line that
// names a box by its id or holds the password.
QStringList faultsLogged(const LogCapture& log, const QString& password)
{
    QStringList faults;
    for (const QString& line : log.lines()) {
        const bool managers = line.contains(QLatin1String(" ERROR - account::manager - ")) ||
                              line.contains(QLatin1String(" ERROR - app::manager - ")) ||
                              line.contains(QLatin1String(" ERROR - api - "));
        const bool refusal = line.contains(QLatin1String("Error::BadRequestPasswordInvalid")) ||
                             line.contains(QLatin1String("Error::BadRequestChatNonEmpty"));
        if ((managers && !refusal) || line.contains(QLatin1String("dlg_")) ||
            (!password.isEmpty() && line.contains(password))) {
            faults.append(line);
        }
    }
    return faults;
}

} // namespace

class TestSettingsDialogs : public QObject
{
    Q_OBJECT

private slots:
    // The language row opens the chooser on the stored language, which offers English and each
    // language whose translation the program has; without any there is nothing to choose. The same
    // one closes it asking nothing; another one is stored and the restart is offered: "No" closes
    // both and keeps it, "Yes" stops the program to restart it.
    void languageIsStoredAndRestarts_data()
    {
        QTest::addColumn<bool>("translated");
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("restart");
        QTest::newRow("no translation") << false << 75 << false << false;
        QTest::newRow("the stored one") << true << 75 << false << false;
        QTest::newRow("arabic, later") << true << 14 << true << false;
        QTest::newRow("arabic, now") << true << 14 << true << true;
    }

    void languageIsStoredAndRestarts()
    {
        QFETCH(bool, translated);
        QFETCH(int, language);
        QFETCH(bool, asked);
        QFETCH(bool, restart);
        Program program(true);
        BackEnd backEnd;
        QVERIFY(startOnline(program, backEnd));
        QTRY_VERIFY_WITH_TIMEOUT(backEnd.demo.boundKeyId() != 0, WaitMs);
        config::appSettings().setLanguage(75);
        const InstallFolder install(translated);
        LogCapture log(1);
        TestContext context;
        SettingsPage onScreen(&context);
        gui::PageSettings& page = onScreen.page;
        QCOMPARE(page.content()->languageButton()->text(), QStringLiteral("English"));
        QCOMPARE(page.content()->languageButton()->isActive(), translated);
        if (!translated) {
            QCOMPARE(offeredLanguages(), QList<quint16>{75});
            return;
        }
        click(page.content()->languageButton());
        auto* dialog = qobject_cast<gui::LanguageDialog*>(openDialog());
        QVERIFY(dialog);
        QCOMPARE(dialog->buttons().size(), 2);
        QCOMPARE(dialog->buttons().at(0)->text(), QStringLiteral("English"));
        QCOMPARE(dialog->buttons().at(1)->text(), QStringLiteral("Arabic"));
        QCOMPARE(dialog->group()->checkedId(), 75);
        dialog->group()->setCheckedId(language);
        QSignalSpy changed(dialog, &gui::LanguageDialog::languageChanged);
        accept(dialog);
        QCOMPARE(config::appSettings().language(), quint16(language));
        if (!asked) {
            QCOMPARE(openDialog(), nullptr);
            QCOMPARE(changed.size(), 0);
            QCOMPARE(base::CVAppManager::instance()->state(), base::CVAppManager::Active);
            return;
        }
        QCOMPARE(changed.size(), 1);
        QCOMPARE(page.content()->languageButton()->text(), QStringLiteral("Arabic"));
        auto* box = qobject_cast<gui::MessageBox*>(openDialog());
        QVERIFY(box);
        QCOMPARE(box->text(),
                 QStringLiteral("Application restart is needed to apply new language. Do you want "
                                "to do it now?"));
        QCOMPARE(waitingDialogs(), 1);
        if (restart) {
            click(box->holder()->acceptButton());
            QCOMPARE(base::CVAppManager::instance()->state(), base::CVAppManager::Stopped);
            QCOMPARE(config::appStopReason(), quint8(AppExitReasons::SettingsRestart));
            QCOMPARE(log.count("INFO", nullptr, QStringLiteral("restarting app after language change...")),
                     1);
            return;
        }
        click(box->holder()->cancelButton());
        QTRY_VERIFY_WITH_TIMEOUT(openDialog() == nullptr, WaitMs);
        QCOMPARE(base::CVAppManager::instance()->state(), base::CVAppManager::Active);
        click(page.content()->languageButton());
        dialog = qobject_cast<gui::LanguageDialog*>(openDialog());
        QVERIFY(dialog);
        QCOMPARE(dialog->group()->checkedId(), 14);
        config::appSettings().setLanguage(75);
    }

    // Both "Notifications" rows show what the server confirmed for their level: a click asks for
    // the toggle and the box follows the server's update; two quick clicks ask the same toggle,
    // since the state has not changed yet; the reset brings every kind back.
    void notificationsFollowTheServer_data()
    {
        QTest::addColumn<bool>("accountWide");
        QTest::newRow("account") << true;
        QTest::newRow("community") << false;
    }

    void notificationsFollowTheServer()
    {
        QFETCH(bool, accountWide);
        Program program(true);
        BackEnd backEnd;
        base::Context* active = startInClinic(program, backEnd);
        QVERIFY(active);
        SettingsPage onScreen(active);
        gui::PageSettings& page = onScreen.page;
        gui::TextButton* row = accountWide ? page.content()->accountNotificationsButton()
                                           : page.content()->communityNotificationsButton();
        QVERIFY(row->isVisibleTo(&page));
        QVERIFY(row->isActive());
        click(row);
        auto* dialog = qobject_cast<gui::NotificationsSettingsDialog*>(openDialog());
        QVERIFY(dialog);
        // Named apart, their boxes being the same.
        const QString name =
            accountWide ? QStringLiteral("Account Notifications") : QStringLiteral("Community Notifications");
        QCOMPARE(dialog->title(), name);
        QCOMPARE(row->accessibleName(), name);
        QVERIFY(dialog->acceptText().isEmpty());
        for (int kind = 0; kind < gui::NotificationsSettingsDialog::KindCount; ++kind) {
            QVERIFY(dialog->kindBox(kind)->isChecked());
        }
        const quint32 update = accountWide ? tl::account::TLPUpdateAccountNotifySettings::TypeId
                                           : tl::users::TLPUpdateUserNotifySettings::TypeId;
        gui::Checkbox* groups = dialog->kindBox(1);
        click(groups);
        click(groups);
        QVERIFY(groups->isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(backEnd.received(update), 2, WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!groups->isChecked(), WaitMs);
        QVERIFY(dialog->kindBox(0)->isChecked());
        const base::NotificationsSettings& settings =
            accountWide ? *base::AccountManager::instance()->account()->asPersistent()->notifySettings()
                        : active->model()->notificationsSettings();
        QCOMPARE(settings.settingsFor(1).muteUntil, base::NotifySettingState::Disabled);

        click(dialog->kindBox(3));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->kindBox(3)->isChecked(), WaitMs);
        click(dialog->resetButton());
        QTRY_VERIFY_WITH_TIMEOUT(groups->isChecked() && dialog->kindBox(3)->isChecked(), WaitMs);
        QCOMPARE(openDialog(), dialog);

        // Logging out takes the settings away from under the open dialog, which closes.
        QPointer<gui::NotificationsSettingsDialog> open(dialog);
        base::CVAppManager::instance()->logout();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY_WITH_TIMEOUT(open.isNull(), WaitMs);
    }

    // "Last Seen Privacy" shows the organization's choice; saving sends it and closes, and the
    // choice changes with the server's update. A refusal keeps the dialog open and usable.
    void statusPrivacyIsSaved_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("taken") << false;
        QTest::newRow("refused") << true;
    }

    void statusPrivacyIsSaved()
    {
        QFETCH(bool, refused);
        Program program(true);
        BackEnd backEnd;
        if (refused) {
            backEnd.table.setHandler(
                tl::users::TLPUpdateUserStatusPrivacy::TypeId, [](const DevServer::Call&) {
                    return DevServer::Reply::error(tl::Ptr<tl::TL_errorBadRequest>::create());
                });
        }
        base::Context* active = startInClinic(program, backEnd);
        QVERIFY(active);
        SettingsPage onScreen(active);
        gui::PageSettings& page = onScreen.page;
        QVERIFY(page.content()->lastSeenPrivacyButton()->isVisibleTo(&page));
        click(page.content()->lastSeenPrivacyButton());
        auto* dialog = qobject_cast<gui::UserStatusPrivacyDialog*>(openDialog());
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Last Seen Privacy"));
        QVERIFY(dialog->cancelText().isEmpty());
        QCOMPARE(dialog->group()->checkedId(), 0);
        click(dialog->button(2));
        accept(dialog);
        QVERIFY(!dialog->holder()->acceptButton()->isActive());
        if (refused) {
            QPointer<gui::UserStatusPrivacyDialog> kept(dialog);
            QCOMPARE(takeNotice(), QStringLiteral("Error happened"));
            // The dialog waits under the notice, unfinished, and comes back usable.
            QVERIFY(!kept.isNull());
            QVERIFY(!dialog->holder()->isFinished());
            QVERIFY(dialog->holder()->acceptButton()->isActive());
            QCOMPARE(active->model()->statusPrivacy(), 0);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(openDialog() == nullptr, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(active->model()->statusPrivacy(), 2, WaitMs);
        click(page.content()->lastSeenPrivacyButton());
        dialog = qobject_cast<gui::UserStatusPrivacyDialog*>(openDialog());
        QVERIFY(dialog);
        QCOMPARE(dialog->group()->checkedId(), 2);
    }

    // The own profile from the settings page against the demo: a username somebody has is refused
    // before saving, a free one is saved and comes back as the user's own with its QR code; the
    // personal info is saved and shown; a blocked user is listed.
    void ownProfileReachesTheServer()
    {
        Program program(true);
        BackEnd backEnd;
        base::Context* active = startInClinic(program, backEnd);
        QVERIFY(active);
        SettingsPage onScreen(active);
        gui::PageSettings& page = onScreen.page;
        gui::PageSettingsContent* content = page.content();
        base::CVUser* self = active->model()->selfUser();
        QVERIFY(self->alias().isEmpty());
        QVERIFY(content->profileSection()->isVisibleTo(&page));
        QVERIFY(content->qrButton()->isHidden());
        // The profile shows the number the user signed in by.
        const gui::InfoItem& phone = content->profileSection()->items().constFirst();
        QCOMPARE(phone.caption->text(), QStringLiteral("Mobile:"));
        QCOMPARE(phone.value->text(), QStringLiteral("+15550100"));

        // The sheet takes the page's width once it shows.
        page.show();
        gui::UsernameButton* usernameRow = content->profileSection()->usernameButton();
        QTRY_VERIFY_WITH_TIMEOUT(usernameRow->width() > 0, WaitMs);
        click(usernameRow);
        auto* username = waitForDialog<gui::EditUsernameDialog>();
        QVERIFY(username);
        type(username->aliasInput(), QString::fromLatin1(devserver::DemoAccount::BotAlias));
        QTRY_COMPARE_WITH_TIMEOUT(username->checker()->state(), qint32(AliasChecker::Occupied), WaitMs);
        QVERIFY(!username->holder()->acceptButton()->isActive());
        type(username->aliasInput(), QStringLiteral("demo_user"));
        QTRY_COMPARE_WITH_TIMEOUT(username->checker()->state(), qint32(AliasChecker::Available), WaitMs);
        accept(username);
        QTRY_COMPARE_WITH_TIMEOUT(self->alias(), QStringLiteral("demo_user"), WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(content->qrButton()->isVisibleTo(&page), WaitMs);
        QCOMPARE(content->profileSection()->usernameButton()->text(), QStringLiteral("@demo_user"));

        QVERIFY(content->editProfileButton()->isVisibleTo(&page));
        click(content->editProfileButton());
        auto* info = waitForDialog<gui::EditUserInfoDialog>();
        QVERIFY(info);
        QTRY_VERIFY_WITH_TIMEOUT(info->holder()->acceptButton()->isActive(), WaitMs);
        type(info->form()->about(), QStringLiteral("Night shifts"));
        accept(info);
        QTRY_VERIFY_WITH_TIMEOUT(self->userInfo() != nullptr &&
                                     self->userInfo()->about() == QLatin1String("Night shifts"),
                                 WaitMs);

        const int received = backEnd.received(tl::users::TLPGetBlocked::TypeId);
        active->apiWrapper()->block(devserver::DemoAccount::ColleagueId);
        base::CVUser* colleague = active->model()->user(devserver::DemoAccount::ColleagueId);
        QVERIFY(colleague);
        QTRY_VERIFY_WITH_TIMEOUT(colleague->isBlocked(), WaitMs);
        // The list comes from the server, not from what this session saw.
        colleague->setBlocked(false);
        click(content->blockedUsersButton());
        auto* blocked = waitForDialog<gui::BlockedUsersDialog>();
        QVERIFY(blocked);
        QTRY_COMPARE_WITH_TIMEOUT(backEnd.received(tl::users::TLPGetBlocked::TypeId), received + 1, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(blocked->list()->listView()->model()->rowCount(), 1, WaitMs);
        QVERIFY(colleague->isBlocked());
    }

    // The demo keeps what the account does to its contacts: a removed contact stops being one, is
    // found again by its phone under the name given, and renamed.
    void contactsFollowTheServer()
    {
        Program program(true);
        BackEnd backEnd;
        base::Context* active = startInClinic(program, backEnd);
        QVERIFY(active);
        base::ApiWrapper* api = active->apiWrapper();
        const qint32 id = devserver::DemoAccount::ColleagueId;
        QTRY_VERIFY_WITH_TIMEOUT(active->model()->user(id) != nullptr, WaitMs);
        base::CVUser* colleague = active->model()->user(id);
        QVERIFY(colleague->isMyContact());

        api->deleteContacts(id);
        QTRY_VERIFY_WITH_TIMEOUT(!colleague->isMyContact(), WaitMs);
        bool found = false;
        api->importContacts(QStringLiteral("Gracie"), QStringLiteral("H."), QStringLiteral("+15550101"),
                            QString(), [&found](bool taken) { found = taken; });
        QTRY_VERIFY_WITH_TIMEOUT(found, WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(colleague->isMyContact(), WaitMs);
        QCOMPARE(colleague->firstName(), QStringLiteral("Gracie"));

        bool renamed = false;
        api->editContact(id, QStringLiteral("Grace"), QStringLiteral("Hill-Park"),
                         [&renamed](bool taken) { renamed = taken; });
        QTRY_VERIFY_WITH_TIMEOUT(renamed, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(colleague->lastName(), QStringLiteral("Hill-Park"), WaitMs);
        int unnamed = -1;
        api->editContact(id, QString(), QString(), [&unnamed](bool taken) { unnamed = taken ? 1 : 0; });
        QTRY_COMPARE_WITH_TIMEOUT(unnamed, 0, WaitMs);
    }

    // Every row of the settings page, signed in to the demo by e-mail with the program's own
    // registrations, opens what it names.
    void everyRowOpensItsDialog()
    {
        Program program(true);
        BackEnd backEnd;
        base::Context* active = startInClinic(program, backEnd);
        QVERIFY(active);
        // Signed in with e-mail and password, so the password row shows.
        config::currentAuthKey().kind = 2;
        const InstallFolder install(true);
        gui::MainScreen screen(nullptr, active);
        screen.show();
        gui::PageSettings page(&screen);
        page.resize(900, 700);
        page.show();
        gui::PageSettingsContent* content = page.content();
        QTRY_COMPARE_WITH_TIMEOUT(content->nameButton()->text(), QStringLiteral("Demo User"), WaitMs);
        struct Row
        {
            const char* name;
            QWidget* button;
            const char* dialog;
            QString text;
        };
        const char* box = "cvd::gui::MessageBox";
        const QList<Row> rows{
            {"name", content->nameButton(), "cvd::gui::EditUserInfoDialog", {}},
            {"Edit Profile", content->editProfileButton(), "cvd::gui::EditUserInfoDialog", {}},
            {"Language", content->languageButton(), "cvd::gui::LanguageDialog", {}},
            {"community Notifications",
             content->communityNotificationsButton(),
             "cvd::gui::NotificationsSettingsDialog",
             {}},
            {"Last Seen Privacy", content->lastSeenPrivacyButton(), "cvd::gui::UserStatusPrivacyDialog", {}},
            {"Blocked Users", content->blockedUsersButton(), "cvd::gui::BlockedUsersDialog", {}},
            {"Leave Community", content->leaveCommunityButton(), box,
             QStringLiteral("Warning! Leaving community")},
            {"Upgrade to Business", content->upgradeButton(), "cvd::gui::AccountUpgradeDialog", {}},
            {"account Notifications",
             content->accountNotificationsButton(),
             "cvd::gui::NotificationsSettingsDialog",
             {}},
            {"Turn On Passcode", content->passcodeButton(), "cvd::gui::PasscodeDialog", {}},
            {"Change Account Password",
             content->changePasswordButton(),
             "cvd::gui::ChangeEmailPasswordDialog",
             {}},
            {"Active Sessions", content->activeSessionsButton(), "cvd::gui::ActiveSessionsDialog", {}},
            {"Log Out", content->logOutButton(), box, QStringLiteral("Do you really want to logout?")},
            {"Delete Account", content->deleteAccountButton(), box,
             QStringLiteral("Warning! All account information")},
            {"Calls Settings", content->callsSettingsButton(), "cvd::gui::CallsSettingsDialog", {}},
            {"Send Log", content->sendLogButton(), box,
             QStringLiteral("Do you really want to send application log")},
            {"About", content->aboutButton(), "cvd::gui::AboutDialog", {}},
        };
        for (const Row& row : rows) {
            QVERIFY2(QTest::qWaitFor([&row, &page] { return row.button->isVisibleTo(&page); }, WaitMs),
                     row.name);
            click(row.button);
            QVERIFY2(QTest::qWaitFor([] { return openDialog() != nullptr; }, WaitMs), row.name);
            gui::Dialog* shown = openDialog();
            QVERIFY2(QLatin1String(shown->metaObject()->className()) == QLatin1String(row.dialog),
                     qPrintable(
                         QStringLiteral("%1 opened %2")
                             .arg(QLatin1String(row.name), QLatin1String(shown->metaObject()->className()))));
            if (!row.text.isEmpty()) {
                QVERIFY2(qobject_cast<gui::MessageBox*>(shown)->text().startsWith(row.text), row.name);
            }
            // A screen reader names every dialog.
            QVERIFY2(!gui::DialogAccessible(shown->holder()).text(QAccessible::Name).isEmpty(), row.name);
            shown->finish();
            QVERIFY2(QTest::qWaitFor([] { return openDialog() == nullptr; }, WaitMs), row.name);
        }
    }

    // "Delete Account" on the settings page: yes, the two-step password where the account has
    // one, and yes again for the team chat the demo user made; the program is signed out to the
    // sign-in screen and the back end forgets the account, whose user the clinic's other members
    // hear deleted as the next update of their streams. Only the refusals asked for are logged
    // as errors, and no box's id reaches the log.
    void deletingTheAccountSignsOut_data() { addTwoStepRows(); }
    void deletingTheAccountSignsOut()
    {
        QFETCH(QString, password);
        Program program(true);
        BackEnd backEnd;
        base::Context* clinic = startInClinic(program, backEnd);
        QVERIFY(clinic);
        backEnd.demo.accounts()->setTwoStepPassword(devserver::DemoAccount::AccountId, password, QString());
        // Signed in by a code, as a person signs in: the authorization lasts. The back end's
        // configuration reset forgot the data folder.
        config::currentAuthKey().expiresAt = Clock::instance().serverNow() + 3600;
        config::setAppDataPath(program.dataPath());
        const devserver::UserStreams* streams = backEnd.demo.dialogs()->streams();
        const QList<qint32> members = {devserver::DemoAccount::ColleagueId, devserver::DemoAccount::NurseId};
        QHash<qint32, qint32> seqsBefore;
        for (const qint32 member : members) {
            seqsBefore.insert(member, streams->seq(member));
        }
        const LogCapture log;
        SettingsPage settings(clinic);
        settings.page.show();
        click(settings.page.content()->deleteAccountButton());
        auto* warning = waitForDialog<gui::MessageBox>();
        QVERIFY(warning);
        QVERIFY(warning->text().startsWith(QLatin1String("Warning! All account information")));
        accept(warning);
        QVERIFY(
            answerTheLadder(password, QStringLiteral("You're creator of some chats. Do you want to delete "
                                                     "account anyway?")));
        QTRY_COMPARE_WITH_TIMEOUT(mainWindow()->currentScreenId(), std::optional(ScreenId::Startup), WaitMs);
        QVERIFY(backEnd.demo.accounts()->account(devserver::DemoAccount::AccountId) == nullptr);
        QVERIFY(backEnd.demo.accounts()->accountByPhone(QStringLiteral("15550100")) == nullptr);
        QCOMPARE(backEnd.demo.boundKeyId(), quint64(0));
        for (const qint32 member : members) {
            const auto told = streams->updatesAfter(member, seqsBefore.value(member));
            QCOMPARE(told.size(), 1);
            const auto deleted = told.first().dynamicCast<tl::updates::TL_userUpdateUserDeleted>();
            QVERIFY(deleted);
            QCOMPARE(deleted->userId.value, devserver::DemoAccount::AccountId);
            QCOMPARE(deleted->organizationId.value, devserver::DemoAccount::ClinicId);
            QCOMPARE(deleted->seq.value, seqsBefore.value(member) + 1);
        }
        QCOMPARE(faultsLogged(log, password), QStringList());
    }

    // "Leave Community" in the clinic: yes, the two-step password where the account has one, and
    // yes again for the team chat; the program drops the clinic's context for the choice of a
    // community and keeps the clinic as one to sign up to, as the back end does.
    void leavingTheCommunityClosesIt_data() { addTwoStepRows(); }
    void leavingTheCommunityClosesIt()
    {
        QFETCH(QString, password);
        Program program(true);
        BackEnd backEnd;
        base::Context* clinic = startInClinic(program, backEnd);
        QVERIFY(clinic);
        backEnd.demo.accounts()->setTwoStepPassword(devserver::DemoAccount::AccountId, password, QString());
        const LogCapture log;
        {
            SettingsPage settings(clinic);
            settings.page.show();
            click(settings.page.content()->leaveCommunityButton());
            auto* warning = waitForDialog<gui::MessageBox>();
            QVERIFY(warning);
            QVERIFY(warning->text().startsWith(QLatin1String("Warning! Leaving community")));
            accept(warning);
            QVERIFY(
                answerTheLadder(password, QStringLiteral("You're creator of some chats in this community. Do "
                                                         "you want to leave the community anyway?")));
            QTRY_VERIFY_WITH_TIMEOUT(
                base::CVAppManager::instance()->findContext(devserver::DemoAccount::ClinicId) == nullptr,
                WaitMs);
        }
        QVERIFY(base::activeContext() == nullptr ||
                base::activeContext()->organizationId() != devserver::DemoAccount::ClinicId);
        QVERIFY(
            log.contains("INFO", nullptr, QStringLiteral("main window screen 1 (cvd::gui::StartupScreen)")));
        const base::CVOrganization* left =
            base::AccountManager::instance()->account()->asPersistent()->organization(
                devserver::DemoAccount::ClinicId);
        QVERIFY(left);
        QCOMPARE(left->registrationState(), 1);
        const devserver::AccountBook::Account* account =
            backEnd.demo.accounts()->account(devserver::DemoAccount::AccountId);
        for (const devserver::AccountBook::Membership& membership : account->organizations) {
            QVERIFY(membership.organizationId != devserver::DemoAccount::ClinicId || !membership.registered);
        }
        QCOMPARE(faultsLogged(log, password), QStringList());
    }
};

QTEST_APPLESS_MAIN(TestSettingsDialogs)
#include "tst_settingsdialogs.moc"
