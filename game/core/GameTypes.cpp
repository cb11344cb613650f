/*
 * Fills the shared type registry from one function that names the game's component types one by
 * one. The engine's types go in first through their own call, then each line below hands one game
 * type to the same registry. Only component types that objects carry belong here: a base such as
 * ComponentWithInit, a service such as ContentReport and a plain helper such as WaterRing have no
 * line.
 */
#include "game/core/GameTypes.h"

#include "engine/core/EngineTypes.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void registerGameTypes() {
    // No flag guards this function, so a repeated call does nothing only as long as this call and
    // the listing macro both tolerate types that are already registered.
    engine::registerEngineTypes();
    engine::TypeRegistry& registry = engine::TypeRegistry::instance();
    // Every game component, in name order: each is defined by
    // QUIVER_REGISTER_COMPONENT in its own .cpp.
    QUIVER_LIST_COMPONENT(registry, ArrowControl);
    // No component header is included here, so the macro has to work from the bare class name.
    // Renaming a component means renaming its line too, while a change to its fields leaves this
    // list alone.
    QUIVER_LIST_COMPONENT(registry, AudioSrcController);
    QUIVER_LIST_COMPONENT(registry, BallControl);
    QUIVER_LIST_COMPONENT(registry, BallGenerator);
    QUIVER_LIST_COMPONENT(registry, BallManager);
    QUIVER_LIST_COMPONENT(registry, BgmController);
    QUIVER_LIST_COMPONENT(registry, BootControl);
    QUIVER_LIST_COMPONENT(registry, BowControl);
    QUIVER_LIST_COMPONENT(registry, CameraControl);
    // A type is listed the same way with or without a reflect function: CameraFit has one for
    // baseFov, RunnerGoal has none.
    QUIVER_LIST_COMPONENT(registry, CameraFit);
    QUIVER_LIST_COMPONENT(registry, CharaControl);
    QUIVER_LIST_COMPONENT(registry, CharaManager);
    QUIVER_LIST_COMPONENT(registry, CoinControl);
    QUIVER_LIST_COMPONENT(registry, CoinEffControl);
    QUIVER_LIST_COMPONENT(registry, CoinGenerator);
    QUIVER_LIST_COMPONENT(registry, CommonGenTrigger);
    // Name order is by character code, capitals before small letters: CommonGenTrigger precedes
    // CommonGenerator because 'T' sorts before 'e'.
    QUIVER_LIST_COMPONENT(registry, CommonGenerator);
    QUIVER_LIST_COMPONENT(registry, CrownControl);
    QUIVER_LIST_COMPONENT(registry, DebugControl);
    QUIVER_LIST_COMPONENT(registry, EffectManager);
    QUIVER_LIST_COMPONENT(registry, EndLineControl);
    QUIVER_LIST_COMPONENT(registry, Fade);
    QUIVER_LIST_COMPONENT(registry, GameManager);
    QUIVER_LIST_COMPONENT(registry, GameOverControl);
    QUIVER_LIST_COMPONENT(registry, GameStartControl);
    QUIVER_LIST_COMPONENT(registry, GmkActivateTrigger);
    QUIVER_LIST_COMPONENT(registry, GmkBarrel);
    QUIVER_LIST_COMPONENT(registry, GmkDoor);
    QUIVER_LIST_COMPONENT(registry, GmkExplosion);
    QUIVER_LIST_COMPONENT(registry, GmkFountain);
    QUIVER_LIST_COMPONENT(registry, GmkGate);
    QUIVER_LIST_COMPONENT(registry, GmkJump);
    QUIVER_LIST_COMPONENT(registry, GmkMoveBase);
    QUIVER_LIST_COMPONENT(registry, GmkMoveWall);
    QUIVER_LIST_COMPONENT(registry, GmkMultiply);
    QUIVER_LIST_COMPONENT(registry, GmkPendSphere);
    QUIVER_LIST_COMPONENT(registry, GmkPendulum);
    QUIVER_LIST_COMPONENT(registry, GmkPile);
    QUIVER_LIST_COMPONENT(registry, GmkRollingRock);
    QUIVER_LIST_COMPONENT(registry, GmkShutter);
    QUIVER_LIST_COMPONENT(registry, GmkSpikeCylinder);
    QUIVER_LIST_COMPONENT(registry, GmkSwing);
    QUIVER_LIST_COMPONENT(registry, GoalBlock);
    QUIVER_LIST_COMPONENT(registry, GoalHole);
    QUIVER_LIST_COMPONENT(registry, HitFlash);
    QUIVER_LIST_COMPONENT(registry, InputImgControl);
    QUIVER_LIST_COMPONENT(registry, ItemControl);
    QUIVER_LIST_COMPONENT(registry, ItemTextControl);
    QUIVER_LIST_COMPONENT(registry, JumpLineControl);
    QUIVER_LIST_COMPONENT(registry, LaneTex);
    QUIVER_LIST_COMPONENT(registry, LineObjControl);
    QUIVER_LIST_COMPONENT(registry, LineObjTrigger);
    QUIVER_LIST_COMPONENT(registry, MarkerControl);
    QUIVER_LIST_COMPONENT(registry, MatChanger);
    QUIVER_LIST_COMPONENT(registry, MedalGenerator);
    QUIVER_LIST_COMPONENT(registry, MyWater);
    QUIVER_LIST_COMPONENT(registry, NpcControl);
    QUIVER_LIST_COMPONENT(registry, NpcGenerator);
    // Needs its line even though a scene need not contain a pool, since the first use creates one.
    QUIVER_LIST_COMPONENT(registry, ObjectPool);
    QUIVER_LIST_COMPONENT(registry, OpeDescription);
    QUIVER_LIST_COMPONENT(registry, OptionControl);
    QUIVER_LIST_COMPONENT(registry, PanelIntro);
    QUIVER_LIST_COMPONENT(registry, ParticleBase);
    QUIVER_LIST_COMPONENT(registry, PauseControl);
    QUIVER_LIST_COMPONENT(registry, PlayerControl);
    // ObjectPool adds this to the objects it makes. It is a component because it relies on
    // onDisable to learn that its object went inactive.
    QUIVER_LIST_COMPONENT(registry, PoolEntry);
    QUIVER_LIST_COMPONENT(registry, RagdollControl);
    QUIVER_LIST_COMPONENT(registry, ResultControl);
    QUIVER_LIST_COMPONENT(registry, RivalControl);
    QUIVER_LIST_COMPONENT(registry, RunnerCamera);
    QUIVER_LIST_COMPONENT(registry, RunnerCourse);
    QUIVER_LIST_COMPONENT(registry, RunnerGoal);
    QUIVER_LIST_COMPONENT(registry, RunnerSelectControl);
    // Its reflect names one RunnerStars property per course, so a larger RunnerCourseNum also
    // needs a new property and save key there.
    QUIVER_LIST_COMPONENT(registry, SaveManager);
    QUIVER_LIST_COMPONENT(registry, SoundManager);
    QUIVER_LIST_COMPONENT(registry, StageBtnControl);
    QUIVER_LIST_COMPONENT(registry, StageSelectControl);
    QUIVER_LIST_COMPONENT(registry, StickVisibleControl);
    QUIVER_LIST_COMPONENT(registry, TarEnemy);
    QUIVER_LIST_COMPONENT(registry, TarEnemyGenerator);
    QUIVER_LIST_COMPONENT(registry, TarMoveSphere);
    QUIVER_LIST_COMPONENT(registry, TarMoveWall);
    // Follows TarMoveWall by the same rule, as 'M' sorts before 'g'.
    QUIVER_LIST_COMPONENT(registry, TargetBase);
    QUIVER_LIST_COMPONENT(registry, TargetManager);
    QUIVER_LIST_COMPONENT(registry, TitleControl);
    QUIVER_LIST_COMPONENT(registry, TouchOperate);
    QUIVER_LIST_COMPONENT(registry, TutWinControl);
    QUIVER_LIST_COMPONENT(registry, TutorialControl);
}

}  // namespace game
