#pragma once
/// An animator's state machine as data: parameters, states with clips,
/// transitions with conditions and cross-fade durations, any-state transitions.
/// Loaded from `assets/anim/<name>.json` and
/// shared, immutable, by every animator that uses it.
///
/// Format, in short ("description" is free text about the rig it expects):
///     {"description": "...",
///      "parameters": [{"name": "Spd_f", "type": "float", "default": 0},
///                     {"name": "TrgDeath", "type": "trigger"}],
///      "defaultState": "Idle",
///      "clips": {"Walk": {"length": 1, "loop": true, "smooth": true,
///                         "bones": {"LegL": {"rotation": [[0, 30, 0, 0], [0.5, -30, 0, 0]],
///                                            "position": [[0, 0, 0.05, 0]]}},
///                         "events": [{"time": 0.25, "method": "RequestAnimEff", "arg": "footstep_l"}]}},
///      "states": [{"name": "Idle", "clip": "Idle", "speed": 1,
///                  "transitions": [{"to": "Walk", "duration": 0.2, "exitTime": 0.9,
///                                   "conditions": [{"parameter": "Spd_f", "mode": "Greater",
///                                                   "threshold": 0.1}]}]}],
///      "anyState": [{"to": "Death", "duration": 0.1, "conditions": [{"parameter": "TrgDeath"}]}]}
/// Parameter types: float, int, bool, trigger. Condition modes: Greater, Less
/// (float, int), Equals, NotEqual (int), If, IfNot (bool, trigger; the default
/// for them). Keys are [time, x, y, z], relative to the rest pose (see
/// AnimationClip.h). A bone name is a child's name found
/// anywhere under the animator's object, or a path "Hips/Spine" below it.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/FieldCodec.h"

namespace engine {

class AnimatorController {
  public:
    enum class ParamType { Float, Int, Bool, Trigger };
    enum class ConditionMode { Greater, Less, Equals, NotEqual, If, IfNot };

    struct Parameter {
        std::string name;
        int hash = 0;
        ParamType type = ParamType::Float;
        float defaultValue = 0;  // bools and triggers: 0 or 1
    };
    struct Condition {
        int parameter = 0;  // index into parameters()
        ConditionMode mode = ConditionMode::If;
        float threshold = 0;
    };
    struct Transition {
        int target = 0;                     // index into states()
        float duration = 0;                 // cross-fade seconds (fixed time)
        float exitTime = -1;                // normalised time the source must have reached; < 0: none
        bool canTransitionToSelf = false;   // any-state only: may restart the current state
        std::vector<Condition> conditions;  // all must hold
    };
    struct State {
        std::string name;
        int hash = 0;
        int clip = -1;  // index into clips(); -1: holds the rest pose
        float speed = 1;
        std::vector<Transition> transitions;
    };

    /// Reads the controller called `name`; nullptr after `ctx.fail` (the message
    /// names the file and the JSON path).
    static std::shared_ptr<const AnimatorController> parse(std::string name, const Json& j, LoadContext& ctx);

    const std::string& name() const { return name_; }
    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::vector<State>& states() const { return states_; }
    const std::vector<AnimationClip>& clips() const { return clips_; }
    const std::vector<Transition>& anyStateTransitions() const { return anyState_; }
    int defaultState() const { return defaultState_; }
    /// Names of every bone any clip animates; tracks refer to them by index.
    const std::vector<std::string>& boneNames() const { return boneNames_; }
    /// Per bone: whether any clip animates its rotation / its position.
    const std::vector<bool>& animatesRotation() const { return animatesRotation_; }
    const std::vector<bool>& animatesPosition() const { return animatesPosition_; }

    /// Index of the state or parameter with this name hash, or -1.
    int findState(int hash) const;
    int findParameter(int hash) const;
    /// Length in seconds of a state's clip (1 for a state without clip).
    float stateLength(int state) const;

  private:
    [[nodiscard]] bool readParameters(const Json& j, LoadContext& ctx);
    [[nodiscard]] bool readClips(const Json& j, LoadContext& ctx);
    [[nodiscard]] bool readClip(const Json& j, AnimationClip& clip, LoadContext& ctx);
    [[nodiscard]] bool readTrack(const Json& j, int bone, AnimationClip& clip, LoadContext& ctx);
    [[nodiscard]] bool readStates(const Json& j, LoadContext& ctx);
    [[nodiscard]] bool readState(const Json& j, State& state, LoadContext& ctx);
    [[nodiscard]] bool readTransitions(const Json& j, std::vector<Transition>& out, LoadContext& ctx) const;
    [[nodiscard]] bool readCondition(const Json& j, Condition& out, LoadContext& ctx) const;
    int boneIndex(const std::string& name);

    std::string name_;
    std::vector<Parameter> parameters_;
    std::vector<State> states_;
    std::vector<AnimationClip> clips_;
    std::vector<Transition> anyState_;
    int defaultState_ = 0;
    std::vector<std::string> boneNames_;
    std::vector<bool> animatesRotation_;
    std::vector<bool> animatesPosition_;
};

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

/// In scene data a controller is its asset name: "enemy" reads assets/anim/enemy.json.
/// The file is loaded and checked while the scene is read, so a bad controller
/// fails the scene load with the controller file's own message.
template <>
struct FieldCodec<AnimatorControllerRef> {
    [[nodiscard]] static bool read(const Json& j, AnimatorControllerRef& out, LoadContext& ctx);
    static void write(const AnimatorControllerRef& c, Json& out);
};

}  // namespace engine
