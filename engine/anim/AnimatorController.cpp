/*
 * Builds an AnimatorController from JSON and stops at the first mistake, reporting it through the
 * LoadContext with the path to the value. Parameters and clips are read before states, because
 * conditions name parameters and states name clips. Names are turned into vector indices on the
 * way, so playback needs no further lookups for clips, targets or condition parameters. State and
 * parameter names are matched by nameHash, clip and bone names by their text. The result is handed
 * out as a pointer to const, so animators can share it.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/anim/NameHash.h"
#include "engine/core/MethodArgReader.h"

namespace engine {

namespace {

using ParamType = AnimatorController::ParamType;
using ConditionMode = AnimatorController::ConditionMode;

// Turns a misspelled key into an error. Without this, "durration" would be ignored and the default
// used silently. Needs an object, so callers run expectObject() or an equal test first.
[[nodiscard]] bool checkKeys(const Json& j, std::initializer_list<std::string_view> allowed,
                             LoadContext& ctx) {
    for (const auto& [key, value] : j.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            PathGuard g(ctx, key);
            return ctx.fail("unknown key");
        }
    }
    return true;
}

[[nodiscard]] bool expectObject(const Json& j, LoadContext& ctx) {
    return j.is_object() || ctx.fail("expected an object");
}
[[nodiscard]] bool expectArray(const Json& j, LoadContext& ctx) {
    return j.is_array() || ctx.fail("expected an array");
}

// Reads j[key] into `out` when present; `required` makes its absence an error.
template <class T>
[[nodiscard]] bool readOptional(const Json& j, const char* key, T& out, LoadContext& ctx,
                                bool required = false) {
    const auto it = j.find(key);
    // An absent optional key leaves `out` as it was, so the caller's initial value serves as the
    // default.
    if (it == j.end()) return !required || ctx.fail(std::string("missing \"") + key + "\"");
    // Opened only once the key exists: a missing key is reported at the enclosing object, a bad
    // value at the key itself.
    PathGuard g(ctx, key);
    return FieldCodec<T>::read(*it, out, ctx);
}

// The match is exact and case-sensitive: "float" is accepted, "Float" is not.
[[nodiscard]] bool readParamType(const std::string& text, ParamType& out) {
    static const std::pair<const char*, ParamType> kNames[] = {{"float", ParamType::Float},
                                                               {"int", ParamType::Int},
                                                               {"bool", ParamType::Bool},
                                                               {"trigger", ParamType::Trigger}};
    for (const auto& [name, type] : kNames) {
        if (text == name) {
            out = type;
            return true;
        }
    }
    return false;
}

// Mode names are capitalised, unlike the type names; "greater" is rejected. On failure `out` keeps
// its previous mode.
[[nodiscard]] bool readConditionMode(const std::string& text, ConditionMode& out) {
    static const std::pair<const char*, ConditionMode> kNames[] = {
        {"Greater", ConditionMode::Greater}, {"Less", ConditionMode::Less},
        {"Equals", ConditionMode::Equals},   {"NotEqual", ConditionMode::NotEqual},
        {"If", ConditionMode::If},           {"IfNot", ConditionMode::IfNot}};
    for (const auto& [name, mode] : kNames) {
        if (text == name) {
            out = mode;
            return true;
        }
    }
    return false;
}

// Keeps conditions to comparisons that make sense for how values are stored. Floats take no
// equality test, ints take all four comparisons, and bools are only tested as set or not set. A
// trigger can only be tested as set, which matches its being cleared when the transition is taken.
bool modeFitsType(ConditionMode mode, ParamType type) {
    switch (type) {
        case ParamType::Float:
            return mode == ConditionMode::Greater || mode == ConditionMode::Less;
        case ParamType::Int:
            return mode != ConditionMode::If && mode != ConditionMode::IfNot;
        case ParamType::Bool:
            return mode == ConditionMode::If || mode == ConditionMode::IfNot;
        case ParamType::Trigger:
            return mode == ConditionMode::If;
    }
    return false;
}

// Reads keys written as [time, x, y, z] for either channel. `out` must start empty, since the
// order check compares with its last element.
[[nodiscard]] bool readKeys(const Json& j, float length, std::vector<AnimationClip::Key>& out,
                            LoadContext& ctx) {
    if (!expectArray(j, ctx)) return false;
    if (j.empty()) return ctx.fail("expected at least one key");
    for (size_t i = 0; i < j.size(); ++i) {
        PathGuard g(ctx, std::to_string(i));
        float v[4];
        if (!readFloats(j[i], v, 4, 4, ctx)) return false;
        if (v[0] < 0 || v[0] > length) return ctx.fail("key time outside the clip's length");
        // Equal times are allowed, decreasing ones are not: in a 2 second clip 0, 1, 1, 2 passes,
        // while 0, 1, 0.5 fails at the third key.
        if (!out.empty() && v[0] < out.back().time) return ctx.fail("key times must not decrease");
        out.push_back({v[0], Vec3(v[1], v[2], v[3])});
    }
    return true;
}

}  // namespace

std::shared_ptr<const AnimatorController> AnimatorController::parse(std::string name, const Json& j,
                                                                    LoadContext& ctx) {
    auto c = std::make_shared<AnimatorController>();
    c->name_ = std::move(name);
    if (!j.is_object()) {
        ctx.fail("a controller must be an object with \"states\"");
        return nullptr;
    }
    // The && chain fixes the order and stops at the first failure, so each reader can rely on what
    // the earlier ones stored.
    const bool ok =
        checkKeys(j, {"description", "parameters", "defaultState", "clips", "states", "anyState"}, ctx) &&
        c->readParameters(j, ctx) && c->readClips(j, ctx) && c->readStates(j, ctx);
    // A half-filled controller is dropped here and never reaches a caller; the reason stays in
    // ctx.
    if (!ok) return nullptr;
    return c;
}

bool AnimatorController::readParameters(const Json& j, LoadContext& ctx) {
    const auto list = j.find("parameters");
    if (list == j.end()) return true;
    PathGuard g(ctx, "parameters");
    if (!expectArray(*list, ctx)) return false;
    for (size_t i = 0; i < list->size(); ++i) {
        PathGuard gi(ctx, std::to_string(i));
        const Json& pj = (*list)[i];
        Parameter p;
        std::string type;
        if (!expectObject(pj, ctx) || !checkKeys(pj, {"name", "type", "default"}, ctx) ||
            !readOptional(pj, "name", p.name, ctx, true) || !readOptional(pj, "type", type, ctx, true)) {
            return false;
        }
        if (!readParamType(type, p.type)) {
            PathGuard gt(ctx, "type");
            return ctx.fail("unknown parameter type \"" + type + "\" (float, int, bool or trigger)");
        }
        p.hash = nameHash(p.name);
        // Compares hashes, so two different names with the same hash are refused as well. Playback
        // looks parameters up by hash alone and could not tell them apart.
        if (findParameter(p.hash) >= 0) return ctx.fail("parameter \"" + p.name + "\" is defined twice");
        if (p.type == ParamType::Bool) {
            bool on = false;
            if (!readOptional(pj, "default", on, ctx)) return false;
            // Every type is kept as a float, which lets an animator hold its values in one vector:
            // true becomes 1, false 0.
            p.defaultValue = on ? 1.0f : 0.0f;
        } else if (p.type == ParamType::Int) {
            int v = 0;
            if (!readOptional(pj, "default", v, ctx)) return false;
            p.defaultValue = static_cast<float>(v);
        } else if (p.type == ParamType::Float) {
            if (!readOptional(pj, "default", p.defaultValue, ctx)) return false;
        } else if (pj.contains("default")) {
            // The remaining type is the trigger, which starts unset. A given default is an error
            // rather than being ignored.
            PathGuard gd(ctx, "default");
            return ctx.fail("a trigger has no default");
        }
        parameters_.push_back(std::move(p));
    }
    return true;
}

bool AnimatorController::readClips(const Json& j, LoadContext& ctx) {
    const auto map = j.find("clips");
    if (map == j.end()) return true;
    PathGuard g(ctx, "clips");
    if (!expectObject(*map, ctx)) return false;
    for (const auto& [clipName, cj] : map->items()) {
        PathGuard gc(ctx, clipName);
        AnimationClip clip;
        clip.name = clipName;
        if (!readClip(cj, clip, ctx)) return false;
        clips_.push_back(std::move(clip));
    }
    // Done after all clips are read, because readTrack() can add to boneNames_ with each clip.
    // Both flag vectors need one entry per bone, as the animator indexes them with its own bone
    // index.
    animatesRotation_.assign(boneNames_.size(), false);
    animatesPosition_.assign(boneNames_.size(), false);
    for (const AnimationClip& clip : clips_) {
        for (const AnimationClip::Track& t : clip.tracks) {
            // One clip with keys is enough to mark the channel for the whole controller. States
            // whose clips lack that bone then write its rest pose.
            if (!t.rotation.empty()) animatesRotation_[static_cast<size_t>(t.bone)] = true;
            if (!t.position.empty()) animatesPosition_[static_cast<size_t>(t.bone)] = true;
        }
    }
    return true;
}

bool AnimatorController::readClip(const Json& j, AnimationClip& clip, LoadContext& ctx) {
    if (!expectObject(j, ctx) || !checkKeys(j, {"length", "loop", "smooth", "bones", "events"}, ctx) ||
        !readOptional(j, "length", clip.length, ctx, true) || !readOptional(j, "loop", clip.loop, ctx) ||
        !readOptional(j, "smooth", clip.smooth, ctx)) {
        return false;
    }
    // Written as a negated comparison so that NaN fails too. Normalized time and exit times divide
    // by this length, so 0 must not get through.
    if (!(clip.length > 0)) {
        PathGuard gl(ctx, "length");
        return ctx.fail("a clip's length must be above 0 seconds");
    }
    if (const auto bones = j.find("bones"); bones != j.end()) {
        PathGuard gb(ctx, "bones");
        if (!expectObject(*bones, ctx)) return false;
        for (const auto& [bone, tj] : bones->items()) {
            PathGuard gt(ctx, bone);
            if (bone.empty()) return ctx.fail("a bone needs a name");
            // The length has to be read before this call, since readTrack() checks key times
            // against it.
            if (!readTrack(tj, boneIndex(bone), clip, ctx)) return false;
        }
    }
    const auto events = j.find("events");
    if (events == j.end()) return true;
    PathGuard ge(ctx, "events");
    if (!expectArray(*events, ctx)) return false;
    for (size_t i = 0; i < events->size(); ++i) {
        PathGuard gi(ctx, std::to_string(i));
        const Json& ej = (*events)[i];
        AnimationClip::Event e;
        if (!expectObject(ej, ctx) || !checkKeys(ej, {"time", "method", "arg"}, ctx) ||
            !readOptional(ej, "time", e.time, ctx, true) ||
            !readOptional(ej, "method", e.method, ctx, true)) {
            return false;
        }
        // Both ends are allowed: in a 2 second clip an event may sit at 0 or at 2.
        if (e.time < 0 || e.time > clip.length) return ctx.fail("event time outside the clip's length");
        if (e.method.empty()) return ctx.fail("an event needs a method name");
        if (const auto arg = ej.find("arg"); arg != ej.end()) {
            PathGuard ga(ctx, "arg");
            if (!readMethodArg(*arg, e.arg, ctx)) return false;
        }
        clip.events.push_back(std::move(e));
    }
    // The file may list events in any order. The stable sort puts them in time order and keeps the
    // written order for events at the same time.
    std::stable_sort(
        clip.events.begin(), clip.events.end(),
        [](const AnimationClip::Event& a, const AnimationClip::Event& b) { return a.time < b.time; });
    return true;
}

bool AnimatorController::readTrack(const Json& j, int bone, AnimationClip& clip, LoadContext& ctx) {
    if (!expectObject(j, ctx) || !checkKeys(j, {"rotation", "position"}, ctx)) return false;
    AnimationClip::Track track;
    track.bone = bone;
    for (const char* channel : {"rotation", "position"}) {
        const auto keys = j.find(channel);
        // A missing channel stays empty, which marks it as not animated. An empty array is not the
        // same: readKeys() rejects it.
        if (keys == j.end()) continue;
        PathGuard g(ctx, channel);
        auto& out = std::string_view(channel) == "rotation" ? track.rotation : track.position;
        if (!readKeys(*keys, clip.length, out, ctx)) return false;
    }
    if (track.rotation.empty() && track.position.empty())
        return ctx.fail("a bone track needs rotation or position keys");
    // Stored only after both channels were read, so each track in a clip has at least one key.
    clip.tracks.push_back(std::move(track));
    return true;
}

bool AnimatorController::readStates(const Json& j, LoadContext& ctx) {
    const auto list = j.find("states");
    if (list == j.end()) return ctx.fail("missing \"states\"");
    {
        // The block ends this guard before "anyState" and "defaultState" are read; otherwise their
        // errors would be reported under "states".
        PathGuard g(ctx, "states");
        if (!expectArray(*list, ctx)) return false;
        if (list->empty()) return ctx.fail("a controller needs at least one state");
        // Names first, so transitions may point at later states.
        for (size_t i = 0; i < list->size(); ++i) {
            PathGuard gi(ctx, std::to_string(i));
            State s;
            // This pass checks just the type and the name; readState() checks the remaining keys
            // once all states can be found.
            if (!expectObject((*list)[i], ctx) || !readOptional((*list)[i], "name", s.name, ctx, true))
                return false;
            s.hash = nameHash(s.name);
            // As with parameters, equal hashes count as a duplicate, since states are looked up by
            // hash only.
            if (findState(s.hash) >= 0) return ctx.fail("state \"" + s.name + "\" is defined twice");
            states_.push_back(std::move(s));
        }
        for (size_t i = 0; i < list->size(); ++i) {
            PathGuard gi(ctx, std::to_string(i));
            // states_ has one entry per list element in the same order, so index i names the same
            // state in both. It must not grow during this loop, because readState() holds a
            // reference into it.
            if (!readState((*list)[i], states_[i], ctx)) return false;
        }
    }
    if (const auto any = j.find("anyState"); any != j.end()) {
        PathGuard g(ctx, "anyState");
        if (!readTransitions(*any, anyState_, ctx)) return false;
    }
    std::string defaultName;
    if (!readOptional(j, "defaultState", defaultName, ctx)) return false;
    // A missing or empty name leaves defaultState_ at its initial value.
    if (!defaultName.empty()) {
        defaultState_ = findState(nameHash(defaultName));
        PathGuard g(ctx, "defaultState");
        if (defaultState_ < 0) return ctx.fail("unknown state \"" + defaultName + "\"");
    }
    return true;
}

bool AnimatorController::readState(const Json& j, State& state, LoadContext& ctx) {
    std::string clipName;
    if (!checkKeys(j, {"name", "clip", "speed", "transitions"}, ctx) ||
        !readOptional(j, "clip", clipName, ctx) || !readOptional(j, "speed", state.speed, ctx)) {
        return false;
    }
    if (!clipName.empty()) {
        const auto it = std::find_if(clips_.begin(), clips_.end(),
                                     [&](const AnimationClip& c) { return c.name == clipName; });
        PathGuard g(ctx, "clip");
        if (it == clips_.end()) return ctx.fail("unknown clip \"" + clipName + "\"");
        // An index stays valid when the clips vector moves its storage, and clips_ is complete by
        // now. Without a clip name state.clip keeps its initial value.
        state.clip = static_cast<int>(it - clips_.begin());
    }
    const auto transitions = j.find("transitions");
    if (transitions == j.end()) return true;
    PathGuard g(ctx, "transitions");
    return readTransitions(*transitions, state.transitions, ctx);
}

bool AnimatorController::readTransitions(const Json& j, std::vector<Transition>& out,
                                         LoadContext& ctx) const {
    if (!expectArray(j, ctx)) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        PathGuard gi(ctx, std::to_string(i));
        const Json& tj = j[i];
        Transition t;
        std::string to;
        if (!expectObject(tj, ctx) ||
            !checkKeys(tj, {"to", "duration", "exitTime", "canTransitionToSelf", "conditions"}, ctx) ||
            !readOptional(tj, "to", to, ctx, true) || !readOptional(tj, "duration", t.duration, ctx) ||
            !readOptional(tj, "exitTime", t.exitTime, ctx) ||
            !readOptional(tj, "canTransitionToSelf", t.canTransitionToSelf, ctx)) {
            return false;
        }
        // Works for states further down the list, since readStates() has already stored every
        // name. A state may also name itself.
        t.target = findState(nameHash(to));
        if (t.target < 0) {
            PathGuard g(ctx, "to");
            return ctx.fail("unknown state \"" + to + "\"");
        }
        // Zero is allowed and means an immediate switch, which startFade() handles without a
        // blend.
        if (t.duration < 0) {
            PathGuard g(ctx, "duration");
            return ctx.fail("a duration cannot be negative");
        }
        if (const auto conds = tj.find("conditions"); conds != tj.end()) {
            PathGuard g(ctx, "conditions");
            if (!expectArray(*conds, ctx)) return false;
            for (size_t k = 0; k < conds->size(); ++k) {
                PathGuard gk(ctx, std::to_string(k));
                Condition c;
                if (!readCondition((*conds)[k], c, ctx)) return false;
                t.conditions.push_back(c);
            }
        }
        // With neither, conditionsHold() would have nothing to test and return true, so the
        // transition would be taken as soon as it was checked.
        if (t.conditions.empty() && !tj.contains("exitTime")) {
            return ctx.fail("a transition needs conditions or an exitTime");
        }
        out.push_back(std::move(t));
    }
    return true;
}

bool AnimatorController::readCondition(const Json& j, Condition& out, LoadContext& ctx) const {
    std::string param, mode;
    if (!expectObject(j, ctx) || !checkKeys(j, {"parameter", "mode", "threshold"}, ctx) ||
        !readOptional(j, "parameter", param, ctx, true) || !readOptional(j, "mode", mode, ctx) ||
        !readOptional(j, "threshold", out.threshold, ctx)) {
        return false;
    }
    // Stored as an index into parameters_, the same index an animator uses for its values. An
    // unknown name stops the load, so no -1 reaches playback.
    out.parameter = findParameter(nameHash(param));
    if (out.parameter < 0) {
        PathGuard g(ctx, "parameter");
        return ctx.fail("unknown parameter \"" + param + "\"");
    }
    const ParamType type = parameters_[static_cast<size_t>(out.parameter)].type;
    const bool flag = type == ParamType::Bool || type == ParamType::Trigger;
    // Bool and trigger conditions may leave the mode out; Condition's initial mode then applies
    // and still has to pass modeFitsType().
    if (mode.empty() && !flag) return ctx.fail("a float or int condition needs a \"mode\"");
    PathGuard g(ctx, "mode");
    if (!mode.empty() && !readConditionMode(mode, out.mode)) return ctx.fail("unknown mode \"" + mode + "\"");
    if (!modeFitsType(out.mode, type))
        return ctx.fail("mode \"" + mode + "\" does not fit the parameter's type");
    return true;
}

// Gives each distinct name a stable index in order of first use, shared by all clips. If clip one
// uses Hip and Arm and clip two Arm and Head, the indices are 0, 1 and 2. Names are compared as
// text, so "Arm/Hand" and "Hand" get separate entries even if both lead to the same transform.
int AnimatorController::boneIndex(const std::string& name) {
    const auto it = std::find(boneNames_.begin(), boneNames_.end(), name);
    if (it != boneNames_.end()) return static_cast<int>(it - boneNames_.begin());
    boneNames_.push_back(name);
    return static_cast<int>(boneNames_.size()) - 1;
}

// Returns the position in states_, or -1 when the hash is unknown. Callers must test for that
// before using it as an index.
int AnimatorController::findState(int hash) const {
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].hash == hash) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::findParameter(int hash) const {
    for (size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].hash == hash) return static_cast<int>(i);
    }
    return -1;
}

// A state without a clip counts as 1 second long, so its normalized time equals its seconds:
// exitTime 0.5 is reached after half a second at speed 1. `state` must be a valid index.
float AnimatorController::stateLength(int state) const {
    const int clip = states_[static_cast<size_t>(state)].clip;
    return clip < 0 ? 1.0f : clips_[static_cast<size_t>(clip)].length;
}

}  // namespace engine
