/*
 * Measures how fast mixed values go through a TLstream and back, next to a plain memory copy of
 * the same bytes. Both benchmarks share one set of values, built on first use and only read
 * afterwards. Writing and reading must keep to the same order of types.
 */
#include "tl/core/tlvalues.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <cstring>
#include <vector>

using namespace tl::core;

namespace {

constexpr int ValueCount = 1000000;

// One million mixed values: ints, longs, strings of 16 to 300 bytes and short int vectors.
struct Values
{
    std::vector<TLint> ints;
    std::vector<TLlong> longs;
    std::vector<TLstring> strings;
    std::vector<TLTypeBoxed<TLvector<TLint>>> vectors;

    Values()
    {
        // The fixed seed gives the same values in each run, so timings can be compared.
        QRandomGenerator random(42);
        // Each pass adds one value of each of the four kinds: 250000 passes make the 1000000 items
        // reported.
        for (int i = 0; i < ValueCount / 4; ++i) {
            ints.emplace_back(qint32(random.generate()));
            longs.emplace_back(qint64(random.generate64()));
            // bounded(285) yields 0 to 284, hence lengths of 16 to 300 bytes.
            strings.push_back(TLstring::fromBytes(QByteArray(16 + random.bounded(285), 's')));
            TLTypeBoxed<TLvector<TLint>> vector;
            // The upper bound is exclusive: 1 to 8 elements.
            for (int j = 0, n = random.bounded(1, 9); j < n; ++j) {
                vector.append(TLint(j));
            }
            vectors.push_back(vector);
        }
    }

    void write(TLstream& stream) const
    {
        for (std::size_t i = 0; i < ints.size(); ++i) {
            ints[i].toStream(stream);
            longs[i].toStream(stream);
            strings[i].toStream(stream);
            vectors[i].toStream(stream);
        }
    }

    // Mirrors write() in type order and count; a change in one needs the same in the other.
    static void read(TLstream& stream)
    {
        TLint i;
        TLlong l;
        TLstring s;
        TLTypeBoxed<TLvector<TLint>> v;
        for (int n = 0; n < ValueCount / 4; ++n) {
            i.fromStream(stream);
            l.fromStream(stream);
            s.fromStream(stream);
            v.fromStream(stream);
            benchmark::DoNotOptimize(s);
        }
    }
};

const Values& values()
{
    static const Values v;
    return v;
}

void BM_WriteAndRead(benchmark::State& state)
{
    // Fetched before the loop, so building the values is not timed.
    const Values& v = values();
    qint64 bytes = 0;
    for (auto _ : state) {
        TLstream stream;
        v.write(stream);
        Values::read(stream);
        bytes += stream.byteSize();
        benchmark::DoNotOptimize(stream.constData());
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations() * ValueCount);
}

// The same bytes copied twice (out and back), for the ratio.
void BM_MemcpyBaseline(benchmark::State& state)
{
    TLstream stream;
    values().write(stream);
    const auto size = std::size_t(stream.byteSize());
    std::vector<char> out(size);
    std::vector<char> back(size);
    for (auto _ : state) {
        std::memcpy(out.data(), stream.constData(), size);
        std::memcpy(back.data(), out.data(), size);
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
    }
    // Counts the size once for two copies, as BM_WriteAndRead does for a write and a read.
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(size));
}

} // namespace

BENCHMARK(BM_WriteAndRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyBaseline)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
