// The chats page as the list grows, over 1000 chats and lists 10 and 100 times longer, in rounds
// with the sizes in a new order each round:
// - a keystroke in the search: a person's name typed into the page's search a keystroke at a time
//   and erased again, each keystroke to the repainted list (its median and 99th percentile, and
//   the whole name's median); beside a QSortFilterProxyModel over a QStringListModel of the same
//   names in a shown QListView, filtered by the same texts;
// - a keystroke that shows every chat: a space, which every name holds, typed into the empty
//   search, a letter that no chat holds after it, and the Backspace that brings every chat back
//   (the space's and the Backspace's median and 99th percentile, each to the repainted list);
// - listing the chats at start: the page made, shown and painted for the chats already in the
//   registry; beside a QListView shown over a QStringListModel made of the same names.
// Each figure of a size beside its ratio to 1000's, and ours beside the plain list's at each size.
// --chats=N (CVD_BENCH_CHATS) sets the base count, --growth=10,100 (CVD_BENCH_GROWTH) the factors,
// --rounds=N (CVD_BENCH_ROUNDS) the rounds of each benchmark (10).
#include "bench/growth.h"
#include "tests/gui/history/itemfixture.h"

#include "tl/generated/calls.h"
#include "tl/generated/contacts.h"

#include "base/history/history.h"
#include "base/objects/cvchat.h"
#include "base/objects/cvuser.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/pages/chatspage.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/searchfield.h"
#include "models/modeloverallsearch.h"
#include "models/modeloverallsearchproxy.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

using namespace cvd;

namespace {

constexpr qint32 FirstDate = 1700000000;
constexpr QSize ListSize(360, 700);
// One of the names the lists hold, typed a keystroke at a time.
const QString TypedName = QStringLiteral("Marta Lindqvist");

growth::Sizes sizes;
int rounds = 10;

// The count's names of people, "First Last", the same for ours and the plain list.
QStringList names(int count)
{
    static const QStringList first{"Anna", "Bruno", "Carla", "Dmitri", "Elena", "Farid", "Greta",
                                   "Hugo", "Ines",  "Jonas", "Katya",  "Lars",  "Marta", "Nikos",
                                   "Olga", "Pavel", "Quinn", "Rosa",   "Sven",  "Tilda", "Umar",
                                   "Vera", "Wim",   "Xenia", "Yusuf",  "Zoe",   "Amir",  "Beatriz"};
    static const QStringList last{"Andersen", "Brandt", "Costa",   "Dvorak", "Eriksson", "Fischer",
                                  "Garcia",   "Horvat", "Ivanova", "Jensen", "Kowalski", "Lindqvist",
                                  "Moreau",   "Novak",  "Okafor",  "Petrov", "Quist",    "Rossi",
                                  "Santos",   "Tanaka", "Ulrich",  "Varga",  "Weber",    "Yilmaz"};
    std::mt19937 random(7);
    QStringList result;
    result.reserve(count);
    for (int i = 0; i < count; ++i) {
        result.append(first[int(random() % first.size())] + QLatin1Char(' ') +
                      last[int(random() % last.size())]);
    }
    return result;
}

// Events handled until nothing more is posted: the list laid out and repainted.
void settle()
{
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
}

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// A context of the count's chats, each with a date of its own: every other one with a person
// of the name, the others groups named so.
struct Chats
{
    explicit Chats(int count)
        : titles(names(count))
    {
        auto self = tl::Ptr<tl::TL_userSelf>::create();
        self->id = itemtesting::SelfId;
        context.model()->addUser(self, true);
        for (qint32 id = 1; id <= count; ++id) {
            base::CVPeerData* peer = nullptr;
            if (id % 2 == 0) {
                const QStringList parts = titles[id - 1].split(QLatin1Char(' '));
                auto object = tl::Ptr<tl::TL_user>::create();
                object->id = itemtesting::SelfId + id;
                object->firstName = parts.front();
                object->lastName = parts.back();
                object->link = tl::Ptr<tl::contacts::TL_link>::create();
                object->status = tl::Ptr<tl::TL_userStatusEmpty>::create();
                object->photo = tl::Ptr<tl::TL_photoEmpty>::create();
                peer = context.model()->addUser(object, true);
            } else {
                auto object = tl::Ptr<tl::TL_chatPublic>::create();
                object->id = id;
                object->title = titles[id - 1];
                object->version = 1;
                object->role = tl::Ptr<tl::TL_roleRegular>::create();
                object->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
                object->photo = tl::Ptr<tl::TL_photoEmpty>::create();
                object->callRingPolicy = tl::Ptr<tl::calls::TL_callRingPolicyRegular>::create();
                peer = context.model()->addChat(object);
            }
            base::History* history = context.model()->history(peer->peerId(), true);
            history->setLoadState(1);
            history->setTopMessageDate(FirstDate + id);
            history->addToDialogs();
        }
        QCoreApplication::processEvents();
        screen = std::make_unique<gui::MainScreen>(nullptr, &context);
        screen->resize(ListSize);
        screen->show();
    }

    QStringList titles;
    TestContext context;
    std::unique_ptr<gui::MainScreen> screen;
};

// The chats page of a context, shown and painted.
struct Page
{
    explicit Page(Chats& chats)
        : page(chats.screen.get(), false)
    {
        page.resize(ListSize);
        page.show();
        settle();
        page.searchField()->input()->setFocus();
    }

    // The server's answers are no part of a keystroke: the searches wait for them no longer.
    void endPauses()
    {
        auto* proxy = static_cast<ModelOverallSearchProxy*>(page.modeModel(gui::PageChats::EverythingSearch));
        for (int section = 0; section < ModelOverallSearch::SectionCount; ++section) {
            proxy->source()->searcher(ModelOverallSearch::Section(section)).debounceTimer().stop();
        }
    }

    // A key pressed and released in the search line, as the keyboard gives it.
    void press(int key, const QString& text)
    {
        QWidget* input = page.searchField()->input();
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(input, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(input, &up);
        endPauses();
        settle();
    }

    void type(QChar key)
    {
        press(key == QLatin1Char(' ') ? int(Qt::Key_Space) : int(key.toUpper().unicode()), key);
    }
    void erase() { press(Qt::Key_Backspace, QString()); }

    gui::PageChats page;
};

// The plain list of the same names: a fixed-string filter ignoring case.
struct PlainList
{
    explicit PlainList(const QStringList& titles)
        : model(titles)
    {
        proxy.setSourceModel(&model);
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
        list.setModel(&proxy);
        list.resize(ListSize);
        list.show();
        settle();
    }

    void filter(const QString& text)
    {
        proxy.setFilterFixedString(text);
        settle();
    }

    QStringListModel model;
    QSortFilterProxyModel proxy;
    QListView list;
};

// The places of the sizes in a new order each round, the same orders in every run.
std::vector<std::size_t> shuffledPlaces(std::mt19937& random)
{
    std::vector<std::size_t> places(std::size_t(sizes.counts().size()));
    for (std::size_t place = 0; place < places.size(); ++place) {
        places[place] = place;
    }
    std::shuffle(places.begin(), places.end(), random);
    return places;
}

// Ours over the plain list's at each size, of the samples' percentile, as "<name>_vs_plain_<label>".
void reportVersus(benchmark::State& state, const std::string& name, const growth::Samples& ours,
                  const growth::Samples& plain, double fraction)
{
    for (qsizetype place = 0; place < sizes.counts().size(); ++place) {
        const double base = plain.percentile(place, fraction);
        state.counters[name + "_vs_plain_" + sizes.label(place)] =
            base > 0 ? ours.percentile(place, fraction) / base : 0;
    }
}

// The contexts of every size, made for the first benchmark and kept for the others; gone before
// the application.
std::vector<std::unique_ptr<Chats>> contexts;

std::vector<std::unique_ptr<Chats>>& chatLists()
{
    if (contexts.empty()) {
        for (int count : sizes.counts()) {
            contexts.push_back(std::make_unique<Chats>(count));
        }
    }
    return contexts;
}

void BM_Keystroke(benchmark::State& state)
{
    std::vector<std::unique_ptr<Chats>>& lists = chatLists();
    std::vector<std::unique_ptr<Page>> pages;
    std::vector<std::unique_ptr<PlainList>> plains;
    for (const auto& chats : lists) {
        pages.push_back(std::make_unique<Page>(*chats));
        plains.push_back(std::make_unique<PlainList>(chats->titles));
    }
    growth::Samples ours(sizes);
    growth::Samples plain(sizes);
    growth::Samples oursNames(sizes);
    growth::Samples plainNames(sizes);
    std::mt19937 random(11);
    for (auto _ : state) {
        double total = 0;
        for (std::size_t place : shuffledPlaces(random)) {
            Page& page = *pages[place];
            PlainList& list = *plains[place];
            double name = 0;
            double plainName = 0;
            auto keystroke = [&](qsizetype length, bool typing) {
                QElapsedTimer timer;
                timer.start();
                if (typing) {
                    page.type(TypedName.at(length - 1));
                } else {
                    page.erase();
                }
                const double ms = msSince(timer);
                ours.add(qsizetype(place), ms);
                name += ms;
                timer.start();
                list.filter(TypedName.left(length - (typing ? 0 : 1)));
                const double plainMs = msSince(timer);
                plain.add(qsizetype(place), plainMs);
                plainName += plainMs;
            };
            for (qsizetype length = 1; length <= TypedName.size(); ++length) {
                keystroke(length, true);
            }
            for (qsizetype length = TypedName.size(); length > 0; --length) {
                keystroke(length, false);
            }
            oursNames.add(qsizetype(place), name);
            plainNames.add(qsizetype(place), plainName);
            total += name;
        }
        state.SetIterationTime(total / 1000.0);
    }
    ours.report(state, "median_ms", 0.5);
    ours.report(state, "p99_ms", 0.99);
    plain.report(state, "plain_median_ms", 0.5);
    plain.report(state, "plain_p99_ms", 0.99);
    oursNames.report(state, "name_ms", 0.5);
    plainNames.report(state, "plain_name_ms", 0.5);
    reportVersus(state, "median", ours, plain, 0.5);
    reportVersus(state, "p99", ours, plain, 0.99);
    reportVersus(state, "name", oursNames, plainNames, 0.5);
}

void BM_EveryChatKeystroke(benchmark::State& state)
{
    std::vector<std::unique_ptr<Chats>>& lists = chatLists();
    std::vector<std::unique_ptr<Page>> pages;
    for (const auto& chats : lists) {
        pages.push_back(std::make_unique<Page>(*chats));
    }
    growth::Samples first(sizes);
    growth::Samples back(sizes);
    std::mt19937 random(17);
    for (auto _ : state) {
        double total = 0;
        for (std::size_t place : shuffledPlaces(random)) {
            Page& page = *pages[place];
            QElapsedTimer timer;
            timer.start();
            page.type(QLatin1Char(' '));
            const double firstMs = msSince(timer);
            page.type(QLatin1Char('x'));
            timer.start();
            page.erase();
            const double backMs = msSince(timer);
            page.erase();
            first.add(qsizetype(place), firstMs);
            back.add(qsizetype(place), backMs);
            total += firstMs + backMs;
        }
        state.SetIterationTime(total / 1000.0);
    }
    first.report(state, "first_median_ms", 0.5);
    first.report(state, "first_p99_ms", 0.99);
    back.report(state, "back_median_ms", 0.5);
    back.report(state, "back_p99_ms", 0.99);
}

void BM_ListAtStart(benchmark::State& state)
{
    std::vector<std::unique_ptr<Chats>>& lists = chatLists();
    growth::Samples ours(sizes);
    growth::Samples plain(sizes);
    std::mt19937 random(13);
    for (auto _ : state) {
        double total = 0;
        for (std::size_t place : shuffledPlaces(random)) {
            QElapsedTimer timer;
            timer.start();
            auto page = std::make_unique<Page>(*lists[place]);
            const double ms = msSince(timer);
            page.reset();
            ours.add(qsizetype(place), ms);
            total += ms;

            timer.start();
            QStringListModel model(lists[place]->titles);
            QListView list;
            list.setModel(&model);
            list.resize(ListSize);
            list.show();
            settle();
            const double plainMs = msSince(timer);
            plain.add(qsizetype(place), plainMs);
        }
        state.SetIterationTime(total / 1000.0);
    }
    ours.report(state, "median_ms", 0.5);
    plain.report(state, "plain_median_ms", 0.5);
    reportVersus(state, "median", ours, plain, 0.5);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    itemtesting::useScale(1.0f);
    sizes = growth::sizes(argc, argv, "chats", "CVD_BENCH_CHATS", 1000, {10, 100});
    bool ok = false;
    if (const int count = growth::option(argc, argv, "rounds", "CVD_BENCH_ROUNDS").toInt(&ok);
        ok && count > 0) {
        rounds = count;
    }
    benchmark::RegisterBenchmark("BM_Keystroke", BM_Keystroke)
        ->UseManualTime()
        ->Iterations(rounds)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_EveryChatKeystroke", BM_EveryChatKeystroke)
        ->UseManualTime()
        ->Iterations(rounds)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ListAtStart", BM_ListAtStart)
        ->UseManualTime()
        ->Iterations(rounds)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    contexts.clear();
    return 0;
}
