/*
 * Runs the entity patterns over short texts and compares the matched part with the expected one.
 * The rows of finds_data hold a pointer to the function that returns a pattern, and finds calls
 * it, so one test body serves seven patterns. The two e-mail halves and the password length
 * pattern have tests of their own, as they are anchored or built differently. The tests share no
 * state and can run in any order.
 */
#include "core/entitypatterns.h"

#include <QTest>

using PatternGetter = const QRegularExpression& (*)();
// Lets a function pointer travel in a QVariant, which is how a test data column stores its values
// and QFETCH reads them back.
Q_DECLARE_METATYPE(PatternGetter)

// What the entity patterns of message texts find, and what they leave alone.
class TestEntityPatterns : public QObject
{
    Q_OBJECT

private slots:
    void finds_data()
    {
        QTest::addColumn<PatternGetter>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found");
        const auto bot = PatternGetter(&cvd::botCommandRegex);
        const auto url = PatternGetter(&cvd::urlRegex);
        const auto scheme = PatternGetter(&cvd::schemeUrlRegex);
        const auto hashtag = PatternGetter(&cvd::hashtagRegex);
        const auto mention = PatternGetter(&cvd::mentionRegex);
        const auto code = PatternGetter(&cvd::inlineCodeRegex);
        const auto pre = PatternGetter(&cvd::preBlockRegex);
        // The match takes in the space that ends the command, so code that uses the range must
        // allow for one character more than the command itself.
        QTest::newRow("command at the start") << bot << "/start now"
                                              << "/start ";
        QTest::newRow("command after a space") << bot << "go /start"
                                               << " /start";
        QTest::newRow("command with its bot") << bot << "/start@MyBot1"
                                              << "/start@MyBot1";
        // An empty expected text means that the pattern must not match at all. Here the slash
        // follows a letter, so it starts no command.
        QTest::newRow("command after a letter") << bot << "a/start"
                                                << "";
        QTest::newRow("host without scheme") << url << "see example.com"
                                             << "example.com";
        // The port belongs to the match, but the path after it does not.
        QTest::newRow("host with port") << url << "at example.com:8080/x"
                                        << "example.com:8080";
        QTest::newRow("cyrillic host") << url << "сайт.рф"
                                       << "сайт.рф";
        QTest::newRow("host needs its scheme") << scheme << "see example.com"
                                               << "";
        QTest::newRow("scheme and host") << scheme << "go https://example.com"
                                         << "https://example.com";
        // With a scheme in front, a host without a dot is enough.
        QTest::newRow("scheme and a single label") << scheme << "http://localhost:80"
                                                   << "http://localhost:80";
        QTest::newRow("hashtag") << hashtag << "#ab"
                                 << "#ab";
        QTest::newRow("hashtag too short") << hashtag << "#a b"
                                           << "";
        QTest::newRow("mention") << mention << "hi @abc"
                                 << " @abc";
        QTest::newRow("mention too short") << mention << "hi @ab"
                                           << "";
        QTest::newRow("inline code") << code << "use `ls -l`."
                                     << " `ls -l`.";
        QTest::newRow("inline code, no line break") << code << "`a\nb`"
                                                    << "";
        QTest::newRow("pre block over lines") << pre << "```a\nb```"
                                              << "```a\nb```";
    }

    void finds()
    {
        QFETCH(PatternGetter, pattern);
        QFETCH(QString, text);
        QFETCH(QString, found);
        const QRegularExpression& expression = pattern();
        // A broken expression matches nothing, so without this check the rows that expect an empty
        // text would pass for the wrong reason.
        QVERIFY2(expression.isValid(), qPrintable(expression.errorString()));
        // After a failed match captured(0) is a null string, which compares equal to the empty
        // text in the rows.
        QCOMPARE(expression.match(text).captured(0), found);
    }

    void emailHalves()
    {
        // The tail is what stands before the end of the text, back to the last space.
        QCOMPARE(cvd::emailLocalTailRegex().match(QStringLiteral("mail to john.doe")).captured(0),
                 QStringLiteral("john.doe"));
        QCOMPARE(cvd::emailLocalHeadRegex().match(QStringLiteral("john_doe@host")).captured(0),
                 QStringLiteral("john_doe@"));
        // The head must begin at the first character: the leading space is enough to prevent a
        // match.
        QVERIFY(!cvd::emailLocalHeadRegex().match(QStringLiteral(" john@host")).hasMatch());
    }

    void passwordLength()
    {
        const QRegularExpression pattern(cvd::passwordLengthPattern(6));
        QVERIFY(pattern.match(QStringLiteral("abcdef")).hasMatch());
        QVERIFY(!pattern.match(QStringLiteral("abcde")).hasMatch());
        // Seven characters are long enough for a minimum of six, so it is the space that makes
        // this one fail.
        QVERIFY(!pattern.match(QStringLiteral("abc def")).hasMatch());
    }
};

QTEST_APPLESS_MAIN(TestEntityPatterns)
#include "tst_entitypatterns.moc"
