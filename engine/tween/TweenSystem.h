#pragma once
/// The tween service: makes, runs and ends tweens.
///
/// Tweens live in pooled slots owned by the service and are named by
/// TweenHandle; steady play allocates nothing (callbacks and paths allocate
/// when a tween is made, and a slot's storage is reused afterwards). Every
/// frame, in the after-update step, each running tween advances by scaled game
/// time (or real time, see `setRealTime`) and writes its value. A tween made
/// during a frame first advances in that frame's after-update step.
///
/// Tweens on an object (moves, path, punch, shake) are bound to it: they stop
/// when it is destroyed or goes inactive (they never activate an object). Start
/// values are read when the tween starts (after its delay). Tweens not bound to
/// any object are killed when a scene unloads, since their callbacks may point
/// into it; bind a tween to a persistent object to keep it across scene loads.
///
/// Callbacks (onComplete, sequence callbacks, float setters) may make and kill
/// tweens; tweens made inside a callback start advancing in the next frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Service.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

class Engine;
class GameObject;
struct TweenData;

class TweenSystem : public Service {
  public:
    explicit TweenSystem(Engine& engine);
    ~TweenSystem() override;

    int order() const override { return 10; }
    void afterUpdate() override;
    void sceneUnloading() override;

    // ---- one axis of a position, to an absolute end value ----
    Tween moveX(GameObject& object, float to, float duration);
    Tween moveY(GameObject& object, float to, float duration);
    Tween moveZ(GameObject& object, float to, float duration);
    Tween localMoveX(GameObject& object, float to, float duration);
    Tween localMoveY(GameObject& object, float to, float duration);
    Tween localMoveZ(GameObject& object, float to, float duration);

    /// Moves the local position along a Catmull-Rom curve at constant speed,
    /// from the current local position through `points` (local positions; a
    /// first point equal to the start is not repeated), and back to the start
    /// when `closed`. `samplesPerSegment` sets how finely the curve's length is
    /// measured. One lap takes `duration` seconds.
    Tween localPath(GameObject& object, std::span<const Vec3> points, float duration, bool closed = false,
                    int samplesPerSegment = 10);
    /// The same in world positions.
    Tween path(GameObject& object, std::span<const Vec3> points, float duration, bool closed = false,
               int samplesPerSegment = 10);

    /// Swings the local scale towards scale + `punch` and back, `vibrato`
    /// swings per second, each smaller than the one before; `elasticity` in
    /// [0, 1] is how far each swing goes past the original scale (0: not at all).
    /// Ends exactly at the original scale.
    Tween punchScale(GameObject& object, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
    /// Shakes the local position: `vibrato` random jolts per second of up to
    /// `strength` per axis, each turned from the reverse of the last by up to
    /// `randomness` degrees; `snapping` rounds positions to whole units;
    /// `fadeOut` makes the jolts shrink to nothing. Ends exactly at the
    /// original position. Directions come from the engine's Random when the
    /// tween is made, so the same seed gives the same shake.
    Tween shakePosition(GameObject& object, float duration, Vec3 strength, int vibrato = 10,
                        float randomness = 90, bool snapping = false, bool fadeOut = true);
    Tween shakePosition(GameObject& object, float duration, float strength, int vibrato = 10,
                        float randomness = 90, bool snapping = false, bool fadeOut = true) {
        return shakePosition(object, duration, Vec3(strength), vibrato, randomness, snapping, fadeOut);
    }

    /// Tweens a value from `getter()` (read at the start) to `to` through
    /// `setter`, e.g. a canvas group's opacity. Bind it with setLink when the
    /// callbacks point into an object.
    Tween to(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
    /// Tweens a float in place; `value` must outlive the tween (bind it with setLink).
    Tween to(float& value, float to, float duration);

    /// An empty sequence; fill it in the frame it is made.
    Sequence sequence();

    /// True while the tween runs or waits (in its delay or inside a sequence).
    bool isActive(TweenHandle handle) const;
    /// Stops the tween; with `complete` it first jumps to its end and calls onComplete.
    void kill(TweenHandle handle, bool complete = false);
    /// Kills every tween bound to `object`; returns how many.
    int killTweensOf(const GameObject& object, bool complete = false);
    /// Running top-level tweens and sequences.
    int activeCount() const;

    /// How a sequence places an entry on its timeline (used by Sequence).
    enum class Placement { Append, Join, At };

  private:
    template <class>
    friend class TweenOptions;
    friend class Sequence;
    enum class LinkState { Running, Waiting, Broken };

    /// The live slot of a handle, or nullptr when it is stale or ended.
    TweenData* find(TweenHandle handle);
    const TweenData* find(TweenHandle handle) const;
    /// Adds a placed tween (`child`), a pause (`length`) or a callback to a sequence.
    void place(TweenHandle sequence, Placement how, float at, TweenHandle child, float length,
               std::function<void()> callback);

    /// A new running slot of `duration` seconds, bound to `target` when given.
    TweenHandle create(GameObject* target, float duration);
    Tween moveAxis(GameObject& object, int axis, bool local, float to, float duration);
    Tween makePath(GameObject& object, std::span<const Vec3> points, float duration, bool closed, int samples,
                   bool local);
    LinkState linkState(TweenData& t) const;
    void advance(std::uint32_t index, double scaled, double real);
    void play(std::uint32_t index, double time);
    void start(std::uint32_t index);
    void render(std::uint32_t index, double time, int laps);
    void apply(std::uint32_t index, float fraction);
    void crossLaps(std::uint32_t index, double from, double to, int laps);
    void renderSequence(std::uint32_t index, double time);
    void renderEntry(std::uint32_t index, size_t entry, double time, double last, bool forward);
    void childGoTo(std::uint32_t index, double sinceStart);
    void layout(std::uint32_t index);
    float spanOf(std::uint32_t index);
    void finishLaps(std::uint32_t index);
    void release(std::uint32_t index);
    void cleanUp();

    Engine& engine_;
    std::vector<std::unique_ptr<TweenData>> slots_;  // stable addresses while callbacks make tweens
    std::vector<std::uint32_t> free_;
    std::vector<TweenHandle> running_;  // top-level tweens in creation order
};

}  // namespace engine
