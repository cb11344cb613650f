#pragma once
/// The engine: owns the world, time, input, chance, log, assets and services,
/// and runs one frame at a time.
///
/// The frame (`frame(realSeconds)`), on the main thread; this is the one place
/// the order is written down (docs and other headers point here):
///   1. input events queued since the last frame are applied; scaled time =
///      min(real, 1/3 s) x time scale
///   2. onStart of every component that became active since the last frame,
///      lowest executionOrder() first (so a stage controller sets its stage up
///      before anything in it)
///   3. services' frameStart (UI pointer handling)
///   4. the physics steps due (an accumulator of scaled time, 0.02 s a step):
///      components' onPhysicsStep, then services' physicsStep (the step itself
///      and its contact and trigger reports)
///   5. onUpdate of every component, then routines whose wait is over
///   6. services' afterUpdate (animation, tweens)
///   7. onLateUpdate of every component (the stage camera, effect clean-up)
///   8. services' afterLateUpdate (rendering, audio)
///   9. objects destroyed during the frame are removed (onDisable, onDestroy);
///      a requested scene load replaces the scene (objects marked to survive stay)
///
/// Components created during a frame get onCreate/onEnable at once and onStart
/// at the next frame. A time scale of 0 freezes scaled time and physics;
/// real-time waits (`waitRealSeconds`) go on.
///
/// One engine is current at a time (`Engine::current()`): the most recently
/// constructed one that still lives.

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Service.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

struct EngineConfig {
    bool headless = true;  // no window, no audio device
    std::string assetsDir = QUIVER_ASSETS_DIR;
    std::string dataDir;  // save files; empty = the platform default
    std::uint64_t seed = 1;
    int screenWidth = 720;  // device screen in pixels
    int screenHeight = 1280;
};

class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool hasCurrent();

    const EngineConfig& config() const { return config_; }
    World& world() { return *world_; }
    Time& time() { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    Assets& assets() { return assets_; }

    /// The service of type S, created on first use as S(Engine&).
    template <class S>
    S& service() {
        auto it = services_.find(typeid(S));
        if (it != services_.end()) return static_cast<S&>(*it->second);
        auto owned = std::make_unique<S>(*this);
        S& ref = *owned;
        addService(typeid(S), std::move(owned));
        return ref;
    }
    /// The service of type S if it exists, else nullptr.
    template <class S>
    S* findService() const {
        auto it = services_.find(typeid(S));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
    }
    /// Installs a service built elsewhere (the renderer needs the window).
    template <class S>
    S& installService(std::unique_ptr<S> s) {
        S& ref = *s;
        addService(typeid(S), std::move(s));
        return ref;
    }
    const std::vector<Service*>& services() const { return ordered_; }

    /// Runs one frame; `realSeconds` is the real time since the previous one.
    void frame(float realSeconds);

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

  private:
    void addService(std::type_index type, std::unique_ptr<Service> s);

    EngineConfig config_;
    Log log_;
    Time time_;
    Input input_;
    Random random_;
    Assets assets_;
    std::unique_ptr<World> world_;
    std::unordered_map<std::type_index, std::unique_ptr<Service>> services_;
    std::vector<Service*> ordered_;
    Engine* previous_ = nullptr;
    bool quit_ = false;
};

}  // namespace engine
