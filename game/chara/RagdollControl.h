#pragma once
/// A physics ragdoll: free rigid bodies linked by character joints. Armed by
/// `Set`, it takes one push (a force on the limb that was hit, or else an
/// explosion push on the root body), can have its joints broken after 0.2 s
/// (the whole body but the joint of body 1, or the head alone), and destroys
/// its object once its root has been nearly still for 3 s in total, has sunk
/// below `GameManager::SeaHeight`, or it has existed longer than its time limit
/// (7 s crawling, 8 s after a head shot, 13 s otherwise). A player's ragdoll is
/// never removed here.
///
/// The template orders its rigid bodies in the hierarchy root (hips) first,
/// spine second, head third, then the limbs; every body but the root carries
/// the CharacterJoint that links it to its parent. Bones must be dynamic: a
/// joint between two kinematic bodies is never simulated. Before `Set` the
/// component does nothing.
///
/// Call order: `Set`, `AddForceReq`, `BreakReq` raise requests; the next
/// physics step carries them out (push, whole-body break, head break).

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"

namespace game {

class RagdollControl : public engine::Component {
  public:
    static constexpr float MaxTimeNorm = 13.0f;
    static constexpr float MaxTimeHS = 8.0f;
    static constexpr float MaxTimeCrawl = 7.0f;
    static inline const engine::EnumNames ForceModeNames{
        {"Force", 0}, {"Impulse", 1}, {"VelocityChange", 2}, {"Acceleration", 3}};

    static void reflect(engine::TypeBuilder<RagdollControl>& t);

    /// Arms the ragdoll: collects its bodies, starts the clocks, asks for a head
    /// break (`is_head_shot`) and a delayed whole-body break (`is_break`), and
    /// picks the time limit. `expos` is the centre of a push without a hit limb;
    /// `pl_dist2` is kept as `PlayerDistSq`; `drop_rate` has no effect.
    void Set(bool is_player, engine::Vec3 expos, bool is_break, bool is_head_shot, bool is_crawl,
             float pl_dist2, float drop_rate);
    /// A push for the next physics step on `rig` (or, when empty, an explosion
    /// push on the root). While a head break is pending the force is kept for
    /// the head and no separate push is armed.
    void AddForceReq(engine::Vec3 force, engine::ForceMode mode, engine::Rigidbody* rig);
    /// Breaks the whole body apart 0.2 s (game time) from now.
    void BreakReq();
    /// Counts a hit; returns the new count.
    int Hit();
    /// World position of the root body ((0, 0, 0) before `Set`).
    engine::Vec3 GetPos() const;
    /// For development buttons: arms an ordinary ragdoll that is pushed up from
    /// under its root and breaks apart.
    void DebugBreak();

    std::vector<engine::Ref<engine::Rigidbody>> rigidAry;
    float stopTime = 0;
    int hitNum = 0;
    float timer = 0;
    bool isSet = false;  ///< armed by `Set`
    bool isForced = false;
    bool isBreakReq = false;
    bool isHeadBreakReq = false;
    bool isPlayer = false;
    engine::Vec3 forceVec{0};
    engine::ForceMode forceMode = engine::ForceMode::Force;
    engine::Ref<engine::Rigidbody> hitRigid;
    float maxTime = MaxTimeNorm;
    float PlayerDistSq = 0;
    engine::Vec3 explPos{0};

  protected:
    void onUpdate() override;
    void onPhysicsStep() override;

  private:
    engine::Routine breakLater();
    void applyPush();
    void breakBody();
    void breakHead();
    engine::Rigidbody* root() const;
};

}  // namespace game
