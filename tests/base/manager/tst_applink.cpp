/*
 * Checks how link text turns into an AppLink, how web links are built, and how an opened link is
 * offered to listeners. The parser tests compare kind, parts, token and organization against
 * tables of texts, while the listener tests build objects with a fixed answer and then look at the
 * pending link. The deployment settings and the pending link are process-wide: initTestCase sets
 * the web host once and init empties the pending link before each run, so the tests do not depend
 * on their order.
 */
#include "base/manager/applink.h"
#include "base/manager/applinkslistener.h"
#include "core/deploymentsettings.h"
#include "core/globalconfig.h"

#include <QTest>

using cvd::AppLink;

namespace {

// The third slash belongs to the prefix, so the first part starts right after it: Prefix +
// "org/12/alias_1" has the three parts org, 12 and alias_1.
const QString Prefix = QStringLiteral("corvani:///");

// Answers every link with its result and counts the offers.
class Listener : public cvd::AppLinksListener
{
public:
    // Constructing a listener is all a test does to take part, since openLink is static and is
    // given no listener.
    explicit Listener(qint32 result)
        : m_result(result)
    {}

    qint32 onAppLink(const AppLink&) override
    {
        // Counted whatever the answer is, so a test can tell an offer that was declined from no
        // offer.
        ++offers;
        return m_result;
    }

    int offers = 0;

private:
    qint32 m_result;
};

} // namespace

// The grammar of the program's links, the web links of the service's domain and the pending link.
class TestAppLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Starts from the current settings and changes one field, so the other settings stay as
        // they were. The web link tables and the builders rely on this host.
        cvd::config::DeploymentSettings settings = cvd::config::DeploymentSettings::current();
        settings.webBaseUrl = QStringLiteral("https://web.example.org");
        cvd::config::DeploymentSettings::setCurrent(settings);
    }

    // Qt Test runs this before each data row too, so a link left waiting by one test is not
    // offered to the listeners of the next.
    void init() { cvd::setPendingAppLink(AppLink()); }

    void schemeLinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("parts");
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("organization");
        // The parts count includes the leading word: org, 12, joinchat and AbC9 make 4, and the
        // last one is the token.
        QTest::newRow("join chat") << Prefix + "org/12/joinchat/AbC9" << 2 << 4 << "AbC9" << 12;
        // An unknown word in a four-part link gives kind 0 and no token, yet the parts and the
        // organization can still be read.
        QTest::newRow("word compared exactly") << Prefix + "org/12/JoinChat/AbC9" << 0 << 4 << "" << 12;
        QTest::newRow("call") << Prefix + "org/12/calls/c1" << 3 << 4 << "c1" << 12;
        QTest::newRow("meeting") << Prefix + "org/12/joinmeeting/m1" << 4 << 4 << "m1" << 12;
        QTest::newRow("peer") << Prefix + "org/12/alias_1" << 1 << 3 << "alias_1" << 12;
        // The slash at the end adds an empty fourth part, so this no longer has the three parts of
        // a peer link.
        QTest::newRow("trailing slash") << Prefix + "org/12/alias_1/" << 0 << 4 << "" << 12;
        // A negative number is still returned as the organization but spoils the kind, whereas the
        // next row, whose text reads as 0, remains a peer link.
        QTest::newRow("negative organization") << Prefix + "org/-3/alias" << 0 << 3 << "" << -3;
        QTest::newRow("organization not a number") << Prefix + "org/x/alias" << 1 << 3 << "alias" << 0;
        QTest::newRow("org alone") << Prefix + "org" << 0 << 1 << "" << 0;
        QTest::newRow("confirm e-mail") << Prefix + "confirm-auth-email/T0K" << 5 << 2 << "T0K" << 0;
        QTest::newRow("confirm e-mail, third part")
            << Prefix + "confirm-auth-email/T0K/x" << 0 << 3 << "" << 0;
        QTest::newRow("password recovery")
            << Prefix + "auth-email-password-recovery/R1" << 6 << 2 << "R1" << 0;
        QTest::newRow("meeting word first") << Prefix + "joinmeeting/m1" << 0 << 2 << "" << 3;
        QTest::newRow("prefix in capitals") << "CORVANI:///org/12/alias_1" << 0 << 0 << "" << 0;
        QTest::newRow("other scheme") << "https://web.example.org/12/alias" << 0 << 0 << "" << 0;
        // A bare prefix gives an empty list, not a list with one empty part.
        QTest::newRow("nothing after the prefix") << Prefix << 0 << 0 << "" << 0;
    }

    void schemeLinks()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(int, parts);
        QFETCH(QString, token);
        QFETCH(int, organization);
        const AppLink link = cvd::parseAppLink(text);
        QCOMPARE(link.kind(), kind);
        QCOMPARE(link.parts().size(), parts);
        // Emptiness depends on the parts and not on the kind: "org" alone has kind 0 but is not an
        // empty link.
        QCOMPARE(link.isEmpty(), parts == 0);
        QCOMPARE(link.token(), token);
        QCOMPARE(link.organizationId(), organization);
    }

    void webLinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("parts");
        // The parser puts "org" in front, which gives a web link the same parts as a scheme link.
        // The query does not become part of the token.
        QTest::newRow("call with a query")
            << "https://web.example.org/77/calls/xyz?x=1" << 3 << QStringList{"org", "77", "calls", "xyz"};
        // Unlike scheme links, web links ignore ASCII case in scheme, host and word, and the word
        // is stored in lower case. Plain http is accepted although the base address says https.
        QTest::newRow("plain scheme, capitals") << "HTTP://WEB.EXAMPLE.ORG/77/JOINMEETING/m1" << 4
                                                << QStringList{"org", "77", "joinmeeting", "m1"};
        QTest::newRow("join chat") << "https://web.example.org/5/joinchat/Tk_1" << 2
                                   << QStringList{"org", "5", "joinchat", "Tk_1"};
        // A character that a token cannot hold ends the token instead of refusing the link:
        // "ab-cd" gives "ab".
        QTest::newRow("token cut at a hyphen")
            << "https://web.example.org/5/joinchat/ab-cd" << 2 << QStringList{"org", "5", "joinchat", "ab"};
        QTest::newRow("peer") << "https://web.example.org/5/someone" << 1
                              << QStringList{"org", "5", "someone"};
        QTest::newRow("dot is a dot") << "https://webXexample.org/5/someone" << 0 << QStringList();
        QTest::newRow("other host") << "https://other.example.org/5/someone" << 0 << QStringList();
        // Only ASCII letters fold: U+017F LONG S and U+212A KELVIN SIGN are not "s" and "k".
        QTest::newRow("long s in the word")
            << QString::fromUtf16(u"https://web.example.org/77/call\u017F/xyz") << 1
            << QStringList{"org", "77", "call"};
        QTest::newRow("long s in the scheme")
            << QString::fromUtf16(u"http\u017F://web.example.org/5/someone") << 0 << QStringList();
        QTest::newRow("kelvin sign in the token")
            << QString::fromUtf16(u"https://web.example.org/5/joinchat/ab\u212Acd") << 2
            << QStringList{"org", "5", "joinchat", "ab"};
    }

    void webLinks()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QStringList, parts);
        const AppLink link = cvd::parseWebLink(text);
        QCOMPARE(link.kind(), kind);
        QCOMPARE(link.parts(), parts);
    }

    void hostFoldsOnlyAscii_data()
    {
        // This needs a host of its own: "web.example.org" has neither an s nor a k that could be
        // swapped for the look-alike letters.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::newRow("capitals") << "https://DESK.Example.org/5/someone" << 1;
        QTest::newRow("kelvin sign") << QString::fromUtf16(u"https://des\u212A.example.org/5/someone") << 0;
        QTest::newRow("long s") << QString::fromUtf16(u"https://de\u017Fk.example.org/5/someone") << 0;
    }

    void hostFoldsOnlyAscii()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        const cvd::config::DeploymentSettings saved = cvd::config::DeploymentSettings::current();
        cvd::config::DeploymentSettings settings = saved;
        settings.webBaseUrl = QStringLiteral("https://desk.example.org");
        cvd::config::DeploymentSettings::setCurrent(settings);
        const int found = cvd::parseWebLink(text).kind();
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the other host to the tests that follow.
        cvd::config::DeploymentSettings::setCurrent(saved);
        QCOMPARE(found, kind);
    }

    void builders()
    {
        QCOMPARE(cvd::makeJoinChatLink(12, QStringLiteral("AbC9")),
                 QStringLiteral("https://web.example.org/12/joinchat/AbC9"));
        // Built links carry no "org" word, and a negative organization is written with its sign.
        QCOMPARE(cvd::makePeerLink(-1, QStringLiteral("alias")),
                 QStringLiteral("https://web.example.org/-1/alias"));
        QCOMPARE(cvd::makeJoinMeetingLink(3, QStringLiteral("m")),
                 QStringLiteral("https://web.example.org/3/joinmeeting/m"));
        QCOMPARE(cvd::makeCallLink(3, QStringLiteral("c")),
                 QStringLiteral("https://web.example.org/3/calls/c"));
        QCOMPARE(cvd::makeApproveAuthLink(-5, QStringLiteral("C0DE")),
                 QStringLiteral("https://web.example.org/approve-auth?authKeyId=-5&code=C0DE"));
        // Each web link reads back as the link it names.
        QCOMPARE(cvd::parseWebLink(cvd::makeCallLink(3, QStringLiteral("c"))).token(), QStringLiteral("c"));
    }

    void firstTakerClears()
    {
        // The short name is the alias at the end of the class; member bodies may use it before its
        // declaration.
        Listener keeps(AppLinksListener::KeepPending);
        Listener takes(AppLinksListener::Handled);
        cvd::AppLinksListener::openLink(cvd::parseAppLink(Prefix + "org/1/alias"));
        // One Handled answer is enough to empty the pending link, even with another listener that
        // answers KeepPending.
        QVERIFY(cvd::pendingAppLink().isEmpty());
        QCOMPARE(takes.offers, 1);
    }

    void nobodyTakesItSoItWaits()
    {
        const AppLink link = cvd::parseAppLink(Prefix + "org/1/alias");
        {
            // The inner block ends the life of both listeners, so the later offers concern the
            // third one alone.
            Listener first(AppLinksListener::NotHandled);
            Listener second(AppLinksListener::KeepPending);
            cvd::AppLinksListener::openLink(link);
            QCOMPARE(cvd::pendingAppLink(), link);
            // Neither answer stops the round, so both listeners are asked.
            QCOMPARE(first.offers + second.offers, 2);
        }
        // An empty link offers what waits; a failure also clears it.
        Listener fails(AppLinksListener::Failed);
        cvd::AppLinksListener::openLink(AppLink());
        QCOMPARE(fails.offers, 1);
        QVERIFY(cvd::pendingAppLink().isEmpty());
        // Nothing waits any more, so an empty link leads to no offer and the count stays at 1.
        cvd::AppLinksListener::openLink(AppLink());
        QCOMPARE(fails.offers, 1);
    }

    void newerLinkReplacesPending()
    {
        Listener keeps(AppLinksListener::KeepPending);
        cvd::AppLinksListener::openLink(cvd::parseAppLink(Prefix + "org/1/first"));
        cvd::AppLinksListener::openLink(cvd::parseAppLink(Prefix + "org/1/second"));
        // There is one pending slot, not a queue: the first link is lost once the second has to
        // wait.
        QCOMPARE(cvd::pendingAppLink().token(), QStringLiteral("second"));
    }

private:
    using AppLinksListener = cvd::AppLinksListener;
};

QTEST_GUILESS_MAIN(TestAppLink)
#include "tst_applink.moc"
