#include "gui/emoji/emojilist.h"
#include "gui/emoji/emojimatcher.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QString>

namespace {

// About a megabyte of chat-like text: Latin and Cyrillic words, digits, punctuation and every tenth
// word an emoji of the list, some with a skin tone or as a joined sequence.
QString mixedText()
{
    cvd::gui::buildEmojiList();
    const QStringList words = {QStringLiteral("hello"), QStringLiteral("meeting"), QStringLiteral("at"),
                               QStringLiteral("10:30"), QStringLiteral("привет"),  QStringLiteral("ok,"),
                               QStringLiteral("#42"),   QStringLiteral("(c)"),     QStringLiteral("see"),
                               QStringLiteral("you!")};
    QRandomGenerator random(11);
    QString text;
    while (text.size() < 500000) {
        if (random.bounded(10) == 0)
            text += cvd::gui::emojiByIndex(random.bounded(cvd::gui::emojiCount()))->text;
        else
            text += words[random.bounded(int(words.size()))];
        text += QLatin1Char(' ');
    }
    return text;
}

// The parser's walk: at every place ask for an emoji, skip it when found, else move by one unit.
void BM_FindEmojiOverText(benchmark::State& state)
{
    const QString text = mixedText();
    const QChar* const end = text.constData() + text.size();
    for (auto _ : state) {
        int found = 0;
        for (const QChar* p = text.constData(); p < end;) {
            int length = 0;
            if (cvd::gui::findEmoji(p, end, &length)) {
                p += length;
                ++found;
            } else {
                ++p;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_FindEmojiOverText)->Unit(benchmark::kMillisecond);

// The floor to compare with: one read and one comparison per unit of the same text.
void BM_ScanText(benchmark::State& state)
{
    const QString text = mixedText();
    for (auto _ : state) {
        int high = 0;
        for (const QChar c : text)
            high += c.unicode() >= 0x2000;
        benchmark::DoNotOptimize(high);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_ScanText)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
