// The chats list as it grows: an incoming message raises the chat at the bottom of a shown list of
// 1000 chats and of lists 10 and 100 times longer, in rounds over all of them (each sample: the
// message, the list's sorting and its repaint); the time of each size beside its ratio to 1000's.
// --chats=N (CVD_BENCH_CHATS) sets the base count, --growth=10,100 (CVD_BENCH_GROWTH) the factors.
#include "bench/growth.h"
#include "tests/gui/history/itemfixture.h"

#include "tl/generated/calls.h"

#include "base/history/history.h"
#include "base/objects/cvchat.h"
#include "gui/delegates/commondelegate.h"
#include "gui/widgets/listview.h"
#include "models/modeldialogsproxy.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <memory>
#include <vector>

using namespace cvd;

namespace {

constexpr qint32 FirstDate = 1700000000;
constexpr qint32 Sender = 9;

growth::Sizes sizes;

// A context of the count's chats, each with a date of its own, listed newest first in a shown list.
struct ChatList
{
    explicit ChatList(int count)
        : chats(count)
    {
        auto self = tl::Ptr<tl::TL_userSelf>::create();
        self->id = itemtesting::SelfId;
        context.model()->addUser(self, true);
        context.model()->addUser(schemaUser(Sender), true);
        for (qint32 id = 1; id <= count; ++id) {
            auto object = tl::Ptr<tl::TL_chatPublic>::create();
            object->id = id;
            object->title = QStringLiteral("Chat %1").arg(id);
            object->version = 1;
            object->role = tl::Ptr<tl::TL_roleRegular>::create();
            object->regularWritePolicy = tl::Ptr<tl::messages::TL_writePolicyAlwaysAllowed>::create();
            object->photo = tl::Ptr<tl::TL_photoEmpty>::create();
            object->callRingPolicy = tl::Ptr<tl::calls::TL_callRingPolicyRegular>::create();
            base::CVChat* chat = context.model()->addChat(object);
            base::History* history = context.model()->history(chat->peerId(), true);
            history->setLoadState(1);
            history->setTopMessageDate(FirstDate + id);
            history->addToDialogs();
        }
        QCoreApplication::processEvents();
        proxy = std::make_unique<ModelDialogsProxy>(&context, 0);
        list = std::make_unique<gui::ListView>();
        // As the chats and channels pages show their conversations.
        list->setUniformItemSizes(true);
        list->setItemDelegate(&delegate);
        list->setModel(proxy.get());
        list->resize(360, 700);
        list->show();
        QCoreApplication::processEvents();
    }

    // A message in the chat at the bottom of the list, which goes to the top.
    void incomingMessage()
    {
        const QModelIndex last = proxy->mapToSource(proxy->index(proxy->rowCount() - 1, 0));
        const qint32 id = last.row() + 1;
        auto message = schemaMessage(++messageId, Sender, base::PeerId(base::PeerId::Chat, id),
                                     QStringLiteral("Are you around?"));
        message->date = FirstDate + chats + messageId;
        context.model()->addMessage(message, false);
        QCoreApplication::processEvents();
    }

    int chats;
    qint32 messageId = 0;
    TestContext context;
    gui::CommonDelegate delegate{nullptr};
    std::unique_ptr<ModelDialogsProxy> proxy;
    std::unique_ptr<gui::ListView> list;
};

void BM_IncomingMessage(benchmark::State& state)
{
    std::vector<std::unique_ptr<ChatList>> lists;
    for (int count : sizes.counts()) {
        lists.push_back(std::make_unique<ChatList>(count));
    }
    growth::Samples samples(sizes);
    for (auto _ : state) {
        double total = 0;
        for (std::size_t place = 0; place < lists.size(); ++place) {
            QElapsedTimer timer;
            timer.start();
            lists[place]->incomingMessage();
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            samples.add(qsizetype(place), ms);
            total += ms;
        }
        state.SetIterationTime(total / 1000.0);
    }
    samples.report(state, "median_ms", 0.5);
    samples.report(state, "p99_ms", 0.99);
}
BENCHMARK(BM_IncomingMessage)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    itemtesting::useScale(1.0f);
    sizes = growth::sizes(argc, argv, "chats", "CVD_BENCH_CHATS", 1000, {10, 100});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
