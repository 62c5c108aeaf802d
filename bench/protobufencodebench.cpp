/*
 * Times two encodings of one reply: the schema's object written into a stream, and a protocol
 * buffers message built field by field in protobufReply(). Both are built before their timed loop,
 * so only encoding is measured. Throughput is counted in each format's own encoded bytes, so where
 * the two sizes differ, it is the time per iteration that compares the same content.
 */
#include "protoreply.pb.h"
#include "schemareply.h"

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

using cvd::bench::ReplyChats;
using cvd::bench::ReplyMessages;
using cvd::bench::ReplyUsers;

// The same content as protocol buffers.
cvdbench::Messages protobufReply()
{
    cvdbench::Messages result;
    for (int i = 0; i < ReplyMessages; ++i) {
        cvdbench::Message* message = result.add_messages();
        message->set_id(1000 + i);
        message->set_date(1700000000 + i);
        // Every third message is outgoing, starting with 0: 0, 3, 6 and so on.
        message->set_is_outgoing(i % 3 == 0);
        // The remainders keep the ids within 0 to ReplyUsers - 1 and 0 to ReplyChats - 1, so each
        // refers to a user or chat added below.
        message->mutable_from_id()->mutable_user_id()->mutable_id()->set_id(i % ReplyUsers);
        message->mutable_to_id()->set_chat_id(i % ReplyChats);
        message->mutable_message()->set_text(cvd::bench::replyMessageText(i).toStdString());
        // Calling a mutable_ accessor marks the submessage as present even when nothing is set in
        // it, so it still takes part in the encoding.
        message->mutable_media()->mutable_empty();
        message->mutable_reactions();
    }
    cvdbench::MentionedUserEntities* entities = result.mutable_mentioned_user_entities();
    for (int i = 0; i < ReplyUsers; ++i) {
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
    for (int i = 0; i < ReplyChats; ++i) {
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
    const auto object = cvd::bench::schemaReply();
    for (auto _ : state) {
        // Constructed inside the loop, so the stream's setup and release are part of the measured
        // time.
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
    // The object does not change after this, so the size taken here fits every pass.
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
