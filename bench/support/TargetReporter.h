#pragma once
// The console table of a bench whose own figures follow it, each beside its
// target.
#include <benchmark/benchmark.h>

namespace benchsupport {

/// Prints the usual table, then calls `printTargets` once, after the last
/// benchmark ran (the figures it prints are the ones the benchmarks left).
class TargetReporter : public benchmark::ConsoleReporter {
  public:
    explicit TargetReporter(void (*printTargets)()) : printTargets_(printTargets) {}
    void Finalize() override {
        ConsoleReporter::Finalize();
        printTargets_();
    }

  private:
    void (*printTargets_)();
};

}  // namespace benchsupport
