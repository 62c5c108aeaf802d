/*
 * Measures parsing, wrapping and painting of one chat message, with QTextLayout as the yardstick
 * for painting. Apart from BM_SetText, which parses its own copy, the benchmarks share the text
 * that message() builds on first use. That first use comes after main() has set up the
 * application, the style and the emoji list. The global operator new is replaced to count
 * allocations, which BM_HeightForWidth reports.
 */
#include "core/globalconfig.h"
#include "gui/emoji/emojilist.h"
#include "gui/style/guistyle.h"
#include "gui/style/themeresources.h"
#include "gui/text/richtext.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <atomic>
#include <cstdlib>
#include <new>

using namespace cvd::gui;

namespace {

// Counts calls of the replaced operator new from any thread; memory taken directly with malloc is
// not included.
std::atomic<long> allocations{0};

// A chat message of some 400 characters: words, two emoji, a bold run and a link.
QString typicalMessage()
{
    return QString::fromUtf8(
        "Morning all! \xF0\x9F\x98\x80 The build from last night is <b>green again</b>, so the release "
        "candidate "
        "goes out at noon. Please look at the notes at <a href=\"https://example.org/releases/4.2\">the "
        "release "
        "page</a> before you test, especially the part about the new sign-in flow and the changed settings "
        "folder on Linux. If anything looks off, write here or open an issue; I will be around until six. "
        "Thanks for the quick fixes yesterday \xF0\x9F\x91\x8D");
}

const RichText& message()
{
    // A local static, so the text is parsed on the first call and not during static
    // initialization, before main() has prepared the style.
    static const RichText text = [] {
        RichText t;
        t.setMarkedText(StyleFont(13, 0, 0), typicalMessage(), RichTextOptions{0x4F, 0, 0, 2});
        t.setTrailingSkip(40, 16);
        return t;
    }();
    return text;
}

// Wrapping at bubble widths: the cached height does not apply below the natural width.
void BM_HeightForWidth(benchmark::State& state)
{
    const RichText& text = message();
    const int width = int(state.range(0));
    // Read after message() has returned, so building the shared text is not counted. The counter
    // reported below is a total over all iterations: 3 allocations a pass over 1000 passes would
    // show as 3000.
    const long before = allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.heightForWidth(width));
    }
    state.counters["allocations"] = double(allocations.load() - before);
}
BENCHMARK(BM_HeightForWidth)->Arg(200)->Arg(320)->Arg(480);

// Parsing and laying out the same message once.
void BM_SetText(benchmark::State& state)
{
    const QString source = typicalMessage();
    const StyleFont font(13, 0, 0);
    for (auto _ : state) {
        // A new object each pass, so no earlier layout can be reused; its destruction is timed
        // too.
        RichText text;
        text.setMarkedText(font, source, RichTextOptions{0x4F, 0, 0, 2});
        benchmark::DoNotOptimize(text.naturalWidth());
    }
}
BENCHMARK(BM_SetText);

// Painting the message at a bubble width, beside Qt's QTextLayout laying out and drawing the same
// display text with the same font.
void BM_PaintRichText(benchmark::State& state)
{
    const RichText& text = message();
    QImage target(320, 400, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The fill is timed here and in BM_PaintTextLayout alike, so it adds the same work to
        // both.
        target.fill(Qt::white);
        QPainter painter(&target);
        text.paint(painter, 0, 0, 320);
    }
}
BENCHMARK(BM_PaintRichText);

void BM_PaintTextLayout(benchmark::State& state)
{
    const RichText& text = message();
    const QFont font = text.font()->font;
    QImage target(320, 400, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::white);
        QPainter painter(&target);
        // The layout is rebuilt in every pass, while BM_PaintRichText paints a text that was
        // parsed beforehand.
        QTextLayout layout(text.text(), font);
        layout.beginLayout();
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set before height() is read, since it decides what the line
            // holds. Lines then stack from y = 0: heights of 17 put them at 0, 17 and 34.
            line.setLineWidth(320);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        layout.draw(&painter, QPointF(0, 0));
    }
}
BENCHMARK(BM_PaintTextLayout);

} // namespace

void* operator new(std::size_t size)
{
    // Relaxed order is enough: the count must be atomic but orders no other memory.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

// Has to pair with the malloc above; the sized form below must free in the same way.
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

int main(int argc, char** argv)
{
    // Qt reads this when the application is constructed, so it must be set first; no display is
    // then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setGuiStyle(1.0f);
    loadStyleResources(guiStyle());
    buildEmojiList();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
