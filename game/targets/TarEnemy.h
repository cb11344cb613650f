#pragma once
/// The walking enemy: a target with an animated, jointed body that walks along
/// world -Z once play begins, optionally weaving on a sine wave.
///
/// Arrow hits take one life each; at zero it plays its death. A blast takes
/// three lives: a survivor is stunned for 0.5 s, a killed enemy goes limp and is
/// flung. 2.5 s after dying it removes itself from the stage's target registry,
/// and the removal that empties the registry clears the stage. At the end line
/// it turns to the player, attacks, and the stage is lost. A dead enemy is never
/// destroyed: it stays lying in the scene.
///
/// Template contract: this component on the root; an Animator under it with the
/// float "Spd_f" (0 idle, 0.5 walk) and triggers "TrgDeath" and "TrgAttack";
/// kinematic rigid bodies with colliders in the layer "Target", the main body
/// (hips) first in hierarchy order. Disabling the animator frees the bodies.

#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/Ref.h"
#include "game/targets/TargetBase.h"

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

namespace game {

class TarEnemyGenerator;

class TarEnemy : public TargetBase {
  public:
    enum class eStatus { Init = 0, Idle = 1, Walk = 2, Attack = 3, Death = 4, Expl = 5, Freeze = 6, End = 7 };
    static inline const engine::EnumNames eStatusNames{{"Init", 0},   {"Idle", 1},  {"Walk", 2},
                                                       {"Attack", 3}, {"Death", 4}, {"Expl", 5},
                                                       {"Freeze", 6}, {"End", 7}};

    /// Seconds from death to leaving the registry.
    static constexpr float DeathTime = 2.5f;
    /// Seconds a surviving enemy stands stunned after a blast.
    static constexpr float FreezeTime = 0.5f;
    /// Lives one blast takes.
    static constexpr int ExplDamageVal = 3;
    /// The fling of a blast kill: force (engine default force mode) and radius.
    static constexpr float ExplForce = 30000.0f;
    static constexpr float ExplRadius = 2.0f;
    /// Fastest turn while weaving, degrees per second.
    static constexpr float TurnSpeed = 90.0f;

    TarEnemy();
    static void reflect(engine::TypeBuilder<TarEnemy>& t);

    /// Configures a spawned enemy before its first frame from its spawner's
    /// settings (life, speed, weave) and remembers the spawner.
    void SetParam(TarEnemyGenerator& gen);
    /// The end line's call: only while walking, turn to face -Z, attack and lose
    /// the stage (`GameManager::GameOver(1.0)`).
    void Attack();
    /// Arrow kill (only from `Walk` or `Freeze`): plays the death.
    void Death(engine::Vec3 hitPos) override;
    /// Blast damage from an explosion centred at `pos`; acts only while walking.
    void ExplDamage(engine::Vec3 pos);

    eStatus GetStatus() const { return status; }
    float GetTimer() const { return timer; }

    /// Walking speed along -Z, units per second.
    float speedZ = 1;
    /// Sideways weave amplitude, units; 0 walks straight.
    float ampX = 0;
    /// Weave frequency factor: the phase advances by `angRatio` × pi per second.
    float angRatio = 0;

  protected:
    void onStart() override;
    void onUpdate() override;
    void onPhysicsStep() override;

  private:
    void setStatus(eStatus next);
    void initUpdate();
    void walkUpdate(float dt);
    void deathUpdate(float dt);
    void freezeUpdate(float dt);
    void setSpeedParam(float value);
    void fireTrigger(int id);

    float theta = 0;
    float orgX = 0;
    eStatus status = eStatus::Init;
    float timer = 0;
    engine::Ref<TarEnemyGenerator> generator;
    engine::Ref<engine::Animator> anim;
    std::vector<engine::Ref<engine::Rigidbody>> rigidAry;
    bool reqExpl = false;
    engine::Vec3 explPos{0};
    int hsSpeed = 0;
    int hsTrgDeath = 0;
    int hsTrgAttack = 0;
};

}  // namespace game
