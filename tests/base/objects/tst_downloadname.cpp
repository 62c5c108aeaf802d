/*
 * Checks how a name sent with a document becomes a file name, a shown name and a target path. Two
 * of the tests are table-driven: QTest runs the _data slot first, then the slot of the same name
 * once per row, where QFETCH reads the columns. Display names go through
 * replaceHiddenCharacters(), while names for the disk go through the stricter safeDownloadName().
 * downloadTargetPath() is tried against a real temporary folder, since its result depends on which
 * files exist there.
 */
#include "base/objects/downloadname.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace cvd::base;

class TestDownloadName : public QObject
{
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void shownNames_data();
    void shownNames();
    void longNames();
    void targetPaths();
};

// What follows the last slash or backslash is kept, dots and blanks at both ends go, and
// "document" stands in when nothing is left. Device names get a "_" in front, with or without an
// extension.
void TestDownloadName::names_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("safe");
    QTest::newRow("parent escape") << "../x"
                                   << "x";
    QTest::newRow("absolute path") << "/etc/passwd"
                                   << "passwd";
    QTest::newRow("sub-folder") << "a/b"
                                << "b";
    QTest::newRow("backslashes") << "..\\..\\boot.ini"
                                 << "boot.ini";
    QTest::newRow("device name") << "CON"
                                 << "_CON";
    QTest::newRow("device name with extension") << "lpt1.txt"
                                                << "_lpt1.txt";
    QTest::newRow("dot") << "."
                         << "document";
    QTest::newRow("dot dot") << ".."
                             << "document";
    QTest::newRow("folder only") << "a/"
                                 << "document";
    QTest::newRow("empty") << ""
                           << "document";
    // Eight characters are replaced one for one, the last being the control character 1. The dot
    // after \x01 also ends that hex escape, which would otherwise take in any hex digits that
    // follow.
    QTest::newRow("invalid characters") << "a<b>c:d\"e|f?g*h\x01.pdf"
                                        << "a_b_c_d_e_f_g_h_.pdf";
    QTest::newRow("trailing dots") << "report.. "
                                   << "report";
    QTest::newRow("ordinary") << "report.final.pdf"
                              << "report.final.pdf";
    QTest::newRow("dot file") << ".profile"
                              << "profile";
    QTest::newRow("shell start-up file") << ".bash_aliases"
                                         << "bash_aliases";
    QTest::newRow("dot file in a folder") << "x/.bashrc"
                                          << "bashrc";
    QTest::newRow("dots and blanks first") << ". ..config.txt"
                                           << "config.txt";
    QTest::newRow("dots only") << "..."
                               << "document";
    // What reorders or hides the shown name never reaches the saved one.
    QTest::newRow("right-to-left override") << QStringLiteral("report\u202Egnp.html") << "report_gnp.html";
    QTest::newRow("bidi embeddings and overrides")
        << QStringLiteral("a\u202Ab\u202Bc\u202Cd\u202De.txt") << "a_b_c_d_e.txt";
    QTest::newRow("bidi isolates and the Arabic mark")
        << QStringLiteral("a\u2066b\u2067c\u2068d\u2069e\u061Cf.txt") << "a_b_c_d_e_f.txt";
    QTest::newRow("zero-width characters and direction marks")
        << QStringLiteral("a\u200Bb\u200Cc\u200Dd\u200Ee\u200Ff.txt") << "a_b_c_d_e_f.txt";
    QTest::newRow("line and paragraph separators") << QStringLiteral("a\u2028b\u2029c.txt") << "a_b_c.txt";
    QTest::newRow("next line") << QStringLiteral("a\u0085b.txt") << "a_b.txt";
    QTest::newRow("byte order mark and word joiner") << QStringLiteral("\uFEFFa\u2060b.txt") << "_a_b.txt";
    // This character lies beyond U+FFFF and fills two QChars, yet one "_" is expected; replacing
    // QChar by QChar would give "a__b.txt".
    QTest::newRow("tag character") << QStringLiteral("a\U000E0041b.txt") << "a_b.txt";
    QTest::newRow("override in the extension") << QStringLiteral("a.\u202Etxt") << "a._txt";
    // Six wide spaces shrink to one blank, which keeps the real extension next to the part that
    // looks like a finished name.
    QTest::newRow("ideographic spaces before the real extension")
        << QStringLiteral("photo.png\u3000\u3000\u3000\u3000\u3000\u3000.html") << "photo.png .html";
}

void TestDownloadName::names()
{
    QFETCH(QString, given);
    QFETCH(QString, safe);
    QCOMPARE(safeDownloadName(given), safe);
}

void TestDownloadName::shownNames_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ideographic spaces")
        << QStringLiteral("photo.png\u3000\u3000\u3000\u3000\u3000\u3000.html") << "photo.png .html";
    QTest::newRow("em, en, thin and hair spaces")
        << QStringLiteral("a\u2003\u2002\u2009\u200Ab.txt") << "a b.txt";
    QTest::newRow("wide and plain spaces in turn")
        << QStringLiteral("a \u3000 \u3000 \u3000 .exe") << "a .exe";
    QTest::newRow("one no-break space") << QStringLiteral("a\u00A0b.txt") << "a b.txt";
    QTest::newRow("ogham space mark and the narrow no-break space")
        << QStringLiteral("a\u1680b\u202Fc\u205Fd.txt") << "a b c d.txt";
    QTest::newRow("separate runs stay apart") << QStringLiteral("a\u3000\u3000b\u3000\u3000c") << "a b c";
    QTest::newRow("plain spaces before the real extension")
        << QStringLiteral("photo.png") + QString(60, QLatin1Char(' ')) + QStringLiteral(".html")
        << "photo.png .html";
    QTest::newRow("runs of plain spaces") << "a  b  .txt"
                                          << "a b .txt";
    QTest::newRow("one plain space kept") << "a b.txt"
                                          << "a b.txt";
    // Fillers look blank but are replaced, not folded: twenty of them give twenty underscores,
    // whereas the sixty plain spaces above give one blank.
    QTest::newRow("Hangul fillers before the real extension")
        << QStringLiteral("photo.png") + QString(20, QChar(0x3164)) + QStringLiteral(".html")
        << QStringLiteral("photo.png") + QString(20, QLatin1Char('_')) + QStringLiteral(".html");
    QTest::newRow("the other fillers and the blank Braille pattern")
        << QStringLiteral("a\u115Fb\u1160c\uFFA0d\u2800e.txt") << "a_b_c_d_e.txt";
    // The override turns into "_" between the two wide spaces, so they count as two runs and leave
    // one blank each.
    QTest::newRow("wide spaces beside a hidden character")
        << QStringLiteral("a\u3000\u202E\u3000b") << "a _ b";
}

// The name as a message shows it.
void TestDownloadName::shownNames()
{
    QFETCH(QString, given);
    QFETCH(QString, shown);
    QCOMPARE(replaceHiddenCharacters(given), shown);
}

void TestDownloadName::longNames()
{
    const QString name = safeDownloadName(QString(300, QLatin1Char('a')) + QStringLiteral(".pdf"));
    QVERIFY(name.toUtf8().size() <= 200);
    QVERIFY(name.endsWith(QStringLiteral(".pdf")));
    // This letter takes two bytes in UTF-8, so the name has 600 bytes in 300 characters. A limit
    // of 200 counted in characters would let 400 bytes through.
    const QString wide = safeDownloadName(QString(300, QChar(0x00E9)));
    QVERIFY(wide.toUtf8().size() <= 200);
    QVERIFY(!wide.isEmpty());
}

void TestDownloadName::targetPaths()
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    QCOMPARE(downloadTargetPath(folder, "../x.txt"), QDir::toNativeSeparators(folder + "/x.txt"));
    // The file has to be on disk before the next call, because a taken name is what brings in the
    // number, placed before the extension.
    QFile existing(folder + "/x.txt");
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    QCOMPARE(downloadTargetPath(folder, "x.txt"), QDir::toNativeSeparators(folder + "/x (1).txt"));
    QCOMPARE(downloadTargetPath(folder, "/etc/passwd"), QDir::toNativeSeparators(folder + "/passwd"));
    // A folder that does not exist gives an empty path, so a caller has to check for that before
    // opening anything.
    QVERIFY(downloadTargetPath(folder + "/missing", "a").isEmpty());
}

QTEST_GUILESS_MAIN(TestDownloadName)
#include "tst_downloadname.moc"
