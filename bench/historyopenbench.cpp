// Opening a chat in a shown chat view: a chat of 10,000 mixed messages over many days and one 10
// times longer, each opened from a small chat in rounds over both (the sizes in a new order each
// round): the time from setPeer to the first painted frame, the longest turn of the event loop
// while the rest settles and the 99th percentile of the turns, the time till settled, and leaving
// it for the small chat again (the frame, the longest turn while its rows are let go and the 99th
// percentile); each size beside its ratio to 10,000's. BM_OpenHistory opens the same chats again
// each round, BM_OpenNewHistory chats never shown before, made anew each round.
// --messages=N (CVD_BENCH_MESSAGES) sets the base count, --growth=10,100 (CVD_BENCH_GROWTH) the
// factors.
#include "bench/growth.h"
#include "tests/gui/history/itemfixture.h"
#include "tests/gui/history/schemamedia.h"

#include "base/objects/cvchat.h"
#include "gui/history/historycontent.h"
#include "gui/history/historylayout.h"
#include "gui/history/historyview.h"
#include "gui/screens/mainscreen.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <algorithm>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using namespace cvd;
using namespace cvd::gui;
using namespace itemtesting;

namespace {

constexpr QSize ViewSize(900, 700);
constexpr int SmallChat = 30;
// A message every seven minutes: some two hundred a day.
constexpr qint32 FirstDate = 1700000000;
constexpr qint32 Spacing = 7 * 60;

growth::Sizes sizes;

const QStringList Texts{
    QStringLiteral("Morning! Did the build from last night pass?"),
    QStringLiteral("It did, the release candidate goes out at noon. Please read the notes at "
                   "https://example.invalid/releases before you test the new sign-in flow."),
    QStringLiteral("ok"),
    QStringLiteral("I will be around until six if anything looks off; write here or open an issue."),
    QStringLiteral("Thanks for the quick fixes yesterday, everyone."),
};

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// A small chat and the chats of every size in one context, and a shown chat view.
struct Chats
{
    explicit Chats(const QList<int>& counts)
    {
        small = chat(1, SmallChat);
        for (int count : counts) {
            large.push_back(chat(qint32(large.size()) + 2, count));
        }
        window.resize(ViewSize);
        screen = std::make_unique<MainScreen>(&window, &f.context);
        view = std::make_unique<HistoryView>(screen.get());
        view->resize(ViewSize);
        view->setPeer(small->peer());
        window.show();
        view->show();
        QCoreApplication::processEvents();
        counter = std::make_unique<PaintCounter>(view->content());
    }

    base::History* chat(qint32 id, int count)
    {
        auto object = tl::Ptr<tl::TL_chatPrivate>::create();
        object->id = ChatId + id;
        object->title = QStringLiteral("Chat %1").arg(id);
        object->version = 1;
        object->role = tl::Ptr<tl::TL_roleRegular>::create();
        base::CVChat* made = f.model()->addChat(object);
        base::History* history = f.model()->history(made->peerId(), true);
        history->setLoadState(1);
        // Every photo message shows the same photo: its picture is encoded once.
        static const tl::Ptr<tl::TLMessageMedia> photo = photoMedia(800, 600);
        for (qint32 n = 1; n <= count; ++n) {
            const bool out = n % 3 == 0;
            auto message =
                schemaMessage(n, out ? SelfId : PeerUser, history->peerId(), Texts.at(n % Texts.size()));
            message->isOutgoing = out;
            message->date = FirstDate + n * Spacing;
            switch (n % 25) {
            case 5:
                message->message = schemaText(QStringLiteral("The plan"));
                message->media = photo;
                break;
            case 11:
                message->media = documentMedia("application/pdf", "report.pdf", {});
                break;
            case 17:
                message->media = audioMedia(42);
                break;
            default:
                break;
            }
            f.model()->addMessage(message, false);
        }
        history->addToDialogs();
        return history;
    }

    // The chat shown; the milliseconds to its first painted frame.
    double open(base::History* history)
    {
        const int before = counter->paints;
        QElapsedTimer timer;
        timer.start();
        view->setPeer(history->peer());
        window.repaint();
        const double ms = msSince(timer);
        if (counter->paints == before || view->content()->layout()->needsLayout()) {
            qFatal("the chat was not painted");
        }
        return ms;
    }

    // Turns of the event loop while the chat settles or the last one's rows are let go, each
    // added to the samples; the longest of them.
    double settle(growth::Samples& turns, qsizetype place)
    {
        double longest = 0;
        const HistoryContent* content = view->content();
        while (content->layout()->isSettling() || content->isReleasing()) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents();
            turns.add(place, msSince(turn));
            longest = std::max(longest, msSince(turn));
        }
        return longest;
    }

    ItemFixture f;
    base::History* small = nullptr;
    std::vector<base::History*> large;
    QWidget window;
    std::unique_ptr<MainScreen> screen;
    std::unique_ptr<HistoryView> view;
    std::unique_ptr<PaintCounter> counter;
};

// The figures of each size over the rounds.
struct Figures
{
    Figures()
        : first(sizes)
        , longest(sizes)
        , settled(sizes)
        , leave(sizes)
        , leaveLongest(sizes)
        , turns(sizes)
        , leaveTurns(sizes)
    {}

    // Each chat opened from the small one and left for it again, in the order; the milliseconds
    // to the first frames.
    double round(Chats& chats, const std::vector<std::size_t>& order)
    {
        double total = 0;
        for (std::size_t place : order) {
            QElapsedTimer timer;
            timer.start();
            const double ms = chats.open(chats.large[place]);
            first.add(qsizetype(place), ms);
            longest.add(qsizetype(place), chats.settle(turns, qsizetype(place)));
            settled.add(qsizetype(place), msSince(timer));
            total += ms;
            leave.add(qsizetype(place), chats.open(chats.small));
            leaveLongest.add(qsizetype(place), chats.settle(leaveTurns, qsizetype(place)));
        }
        return total;
    }

    void report(benchmark::State& state) const
    {
        first.report(state, "first_frame_ms", 0.5);
        longest.report(state, "turn_max_ms", 1.0);
        turns.report(state, "turn_p99_ms", 0.99);
        settled.report(state, "settled_ms", 0.5);
        leave.report(state, "leave_ms", 0.5);
        leaveLongest.report(state, "leave_turn_max_ms", 1.0);
        leaveTurns.report(state, "leave_turn_p99_ms", 0.99);
    }

    growth::Samples first;
    growth::Samples longest;
    growth::Samples settled;
    growth::Samples leave;
    growth::Samples leaveLongest;
    growth::Samples turns;
    growth::Samples leaveTurns;
};

std::vector<std::size_t> shuffled(std::mt19937& random)
{
    std::vector<std::size_t> order(std::size_t(sizes.counts().size()));
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::shuffle(order.begin(), order.end(), random);
    return order;
}

// What the first chat of the process makes once (fonts, emoji, style) is made before the rounds.
void warmUp()
{
    static bool done = false;
    if (!std::exchange(done, true)) {
        Chats chats({1000});
        Figures figures;
        figures.round(chats, {0});
    }
}

void BM_OpenHistory(benchmark::State& state)
{
    warmUp();
    Chats chats(sizes.counts());
    std::mt19937 random(104);
    // Each chat once before the rounds: they measure chats shown before.
    Figures().round(chats, shuffled(random));
    Figures figures;
    for (auto _ : state) {
        state.SetIterationTime(figures.round(chats, shuffled(random)) / 1000.0);
    }
    figures.report(state);
}
BENCHMARK(BM_OpenHistory)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

void BM_OpenNewHistory(benchmark::State& state)
{
    warmUp();
    Figures figures;
    std::mt19937 random(105);
    for (auto _ : state) {
        Chats chats(sizes.counts());
        state.SetIterationTime(figures.round(chats, shuffled(random)) / 1000.0);
    }
    figures.report(state);
}
BENCHMARK(BM_OpenNewHistory)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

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
    return 0;
}
