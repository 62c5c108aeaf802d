// A chat of 10,000 mixed messages and chats 10 (and, asked for, 100) times longer, each built,
// shown and settled apart, then measured in rounds over all of them, beside its ratio to 10,000's: scrolling
// page by page on the software rasterizer (each frame: the scroll and the repaint of the visible
// part; median and 99th percentile), a width change (the rows in view at once, the others settling
// from the event loop), the memory the rows take, and a message arriving with the view at the end
// of the chat or in its middle. QListView with its plain text delegate scrolls as many rows as the
// base chat.
// --messages=N (CVD_BENCH_MESSAGES) sets the base count, --growth=10,100 (CVD_BENCH_GROWTH) the
// factors.
#include "bench/growth.h"
#include "tests/gui/history/itemfixture.h"
#include "tests/gui/history/schemamedia.h"

#include "gui/history/historycontent.h"
#include "gui/history/historylayout.h"
#include "gui/history/historyview.h"
#include "gui/screens/mainscreen.h"
#include "gui/widgets/scrollarea.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>

#include <algorithm>
#include <memory>
#include <vector>

using namespace cvd::gui;
using namespace itemtesting;

namespace {

constexpr QSize ViewSize(900, 700);

growth::Sizes sizes;

const QStringList Texts{
    QStringLiteral("Morning! Did the build from last night pass?"),
    QStringLiteral("It did, the release candidate goes out at noon. Please read the notes at "
                   "https://example.invalid/releases before you test the new sign-in flow."),
    QStringLiteral("ok"),
    QStringLiteral("I will be around until six if anything looks off; write here or open an issue."),
    QStringLiteral("Thanks for the quick fixes yesterday, everyone."),
};

// Resident memory in KiB.
qint64 residentKib()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * 4 : 0;
}

// The chat's messages: mostly texts, with a photo, a file, a voice message and an event now and then.
struct Chat
{
    explicit Chat(int messages)
        : count(messages)
    {
        const qint64 before = residentKib();
        QElapsedTimer timer;
        timer.start();
        // Every photo message shows the same photo: its picture is encoded once.
        const tl::Ptr<tl::TLMessageMedia> photo = photoMedia(800, 600);
        for (qint32 id = 1; id <= count; ++id) {
            switch (id % 25) {
            case 5:
                f.message(f.group, id, false, QStringLiteral("The plan"), photo);
                break;
            case 11:
                f.message(f.group, id, true, {}, documentMedia("application/pdf", "report.pdf", {}));
                break;
            case 17:
                f.message(f.group, id, false, {}, audioMedia(42));
                break;
            case 23:
                f.serviceMessage(f.group, id, QStringLiteral("Alice Brook joined the chat"));
                break;
            default:
                f.message(f.group, id, id % 3 == 0, Texts.at(id % Texts.size()));
            }
        }
        f.group->addToDialogs();
        window.resize(ViewSize);
        screen = std::make_unique<MainScreen>(&window, &f.context);
        view = std::make_unique<HistoryView>(screen.get());
        view->resize(ViewSize);
        view->setPeer(f.group->peer());
        view->show();
        // Till every row is laid out: the rounds measure a settled chat.
        do {
            QCoreApplication::processEvents();
        } while (view->content()->layout()->isSettling());
        buildMs = double(timer.nsecsElapsed()) / 1e6;
        kibPer1000 = double(residentKib() - before) * 1000.0 / count;
    }

    QScrollBar* bar() const { return view->scrollArea()->verticalScrollBar(); }
    QWidget* viewport() const { return view->scrollArea()->viewport(); }

    ItemFixture f;
    QWidget window;
    std::unique_ptr<MainScreen> screen;
    std::unique_ptr<HistoryView> view;
    double buildMs = 0;
    double kibPer1000 = 0;
    qint32 count = 0;
    int value = -1;
    int width = ViewSize.width();
};

// The chats of every size, built once, the base first.
std::vector<std::unique_ptr<Chat>> made;

const std::vector<std::unique_ptr<Chat>>& chats()
{
    if (made.empty()) {
        for (int count : sizes.counts()) {
            made.push_back(std::make_unique<Chat>(count));
        }
    }
    return made;
}

// One frame: a page of scrolling and the repaint of what the viewport shows; the milliseconds.
double scrollPage(QScrollBar* bar, QWidget* viewport, int& value, QImage& frame)
{
    if (value < 0) {
        value = bar->maximum();
    }
    value = value - bar->pageStep() < bar->minimum() ? bar->maximum() : value - bar->pageStep();
    QElapsedTimer timer;
    timer.start();
    bar->setValue(value);
    viewport->render(&frame);
    return double(timer.nsecsElapsed()) / 1e6;
}

// Building each chat and showing it; its rows' memory.
void BM_BuildHistory(benchmark::State& state)
{
    growth::Samples build(sizes);
    growth::Samples memory(sizes);
    for (auto _ : state) {
        const auto& all = chats();
        for (std::size_t place = 0; place < all.size(); ++place) {
            build.add(qsizetype(place), all[place]->buildMs);
            memory.add(qsizetype(place), all[place]->kibPer1000);
        }
    }
    build.report(state, "build_ms", 0.5);
    memory.report(state, "kib_per_1000", 0.5);
}
BENCHMARK(BM_BuildHistory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ScrollHistory(benchmark::State& state)
{
    const auto& all = chats();
    QImage frame(all.front()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    growth::Samples samples(sizes);
    for (auto _ : state) {
        double total = 0;
        for (std::size_t place = 0; place < all.size(); ++place) {
            Chat& c = *all[place];
            const double ms = scrollPage(c.bar(), c.viewport(), c.value, frame);
            samples.add(qsizetype(place), ms);
            total += ms;
            // Between frames, as the program's event loop: the pictures decoded meanwhile arrive.
            QCoreApplication::processEvents();
        }
        state.SetIterationTime(total / 1000.0);
    }
    state.counters["rows_1x"] = all.front()->view->content()->layout()->count();
    samples.report(state, "median_ms", 0.5);
    samples.report(state, "p99_ms", 0.99);
}
BENCHMARK(BM_ScrollHistory)->UseManualTime()->Iterations(600);

void BM_ScrollListView(benchmark::State& state)
{
    QStringList rows;
    rows.reserve(sizes.base);
    for (int i = 0; i < sizes.base; ++i) {
        rows.append(Texts.at(i % Texts.size()));
    }
    QStringListModel model(rows);
    QListView list;
    list.setModel(&model);
    list.setUniformItemSizes(true);
    list.resize(ViewSize);
    list.show();
    QCoreApplication::processEvents();
    QImage frame(list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> samples;
    int value = -1;
    for (auto _ : state) {
        const double ms = scrollPage(list.verticalScrollBar(), list.viewport(), value, frame);
        state.SetIterationTime(ms / 1000.0);
        samples.push_back(ms);
    }
    state.counters["median_ms"] = growth::percentile(samples, 0.5);
    state.counters["p99_ms"] = growth::percentile(samples, 0.99);
}
BENCHMARK(BM_ScrollListView)->UseManualTime()->Iterations(600);

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// A width change: the rows in view laid out at once, which the window waits for, then the others
// settling in slices from the event loop; each chat's wait, its longest turn of the event loop
// while settling (a slice and what it repaints) and the whole till settled.
void BM_RelayoutHistory(benchmark::State& state)
{
    const auto& all = chats();
    growth::Samples now(sizes);
    growth::Samples longest(sizes);
    growth::Samples settled(sizes);
    for (auto _ : state) {
        double total = 0;
        for (std::size_t place = 0; place < all.size(); ++place) {
            Chat& c = *all[place];
            c.width = c.width == ViewSize.width() ? ViewSize.width() - 40 : ViewSize.width();
            HistoryContent* content = c.view->content();
            QElapsedTimer timer;
            timer.start();
            benchmark::DoNotOptimize(content->layoutHistory(c.width));
            content->resizeToHistory();
            now.add(qsizetype(place), msSince(timer));
            double turnMax = 0;
            while (content->layout()->isSettling()) {
                QElapsedTimer turn;
                turn.start();
                QCoreApplication::processEvents();
                turnMax = std::max(turnMax, msSince(turn));
            }
            longest.add(qsizetype(place), turnMax);
            const double ms = msSince(timer);
            settled.add(qsizetype(place), ms);
            total += ms;
        }
        state.SetIterationTime(total / 1000.0);
    }
    now.report(state, "now_ms", 0.5);
    longest.report(state, "turn_max_ms", 1.0);
    settled.report(state, "settled_ms", 0.5);
}
BENCHMARK(BM_RelayoutHistory)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

// A message arriving in the shown chat as the updates handler adds one, the view at the end of the
// chat (0) or in its middle (1): the turn that adds it, and the next turn of the event loop, where
// the view hears of the change as the context tells it and lays it out, with the frame the viewport
// then shows; each sample the longer of the two. The fixture's context is no program's active one,
// which alone has its changes told: the view is told here.
void BM_IncomingMessage(benchmark::State& state)
{
    const bool middle = state.range(0) != 0;
    const auto& all = chats();
    QImage frame(all.front()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    growth::Samples turns(sizes);
    for (auto _ : state) {
        double total = 0;
        for (std::size_t place = 0; place < all.size(); ++place) {
            Chat& c = *all[place];
            QScrollBar* bar = c.bar();
            bar->setValue(middle ? bar->maximum() / 2 : bar->maximum());
            QCoreApplication::processEvents();
            ++c.count;
            auto message =
                schemaMessage(c.count, PeerUser, c.f.group->peerId(), Texts.at(c.count % Texts.size()));
            message->date = fixedDate();
            QElapsedTimer timer;
            timer.start();
            c.f.model()->addMessage(message, false);
            const double added = msSince(timer);
            timer.restart();
            c.view->onHistoryUpdated(c.f.group,
                                     cvd::base::HistoryChange::Layout | cvd::base::HistoryChange::Height);
            QCoreApplication::processEvents();
            c.viewport()->render(&frame);
            const double shown = msSince(timer);
            turns.add(qsizetype(place), std::max(added, shown));
            total += added + shown;
        }
        state.SetIterationTime(total / 1000.0);
    }
    turns.report(state, "median_ms", 0.5);
    turns.report(state, "p99_ms", 0.99);
    turns.report(state, "max_ms", 1.0);
}
BENCHMARK(BM_IncomingMessage)->Arg(0)->Arg(1)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    useScale(1.0f);
    sizes = growth::sizes(argc, argv, "messages", "CVD_BENCH_MESSAGES", 10000, {10});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    made.clear();
    return 0;
}
