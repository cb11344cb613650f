// Cost of one engine frame with many components, idle or doing trivial work.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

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

}  // namespace

BENCHMARK_TEMPLATE(frameWith, Idle)->Arg(1000);
BENCHMARK_TEMPLATE(frameWith, Spinner)->Arg(1000);
BENCHMARK_MAIN();
