// The screens take the palette's colours by their slots: no colour written out in gui equals a
// palette entry. The palette is read from its table, so a new entry holds for the literals too.
#include <QDebug>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each palette value and the slot name of the entry that holds it first.
QHash<quint32, QString> paletteValues(const QString& tablePath)
{
    QFile file(tablePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // An empty hash stands for a table that can't be read; guiTakesPaletteColoursBySlot turns
        // that into a failure through its size check.
        return {};
    }
    QHash<quint32, QString> values;
    while (!file.atEnd()) {
        // Simplifying first makes tabs, runs of spaces and the line end count as single
        // separators, so columns may be aligned freely. Lines without exactly three fields, the
        // third starting with "#", are skipped.
        const QStringList parts = QString::fromUtf8(file.readLine()).simplified().split(u' ');
        if (parts.size() == 3 && parts[2].startsWith(u'#')) {
            // The digits are taken as they stand, alpha in the top byte. Unlike literalValue,
            // nothing adds an opaque alpha here, so an entry needs all eight digits to equal an
            // opaque literal.
            const quint32 value = parts[2].mid(1).toUInt(nullptr, 16);
            if (!values.contains(value)) {
                values.insert(value, parts[1]);
            }
        }
    }
    return values;
}

// A component written in decimal or as 0x hex.
quint32 component(const QString& text)
{
    return text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) ? text.mid(2).toUInt(nullptr, 16)
                                                                      : text.toUInt();
}

// The colour a literal's arguments give: red, green, blue and an optional alpha, or one hex number
// or "#" string (six digits are opaque).
quint32 literalValue(const QRegularExpressionMatch& match)
{
    // The two groups sit in different alternatives of the pattern, so at most one is filled and
    // joining them picks it. Both are empty for a literal given by components.
    const QString hex = match.captured(QStringLiteral("hex")) + match.captured(QStringLiteral("text"));
    if (!hex.isEmpty()) {
        const quint32 value = hex.toUInt(nullptr, 16);
        return hex.size() == 6 ? value | 0xff000000u : value;
    }
    const QString alpha = match.captured(QStringLiteral("a"));
    // Packs alpha, red, green and blue from the top byte down: 46, 125, 106 gives 0xff2e7d6a, and
    // 0, 0, 0, 48 gives 0x30000000.
    return (alpha.isEmpty() ? 255u : component(alpha)) << 24 |
           component(match.captured(QStringLiteral("r"))) << 16 |
           component(match.captured(QStringLiteral("g"))) << 8 |
           component(match.captured(QStringLiteral("b")));
}

// "file:line: literal is SlotName" for every colour literal under the folder equal to an entry.
QStringList paletteLiterals(const QString& root, const QString& folder,
                            const QHash<quint32, QString>& palette)
{
    // A constructor or function name, with a variable name allowed after the type, then a bracket
    // holding one of three forms: components, a hex number or a "#" string. The lookahead leaves
    // the bracket for the shared part that follows. Only literal arguments match, so a call taking
    // variables is passed over. The group names are what literalValue reads.
    static const QRegularExpression literal(QStringLiteral(
        "\\b(?:QColor::fromRgba?|QColor::fromString|(?:QColor|StyleColor)(?:\\s+\\w+)?\\s*(?=[({])|qRgba?)"
        "[({]\\s*(?:"
        "(?<r>0x[0-9a-fA-F]{1,2}|\\d{1,3})\\s*,\\s*(?<g>0x[0-9a-fA-F]{1,2}|\\d{1,3})\\s*,"
        "\\s*(?<b>0x[0-9a-fA-F]{1,2}|\\d{1,3})\\s*(?:,\\s*(?<a>0x[0-9a-fA-F]{1,2}|\\d{1,3})\\s*)?"
        "|(?:QRgb\\()?0x(?<hex>[0-9a-fA-F]{8}|[0-9a-fA-F]{6})u?\\)?\\s*"
        "|(?:QStringLiteral\\(|QLatin1String\\(|u)?\"#(?<text>[0-9a-fA-F]{8}|[0-9a-fA-F]{6})\"\\)?\\s*)"
        "[)}]"));
    QStringList found;
    // The name filters also keep the palette table out of the scan, though it lies under gui.
    QDirIterator files(root + u'/' + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            continue;
        }
        // Read whole rather than by line, since a literal may run over several lines. Comments are
        // searched like code.
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& match : literal.globalMatch(text)) {
            const auto slot = palette.constFind(literalValue(match));
            if (slot != palette.constEnd()) {
                const qsizetype line = text.left(match.capturedStart()).count(u'\n') + 1;
                // Simplifying folds a literal written over several lines into one, so each finding
                // stays a single line.
                found.append(QStringLiteral("%1:%2: %3 is ColorSlot::%4")
                                 .arg(path.mid(root.size() + 1))
                                 .arg(line)
                                 .arg(match.captured().simplified(), *slot));
            }
        }
    }
    return found;
}

} // namespace

// The sample rows show that each written form is recognised and valued correctly; without them, an
// empty result from the scan of gui could just mean that the pattern matches nothing.
class TestPaletteLiterals : public QObject
{
    Q_OBJECT

private slots:
    void literalsMatchTheirForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("value");
        QTest::newRow("rgb") << "QColor(46, 125, 106)" << 0xff2e7d6au;
        QTest::newRow("rgba over lines") << "StyleColor(0, 0,\n    0, 48)" << 0x30000000u;
        QTest::newRow("qRgb") << "qRgb(240, 240, 240)" << 0xfff0f0f0u;
        QTest::newRow("opaque hex") << "QColor(0x2e7d6a)" << 0xff2e7d6au;
        QTest::newRow("hex with alpha") << "StyleColor(QRgb(0x80001b2bu))" << 0x80001b2bu;
        QTest::newRow("fromRgba") << "QColor::fromRgba(0x40358cd4)" << 0x40358cd4u;
        QTest::newRow("hex components") << "QColor(0x2e, 0x7d, 0x6a)" << 0xff2e7d6au;
        QTest::newRow("hex components with alpha") << "StyleColor(0x00, 0x00, 0x00, 0x30)" << 0x30000000u;
        QTest::newRow("string") << "QColor(QStringLiteral(\"#2e7d6a\"))" << 0xff2e7d6au;
        QTest::newRow("string with alpha") << "QColor(\"#80001b2b\")" << 0x80001b2bu;
        QTest::newRow("declaration") << "const QColor Green(0x2d, 0xb4, 0x67)" << 0xff2db467u;
        QTest::newRow("braces") << "StyleColor{46, 125, 106}" << 0xff2e7d6au;
    }

    void literalsMatchTheirForm()
    {
        QFETCH(QString, text);
        QFETCH(uint, value);
        const QTemporaryDir tree;
        const QString dir = tree.path();
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/gui")));
        QFile source(dir + QStringLiteral("/gui/sample.cpp"));
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.write(QStringLiteral("// sample\nconst auto c = %1;\n").arg(text).toUtf8());
        // Closing flushes the text to disk before paletteLiterals opens the file by itself.
        source.close();
        // The palette holds just the expected value, so a literal that is missed or wrongly valued
        // gives no finding and fails the size check.
        const QStringList found =
            paletteLiterals(dir, QStringLiteral("gui"), {{value, QStringLiteral("Entry")}});
        QCOMPARE(found.size(), 1);
        QVERIFY2(found.first().startsWith(QStringLiteral("gui/sample.cpp:2: ")), qPrintable(found.first()));
    }

    void guiTakesPaletteColoursBySlot()
    {
        const QString root = QStringLiteral(CVD_SOURCE_DIR);
        const QHash<quint32, QString> palette =
            paletteValues(root + QStringLiteral("/gui/style/palette.txt"));
        // Without this, a missing or misread table would leave nothing to match and the test would
        // pass. Values shared by several slots count once.
        QVERIFY(palette.size() > 40);
        const QStringList found = paletteLiterals(root, QStringLiteral("gui"), palette);
        // One line each: a failure message alone would be cut short.
        for (const QString& literal : found) {
            qWarning().noquote() << literal;
        }
        QVERIFY2(found.isEmpty(), "colours written out that the palette holds, listed above");
    }
};

// Files and text are all the tests touch, so they run without a GUI application or a display.
QTEST_GUILESS_MAIN(TestPaletteLiterals)
#include "tst_paletteliterals.moc"
