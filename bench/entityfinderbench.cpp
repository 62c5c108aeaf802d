/*
 * Times findTextEntities and, for comparison, a single URL pattern over the same generated chat
 * text, at lengths growing fourfold. Each benchmark passes its length to the library, which fits
 * the times to a linear cost, so a scan that grows faster than its text shows up as a poor fit.
 */
#include "core/entitypatterns.h"
#include "gui/text/entityfinder.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>

namespace {

// Chat-like text of the given length: words, addresses with paths, e-mail addresses, mentions,
// hashtags, bot commands, inline code and a file name or two.
QString chatText(qsizetype length)
{
    const QStringList words = {
        QStringLiteral("hello"),         QStringLiteral("meeting"),       QStringLiteral("at"),
        QStringLiteral("10:30,"),        QStringLiteral("привет"),        QStringLiteral("see"),
        QStringLiteral("example.com/a"), QStringLiteral("https://x.org"), QStringLiteral("a.b@mail.net"),
        QStringLiteral("@johnny"),       QStringLiteral("#release"),      QStringLiteral("/start"),
        QStringLiteral("`code`"),        QStringLiteral("notes.txt"),     QStringLiteral("(maybe)"),
        QStringLiteral("ok."),           QStringLiteral("tomorrow"),      QStringLiteral("thanks!")};
    // The fixed seed gives both benchmarks identical text at each length.
    QRandomGenerator random(7);
    QString text;
    // The last word starts below length and adds at most 14 characters with its space, so the text
    // never outgrows this reserve.
    text.reserve(length + 32);
    while (text.size() < length) {
        text += words[random.bounded(int(words.size()))];
        text += QLatin1Char(' ');
    }
    // May cut the last word short, but makes the size exactly the N reported.
    text.truncate(length);
    return text;
}

constexpr qint32 AllEntities = 0x8 | 0x10 | 0x20 | 0x40;

void BM_FindTextEntities(benchmark::State& state)
{
    const QString source = chatText(state.range(0));
    qsizetype found = 0;
    for (auto _ : state) {
        // A fresh shared copy each time: a change made to text detaches it and leaves source
        // intact for the next iteration.
        QString text = source;
        found += cvd::findTextEntities(text, AllEntities, false).size();
    }
    benchmark::DoNotOptimize(found);
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Five lengths: 256, 1024, 4096, 16384 and 65536.
BENCHMARK(BM_FindTextEntities)->RangeMultiplier(4)->Range(256, 65536)->Complexity(benchmark::oN);

// One plain address pattern walked over the same text from match to match.
void BM_PlainUrlPattern(benchmark::State& state)
{
    const QString text = chatText(state.range(0));
    const QRegularExpression& pattern = cvd::urlRegex();
    qsizetype found = 0;
    for (auto _ : state) {
        for (auto it = pattern.globalMatch(text); it.hasNext();) {
            // Adds up matched characters, not matches; reading each match drives the iterator
            // through the whole text.
            found += it.next().capturedLength(0);
        }
    }
    benchmark::DoNotOptimize(found);
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainUrlPattern)->RangeMultiplier(4)->Range(256, 65536)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
