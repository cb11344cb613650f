#pragma once
// What every bench program's main does.
#include <benchmark/benchmark.h>

namespace benchsupport {

/// Registers the types the bench's scenes use (`registerTypes`, e.g.
/// `game::registerGameTypes`), reads the benchmark flags, runs the benchmarks
/// they select and returns main's exit status: 1 for a flag it does not know.
/// The results go to `reporter` (not owned; it must live through the call),
/// or to the table the flags ask for when it is null.
inline int runBenchmarks(int argc, char** argv, void (*registerTypes)(),
                         benchmark::BenchmarkReporter* reporter = nullptr) {
    registerTypes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchsupport
