// Reading and analysing whole modules: the reader, the tokenizer and the
// statement analysis, as the display and the printer drive them.
#include "engine/basiclan.h"
#include "engine/text_mode.h"
#include "module_generator.h"
#include "platform/services.h"
#include "support/status.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

using namespace lumbra;

void initEngine()
{
    if (!engine::BabIsInitialized())
        engine::BabInit(LUMBRA_DATA_DIR "/BASICLAN.KEY");
    support::Status = support::Reason = 0;
}

// Reads the module once and fails the benchmark when it does not fit the store.
bool readsCompletely(const std::string& module, benchmark::State& state)
{
    engine::SourceStore store;
    engine::BabInitFile(store, "3");
    engine::SourceFile file = engine::SourceFile::fromBytes(module);
    if (!engine::BabParseFile(file, store)) {
        state.SkipWithError("the generated module does not fit the store");
        return false;
    }
    state.counters["tokens"] = store.TokenCount;
    state.counters["records"] = store.RecordCount;
    return true;
}

// The largest module the store holds: 32766 tokens.
void BM_ReadAndAnalyseLargestModule(benchmark::State& state)
{
    initEngine();
    const std::string module = bench::generateModule(1000000, engine::MaxTokens - 60);
    if (!readsCompletely(module, state))
        return;
    for (auto _ : state) {
        engine::SourceStore store;
        engine::BabInitFile(store, "3");
        engine::SourceFile file = engine::SourceFile::fromBytes(module);
        benchmark::DoNotOptimize(engine::BabParseFile(file, store));
        benchmark::DoNotOptimize(store.Records.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(module.size()));
    state.counters["bytes"] = static_cast<double>(module.size());
}
BENCHMARK(BM_ReadAndAnalyseLargestModule)->Unit(benchmark::kMillisecond);

// What lmbr --text does for one file, from the file name to the written text.
void BM_TextModeLargestModule(benchmark::State& state)
{
    initEngine();
    const std::string module = bench::generateModule(1000000, engine::MaxTokens - 60);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("lumbra_bench_" + std::to_string(::getpid()) + ".bas");
    std::ofstream(path, std::ios::binary) << module;
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        if (!engine::WriteReindented(path.string(), "", out, err)) {
            state.SkipWithError("reading failed");
            break;
        }
        benchmark::DoNotOptimize(out.str().size());
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(module.size()));
}
BENCHMARK(BM_TextModeLargestModule)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
