/*
 * Calls findTextEntities() with fixed and generated texts and checks rules that hold for any
 * answer, instead of exact results. Both test slots hand a text, the option bits and the command
 * switch to violation(), which returns an empty string when the rules hold and a short reason
 * otherwise. The first failure ends the slot, and its message shows the text as code units in hex,
 * because control characters and lone surrogates would not print.
 */
#include "gui/text/codespans.h"
#include "gui/text/entityfinder.h"

#include <QRandomGenerator>
#include <QTest>

using namespace cvd;

namespace {

// Pieces the random texts are made of: what the patterns look for, what ends an address, inline
// command marks with codes and arguments, surrogates (paired and alone) and line breaks.
const QStringList& pieces()
{
    // The lone halves 0xD800 and 0xDC00 form a valid pair when they are drawn one after the other,
    // so pairs also arise across pieces.
    static const QStringList list = {
        QStringLiteral("a"),        QStringLiteral("Z"),       QStringLiteral("9"),
        QStringLiteral("."),        QStringLiteral("/"),       QStringLiteral("?"),
        QStringLiteral("@"),        QStringLiteral("#"),       QStringLiteral("`"),
        QStringLiteral("```"),      QStringLiteral("\n"),      QStringLiteral(" "),
        QStringLiteral("("),        QStringLiteral(")"),       QStringLiteral("]"),
        QStringLiteral("-"),        QStringLiteral("_"),       QStringLiteral(":"),
        QStringLiteral("!"),        QStringLiteral("http://"), QStringLiteral(".com"),
        QStringLiteral("xn--p1ai"), QString::fromUtf8("рф"),   QString::fromUtf8("é"),
        QStringLiteral("john"),     QStringLiteral(":8080"),   QString::fromUtf8("\xF0\x9F\x98\x80"),
        QString(QChar(0xD800)),     QString(QChar(0xDC00)),    QString(QChar(0x10)),
        QString(QChar(0x07)),       QString(QChar(0x08)),      QString(QChar(0x01)),
        QString(QChar(0x00)),       QString(QChar(0x9C)),      QString(QChar(0x0B)),
        QString(QChar(0x2028)),     QString(QChar(0xFFFC)),    QString(QChar(0x7FFF)),
    };
    return list;
}

// Texts that once were, or could be, hard cases.
QStringList seedCorpus()
{
    // Commands below are written as mark, code, argument, mark. Some entries stop before the
    // closing mark or hold marks with nothing between them.
    const QChar mark(0x10);
    return {
        QString(),
        QStringLiteral("see example.com/a_(b)) and x.org."),
        QStringLiteral("mail john.doe@example.com or @john #tag /start@SomeBot"),
        QString(300, QLatin1Char('a')) + QStringLiteral("@example.com"),
        QStringLiteral("Text:\n```\nline1\n```\nmore `code` here ````x````"),
        QString(mark) + QChar(0x07) + QChar(0x01) + mark + QStringLiteral("a.com") + mark + QChar(0x07) +
            QChar(0x00) + mark + QStringLiteral(" b.com"),
        QString(mark) + QChar(0x08) + QStringLiteral(" `a` x.com ") + mark + QChar(0x08),
        QString(mark) + QChar(0x08) + QChar(0x0FFF) + QStringLiteral("a.com `b`"),
        QString(mark) + mark + mark + mark + QStringLiteral("#tag @name"),
        QStringLiteral("```") + QString(mark) + QStringLiteral("```") + mark,
        QStringLiteral("http://") + QString(QChar(0xD800)) + QStringLiteral(".com/") + QChar(0xDC00),
        QString(50, QLatin1Char('(')) + QStringLiteral("a.com/") + QString(50, QLatin1Char(')')),
        QStringLiteral("a.com") + QString(40, QLatin1Char('!')) + QStringLiteral("b"),
    };
}

// Joins 1 to 79 pieces, as the upper bound of bounded() is exclusive. The longest piece has 8
// units, so a text has 1 to 632 units; the empty text is left to the corpus.
QString randomText(QRandomGenerator& random)
{
    QString text;
    const int count = random.bounded(1, 80);
    for (int i = 0; i < count; ++i) {
        text += pieces().at(random.bounded(int(pieces().size())));
    }
    return text;
}

// A kind that the finder newly learns to make must be added here, or violation() reports it as an
// unexpected record.
bool isFinderKind(qint32 kind)
{
    switch (kind) {
    case TextEntity::Url:
    case TextEntity::Email:
    case TextEntity::Hashtag:
    case TextEntity::Mention:
    case TextEntity::BotCommand:
    case TextEntity::Code:
    case TextEntity::Pre:
        return true;
    default:
        return false;
    }
}

// What every answer must satisfy, whatever the text: records inside the rewritten text, in
// ascending order, of the kinds the finder makes, the found spans never empty nor ending inside a
// surrogate pair, no text set.
QString violation(const QString& input, qint32 flags, bool commands)
{
    // The finder may rewrite the text it is given, so it gets a copy and the input stays for the
    // comparison at the end.
    QString text = input;
    const TextEntities entities = findTextEntities(text, flags, commands);
    qint32 previous = 0;
    for (const TextEntity& entity : entities) {
        if (!isFinderKind(entity.kind) || !entity.text.isEmpty()) {
            return QStringLiteral("unexpected record");
        }
        // With previous starting at 0, a negative first offset is caught too. Equal offsets pass.
        // In a text of 10 units a record at 7 with length 3 ends at 10 and passes; with length 4
        // it fails.
        if (entity.offset < previous || entity.length < 0 || entity.offset + entity.length > text.size()) {
            return QStringLiteral("record out of place");
        }
        // Tells whether a position falls between the two halves of a pair. In the units 61 D83D
        // DE00 position 2 does, 1 and 3 do not. The ends of the text are no cut, which also keeps
        // at() inside its range.
        const auto cuts = [&text](qsizetype at) {
            return at > 0 && at < text.size() && text.at(at - 1).isHighSurrogate() &&
                   text.at(at).isLowSurrogate();
        };
        if (cuts(entity.offset) || cuts(entity.offset + entity.length)) {
            return QStringLiteral("span cuts a character in two");
        }
        // Code and Pre records may have length 0, the other kinds may not.
        const bool code = entity.kind == TextEntity::Code || entity.kind == TextEntity::Pre;
        if (!code && entity.length == 0) {
            return QStringLiteral("empty span");
        }
        if (code && !(flags & 0x40)) {
            return QStringLiteral("code record without its option");
        }
        previous = entity.offset;
    }
    // Only the code span option, bit 0x40, lets the finder change the text.
    if (!(flags & 0x40) && text != input) {
        return QStringLiteral("text changed without code spans");
    }
    return QString();
}

// For example, the letter a and a line break give "61 a".
QString hex(const QString& text)
{
    QStringList units;
    for (QChar c : text) {
        units.append(QString::number(c.unicode(), 16));
    }
    return units.join(QLatin1Char(' '));
}

} // namespace

// Runs the entity finder over a fixed corpus and a bounded number of random texts from a fixed
// seed; under the sanitizer build the same inputs check memory and undefined behaviour.
class FuzzEntityFinder : public QObject
{
    Q_OBJECT

private slots:
    void corpus()
    {
        for (const QString& text : seedCorpus()) {
            // Each text runs four times: without options and with bits 0x08 to 0x40 all set, both
            // with commands off and on.
            for (qint32 flags : {0, 0x78}) {
                for (bool commands : {false, true}) {
                    const QString problem = violation(text, flags, commands);
                    QVERIFY2(problem.isEmpty(), qPrintable(problem + QStringLiteral(": ") + hex(text)));
                }
            }
        }
    }

    void randomTexts()
    {
        QRandomGenerator random(20261226);
        for (int i = 0; i < 20000; ++i) {
            const QString text = randomText(random);
            // The mask keeps bits 3 to 6 of a number below 128, so all 16 combinations are equally
            // likely: 0x5B becomes 0x58.
            const qint32 flags = qint32(random.bounded(0x80)) & 0x78;
            const bool commands = random.bounded(2) == 1;
            const QString problem = violation(text, flags, commands);
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("%1 (flags %2, commands %3): %4")
                                                       .arg(problem)
                                                       .arg(flags)
                                                       .arg(commands)
                                                       .arg(hex(text))));
        }
    }
};

QTEST_GUILESS_MAIN(FuzzEntityFinder)
#include "fuzz_entityfinder.moc"
