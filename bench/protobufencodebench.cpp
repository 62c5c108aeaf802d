#include "protoreply.pb.h"
#include "tl/generated/calls.h"
#include "tl/generated/contacts.h"
#include "tl/generated/messages.h"
#include "tl/generated/reactions.h"
#include "tl/generated/tl.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace tl;
using tl::core::TLstream;

namespace {

constexpr int MessageCount = 100;
constexpr int UserCount = 20;
constexpr int ChatCount = 10;

QString messageText(int i)
{
    return QStringLiteral("message text number %1, long enough to matter").arg(i);
}

// The reply of bench_schemacodec: 100 messages with their senders, peers and texts, 20 users, 10 chats.
tl::Ptr<messages::TL_messages> schemaReply()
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
        text->text = core::TLstring(messageText(i));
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
        user->photo = tl::Ptr<TL_photoEmpty>::create();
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
        chat->photo = tl::Ptr<TL_photoEmpty>::create();
        chat->callRingPolicy = tl::Ptr<calls::TL_callRingPolicyRegular>::create();
        chat->regularWritePolicy = tl::Ptr<messages::TL_writePolicyAlwaysAllowed>::create();
        entities->chats.append(chat);
    }
    result->mentionedUserEntities = entities;
    return result;
}

// The same content as protocol buffers.
cvdbench::Messages protobufReply()
{
    cvdbench::Messages result;
    for (int i = 0; i < MessageCount; ++i) {
        cvdbench::Message* message = result.add_messages();
        message->set_id(1000 + i);
        message->set_date(1700000000 + i);
        message->set_is_outgoing(i % 3 == 0);
        message->mutable_from_id()->mutable_user_id()->mutable_id()->set_id(i % UserCount);
        message->mutable_to_id()->set_chat_id(i % ChatCount);
        message->mutable_message()->set_text(messageText(i).toStdString());
        message->mutable_media()->mutable_empty();
        message->mutable_reactions();
    }
    cvdbench::MentionedUserEntities* entities = result.mutable_mentioned_user_entities();
    for (int i = 0; i < UserCount; ++i) {
        cvdbench::User* user = entities->add_users();
        user->set_id(i);
        user->set_first_name("First");
        user->set_last_name("Last");
        user->set_username("user.name");
        user->mutable_photo()->mutable_empty();
        user->mutable_status()->mutable_recently();
        user->mutable_link();
        user->mutable_account_type()->mutable_regular();
    }
    for (int i = 0; i < ChatCount; ++i) {
        cvdbench::ChatPrivate* chat = entities->add_chats();
        chat->set_id(i);
        chat->set_title("A chat of the organization");
        chat->mutable_role()->mutable_regular();
        chat->mutable_photo()->mutable_empty();
        chat->mutable_call_ring_policy()->mutable_regular();
        chat->mutable_regular_write_policy()->mutable_always_allowed();
    }
    return result;
}

// The schema's encoding as the send path makes it: into a new stream.
void BM_SchemaEncode(benchmark::State& state)
{
    const auto object = schemaReply();
    for (auto _ : state) {
        TLstream stream;
        object->toStream(stream);
        benchmark::DoNotOptimize(stream.constData());
    }
    state.SetBytesProcessed(state.iterations() * object->byteSize());
}

// Protocol buffers' encoding into a buffer made once (it computes the sizes of the messages on
// every call, as the schema's encoding does not).
void BM_ProtobufSerializeToArray(benchmark::State& state)
{
    const cvdbench::Messages object = protobufReply();
    std::vector<char> buffer(object.ByteSizeLong());
    for (auto _ : state) {
        object.SerializeToArray(buffer.data(), int(buffer.size()));
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * qint64(buffer.size()));
}

} // namespace

BENCHMARK(BM_SchemaEncode);
BENCHMARK(BM_ProtobufSerializeToArray);

BENCHMARK_MAIN();
