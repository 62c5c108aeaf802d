#include "tl/generated/calls.h"
#include "tl/generated/contacts.h"
#include "tl/generated/messages.h"
#include "tl/generated/reactions.h"
#include "tl/generated/tl.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace tl;
using tl::core::TLstream;

namespace {

constexpr int MessageCount = 100;
constexpr int UserCount = 20;
constexpr int ChatCount = 10;

// Objects in the reply: each message with its sender, peer and text, the users with their
// photos, the chats.
constexpr int ObjectsPerReply = 2 + MessageCount * 7 + UserCount * 3 + ChatCount * 5;

tl::Ptr<TL_photoEmpty> emptyPhoto()
{
    return tl::Ptr<TL_photoEmpty>::create();
}

tl::Ptr<messages::TL_messages> reply()
{
    auto result = tl::Ptr<messages::TL_messages>::create();
    for (int i = 0; i < MessageCount; ++i) {
        auto message = tl::Ptr<TL_message>::create();
        message->id = 1000 + i;
        message->date = 1700000000 + i;
        message->isOutgoing = i % 3 == 0;
        auto userId = tl::Ptr<TL_quenmarkUserId>::create();
        userId->id = i % UserCount;
        auto composite = tl::Ptr<TL_compositeUserIdQuenmark>::create();
        composite->id = userId;
        auto sender = tl::Ptr<TL_senderIdUser>::create();
        sender->userId = composite;
        message->fromId = sender;
        auto peer = tl::Ptr<TL_peerChat>::create();
        peer->chatId = i % ChatCount;
        message->toId = peer;
        auto text = tl::Ptr<messages::TL_richText>::create();
        text->text = core::TLstring(QStringLiteral("message text number %1, long enough to matter").arg(i));
        message->message = text;
        message->media = tl::Ptr<TL_messageMediaEmpty>::create();
        message->reactions = tl::Ptr<reactions::TL_messageReactions>::create();
        result->messages.append(message);
    }
    auto entities = tl::Ptr<TL_mentionedUserEntities>::create();
    for (int i = 0; i < UserCount; ++i) {
        auto user = tl::Ptr<TL_user>::create();
        user->id = i;
        user->firstName = "First";
        user->lastName = "Last";
        user->username = "user.name";
        user->photo = emptyPhoto();
        user->status = tl::Ptr<TL_userStatusRecently>::create();
        user->link = tl::Ptr<contacts::TL_link>::create();
        user->accountType = tl::Ptr<TL_accountTypeRegular>::create();
        entities->users.append(user);
    }
    for (int i = 0; i < ChatCount; ++i) {
        auto chat = tl::Ptr<TL_chatPrivate>::create();
        chat->id = i;
        chat->title = "A chat of the organization";
        chat->role = tl::Ptr<TL_roleRegular>::create();
        chat->photo = emptyPhoto();
        chat->callRingPolicy = tl::Ptr<calls::TL_callRingPolicyRegular>::create();
        chat->regularWritePolicy = tl::Ptr<messages::TL_writePolicyAlwaysAllowed>::create();
        entities->chats.append(chat);
    }
    result->mentionedUserEntities = entities;
    return result;
}

void setCounters(benchmark::State& state, qint64 bytes)
{
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["objects"] =
        benchmark::Counter(double(state.iterations()) * ObjectsPerReply, benchmark::Counter::kIsRate);
}

void BM_EncodeReply(benchmark::State& state)
{
    const auto object = reply();
    const qint32 size = object->byteSize();
    for (auto _ : state) {
        TLstream stream;
        object->toStream(stream);
        benchmark::DoNotOptimize(stream.constData());
    }
    setCounters(state, size);
}

void BM_DecodeReply(benchmark::State& state)
{
    TLstream stream;
    reply()->toStream(stream);
    for (auto _ : state) {
        stream.moveReadCursor(0);
        auto read = messages::TLMessages::create(stream);
        benchmark::DoNotOptimize(read.data());
    }
    setCounters(state, stream.byteSize());
}

void BM_MemcpyReply(benchmark::State& state)
{
    TLstream stream;
    reply()->toStream(stream);
    std::vector<char> target(size_t(stream.byteSize()));
    for (auto _ : state) {
        std::memcpy(target.data(), stream.constData(), target.size());
        benchmark::DoNotOptimize(target.data());
    }
    setCounters(state, stream.byteSize());
}

} // namespace

BENCHMARK(BM_EncodeReply);
BENCHMARK(BM_DecodeReply);
BENCHMARK(BM_MemcpyReply);

BENCHMARK_MAIN();
