#pragma once
/// Plays an AnimatorController on the bones under its object.
///
/// Each frame, in the animation service's after-update step and on scaled game
/// time: the states' times advance (times the animator's `speed` and the
/// state's speed), a running cross-fade progresses, the first transition whose
/// conditions hold starts (any-state transitions first, then the current
/// state's; while a cross-fade runs only any-state ones), the blended pose is
/// written to the bones' local transforms, and the animation events passed are
/// called on this object (`invokeByName`) after the pose is written.
///
/// Triggers stay set until a transition consumes them, so one trigger starts at
/// most one transition. Cross-fades blend from the live source state (which
/// keeps playing) to the target over fixed seconds; interrupting a cross-fade
/// blends from the pose shown at that moment. During a cross-fade the current
/// state is the source, the next state the target.
///
/// Bones are found by name under the object the first time they are needed
/// (or on `rebind`); their local pose at that moment is the rest pose, used for
/// channels a state's clip does not animate.
///
/// Disabling the animator (setEnabled(false)) freezes the pose and turns every
/// kinematic rigid body on its object and below into a free body, so the body
/// goes limp; enabling it again makes those bodies kinematic again.
/// Deactivating or destroying the object does neither.
///
/// Unknown parameter or state ids are logged once per animator and ignored.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/anim/BonePose.h"
#include "engine/anim/NameHash.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Rigidbody;

class Animator : public Component {
  public:
    static void reflect(TypeBuilder<Animator>& t);

    /// The id of a parameter or state name; stable across runs.
    static constexpr int stringToHash(std::string_view name) { return nameHash(name); }

    const AnimatorControllerRef& controller() const { return controller_; }
    /// Replaces the controller: parameters take their defaults, the default
    /// state starts at time 0 and the bones are found again.
    void setController(AnimatorControllerRef controller);

    /// Playback speed of every state and cross-fade; 1 = as authored, 0 = frozen.
    float speed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }

    void setFloat(int id, float value);
    void setFloat(std::string_view name, float value) { setFloat(stringToHash(name), value); }
    float getFloat(int id) const;
    float getFloat(std::string_view name) const { return getFloat(stringToHash(name)); }
    void setInteger(int id, int value);
    int getInteger(int id) const;
    void setBool(int id, bool value);
    bool getBool(int id) const;
    void setTrigger(int id);
    void setTrigger(std::string_view name) { setTrigger(stringToHash(name)); }
    void resetTrigger(int id);
    void resetTrigger(std::string_view name) { resetTrigger(stringToHash(name)); }

    /// Switches to the state at once (no blend), at `normalizedTime`.
    void play(int stateId, float normalizedTime = 0);
    void play(std::string_view state) { play(stringToHash(state)); }
    /// Blends into the state over `seconds`; the target starts at time 0. Asking
    /// again for the state already being faded into changes nothing.
    void crossFadeInFixedTime(int stateId, float seconds);
    void crossFadeInFixedTime(std::string_view state, float seconds) {
        crossFadeInFixedTime(stringToHash(state), seconds);
    }

    /// Layer 0 is the only layer; other layers read as an empty info.
    AnimatorStateInfo getCurrentAnimatorStateInfo(int layer) const;
    /// The cross-fade's target, or an empty info when no cross-fade runs.
    AnimatorStateInfo getNextAnimatorStateInfo(int layer) const;
    bool isInTransition(int layer) const;
    /// Name of the current state ("" without a controller); the trace shows it as "state".
    const std::string& currentStateName() const;
    bool hasState(int layer, int stateId) const;

    /// Finds the bones again and takes their current local pose as the rest pose.
    void rebind();

    /// Advances by `seconds` of game time and writes the pose (the animation service calls it).
    void evaluate(float seconds);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    struct Playing {
        int state = -1;
        float time = 0;  // seconds in the state, already scaled by the state's speed
    };

    bool prepare();
    void resetToDefaults();
    float value(int index) const;
    void setValue(int id, AnimatorController::ParamType type, float v);
    int parameterIndex(int id, AnimatorController::ParamType type) const;
    int stateIndex(int id) const;
    void ensureBound();
    void advance(float seconds);
    void advanceState(Playing& p, float seconds, bool withEvents);
    void checkTransitions();
    bool conditionsHold(const AnimatorController::Transition& t, const Playing& source) const;
    void takeTransition(const AnimatorController::Transition& t);
    void startFade(int state, float seconds);
    void samplePose(const Playing& p, std::vector<BonePose>& out) const;
    void writePose();
    void fireEvents();
    AnimatorStateInfo infoOf(const Playing& p) const;
    void warnOnce(int id, std::string_view what) const;
    void setBodiesFree(bool free);

    AnimatorControllerRef controller_;
    const AnimatorController* prepared_ = nullptr;  // the controller values_ and states belong to
    float speed_ = 1;
    std::vector<float> values_;  // per parameter; bools and triggers as 0 or 1

    Playing current_;
    Playing next_;  // the cross-fade target while fading
    bool fading_ = false;
    bool fadeFromSnapshot_ = false;  // an interrupted fade blends from `snapshot_`
    float fadeTime_ = 0;
    float fadeDuration_ = 0;

    bool bound_ = false;
    std::vector<Ref<Transform>> bones_;
    std::vector<BonePose> restPose_;
    std::vector<BonePose> pose_;      // last written pose
    std::vector<BonePose> scratch_;   // the target state's pose during a fade
    std::vector<BonePose> snapshot_;  // pose at the moment a fade was interrupted
    std::vector<const AnimationClip::Event*> pendingEvents_;

    std::vector<Ref<Rigidbody>> freedBodies_;
    mutable std::vector<int> warned_;
};

}  // namespace engine
