/*
 * Checks the calendar export functions from the event text through the files written from it to
 * the hand-over to a URL opener, a save dialog or a mail program. init() installs an opener that
 * only records into m_opened, and the tests that need a dialog or a mail composer install lambdas
 * in their place. These hooks are set through the calendar namespace and not on the test object,
 * so one set in a test stays until it is replaced or cleared. The test functions share one
 * temporary folder, which is also the app data path.
 */
#include "base/objects/calendarexport.h"

#include "core/globalconfig.h"
#include "tests/support/logcapture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace cvd::base;

class TestCalendarExport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void goldenFile();
    void foldsLongUtf8Lines();
    void temporaryFileOverwritten();
    void unwritableTarget();
    void exportAsksForATarget_data();
    void exportAsksForATarget();
    void mailAttachesTheEventFile();
    void templateLink_data();
    void templateLink();
    void mailto_data();
    void mailto();

private:
    // Lives as long as the test object, so a file written by one test is still there when the next
    // one runs.
    QTemporaryDir m_dir;
    // URLs handed to the opener since the last init(), oldest first.
    QList<QUrl> m_opened;
};

void TestCalendarExport::init()
{
    // Qt Test calls init() before each test function and each data row, so checks for an empty
    // list or a fixed size do not see URLs from earlier runs.
    m_opened.clear();
    cvd::config::setAppDataPath(m_dir.path());
    calendar::setUrlOpener([this](const QUrl& url) {
        m_opened.append(url);
        return true;
    });
}

void TestCalendarExport::goldenFile()
{
    // A title that would inject a property without escaping.
    const QString title = QStringLiteral("Plan; review, budget\\costs\nEND:VEVENT\nBEGIN:VALARM Weekly "
                                         "planning of the whole team with everyone");
    QByteArray written;
    QBuffer buffer(&written);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(calendar::writeICalendar(calendar::eventText(17, 86400, title, 100), &buffer));
    QFile golden(QFINDTESTDATA("data/event.ics"));
    // Opened without QIODevice::Text, so line ends are compared byte for byte, CRLF included.
    QVERIFY(golden.open(QIODevice::ReadOnly));
    QCOMPARE(written, golden.readAll());
}

void TestCalendarExport::foldsLongUtf8Lines()
{
    // The letter takes two bytes in UTF-8, so the SUMMARY line has 8 + 120 = 128 bytes and must be
    // folded at 75. A limit counted in characters would see only 68 and leave it whole.
    const QString title = QString(60, QChar(0x00E9));
    const QString text = calendar::eventText(1, 2, title, 3);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QStringList summary;
    for (const QString& line : lines) {
        QVERIFY(line.toUtf8().size() <= 75);
        if (line.startsWith(QLatin1String("SUMMARY:")) || line.startsWith(QLatin1Char(' '))) {
            summary.append(line);
        }
    }
    QVERIFY(summary.size() > 1);
    QString unfolded = summary.first();
    for (qsizetype i = 1; i < summary.size(); ++i) {
        // Folding puts one space in front of a continuation line; dropping exactly that one must
        // give the title back unchanged.
        unfolded += summary.at(i).mid(1);
    }
    QCOMPARE(unfolded, QStringLiteral("SUMMARY:") + title);
}

void TestCalendarExport::temporaryFileOverwritten()
{
    QVERIFY(calendar::openEventFile(calendar::eventText(1, 2, "a long first title", 3)));
    // The second text is shorter on purpose: if the file were not truncated, the tail of the first
    // text would remain behind the new one.
    QVERIFY(calendar::openEventFile(calendar::eventText(1, 2, "b", 3)));
    QFile file(calendar::eventFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(content.contains("SUMMARY:b\r\n"));
    QVERIFY(!content.contains("first"));
    QCOMPARE(m_opened.size(), 2);
    QCOMPARE(m_opened.last(), QUrl::fromLocalFile(calendar::eventFilePath()));
}

void TestCalendarExport::unwritableTarget()
{
    LogCapture log;
    const QString path = m_dir.filePath("missing/folder/event.ics");
    // The folder does not exist and is not created, so saving fails, logs the reason and opens
    // nothing.
    QVERIFY(!calendar::saveEventFile(path, "x"));
    QVERIFY(log.lines().last().contains("failed to open temp ics file"));
    QVERIFY(m_opened.isEmpty());
    QVERIFY(calendar::saveEventFile(m_dir.filePath("saved.ics"), "x"));
    // After a successful save the containing folder is opened, not the file itself.
    QCOMPARE(m_opened.last(), QUrl::fromLocalFile(m_dir.path()));
}

void TestCalendarExport::exportAsksForATarget_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("named") << "Meeting-12"
                           << "Meeting-12";
    QTest::newRow("no name") << ""
                             << "event";
}

void TestCalendarExport::exportAsksForATarget()
{
    QFETCH(QString, name);
    QFETCH(QString, proposed);
    // With no chooser installed there is nobody to ask, and the export reports failure.
    QVERIFY(!calendar::exportEventFile(name, "x"));

    QString asked;
    QString filter;
    std::function<void(const QString&)> confirm;
    calendar::setSaveFileChooser([&](const QString& fileName, const QString& fileFilter,
                                     std::function<void(const QString&)> confirmed) {
        asked = fileName;
        filter = fileFilter;
        // Keeps the callback so that the test can answer after exportEventFile() has returned, as
        // a dialog that does not block would.
        confirm = std::move(confirmed);
    });
    const QString event = calendar::eventText(17, 86400, "Review", 100);
    QVERIFY(calendar::exportEventFile(name, event));
    QCOMPARE(asked, proposed);
    QCOMPARE(filter, QStringLiteral("ICS files (*.ics)"));
    QVERIFY(m_opened.isEmpty());

    // A cancelled dialog writes nothing; a confirmed path gets the file and its folder is shown.
    confirm(QString());
    QVERIFY(m_opened.isEmpty());
    const QString path = m_dir.filePath("chosen.ics");
    confirm(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().endsWith("END:VCALENDAR\r\n"));
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(m_dir.path())});
    // The lambda refers to locals of this function, so it must not stay installed after the
    // return.
    calendar::setSaveFileChooser({});
}

void TestCalendarExport::mailAttachesTheEventFile()
{
    const QString event = calendar::eventText(17, 86400, "Review", 100);
    // Without a composer the mail cannot be handed over, and the result is false.
    QVERIFY(!calendar::mailEventFile({}, "s", "b", event));

    QStringList mailed;
    bool answer = true;
    calendar::setMailComposer(
        [&](const QString& to, const QString& subject, const QString& body, const QString& attachment) {
            mailed = {to, subject, body, attachment};
            return answer;
        });
    QVERIFY(calendar::mailEventFile({}, "Invitation", "Join us", event));
    // The attachment is a path with the platform's own separators, not a URL.
    QCOMPARE(mailed,
             (QStringList{{}, "Invitation", "Join us", QDir::toNativeSeparators(calendar::eventFilePath())}));
    QFile file(calendar::eventFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("SUMMARY:Review\r\n"));
    QVERIFY(m_opened.isEmpty());

    // The composer's answer is passed through as the result of mailEventFile().
    answer = false;
    QVERIFY(!calendar::mailEventFile({}, "Invitation", "Join us", event));
    calendar::setMailComposer({});
}

void TestCalendarExport::templateLink_data()
{
    QTest::addColumn<qint64>("endOffset");
    QTest::addColumn<QString>("details");
    QTest::addColumn<bool>("opened");
    QTest::newRow("end equals start") << qint64(0) << "" << true;
    QTest::newRow("end before start") << qint64(-1) << "" << false;
    // Left unencoded, the ampersand would end the details early and add a second "dates" item to
    // the query.
    QTest::newRow("details that look like more items") << qint64(1800) << "https://x/y?a=1&dates=0" << true;
}

void TestCalendarExport::templateLink()
{
    QFETCH(qint64, endOffset);
    QFETCH(QString, details);
    QFETCH(bool, opened);
    // 86400 seconds after the epoch is midnight UTC on 2 January 1970, hence the 19700102T000000Z
    // expected below.
    const QDateTime start = QDateTime::fromSecsSinceEpoch(86400, Qt::UTC);
    const bool result =
        calendar::openCalendarTemplateLink("Team & co", details, start, start.addSecs(endOffset));
    QCOMPARE(result, opened);
    if (!opened) {
        QVERIFY(m_opened.isEmpty());
        return;
    }
    const QUrl url = m_opened.last();
    QCOMPARE(url.path(), QStringLiteral("/calendar/render"));
    const QUrlQuery query(url);
    QCOMPARE(query.queryItemValue("action"), QStringLiteral("TEMPLATE"));
    QCOMPARE(query.queryItemValue("text", QUrl::FullyDecoded), QStringLiteral("Team & co"));
    // Empty details leave the item out of the link altogether instead of adding an empty one.
    QCOMPARE(query.hasQueryItem("details"), !details.isEmpty());
    QCOMPARE(query.queryItemValue("details", QUrl::FullyDecoded), details);
    QCOMPARE(query.allQueryItemValues("dates").size(), 1);
    QVERIFY(
        query.queryItemValue("dates", QUrl::FullyDecoded).startsWith(QStringLiteral("19700102T000000Z/")));
}

void TestCalendarExport::mailto_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("link");
    QTest::newRow("address only") << ""
                                  << ""
                                  << "mailto:ann@example.org";
    // With no subject the body comes first and so follows the question mark, not an ampersand.
    QTest::newRow("body only") << ""
                               << "Join"
                               << "mailto:ann@example.org?body=Join";
    // The separators inside the values must be percent-encoded; a bare "&" or "?cc=x" could
    // otherwise be read as further mail headers.
    QTest::newRow("encoded") << "Q&A = today"
                             << "line 1\nline 2 & more?cc=x"
                             << "mailto:ann@example.org?subject=Q%26A%20%3D%20today&body=line%201%0Aline%202%"
                                "20%26%20more%3Fcc%3Dx";
}

void TestCalendarExport::mailto()
{
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QFETCH(QString, link);
    QVERIFY(calendar::openMailto("ann@example.org", subject, body));
    // Compared fully encoded, since a decoded form would hide whether the escaping took place.
    QCOMPARE(m_opened.last().toString(QUrl::FullyEncoded), link);
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(TestCalendarExport)
#include "tst_calendarexport.moc"
