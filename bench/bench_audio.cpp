// Costs of the audio module: synthesizing the built-in bank (paid once, on first
// use of each clip) and the per-frame clock of many playing sources.

#include <benchmark/benchmark.h>

#include "bench/support/RunBenchmarks.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/MusicTracks.h"
#include "engine/audio/SoundEffects.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineTypes.h"

namespace {

void BM_SynthesizeMusicTrack(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(engine::MusicTracks::make("bgm_stage1"));
}
BENCHMARK(BM_SynthesizeMusicTrack)->Unit(benchmark::kMillisecond);

void BM_SynthesizeAllEffects(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& name : engine::ClipLibrary::builtinEffectNames()) {
            benchmark::DoNotOptimize(engine::SoundEffects::make(name));
        }
    }
}
BENCHMARK(BM_SynthesizeAllEffects)->Unit(benchmark::kMillisecond);

/// One frame with `range(0)` looping sources playing (headless output).
void BM_FrameWithPlayingSources(benchmark::State& state) {
    engine::Engine e;
    const engine::AudioClipRef clip = e.service<engine::AudioSystem>().clip("SeGetCoin");
    for (int i = 0; i < state.range(0); ++i) {
        auto& s = e.world().createObject("speaker").addComponent<engine::AudioSource>();
        s.clip = clip;
        s.loop = true;
        s.play();
    }
    for (auto _ : state) e.frame(1.0f / 60);
}
BENCHMARK(BM_FrameWithPlayingSources)->Arg(0)->Arg(64)->Arg(256);

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv, engine::registerEngineTypes);
}
