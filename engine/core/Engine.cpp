#include "engine/core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      random_(config_.seed),
      assets_(*this, config_.assetsDir),
      previous_(g_current) {
    g_current = this;
    input_.setScreenSize(
        Vec2(static_cast<float>(config_.screenWidth), static_cast<float>(config_.screenHeight)));
    world_ = std::make_unique<World>(*this);
    // A broken table is reported by every scene and template load (Layers::loadError), not here.
    (void)world_->layers().load(config_.assetsDir + "/layers.json");
}

Engine::~Engine() {
    // Components may call services while they are destroyed, so the world goes first.
    world_.reset();
    ordered_.clear();
    services_.clear();
    g_current = previous_;
}

Engine& Engine::current() {
    if (!g_current) {
        std::fputs("fatal: no engine is running\n", stderr);
        std::abort();
    }
    return *g_current;
}

bool Engine::hasCurrent() { return g_current != nullptr; }

void Engine::addService(std::type_index type, std::unique_ptr<Service> s) {
    Service* raw = s.get();
    services_[type] = std::move(s);
    ordered_.push_back(raw);
    std::stable_sort(ordered_.begin(), ordered_.end(),
                     [](const Service* a, const Service* b) { return a->order() < b->order(); });
}

void Engine::frame(float realSeconds) {
    input_.beginFrame();
    time_.beginFrame(realSeconds);
    World& w = *world_;
    w.runStarts();
    // Services may be added while a hook runs (created on first use), so index loops.
    for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->frameStart();

    const int steps = time_.takePhysicsSteps();
    for (int s = 0; s < steps; ++s) {
        time_.setInPhysicsStep(true);
        w.runPhysicsStep();
        for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->physicsStep();
        time_.setInPhysicsStep(false);
    }

    w.runUpdate();
    w.runRoutines(time_.deltaTime(), time_.unscaledDeltaTime());
    for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->afterUpdate();
    w.runLateUpdate();
    for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->afterLateUpdate();
    w.endFrame();
    time_.endFrame();
}

}  // namespace engine
