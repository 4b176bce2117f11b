// Throughput of the generator and the bit buffer that demo recording leans on every frame.
#include <random>

#include <benchmark/benchmark.h>

#include "engine/util/Buffer.h"
#include "engine/util/Random.h"

namespace {

// Times one Next() call per iteration; DoNotOptimize keeps each draw alive so the loop body cannot
// be dropped, and one item is counted per draw.
void BM_MersenneTwisterDraws(benchmark::State& state) {
    Vorn::MersenneTwister generator;
    for (auto _ : state) {
        benchmark::DoNotOptimize(generator.Next());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MersenneTwisterDraws);

// The standard library's generator of the same family, for comparison.
void BM_StdMt19937Draws(benchmark::State& state) {
    std::mt19937 generator(4357);
    for (auto _ : state) {
        // The mask keeps the low 31 bits of each draw, so this loop also pays for one AND per
        // draw.
        benchmark::DoNotOptimize(generator() & 0x7FFFFFFFu);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdMt19937Draws);

// A fresh Buffer per round means growth from empty is part of what is timed; it is registered for
// 5-bit and 32-bit fields.
void BM_BufferBitFieldWrites(benchmark::State& state) {
    const int fieldBits = static_cast<int>(state.range(0));
    constexpr int fieldsPerRound = 4096;
    for (auto _ : state) {
        Vorn::Buffer buffer;
        for (int i = 0; i < fieldsPerRound; ++i) {
            buffer.WriteNumBits(i, fieldBits);
        }
        // Reading the data pointer keeps the 4096 writes from being discarded as unused.
        benchmark::DoNotOptimize(buffer.GetDataPtr());
    }
    state.SetItemsProcessed(state.iterations() * fieldsPerRound);
    // Bytes are the packed payload: at 5 bits, 4096 fields come to 4096 * 5 / 8 = 2560 bytes per
    // round.
    state.SetBytesProcessed(state.iterations() * fieldsPerRound * fieldBits / 8);
}
BENCHMARK(BM_BufferBitFieldWrites)->Arg(5)->Arg(32);

// Writes 4096 longs after a 3-bit field and reads them back, so every long sits off a byte
// boundary.
void BM_BufferUnalignedLongRoundTrip(benchmark::State& state) {
    constexpr int longsPerRound = 4096;
    for (auto _ : state) {
        Vorn::Buffer buffer;
        buffer.WriteNumBits(1, 3);
        for (int i = 0; i < longsPerRound; ++i) {
            buffer.WriteLong(i);
        }
        // The same 3 bits are read first so that each ReadLong lines up with the matching
        // WriteLong.
        buffer.ReadNumBits(3, false);
        int sum = 0;
        for (int i = 0; i < longsPerRound; ++i) {
            sum += buffer.ReadLong();
        }
        benchmark::DoNotOptimize(sum);
    }
    // Counts 4 bytes per long once, although each long is both written and read, and leaves out
    // the 3 leading bits.
    state.SetBytesProcessed(state.iterations() * longsPerRound * 4);
}
BENCHMARK(BM_BufferUnalignedLongRoundTrip);

} // namespace
