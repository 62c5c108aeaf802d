/*
 * Checks core text helpers against tables of samples: the patterns for emails, phones, passwords
 * and links, the reading of a coordinate pair, the map link and the unread badge. Except for
 * emailExpression, the tests come in pairs: the slot ending in _data fills a table, and the slot
 * of the same name runs once per row, reading the columns back with QFETCH. Pattern rows also
 * carry a number that patternOfKind turns into the expression to test. The slots share no state,
 * so they can run alone or in any order.
 */
#include "core/geopoint.h"
#include "core/textpatterns.h"
#include "core/unreadcount.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// The numbers must agree with the "kind" column of validation_data. Kind 5, like any number
// without a case of its own, ends at the looser link pattern.
const char* patternOfKind(int kind)
{
    switch (kind) {
    case 1:
        return cvd::emailPattern();
    case 2:
        return cvd::phonePattern();
    case 3:
        return cvd::passwordPattern();
    case 4:
        return cvd::urlPattern();
    default:
        return cvd::urlLikePattern();
    }
}

} // namespace

class TestTextPatterns : public QObject
{
    Q_OBJECT

private slots:
    void emailExpression()
    {
        const QString pattern = QString::fromLatin1(cvd::emailPattern());
        // The lookahead consumes nothing. It lets a match start only where at most 254 characters
        // remain up to the end of the text, so overlong input is refused before the long body is
        // tried.
        const QString cap = QStringLiteral("(?=[\\s\\S]{0,254}\\z)");
        QVERIFY(pattern.startsWith(cap));
        const QString body = pattern.mid(cap.size());
        // The exact length catches a character lost or added in the middle of the body, which the
        // checks of its two ends would miss.
        QCOMPARE(body.size(), 6343);
        QVERIFY(body.startsWith(QStringLiteral("(?:(?:\\r\\n)?[ \\t])*")));
        QVERIFY(body.endsWith(QStringLiteral(";\\s*)")));
    }

    void validation_data()
    {
        // Names and types of the columns must match the QFETCH lines of validation, or the rows
        // cannot be read.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");

        QTest::newRow("email plain") << 1 << "john@example.com" << true;
        QTest::newRow("email with name") << 1 << "John Doe <john@example.com>" << true;
        QTest::newRow("email domain literal") << 1 << "john.doe@[192.168.0.1]" << true;
        QTest::newRow("email quoted") << 1 << "\"john doe\"@example.com" << true;
        QTest::newRow("email tag") << 1 << "john+tag@example.com" << true;
        QTest::newRow("email single label domain") << 1 << "john.doe@example" << true;
        // A line break passes as blank space when it is \r\n followed by a space or tab; the bare
        // newline further down is refused.
        QTest::newRow("email folded") << 1 << "John Doe\r\n <john@example.com>" << true;
        QTest::newRow("email route") << 1 << "Mary <@relay.example:mary@example.com>" << true;
        QTest::newRow("email group") << 1 << "Team: john@example.com, jane@example.com;" << true;
        QTest::newRow("email empty group") << 1 << "Undisclosed recipients:;" << true;
        QTest::newRow("email no domain") << 1 << "john@" << false;
        QTest::newRow("email no local part") << 1 << "@example.com" << false;
        QTest::newRow("email no at") << 1 << "plain" << false;
        QTest::newRow("email two ats") << 1 << "john@@example.com" << false;
        QTest::newRow("email double dot") << 1 << "john..doe@example.com" << false;
        QTest::newRow("email trailing dot") << 1 << "john@example.com." << false;
        QTest::newRow("email unquoted blank") << 1 << "john doe@example.com" << false;
        QTest::newRow("email blank in domain") << 1 << "john@exa mple.com" << false;
        QTest::newRow("email open literal") << 1 << "john@[192.168.0.1" << false;
        QTest::newRow("email open angle") << 1 << "John <john@example.com" << false;
        QTest::newRow("email bare newline") << 1 << "john\n@example.com" << false;
        // "@example.com" takes 12 characters, so 242 + 12 = 254 just fits the cap, while 243 + 12
        // = 255 in the next row does not.
        QTest::newRow("email at the cap") << 1 << QString(242, QLatin1Char('a')) + "@example.com" << true;
        QTest::newRow("email over the cap") << 1 << QString(243, QLatin1Char('a')) + "@example.com" << false;
        // With 20002 characters this already fails at the cap, so no time goes into backtracking
        // through the body.
        QTest::newRow("email long garbage") << 1 << QString(20000, QLatin1Char('a')) + "@@" << false;

        QTest::newRow("phone international") << 2 << "+1 (555) 123-4567" << true;
        QTest::newRow("phone spaced") << 2 << "+7 999 123 45 67" << true;
        QTest::newRow("phone local") << 2 << "555-0199" << true;
        QTest::newRow("phone letters") << 2 << "abc" << false;
        QTest::newRow("phone too short") << 2 << "12" << false;

        // Eight characters with a letter and a digit pass; each of the three rows below breaks one
        // of these conditions.
        QTest::newRow("password ok") << 3 << "abcdefg1" << true;
        QTest::newRow("password no digit") << 3 << "abcdefgh" << false;
        QTest::newRow("password no letter") << 3 << "12345678" << false;
        QTest::newRow("password short") << 3 << "abc1" << false;

        QTest::newRow("url full") << 4 << "https://example.com/path/to" << true;
        QTest::newRow("url bare") << 4 << "example.com" << true;
        QTest::newRow("url path with blank") << 4 << "http://sub.example.org/a b/c.html" << true;
        QTest::newRow("url other scheme") << 4 << "ftp://example.com" << false;
        // The expression is built without a case option, so the capital in the host is enough to
        // refuse the text.
        QTest::newRow("url upper case host") << 4 << "http://Example.com" << false;
        // Hung the nested repetition: every split of the path was tried.
        QTest::newRow("url long path, bad end")
            << 4 << "http://example.com/" + QString(5000, QLatin1Char('a')) + "!" << false;

        QTest::newRow("link with www") << 5 << "www.example.com" << true;
        // The link pattern takes a scheme other than http, unlike kind 4, which refuses ftp above.
        QTest::newRow("link with scheme") << 5 << "mailto://x.y" << true;
        QTest::newRow("link word") << 5 << "foo" << false;
        QTest::newRow("link with blank") << 5 << "a b.c" << false;
    }

    void validation()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        // As the input validators use them: the whole text must match.
        const QRegularExpression re(
            QRegularExpression::anchoredPattern(QString::fromLatin1(patternOfKind(kind))));
        // An invalid expression never matches, so without this check the rows that expect false
        // would pass on a broken pattern.
        QVERIFY2(re.isValid(), qPrintable(re.errorString()));
        const QRegularExpressionMatch match = re.match(text);
        QCOMPARE(match.hasMatch(), valid);
    }

    void parseGeoPoint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        // Stands in both coordinates when a text is refused: one bad half spoils the whole point.
        const double none = cvd::NoGeoCoordinate;
        QTest::newRow("blank after comma") << "55.75, 37.61" << 55.75 << 37.61;
        QTest::newRow("signed") << "-33.8688,151.2093" << -33.8688 << 151.2093;
        QTest::newRow("plus sign") << "+1.5,-0.25" << 1.5 << -0.25;
        // 11 characters, the comma and 11 more make 23, the longest text accepted here; one more
        // digit in the next row is refused.
        QTest::newRow("23 characters") << "12.34567890,123.4567890" << 12.3456789 << 123.456789;
        QTest::newRow("24 characters") << "12.345678901,123.4567890" << none << none;
        QTest::newRow("no decimal point") << "55,37" << none << none;
        QTest::newRow("three-digit latitude") << "123.5,10.1" << none << none;
        QTest::newRow("text") << "home" << none << none;
    }

    void parseGeoPoint()
    {
        QFETCH(QString, text);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        const cvd::GeoPoint point = cvd::parseGeoPoint(text);
        QCOMPARE(point.latitude, latitude);
        QCOMPARE(point.longitude, longitude);
    }

    void mapLink_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<QString>("link");
        QTest::newRow("sydney") << -33.8688 << 151.2093
                                << "https://maps.test/maps?q=-33.8688,151.2093&ll=-33.8688,151.2093&z=16";
        // Six significant digits, the default of QString::number, would cut 37.6173059 to 37.6173;
        // the link has to keep all of them.
        QTest::newRow("many digits")
            << 55.755826 << 37.6173059
            << "https://maps.test/maps?q=55.755826,37.6173059&ll=55.755826,37.6173059&z=16";
        QTest::newRow("whole numbers") << 0.0 << -180.0 << "https://maps.test/maps?q=0,-180&ll=0,-180&z=16";
    }

    void mapLink()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(QString, link);
        // The braces fill the point as latitude, then longitude. The link carries it twice, under
        // q and under ll.
        QCOMPARE(cvd::mapLink(QStringLiteral("https://maps.test"), {latitude, longitude}), link);
    }

    void unreadCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("text");
        // Nothing unread gives an empty text, not "0".
        QTest::newRow("none") << 0 << 100 << QString();
        QTest::newRow("below") << 99 << 100 << "99";
        // The limit is the first count no longer written out: with 100 the highest plain number is
        // 99, and from 100 on the text is limit - 1 and a plus.
        QTest::newRow("at limit") << 100 << 100 << "99+";
        QTest::newRow("far above") << 5000 << 100 << "99+";
        QTest::newRow("small limit") << 10 << 10 << "9+";
        QTest::newRow("one") << 1 << 10 << "1";
    }

    void unreadCount()
    {
        QFETCH(int, count);
        QFETCH(int, limit);
        QFETCH(QString, text);
        QCOMPARE(cvd::formatUnreadCount(count, limit), text);
    }
};

// No application object is created, since these tests need no event loop.
QTEST_APPLESS_MAIN(TestTextPatterns)
#include "tst_textpatterns.moc"
