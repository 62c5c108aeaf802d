// A screen of mixed history rows laid out and painted, beside QTextLayout laying out and drawing
// the texts the same rows show.
#include "tests/gui/history/itemfixture.h"
#include "tests/gui/history/schemamedia.h"

#include "gui/history/items/itempainting.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <memory>
#include <vector>

using namespace cvd::gui;
using namespace itemtesting;

namespace {

// Also the width of each target image. The relayout benchmarks switch between it and 40 less, 500
// and 460.
constexpr int HistoryWidth = 500;

// The rows of one screen and the texts they show.
struct Screen
{
    // Each round adds 11 rows, five texts and then six others, so two rounds make 22 rows with ids
    // 101 to 122. BM_PaintRow picks rows by index, so a change to this order changes what its
    // arguments mean.
    Screen()
    {
        const QStringList texts{
            QStringLiteral("Morning! Did the build from last night pass?"),
            QStringLiteral("It did, the release candidate goes out at noon. Please read the notes at "
                           "https://example.invalid/releases before you test the new sign-in flow."),
            QStringLiteral("ok"),
            QStringLiteral("I will be around until six if anything looks off; write here or open an issue."),
            QStringLiteral("Thanks for the quick fixes yesterday, everyone."),
        };
        qint32 id = 100;
        for (int round = 0; round < 2; ++round) {
            for (const QString& text : texts) {
                // Divisible ids pass true: 102 and 105 among the first round's texts, 114 among
                // the second's.
                ++id;
                add(f.message(f.group, id, id % 3 == 0, text), text);
            }
            add(f.message(f.group, ++id, false, QStringLiteral("The plan"), photoMedia(800, 600)),
                QStringLiteral("The plan"));
            add(f.message(f.group, ++id, true, {}, documentMedia("application/pdf", "report.pdf", {})),
                QStringLiteral("report.pdf"));
            add(f.message(f.group, ++id, false, {}, audioMedia(42)), QStringLiteral("Voice message"));
            add(f.message(f.group, ++id, false, QStringLiteral("https://news.invalid"),
                          webpageMedia(QSize(1200, 630))),
                QStringLiteral(
                    "https://news.invalid News of the day What happened, told in a few short lines."));
            add(f.message(f.group, ++id, true, {}, geoMedia(55.75, 37.6173)),
                QStringLiteral("55.7500, 37.6173"));
            // An event needs another view class, so it bypasses add() and must append to both
            // lists itself to keep them the same length.
            auto* event = f.serviceMessage(f.group, ++id, QStringLiteral("Alice Brook joined the chat"));
            rows.push_back(std::make_unique<HistoryServiceMessageView>(event));
            shownTexts.append(QStringLiteral("Alice Brook joined the chat"));
        }
    }

    // The text is given apart from the message because a media row can show words its message
    // lacks: the file row has an empty text but shows "report.pdf".
    void add(cvd::base::HistoryMessage* message, const QString& text)
    {
        rows.push_back(std::make_unique<HistoryMessageView>(message));
        shownTexts.append(text);
    }

    // Lays out every row at the width and returns the sum of their heights, which the callers use
    // as the image height.
    int layout(int width)
    {
        int height = 0;
        for (const auto& row : rows) {
            height += row->resizeWithComponents(width);
        }
        return height;
    }

    // Declared before the rows so that it is destroyed after them: they are built on messages made
    // through it.
    ItemFixture f;
    std::vector<std::unique_ptr<HistoryItemView>> rows;
    QStringList shownTexts;
};

// Filled on first use, when the application already exists, and emptied by main() while it still
// does. A plain global object would be built before main() starts.
std::unique_ptr<Screen> made;

// Four benchmarks share this one screen, and BM_LayoutScreen may leave it at either width, so the
// others lay it out at HistoryWidth before they measure.
Screen& screen()
{
    if (!made) {
        made = std::make_unique<Screen>();
    }
    return *made;
}

// A width change lays every row out again.
void BM_LayoutScreen(benchmark::State& state)
{
    Screen& s = screen();
    int width = HistoryWidth;
    for (auto _ : state) {
        // The width flips before the layout, so the iterations run at 460, 500, 460 and so on, and
        // no two in a row ask for the same width.
        width = width == HistoryWidth ? HistoryWidth - 40 : HistoryWidth;
        benchmark::DoNotOptimize(s.layout(width));
    }
}
BENCHMARK(BM_LayoutScreen);

void BM_PaintScreen(benchmark::State& state)
{
    Screen& s = screen();
    // Done before the loop, so the timing covers painting without layout.
    const int height = s.layout(HistoryWidth);
    QImage target(HistoryWidth, height, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::white);
        QPainter painter(&target);
        int top = 0;
        for (const auto& row : s.rows) {
            row->paintWithComponents(painter, top, 0, {});
            top += row->totalHeight();
        }
    }
}
// CPU time is counted over all threads of the process, while wall time decides how many iterations
// run.
BENCHMARK(BM_PaintScreen)->MeasureProcessCPUTime()->UseRealTime();

// One row of the screen by its index: 0 to 4 texts, 5 a photo, 6 a file, 7 a voice message, 8 a link
// preview, 9 a location, 10 an event.
void BM_PaintRow(benchmark::State& state)
{
    Screen& s = screen();
    s.layout(HistoryWidth);
    // DenseRange includes both ends, so 0 to 10 covers exactly the first round's 11 rows.
    HistoryItemView* row = s.rows.at(std::size_t(state.range(0))).get();
    QImage target(HistoryWidth, row->totalHeight(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        row->paintWithComponents(painter, 0, 0, {});
    }
}
BENCHMARK(BM_PaintRow)->DenseRange(0, 10)->MeasureProcessCPUTime()->UseRealTime();

// A message in the group holding as many reactions as the argument, each of its own emoticon.
struct Reacted
{
    explicit Reacted(int count)
    {
        auto* message = f.message(f.group, 900, false, QStringLiteral("popular"));
        QList<cvd::base::MessageReaction> reactions;
        for (int i = 0; i < count; ++i) {
            // The names differ by index and the counts cycle from 1 to 5: index 7 gives "r7" with
            // 1 + 7 % 5 = 3.
            reactions.append(cvd::base::MessageReaction(QStringLiteral("r%1").arg(i), 1 + i % 5, 0));
        }
        // Set before the view is made, so its first layout already includes the reactions.
        message->setReactions(reactions);
        view = std::make_unique<HistoryMessageView>(message);
        // The benchmarks read the view's rectangles and height right after construction, so it has
        // to be laid out here.
        view->resizeWithComponents(HistoryWidth);
    }

    ItemFixture f;
    std::unique_ptr<HistoryMessageView> view;
};

// A mouse move along the pills' line past the last one: the hit test.
void BM_ReactionsHitTest(benchmark::State& state)
{
    Reacted r(int(state.range(0)));
    // The height comes from the first pill's centre, the horizontal place from the bubble's right
    // edge, 12 scaled pixels inside it.
    const QPoint at(r.view->bubbleRect().right() - historyPx(12), r.view->reactionRect(0).center().y());
    cvd::base::LinkPtr link;
    bool overText = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(r.view->hitTest(at.x(), at.y(), link, overText));
    }
}
BENCHMARK(BM_ReactionsHitTest)->Arg(300)->Arg(6000);

// Laying it out and painting it.
void BM_ReactionsLayoutAndPaint(benchmark::State& state)
{
    Reacted r(int(state.range(0)));
    QImage target(HistoryWidth, r.view->totalHeight(), QImage::Format_ARGB32_Premultiplied);
    int width = HistoryWidth;
    for (auto _ : state) {
        // The constructor laid the view out at 500, so the first iteration already changes the
        // width, to 460.
        width = width == HistoryWidth ? HistoryWidth - 40 : HistoryWidth;
        r.view->resizeWithComponents(width);
        QPainter painter(&target);
        r.view->paintWithComponents(painter, 0, 0, {});
    }
}
BENCHMARK(BM_ReactionsLayoutAndPaint)->Arg(300)->Arg(6000)->MeasureProcessCPUTime()->UseRealTime();

// The same texts laid out at the bubbles' text width and drawn by Qt, with no bubble or media.
void BM_TextLayoutScreen(benchmark::State& state)
{
    Screen& s = screen();
    // Only the height is needed here, to give the image the same size as in BM_PaintScreen.
    const int height = s.layout(HistoryWidth);
    const QFont font = historyFont(13)->font;
    // The item width less 10 scaled pixels on either side.
    const int textWidth = HistoryItemView::itemWidthFor(HistoryWidth) - 2 * historyPx(10);
    QImage target(HistoryWidth, height, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::white);
        QPainter painter(&target);
        qreal top = 0;
        for (const QString& text : std::as_const(s.shownTexts)) {
            // Made anew for each text in each iteration, so breaking into lines is timed along
            // with drawing.
            QTextLayout layout(text, font);
            layout.beginLayout();
            qreal y = 0;
            // createLine() returns an invalid line once the text is used up. Each line needs its
            // width set before its height is read and the next line is created, since the width
            // decides where the text breaks.
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(textWidth);
                line.setPosition(QPointF(0, y));
                y += line.height();
            }
            layout.endLayout();
            layout.draw(&painter, QPointF(historyPx(10), top));
            top += y + historyPx(24);
        }
    }
}
BENCHMARK(BM_TextLayoutScreen)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Has to precede the QApplication, which picks its platform plugin when constructed; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt removes the arguments it recognises from argc and argv before the benchmark library
    // parses the rest.
    QApplication app(argc, argv);
    useScale(1.0f);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Its pixmaps go before the application does.
    made.reset();
    return 0;
}
