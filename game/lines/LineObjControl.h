#pragma once
/// A crosswise line linking two neighbouring lanes: while drawn it only
/// follows the stroke; once live it sends every rival runner that enters one
/// of its end points sliding across to the other end.
///
/// Template: the root carries this component and is a bar of length 1 along
/// its local +X axis from its origin (the stroke stretches the root's X
/// scale); `point1` sits at the origin, `point2` at local X = 1, each with a
/// trigger collider, a `LineObjTrigger` (id 1 and 2) and its effect.
///
/// Drawn lines are pooled: `TouchOperate` takes one, calls `Restart`, and at
/// the stroke's end `Decide`. A live drawn line lasts `LifeTime` seconds of
/// game time, then unregisters and goes back to the pool; it also unregisters
/// whenever it is deactivated, so the registry never holds a line that is not
/// out on the course. A line placed in a scene registers itself at its first
/// frame with the next serial number and stays live for the whole stage.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class LineObjTrigger;
class TouchOperate;

class LineObjControl : public engine::Component {
  public:
    /// Seconds a drawn line stays live.
    static constexpr float LifeTime = 5.0f;

    static void reflect(engine::TypeBuilder<LineObjControl>& t);

    /// Readies a line just taken from the pool for a new stroke: serial `no`,
    /// a stub (X scale 0.01), both end points active with their effects off,
    /// not live, drawn by hand.
    void Restart(int no);
    /// Ends the stroke: with `isComplete` and a lane within 0.3 units below or
    /// above `point2`, the line goes live (effects, registry, completion
    /// effect); otherwise it goes back to the pool at once.
    void Decide(bool isComplete);
    /// Runner `obj` entered end point `id`: a live line slides it towards the
    /// other end (`CharaControl::ForceSlide` with this line's serial). An
    /// object without CharaControl is logged as "null" and left alone.
    void PassBranchPoint(int id, engine::GameObject& obj);
    /// World position of `point1` (id 1) or `point2` (id 2); zero otherwise.
    engine::Vec3 GetPoint(int id) const;

    // ---- template values ----
    engine::Ref<engine::GameObject> point1;
    engine::Ref<engine::GameObject> point2;
    engine::Ref<LineObjTrigger> pointTrg1;
    engine::Ref<LineObjTrigger> pointTrg2;

    // ---- runtime state ----
    int serialId = 0;
    engine::Ref<TouchOperate> touchOp;
    float timer = 0;    ///< seconds live
    int lineLayer = 0;  ///< layer mask of "Line"
    bool isGenerated = false;
    bool isDynamic = false;

  protected:
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;

  private:
    /// `touchOp`, taken from the stage controller when not yet known (a stroke
    /// can end in the frame its line was taken, before this line's first frame).
    TouchOperate* registry();
    /// Reports the stage's missing registry and this line's missing end points.
    void reportMissing();
    void goLive();
    void scaleTriggers(bool onlyActive);
};

}  // namespace game
