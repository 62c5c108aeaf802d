// Scrolling a chat of 10 000 mixed messages page by page on the software rasterizer: the time of
// each frame (the scroll and the repaint of the visible part), beside QListView with its plain
// text delegate scrolling as many rows; and the memory the rows of 1000 loaded messages take.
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

constexpr int MessageCount = 10000;
constexpr QSize ViewSize(900, 700);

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
    Chat()
    {
        const qint64 before = residentKib();
        for (qint32 id = 1; id <= MessageCount; ++id) {
            switch (id % 25) {
            case 5:
                f.message(f.group, id, false, QStringLiteral("The plan"), photoMedia(800, 600));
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
        kibPer1000 = double(residentKib() - before) * 1000.0 / MessageCount;
    }

    ItemFixture f;
    QWidget window;
    std::unique_ptr<MainScreen> screen;
    std::unique_ptr<HistoryView> view;
    double kibPer1000 = 0;
};

std::unique_ptr<Chat> made;

Chat& chat()
{
    if (!made) {
        made = std::make_unique<Chat>();
    }
    return *made;
}

double percentile(std::vector<double> samples, double fraction)
{
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, std::size_t(fraction * double(samples.size())))];
}

// One frame: a page of scrolling and the repaint of what the viewport shows.
void runPages(benchmark::State& state, QScrollBar* bar, QWidget* viewport)
{
    QImage frame(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> samples;
    int value = bar->maximum();
    for (auto _ : state) {
        value = value - bar->pageStep() < bar->minimum() ? bar->maximum() : value - bar->pageStep();
        QElapsedTimer timer;
        timer.start();
        bar->setValue(value);
        viewport->render(&frame);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        samples.push_back(ms);
    }
    state.counters["median_ms"] = percentile(samples, 0.5);
    state.counters["p99_ms"] = percentile(samples, 0.99);
}

void BM_ScrollHistory(benchmark::State& state)
{
    Chat& c = chat();
    state.counters["rows"] = c.view->content()->layout()->count();
    state.counters["kib_per_1000"] = c.kibPer1000;
    runPages(state, c.view->scrollArea()->verticalScrollBar(), c.view->scrollArea()->viewport());
}
BENCHMARK(BM_ScrollHistory)->UseManualTime()->Iterations(600);

void BM_ScrollListView(benchmark::State& state)
{
    QStringList rows;
    rows.reserve(MessageCount);
    for (int i = 0; i < MessageCount; ++i) {
        rows.append(Texts.at(i % Texts.size()));
    }
    QStringListModel model(rows);
    QListView list;
    list.setModel(&model);
    list.setUniformItemSizes(true);
    list.resize(ViewSize);
    list.show();
    QCoreApplication::processEvents();
    runPages(state, list.verticalScrollBar(), list.viewport());
}
BENCHMARK(BM_ScrollListView)->UseManualTime()->Iterations(600);

// A width change lays every row of the chat out again.
void BM_RelayoutHistory(benchmark::State& state)
{
    Chat& c = chat();
    int width = ViewSize.width();
    for (auto _ : state) {
        width = width == ViewSize.width() ? ViewSize.width() - 40 : ViewSize.width();
        benchmark::DoNotOptimize(c.view->content()->layoutHistory(width));
    }
}
BENCHMARK(BM_RelayoutHistory)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    useScale(1.0f);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    made.reset();
    return 0;
}
