#pragma once
/// One-shot particle effects by identifier at a world position.
///
/// A request takes an object of the identifier's template from the scene's
/// object pool, places it and starts it (`ParticleBase::Play`); the object
/// gives itself back once all its particle systems have stopped. Only
/// `ConfettiC`, `ConfettiR`, `Explosion`, `SmokeS` and `SmokeS_Red` (the red
/// puff of a knocked-out runner) have templates: a request for any other
/// identifier returns at once and does nothing, and `GetPrefab` answers empty
/// for it, as it does for an identifier whose field the scene leaves empty.
///
/// One instance per scene that shows effects, destroyed with it (pending
/// delayed requests die with it). Reach it with `EffectManager::Instance()`,
/// nullptr when the scene has none: test it before calling.

#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "game/core/SingletonComponent.h"

namespace game {

class EffectManager : public SingletonComponent<EffectManager> {
  public:
    enum class ID {
        ConfettiC = 0,
        ConfettiR = 1,
        Explosion = 2,
        SmokeS = 3,
        Landing = 4,
        LandingS = 5,
        Splash = 6,
        SplashS = 7,
        Confetti = 8,
        SmokeS_Red = 9,
        WaterRing = 10,
        JumpAir = 11,
        LineComp = 12,
        Max = 13,
    };

    static void reflect(engine::TypeBuilder<EffectManager>& t);

    /// Plays the effect at `pos` with rotation `rot` and local scale `scl` on
    /// every axis. Returns the effect object, or nullptr when the identifier has
    /// no template (nothing happens then).
    engine::GameObject* Request(ID fxId, engine::Vec3 pos, engine::Quat rot, float scl);
    engine::GameObject* Request(ID fxId, engine::Vec3 pos, engine::Quat rot);
    engine::GameObject* Request(ID fxId, engine::Vec3 pos);
    /// `Request(fxId, pos, rot)` after `time` seconds of scaled game time.
    void DelayRequest(ID fxId, engine::Vec3 pos, engine::Quat rot, float time);
    /// `Request(fxId, pos, rot)` after `time` seconds of real time.
    void DelayRequestRealtime(ID fxId, engine::Vec3 pos, engine::Quat rot, float time);
    /// The identifier's template, or empty (nullptr) when it has none.
    engine::TemplateRef GetPrefab(ID fxId);

    // ---- scene data ----
    engine::TemplateRef FxConfettiC_, FxConfettiR_, FxExplosion_, FxSmokeS_, FxSmokeS_Red_;

    // ---- state ----
    std::unordered_map<int, engine::TemplateRef>
        FxList;  ///< identifier -> template, built at the first frame

  protected:
    void onStart() override;

  private:
    void buildFxList();
    /// An object of the identifier's template placed at `pos`, or nullptr when it has none.
    engine::GameObject* take(ID fxId, engine::Vec3 pos, engine::Quat rot);
    /// Starts the effect's particle systems; passes `fx` through.
    static engine::GameObject* play(engine::GameObject* fx);
    engine::Routine delayedRequest(ID fxId, engine::Vec3 pos, engine::Quat rot, float time, bool realtime);
};

}  // namespace game
