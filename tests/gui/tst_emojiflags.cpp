/*
 * Checks the two ways of getting from a compact code to emoji text: flagEmoji, which finds a flag
 * by its two letters, and emojiCodeToText, which unpacks UTF-16 units from a 64-bit number. The
 * flag look-up works on the emoji list, so initTestCase builds that first. Rows cover chosen
 * inputs, and everyPair then goes through the whole list.
 */
#include "gui/emoji/emojiflags.h"
#include "gui/emoji/emojilist.h"

#include <QtTest>

using namespace cvd::gui;

namespace {

// Expects capital letters A to Z, which map to the indicators in order from 0x1F1E6: 'D' is 3
// after 'A' and gives 0x1F1E9.
QString regionalIndicators(const QString& code)
{
    QString text;
    for (const QChar c : code) {
        const char32_t indicator = 0x1F1E6 + (c.unicode() - 'A');
        text += QString::fromUcs4(&indicator, 1);
    }
    return text;
}

} // namespace

class TestEmojiFlags : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { buildEmojiList(); }

    void codes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("flag");
        QTest::newRow("DE") << "DE" << regionalIndicators("DE");
        QTest::newRow("de") << "de" << regionalIndicators("DE");
        QTest::newRow("mixed case") << "dE" << regionalIndicators("DE");
        QTest::newRow("UN") << "UN" << regionalIndicators("UN");
        QTest::newRow("no such flag") << "ZZ" << QString();
        QTest::newRow("empty") << "" << QString();
        QTest::newRow("one letter") << "D" << QString();
        QTest::newRow("three letters") << "DEU" << QString();
        QTest::newRow("digits") << "12" << QString();
        // Two characters long, so the length alone does not rule it out.
        QTest::newRow("outside Latin-1") << QString::fromUtf8("Дe") << QString();
    }

    void codes()
    {
        QFETCH(QString, code);
        QFETCH(QString, flag);
        // Null when there is no such flag, which the next line turns into an empty text for the
        // comparison.
        const EmojiPtr emoji = flagEmoji(code);
        QCOMPARE(emoji ? emoji->text : QString(), flag);
    }

    // Every regional-indicator pair of the list is found by its letters, in either case.
    void everyPair()
    {
        int pairs = 0;
        for (int i = 0; i < emojiCount(); ++i) {
            const EmojiPtr e = emojiByIndex(i);
            const QList<uint> cps = e->text.toUcs4();
            if (cps.size() != 2 || cps[0] < 0x1F1E6 || cps[0] > 0x1F1FF)
                continue;
            // Turns the indicators back into letters: 0x1F1E9 - 0x1F1E6 = 3 gives 'D', 0x1F1EA
            // gives 'E'.
            const QString code =
                QString(QChar(char16_t('A' + cps[0] - 0x1F1E6))) + QChar(char16_t('A' + cps[1] - 0x1F1E6));
            QCOMPARE(flagEmoji(code), e);
            QCOMPARE(flagEmoji(code.toLower()), e);
            ++pairs;
        }
        // Guards against a loop that passes because it found nothing to check.
        QCOMPARE(pairs, 248);
    }

    void codeToText_data()
    {
        QTest::addColumn<quint64>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << quint64(0) << QString();
        QTest::newRow("one unit") << quint64(0x263A) << QString(QChar(0x263A));
        QTest::newRow("one pair") << quint64(0xD83DDE00) << QString::fromUtf8("\xF0\x9F\x98\x80");
        // The units stand from the highest 16 bits to the lowest: D83C DDE9 is the indicator for
        // D, D83C DDEA the one for E.
        QTest::newRow("two pairs") << quint64(0xD83CDDE9D83CDDEAull) << regionalIndicators("DE");
        QTest::newRow("upper word only")
            << quint64(0xD83DDE0000000000ull) << QString::fromUtf8("\xF0\x9F\x98\x80");
        // Zero units are left out wherever they stand: 0000 0023 0000 20E3 gives two characters,
        // '#' and U+20E3.
        QTest::newRow("unit and keycap")
            << quint64(0x0000002300000000ull | 0x20E3) << QString(QChar('#')) + QChar(0x20E3);
    }

    void codeToText()
    {
        QFETCH(quint64, code);
        QFETCH(QString, text);
        QCOMPARE(emojiCodeToText(code), text);
    }
};

QTEST_APPLESS_MAIN(TestEmojiFlags)
#include "tst_emojiflags.moc"
