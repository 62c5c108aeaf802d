/*
 * Drives the account's security dialogs by simulated clicks and typing, then checks the outcome in
 * the dialog, in the application and in the back end's account book. Every test builds its own
 * Program, and those that need the network start a BackEnd beside it. Most of those wait for a
 * bound key first, because the account book ties sessions and accounts to that key. Answers come
 * through the event loop, so network results are polled for up to WaitMs, while checks made
 * directly after a click cover what happens at once. Where secrets are typed, a LogCapture starts
 * before the typing and its lines are searched at the end.
 */
#include "base/api/apiwrapper.h"
#include "base/manager/accountpasswordsettings.h"
#include "core/featureoverride.h"
#include "devserver/accounts/accountbook.h"
#include "gui/dialogs/activesessionsdialog.h"
#include "gui/dialogs/changeemailpassworddialog.h"
#include "gui/dialogs/passcodedialog.h"
#include "gui/dialogs/twostep/enabletwostepverificationdialog.h"
#include "gui/dialogs/twostep/twoauthchangepassworddialog.h"
#include "gui/dialogs/twostep/twoauthdialog.h"
#include "gui/dialogs/twostep/twoauthpassworddialog.h"
#include "gui/dialogs/twostep/twoauthrecoverpassworddialog.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/pages/settingspage.h"
#include "gui/screens/pages/settingspagecontent.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/textbutton.h"
#include "models/modelauthsessions.h"
#include "settingsrig.h"
#include "tests/base/support/contextfixture.h"
#include "tests/support/logcapture.h"
#include "tl/generated/auth.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>

// The account's security: passcode, sessions, two-step verification, password and log-out.
class TestSecurityDialogs : public QObject
{
    Q_OBJECT

private slots:
    // "Turn On Passcode" opens the dialog; it closes only when the application took the passcode,
    // and no log line holds a passcode.
    void passcodeIsTakenOrRefused_data()
    {
        // "locked" is the state before the dialog opens, "repeat" the second entry, and "closed"
        // whether accepting is expected to finish the dialog.
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<bool>("closed");
        QTest::newRow("taken") << false << "4711x9" << true;
        QTest::newRow("repeated wrongly") << false << "4711x8" << false;
        // The two entries match here, so only the lock can be the reason for the refusal.
        QTest::newRow("refused while locked") << true << "4711x9" << false;
    }

    void passcodeIsTakenOrRefused()
    {
        QFETCH(bool, locked);
        QFETCH(QString, repeat);
        QFETCH(bool, closed);
        Program program;
        QVERIFY(program.isReady());
        LogCapture log(1);
        if (locked) {
            // A different passcode is set first, so that the unlock attempt at the end can tell
            // whether the refused one replaced it.
            QVERIFY(program.app().setLocalPasscode(QStringLiteral("ab12cd")));
            program.app().lock();
            QVERIFY(program.app().isLocked());
        }
        TestContext context;
        SettingsPage onScreen(&context);
        gui::PageSettings& page = onScreen.page;
        QCOMPARE(page.content()->passcodeButton()->text(),
                 locked ? QStringLiteral("Turn Off Passcode") : QStringLiteral("Turn On Passcode"));
        if (locked) {
            // Only an unlocked program gets here from its settings; the dialog is what is tested.
            gui::UiFacade::instance()->showPasscodeDialog();
        } else {
            click(page.content()->passcodeButton());
        }
        auto* dialog = qobject_cast<gui::PasscodeDialog*>(openDialog());
        QVERIFY(dialog);
        gui::DialogHolder* holder = dialog->holder();
        QVERIFY(!holder->acceptButton()->isActive());
        // Seven keys go in and six characters stay: the "z" is dropped, so the value to repeat is
        // "4711x9". Real key events are used because the field's own input rules have to act on
        // them.
        QTest::keyClicks(dialog->passcodeInput(), QStringLiteral("4711x9z"));
        QCOMPARE(dialog->passcodeInput()->text(), QStringLiteral("4711x9"));
        QCOMPARE(dialog->passcodeInput()->echoMode(), QLineEdit::Password);
        QTest::keyClicks(dialog->repeatInput(), repeat);
        // The button is active even in the row with the wrong repeat; a mismatch is found on
        // accepting, not while typing.
        QVERIFY(holder->acceptButton()->isActive());
        click(holder->acceptButton());
        QCOMPARE(holder->isFinished(), closed);
        // With the application locked, the dialog stays open and yet a passcode exists, namely the
        // one set before locking. Only the wrongly repeated row ends without any.
        QCOMPARE(program.app().hasPasscode(), closed || locked);
        // The repeat field is marked only for a mismatch. A refusal because of the lock must not
        // be blamed on what was typed.
        QCOMPARE(dialog->repeatInput()->isErrorShown(), !closed && !locked);
        if (closed) {
            QCOMPARE(page.content()->passcodeButton()->text(), QStringLiteral("Turn Off Passcode"));
            // Unlocking shows which passcode was stored: the six characters the field kept,
            // without the dropped "z".
            QVERIFY(program.app().unlock(QStringLiteral("4711x9")));
        }
        if (locked) {
            QCOMPARE(log.count("ERROR", "app",
                               QStringLiteral("unable to set local passcode, because app is locked")),
                     1);
            const gui::MainWindow* window = mainWindow();
            // One dialog is left waiting in the overlay, in keeping with the holder that is still
            // unfinished.
            QCOMPARE(window->overlayLayer()->waitingCount(), 1);
            // The refused passcode must not open the application, so the earlier one is still in
            // force.
            QVERIFY(!program.app().unlock(QStringLiteral("4711x9")));
        }
        // "4711x" is the common start of the right and the wrong entry, so one search finds either
        // of them; "ab12cd" covers the passcode set before locking.
        for (const QString& line : log.lines()) {
            QVERIFY2(!line.contains(QStringLiteral("4711x")) && !line.contains(QStringLiteral("ab12cd")),
                     qPrintable(line));
        }
    }

    // "Active Sessions" lists the account's sessions, this one on top; ending one signs that key
    // out at the back end, once however often it is asked, and ending all others keeps this one.
    void sessionsAreListedAndEnded()
    {
        Program program(true);
        BackEnd backEnd;
        QVERIFY(startOnline(program, backEnd));
        // The key id stays 0 until the back end has bound this session, and everything below
        // compares against it.
        QTRY_VERIFY_WITH_TIMEOUT(backEnd.demo.boundKeyId() != 0, WaitMs);
        const quint64 own = backEnd.demo.boundKeyId();
        // The program holds the key as a signed-in one.
        config::currentAuthKey().expiresAt = qint32(QDateTime::currentSecsSinceEpoch() + 3600);
        devserver::AccountBook* book = backEnd.demo.accounts();
        const QList<quint64> others{0x1111222233334444ULL, 0x5555666677778888ULL};
        // The extra keys are bound before the dialog opens, so the first list it loads already
        // holds two other sessions.
        for (const quint64 key : others) {
            book->bind(key, devserver::DemoAccount::AccountId);
        }
        TestContext context;
        SettingsPage onScreen(&context);
        gui::PageSettings& page = onScreen.page;
        QVERIFY(page.content()->activeSessionsButton()->isActive());
        click(page.content()->activeSessionsButton());
        auto* dialog = qobject_cast<gui::ActiveSessionsDialog*>(openDialog());
        QVERIFY(dialog);
        // Checked before any wait, while the answer cannot have been handled yet; after the next
        // line has run the event loop the text may be gone.
        QCOMPARE(dialog->listView()->emptyText(), QStringLiteral("Loading..."));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->currentSession() != nullptr, WaitMs);
        // The id passes through qint64 to quint64 so that the same 64 bits are compared as an
        // unsigned number, even when the top bit is set.
        QCOMPARE(quint64(qint64(dialog->currentSession()->authKeyId)), own);
        QVERIFY(!dialog->currentSession()->appTitle.isEmpty());
        // Three keys are bound but the model has two rows: the own session is kept apart as
        // currentSession().
        QCOMPARE(dialog->model()->rowCount(), 2);
        QVERIFY(dialog->listView()->isVisibleTo(dialog));
        QVERIFY(dialog->terminateAllButton()->isVisibleTo(dialog));

        // The test does not rely on the sort order. It takes whichever session comes first and
        // reads its key from the row.
        const QModelIndex first = dialog->sortedModel()->index(0, 0);
        const quint64 ended = first.data(ModelAuthSessions::AuthKeyIdRole).toULongLong();
        QVERIFY(others.contains(ended));
        dialog->askTerminateSession(first);
        auto* question = qobject_cast<gui::MessageBox*>(openDialog());
        QVERIFY(question);
        QCOMPARE(question->text(), QStringLiteral("Do you want to terminate this session?"));
        click(question->holder()->acceptButton());
        // A second answer while the first runs sends nothing.
        dialog->terminateSession(others.at(0) == ended ? others.at(1) : others.at(0));
        QTRY_COMPARE_WITH_TIMEOUT(dialog->model()->rowCount(), 1, WaitMs);
        // Counted only once the row has gone, when the first request is complete. A second request
        // from the direct call above would make this 2.
        QCOMPARE(backEnd.received(tl::auth::TLPTerminateSession::TypeId), 1);
        // Account 0 means the key belongs to nobody any more, so the session ended at the back end
        // and not just in the list.
        QCOMPARE(book->accountOfKey(ended), 0);

        click(dialog->terminateAllButton());
        question = qobject_cast<gui::MessageBox*>(openDialog());
        QVERIFY(question);
        QCOMPARE(question->text(), QStringLiteral("Are you sure you want to terminate all other sessions?"));
        click(question->holder()->acceptButton());
        QTRY_COMPARE_WITH_TIMEOUT(dialog->model()->rowCount(), 0, WaitMs);
        QCOMPARE(book->keysOfAccount(devserver::DemoAccount::AccountId), QList<quint64>{own});
        QVERIFY(!dialog->listView()->isVisibleTo(dialog));
        QVERIFY(!dialog->terminateAllButton()->isVisibleTo(dialog));
        // Hidden for want of rows, but not left inactive by the request that has just finished.
        QVERIFY(dialog->terminateAllButton()->isActive());
        QCOMPARE(quint64(qint64(dialog->currentSession()->authKeyId)), own);
    }

    // From the settings row: turned on with a recovery address, asked for with its hint, changed,
    // turned off with the password typed again; the password never reaches the log.
    void twoStepVerificationGoesOnAndOff()
    {
        Program program(true);
        BackEnd backEnd;
        QVERIFY(startOnline(program, backEnd));
        QTRY_VERIFY_WITH_TIMEOUT(backEnd.demo.boundKeyId() != 0, WaitMs);
        // Points into the account book and is read again after each step, so the checks see the
        // back end's present state without a new lookup. The entry has to stay in place for the
        // whole test.
        const devserver::AccountBook::Account* account =
            backEnd.demo.accounts()->account(devserver::DemoAccount::AccountId);
        LogCapture log(1);
        // The key's kind and the feature are set before the settings page is built, and the row is
        // then expected to be shown and active.
        config::currentAuthKey().kind = 1;
        config::overrideFeature(config::Feature::TwoStepVerification, true);
        TestContext context;
        SettingsPage onScreen(&context);
        gui::PageSettings& page = onScreen.page;
        gui::TextButton* row = page.content()->twoStepButton();
        QVERIFY(!row->isHidden());
        QVERIFY(row->isActive());

        // The same row leads to different dialogs: to the one for turning it on while no password
        // is set, and to the password prompt afterwards.
        click(row);
        auto* enable = waitForDialog<gui::EnableTwoStepVerificationDialog>();
        QVERIFY(enable);
        type(enable->content()->password, QStringLiteral("s3cret pw"));
        // Only the trailing blank differs, so this also shows that the two entries are compared
        // untrimmed.
        type(enable->content()->confirmation, QStringLiteral("s3cret pw "));
        type(enable->content()->hint, QStringLiteral("my pet"));
        type(enable->content()->email, QStringLiteral("dana@example.org"));
        accept(enable);
        QVERIFY(enable->content()->confirmation->isErrorShown());
        type(enable->content()->confirmation, QStringLiteral("s3cret pw"));
        accept(enable);
        QCOMPARE(takeNotice(), QStringLiteral("Two-step verification enabled."));
        // An empty hash stands for "off" in the account book, which is how the later checks read
        // it too.
        QVERIFY(!account->twoStepHash.isEmpty());
        QCOMPARE(account->recoveryEmail, QStringLiteral("dana@example.org"));

        // A wrong password is told; the right one opens the settings.
        click(row);
        auto* prompt = waitForDialog<gui::TwoAuthPasswordDialog>();
        QVERIFY(prompt);
        QCOMPARE(prompt->hintLabel()->text(), QStringLiteral("Hint: my pet"));
        QVERIFY(!prompt->recoveryButton()->isHidden());
        // A mere beginning of the password must be refused like any other wrong one.
        type(prompt->passwordInput(), QStringLiteral("s3cret"));
        accept(prompt);
        QCOMPARE(takeNotice(), QStringLiteral("Incorrect Password"));
        // The prompt is opened anew after the refusal, and its pointer is fetched again since the
        // earlier one belongs to the previous dialog.
        click(row);
        prompt = waitForDialog<gui::TwoAuthPasswordDialog>();
        QVERIFY(prompt);
        type(prompt->passwordInput(), QStringLiteral("s3cret pw"));
        accept(prompt);
        auto* menu = waitForDialog<gui::TwoAuthDialog>();
        QVERIFY(menu);
        click(menu->changePasswordButton());
        auto* change = waitForDialog<gui::TwoAuthChangePasswordDialog>();
        QVERIFY(change);
        type(change->passwordInput(), QStringLiteral("n3w-pass"));
        type(change->confirmationInput(), QStringLiteral("n3w-pass"));
        accept(change);
        QCOMPARE(takeNotice(), QStringLiteral("Done"));
        // The book is asked through its salt and hash, so the new password is proved without
        // reading a plain one.
        QVERIFY(devserver::AccountBook::samePassword(QStringLiteral("n3w-pass"), account->twoStepSalt,
                                                     account->twoStepHash));

        // A menu opened without the password (an unconfirmed address) asks for it to turn off.
        gui::UiFacade::instance()->showDialog(
            new gui::TwoAuthDialog(base::AccountPasswordSettings(QString(), QString(), false), QString()),
            gui::OutsideClick::Closes, gui::OtherDialogs::Kept);
        menu = waitForDialog<gui::TwoAuthDialog>();
        QVERIFY(menu);
        click(menu->turnOffButton());
        prompt = waitForDialog<gui::TwoAuthPasswordDialog>();
        QVERIFY(prompt);
        type(prompt->passwordInput(), QStringLiteral("n3w-pass"));
        accept(prompt);
        QCOMPARE(takeNotice(), QStringLiteral("Two-step verification disabled"));
        QVERIFY(account->twoStepHash.isEmpty());

        // "s3cret" is contained in the first password and in each of its mistyped forms, so two
        // searches cover everything typed into the password fields.
        for (const QString& line : log.lines()) {
            QVERIFY2(!line.contains(QStringLiteral("s3cret")) && !line.contains(QStringLiteral("n3w-pass")),
                     qPrintable(line));
        }
        // The override was set through a free function and not on an object of this test, so it
        // does not end with the test's locals and is taken back here.
        config::overrideFeature(config::Feature::TwoStepVerification, std::nullopt);
    }

    // "Forgot password" mails a code; only digits can be typed, a wrong code keeps the dialog
    // open with the error, the right one turns the protection off.
    void recoveryCodeTurnsTwoStepOff()
    {
        Program program(true);
        BackEnd backEnd;
        QVERIFY(startOnline(program, backEnd));
        QTRY_VERIFY_WITH_TIMEOUT(backEnd.demo.boundKeyId() != 0, WaitMs);
        devserver::AccountBook* book = backEnd.demo.accounts();
        const devserver::AccountBook::Account* account = book->account(devserver::DemoAccount::AccountId);
        LogCapture log(1);
        gui::UiFacade::instance()->showTwoStepVerification();
        auto* enable = waitForDialog<gui::EnableTwoStepVerificationDialog>();
        QVERIFY(enable);
        type(enable->content()->password, QStringLiteral("s3cret"));
        type(enable->content()->confirmation, QStringLiteral("s3cret"));
        // The address is needed for what follows: the recovery code is looked up by it.
        type(enable->content()->email, QStringLiteral("dana@example.org"));
        accept(enable);
        QCOMPARE(takeNotice(), QStringLiteral("Two-step verification enabled."));

        bool called = false;
        // The callback is for a password that was entered. Recovery goes round that, so the flag
        // must still be false at the end.
        gui::UiFacade::instance()->requestAccountPassword([&called](const QString&) { called = true; });
        auto* prompt = waitForDialog<gui::TwoAuthPasswordDialog>();
        QVERIFY(prompt);
        click(prompt->recoveryButton());
        auto* recover = waitForDialog<gui::TwoAuthRecoverPasswordDialog>();
        QVERIFY(recover);
        // Read only after the recovery dialog has appeared, since the click on the recovery button
        // is what asks for a code.
        const QString code = book->lastCode(QStringLiteral("dana@example.org"));
        QVERIFY(!code.isEmpty());
        QTest::keyClicks(recover->codeInput(), QStringLiteral("1a2"));
        QCOMPARE(recover->codeInput()->text(), QStringLiteral("12"));
        // Makes sure the wrong code really is wrong: normally "12", but "13" should the mailed
        // code happen to be "12".
        const QString wrong = code == QLatin1String("12") ? QStringLiteral("13") : QStringLiteral("12");
        type(recover->codeInput(), wrong);
        accept(recover);
        // Taking the notice may run the event loop, in which a closed dialog could be deleted. The
        // guarded pointer is tested before the dialog is used again.
        QPointer<gui::TwoAuthRecoverPasswordDialog> kept(recover);
        QCOMPARE(takeNotice(), QStringLiteral("Error happened"));
        QVERIFY(kept);
        QVERIFY(!recover->holder()->isFinished());
        QVERIFY(recover->codeInput()->isErrorShown());
        QVERIFY(!account->twoStepHash.isEmpty());
        type(recover->codeInput(), code);
        recover->holder()->accept();
        QCOMPARE(takeNotice(), QStringLiteral("Two-step verification was disabled."));
        QVERIFY(account->twoStepHash.isEmpty());
        QVERIFY(!called);
        // The code as a token of its own: its digits may well stand inside an id or a time.
        const QRegularExpression codeToken(QStringLiteral("(?<![0-9A-Za-z])%1(?![0-9A-Za-z])").arg(code));
        for (const QString& line : log.lines()) {
            QVERIFY2(!line.contains(QStringLiteral("s3cret")) && !line.contains(codeToken), qPrintable(line));
        }
    }

    // "Change Account Password" of an e-mail account: every field must hold a password; the
    // server takes the change.
    void accountPasswordChange_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirmation");
        // "acceptable" is whether the button becomes active for these entries, "changed" whether
        // the server ends up with the new password.
        QTest::addColumn<bool>("acceptable");
        QTest::addColumn<bool>("changed");
        QTest::newRow("all empty") << ""
                                   << ""
                                   << "" << false << false;
        QTest::newRow("new one empty") << "mail-demo"
                                       << ""
                                       << "" << false << false;
        // Five characters are too few, while the six of "abc123" below are enough.
        QTest::newRow("too short") << "mail-demo"
                                   << "abc12"
                                   << "abc12" << false << false;
        // Seven characters, so it is the blank and not the length that rules it out.
        QTest::newRow("with a blank") << "mail-demo"
                                      << "abc 123"
                                      << "abc 123" << false << false;
        // Each entry is acceptable by itself, so the button is active, and the mismatch shows only
        // on accepting.
        QTest::newRow("repeated wrongly") << "mail-demo"
                                          << "abc123"
                                          << "abc124" << true << false;
        QTest::newRow("changed") << "mail-demo"
                                 << "abc123"
                                 << "abc123" << true << true;
    }

    void accountPasswordChange()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, confirmation);
        QFETCH(bool, acceptable);
        QFETCH(bool, changed);
        Program program(true);
        BackEnd backEnd;
        QVERIFY(startOnline(program, backEnd));
        QTRY_VERIFY_WITH_TIMEOUT(backEnd.demo.boundKeyId() != 0, WaitMs);
        devserver::AccountBook* book = backEnd.demo.accounts();
        const qint32 mailAccount = book->accountByEmail(QStringLiteral("mail@example.org"))->id;
        // Ties the program's key to the e-mail account, so that the server applies the change to
        // that account and the final check looks at the right one.
        book->bind(backEnd.demo.boundKeyId(), mailAccount);
        LogCapture log(1);
        // Marks the key as signed in by e-mail and password before the page is built, so that the
        // password row is shown.
        config::currentAuthKey().kind = 2;
        TestContext context;
        SettingsPage onScreen(&context);
        gui::PageSettings& page = onScreen.page;
        QVERIFY(!page.content()->changePasswordButton()->isHidden());
        click(page.content()->changePasswordButton());
        auto* dialog = waitForDialog<gui::ChangeEmailPasswordDialog>();
        QVERIFY(dialog);
        type(dialog->currentInput(), current);
        type(dialog->newInput(), next);
        type(dialog->confirmationInput(), confirmation);
        QCOMPARE(dialog->holder()->acceptButton()->isActive(), acceptable);
        // Also called while the button is inactive; the dialog must then stay open and send
        // nothing.
        accept(dialog);
        if (!acceptable) {
            QCOMPARE(openDialog(), dialog);
            QCOMPARE(backEnd.received(tl::auth::TLPChangeEmailPassword::TypeId), 0);
            return;
        }
        if (!changed) {
            QVERIFY(dialog->confirmationInput()->isErrorShown());
            // A wrong repeat is settled within the dialog, without asking the server.
            QCOMPARE(backEnd.received(tl::auth::TLPChangeEmailPassword::TypeId), 0);
            return;
        }
        // The dialog closes once the change has gone through, so the account book is read only
        // after that.
        QTRY_VERIFY_WITH_TIMEOUT(openDialog() == nullptr, WaitMs);
        const devserver::AccountBook::Account* account = book->account(mailAccount);
        QVERIFY(devserver::AccountBook::samePassword(next, account->passwordSalt, account->passwordHash));
        // Only the "changed" row gets here. The rows with empty fields have returned before, which
        // matters because every line contains an empty string.
        for (const QString& line : log.lines()) {
            QVERIFY2(!line.contains(current) && !line.contains(next), qPrintable(line));
        }
    }

    // Logging out removes the temporary photos of the data folder at once.
    void logOutRemovesTheTemporaryPhotos()
    {
        Program program(true);
        BackEnd backEnd;
        QVERIFY(startInClinic(program, backEnd));
        // The back end's configuration reset forgot the data folder.
        config::setAppDataPath(program.dataPath());
        const QDir data(program.dataPath());
        QVERIFY(data.mkpath(QStringLiteral("tmp")));
        QFile photo(data.filePath(QStringLiteral("tmp/Photo-1.jpg")));
        QVERIFY(photo.open(QIODevice::WriteOnly));
        photo.write("jpeg");
        // Closed before logging out, so the file is written out and no open handle stands in the
        // way of its removal.
        photo.close();
        base::CVAppManager::instance()->logout();
        // There is no wait between the log-out and these checks, so the removal has to be done by
        // the time logout() returns.
        QVERIFY(!photo.exists());
        QVERIFY(!data.exists(QStringLiteral("tmp")));
        // Only the "tmp" folder goes; the data folder around it stays.
        QVERIFY(data.exists());
    }
};

// This macro creates no application object, which leaves each test free to set up its own Program.
QTEST_APPLESS_MAIN(TestSecurityDialogs)
#include "tst_securitydialogs.moc"
