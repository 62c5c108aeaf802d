/*
 * Times encoding and decoding of the schema's reply beside a plain memcpy of the encoded bytes,
 * which shows the cost of moving that data without interpreting it. All three report through
 * setCounters().
 */
#include "schemareply.h"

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

// Objects in the reply: each message with its sender, peer and text, the users with their
// photos, the chats.
constexpr int ObjectsPerReply =
    2 + cvd::bench::ReplyMessages * 7 + cvd::bench::ReplyUsers * 3 + cvd::bench::ReplyChats * 5;

// Both figures are scaled by the iterations; kIsRate then divides the objects by the elapsed time.
// With 100 passes in 2 seconds, the counter shows 50 times ObjectsPerReply.
void setCounters(benchmark::State& state, qint64 bytes)
{
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["objects"] =
        benchmark::Counter(double(state.iterations()) * ObjectsPerReply, benchmark::Counter::kIsRate);
}

void BM_EncodeReply(benchmark::State& state)
{
    const auto object = cvd::bench::schemaReply();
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
    cvd::bench::schemaReply()->toStream(stream);
    for (auto _ : state) {
        // Decoding advances the cursor, so without the rewind the second pass would start where
        // the first one stopped.
        stream.moveReadCursor(0);
        auto read = messages::TLMessages::create(stream);
        benchmark::DoNotOptimize(read.data());
    }
    setCounters(state, stream.byteSize());
}

void BM_MemcpyReply(benchmark::State& state)
{
    TLstream stream;
    cvd::bench::schemaReply()->toStream(stream);
    // Allocated and zeroed before the loop, so only the copy itself is timed.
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
