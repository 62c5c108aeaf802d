#include "signinrig.h"

#include "gui/startup/logincontent.h"
#include "gui/startup/passwordrecoverycontent.h"
#include "gui/startup/signupcontent.h"
#include "gui/startup/startupemailpage.h"
#include "gui/startup/verificationbasecontent.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/textbutton.h"
#include "tests/support/logcapture.h"
#include "tl/generated/auth.h"

using cvd::gui::StartupScreen;
using namespace cvd::gui;

// The e-mail page against the loopback back end: log-in, sign-up with the e-mailed code,
// recovery with a new password, and the errors the back end answers with.
class TestStartupEmail : public QObject
{
    Q_OBJECT

private:
    TestPlatform m_platform;
    SignInRig m_rig;

    StartupEmailPage* openPage()
    {
        m_rig.screen->moveToPage(StartupScreen::EmailPage);
        return m_rig.page<StartupEmailPage>(StartupScreen::EmailPage);
    }

    static void fill(LineInput* input, const QString& text)
    {
        input->clear();
        QTest::keyClicks(input, text);
    }

private slots:
    void initTestCase()
    {
        widgetfixture::loadStyle();
        QVERIFY(SignInRig::startNetwork(m_platform));
    }

    void init() { QVERIFY(m_rig.start()); }
    void cleanup() { m_rig.stop(); }
    void cleanupTestCase() { cvd::net::cleanupNetwork(); }

    void logIn_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("message");
        QTest::newRow("right password") << "mail-demo" << true << "";
        QTest::newRow("wrong password") << "mail-demo-2" << false << "message: Incorrect Password";
    }

    void logIn()
    {
        QFETCH(QString, password);
        QFETCH(bool, signedIn);
        QFETCH(QString, message);
        LogCapture log(1);
        StartupEmailPage* page = openPage();
        auto* login = static_cast<LoginContent*>(page->content(StartupEmailPage::Login));
        fill(login->emailInput(), QStringLiteral("mail@example.org"));
        fill(login->passwordInput(), password);
        QVERIFY(page->nextButton()->isActive());
        QTest::mouseClick(page->nextButton(), Qt::LeftButton);
        QVERIFY(
            QTest::qWaitFor([&] { return m_rig.received(tl::auth::TLPSignInByEmail::TypeId) == 1; }, WaitMs));
        if (signedIn) {
            // The account's one community opens at once.
            QVERIFY(QTest::qWaitFor([&] { return m_rig.contextLog.contains(QStringLiteral("activated 4")); },
                                    WaitMs));
            QCOMPARE(cvd::config::currentAuthKey().kind, 2);
            // The account is itself, not another demo account.
            const tl::Ptr<tl::TL_userSelf> self = m_rig.askSelf();
            QVERIFY(self);
            QCOMPARE(self->id.value, m_rig.book()->accountByEmail(QStringLiteral("mail@example.org"))->id);
            QCOMPARE(self->email.toQString(), QStringLiteral("mail@example.org"));
            QCOMPARE(self->firstName.toQString(), QStringLiteral("Robin"));
            QCOMPARE(self->lastName.toQString(), QStringLiteral("Vale"));
        } else {
            QVERIFY(QTest::qWaitFor([&] { return log.contains("INFO", nullptr, message); }, WaitMs));
            QCOMPARE(m_rig.screen->currentPageId(), int(StartupScreen::EmailPage));
            QVERIFY(page->isEnabled() && login->emailInput()->isEnabled());
        }
    }

    void passwordRules_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("valid");
        QTest::newRow("six characters") << "abcdef" << true;
        QTest::newRow("five characters") << "abcde" << false;
        QTest::newRow("a space") << "abc def" << false;
    }

    void passwordRules()
    {
        QFETCH(QString, password);
        QFETCH(bool, valid);
        StartupEmailPage* page = openPage();
        auto* login = static_cast<LoginContent*>(page->content(StartupEmailPage::Login));
        fill(login->emailInput(), QStringLiteral("a@example.org"));
        fill(login->passwordInput(), password);
        QCOMPARE(page->nextButton()->isActive(), valid);
    }

    // A new address: the code the back end e-mailed, a password twice, and the new account signed in.
    void signUp()
    {
        LogCapture log(1);
        StartupEmailPage* page = openPage();
        page->setCurrentContent(StartupEmailPage::Signup, true);
        auto* signup = static_cast<SignupContent*>(page->content(StartupEmailPage::Signup));
        fill(signup->emailInput(), QStringLiteral("new@example.org"));
        QTest::mouseClick(page->nextButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor(
            [&] { return page->currentContent() == StartupEmailPage::SignupVerification; }, WaitMs));
        QCOMPARE(page->pendingEmail(), QStringLiteral("new@example.org"));
        auto* verify =
            static_cast<VerificationBaseContent*>(page->content(StartupEmailPage::SignupVerification));

        // Passwords that differ are refused before anything is sent.
        fill(verify->codeInput(), m_rig.book()->lastCode(QStringLiteral("new@example.org")));
        fill(verify->passwordInput(), QStringLiteral("secret-1"));
        fill(verify->confirmationInput(), QStringLiteral("secret-2"));
        QTest::mouseClick(page->nextButton(), Qt::LeftButton);
        QVERIFY(verify->confirmationInput()->isErrorShown());
        QCOMPARE(m_rig.received(tl::auth::TLPSignUpByEmail::TypeId), 0);

        fill(verify->confirmationInput(), QStringLiteral("secret-1"));
        QTest::mouseClick(page->nextButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return verify->isVerified(); }, WaitMs));
        QVERIFY(StartupScreen::isAuthorized());
        QVERIFY(m_rig.book()->accountByEmail(QStringLiteral("new@example.org")) != nullptr);
        // The page fades out and the community choice follows.
        QVERIFY(m_rig.reaches(StartupScreen::OrganizationPage));
    }

    void signUpErrors_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("askTwice");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("content");
        QTest::newRow("registered address")
            << "demo@example.org" << false << "message: Email already registered. Please login to continue."
            << int(StartupEmailPage::Login);
        QTest::newRow("code already sent")
            << "twice@example.org" << true << "message: Code was sent. Please check your inbox."
            << int(StartupEmailPage::SignupVerification);
    }

    void signUpErrors()
    {
        QFETCH(QString, email);
        QFETCH(bool, askTwice);
        QFETCH(QString, message);
        QFETCH(int, content);
        LogCapture log(1);
        StartupEmailPage* page = openPage();
        page->setCurrentContent(StartupEmailPage::Signup, true);
        auto* signup = static_cast<SignupContent*>(page->content(StartupEmailPage::Signup));
        fill(signup->emailInput(), email);
        if (askTwice) {
            QTest::mouseClick(page->nextButton(), Qt::LeftButton);
            QVERIFY(QTest::qWaitFor(
                [&] { return page->currentContent() == StartupEmailPage::SignupVerification; }, WaitMs));
            page->setCurrentContent(StartupEmailPage::Signup, true);
        }
        QTest::mouseClick(page->nextButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return log.contains("INFO", nullptr, message); }, WaitMs));
        QCOMPARE(page->currentContent(), content);
        // The typed address stays in the sign-up tab.
        QCOMPARE(signup->emailInput()->text(), email);
    }

    void recovery()
    {
        StartupEmailPage* page = openPage();
        auto* login = static_cast<LoginContent*>(page->content(StartupEmailPage::Login));
        QTest::mouseClick(login->forgotButton(), Qt::LeftButton);
        QCOMPARE(page->currentContent(), int(StartupEmailPage::Recovery));
        auto* recover = static_cast<PasswordRecoveryContent*>(page->content(StartupEmailPage::Recovery));
        fill(recover->emailInput(), QStringLiteral("mail@example.org"));
        QTest::mouseClick(page->nextButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor(
            [&] { return page->currentContent() == StartupEmailPage::RecoveryVerification; }, WaitMs));
        auto* verify =
            static_cast<VerificationBaseContent*>(page->content(StartupEmailPage::RecoveryVerification));
        fill(verify->codeInput(), m_rig.book()->lastCode(QStringLiteral("mail@example.org")));
        fill(verify->passwordInput(), QStringLiteral("renewed-1"));
        fill(verify->confirmationInput(), QStringLiteral("renewed-1"));
        QTest::mouseClick(page->nextButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return verify->isVerified(); }, WaitMs));
        QVERIFY(StartupScreen::isAuthorized());
        QCOMPARE(cvd::config::currentAuthKey().kind, 2);
    }

    // A confirmation link fills the code of the sign-up verification only.
    void appLinks()
    {
        StartupEmailPage* page = openPage();
        const cvd::AppLink confirmation(cvd::AppLink::ConfirmAuthEmail,
                                        {QStringLiteral("confirm"), QStringLiteral("T1")});
        page->setCurrentContent(StartupEmailPage::RecoveryVerification, false);
        QCOMPARE(page->onAppLink(confirmation), qint32(cvd::AppLinksListener::NotHandled));
        page->setCurrentContent(StartupEmailPage::SignupVerification, false);
        QCOMPARE(page->onAppLink(confirmation), qint32(cvd::AppLinksListener::Handled));
        auto* verify =
            static_cast<VerificationBaseContent*>(page->content(StartupEmailPage::SignupVerification));
        QCOMPARE(verify->codeInput()->text(), QStringLiteral("T1"));
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TestStartupEmail test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startupemail.moc"
