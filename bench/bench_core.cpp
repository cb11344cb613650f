// Cost of one engine frame with many components, idle or doing trivial work,
// and of tracing the place, turn, scale and layer of many objects each frame.
#include <benchmark/benchmark.h>

#include "app/Trace.h"
#include "bench/support/RunBenchmarks.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineTypes.h"
#include "engine/physics/BoxCollider.h"

namespace {

struct Idle : engine::Component {};

struct Spinner : engine::Component {
    void onUpdate() override {
        transform().setLocalRotation(engine::angleAxis(1, engine::kUp) * transform().localRotation());
    }
};

template <class C>
void frameWith(benchmark::State& state) {
    engine::Engine engine;
    for (int i = 0; i < state.range(0); ++i) engine.world().createObject("o").addComponent<C>();
    engine.frame(1.0f / 60);
    for (auto _ : state) engine.frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

/// One trace line of `range(0)` objects with their four object values.
void traceObjectValues(benchmark::State& state) {
    engine::Engine engine;
    for (int i = 0; i < state.range(0); ++i) {
        engine::GameObject& o = engine.world().createObject("o");
        o.transform().setLocalPosition({static_cast<float>(i), 0, 0});
        o.addComponent<engine::BoxCollider>();
    }
    engine.frame(1.0f / 60);
    app::Trace trace;
    if (!trace
             .select({"BoxCollider.position", "BoxCollider.eulerAngles", "BoxCollider.localScale",
                      "BoxCollider.layer"})
             .empty() ||
        !trace.open("/dev/null").empty()) {
        state.SkipWithError("cannot trace");
        return;
    }
    long frame = 0;
    for (auto _ : state) benchmark::DoNotOptimize(trace.write(frame++, engine));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(traceObjectValues)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(frameWith, Idle)->Arg(1000);
BENCHMARK_TEMPLATE(frameWith, Spinner)->Arg(1000);
int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, engine::registerEngineTypes);
}
