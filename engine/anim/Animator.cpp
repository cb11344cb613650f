/*
 * Advances the playing state, and during a fade its target too, then blends the sampled poses and
 * writes them to the bones. evaluate() fixes the order of a frame, with events last because their
 * receivers may change this object. Setup is lazy: prepare() resets values and states when
 * controller_ differs from prepared_, and ensureBound() looks the bones up again once bound_ is
 * cleared. The bone and pose vectors share one index, the position in the controller's
 * boneNames().
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/MethodBinding.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using ParamType = AnimatorController::ParamType;
using ConditionMode = AnimatorController::ConditionMode;

namespace {

// Depth-first: a child's whole subtree is searched before its next sibling, and the root itself is
// not tested. With children Arm (holding a Hand) and Hand, in that order, "Hand" yields the one
// under Arm.
Transform* findDescendant(const Transform& root, std::string_view name) {
    for (Transform* child : root.children()) {
        if (child->gameObject().name() == name) return child;
        if (Transform* deeper = findDescendant(*child, name)) return deeper;
    }
    return nullptr;
}

bool flagSet(float v) { return v != 0; }

}  // namespace

// The controller field is bound to the member itself and bypasses setController(); the pointer
// comparison in prepare() picks up such a change at the next use.
void Animator::reflect(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller_)
        .field("speed", &Animator::speed_)
        .property("state", &Animator::currentStateName);
}
QUIVER_REGISTER_COMPONENT(Animator)

void Animator::setController(AnimatorControllerRef controller) {
    controller_ = std::move(controller);
    prepare();
}

// Must succeed before values_, current_ or next_ are used, as their indices only make sense for
// the controller in prepared_. Returns false without a controller.
bool Animator::prepare() {
    if (!controller_) return false;
    if (prepared_ != controller_.get()) resetToDefaults();
    return true;
}

void Animator::resetToDefaults() {
    prepared_ = controller_.get();
    values_.clear();
    for (const auto& p : controller_->parameters()) values_.push_back(p.defaultValue);
    current_ = {controller_->defaultState(), 0};
    fading_ = false;
    fadeFromSnapshot_ = false;
    // Another controller may list other bones, so the old binding cannot be kept; ensureBound()
    // rebuilds it before the next pose or fade.
    bound_ = false;
    pendingEvents_.reserve(16);
}

// ---- parameters ----

int Animator::parameterIndex(int id, ParamType type) const {
    if (!controller_) return -1;
    const int index = controller_->findParameter(id);
    // Asking with the wrong type counts as unknown: setFloat on an int parameter warns and changes
    // nothing.
    if (index < 0 || controller_->parameters()[static_cast<size_t>(index)].type != type) {
        warnOnce(id, "parameter");
        return -1;
    }
    return index;
}

float Animator::value(int index) const {
    // Before the first use the values are the controller's defaults.
    if (prepared_ != controller_.get())
        return controller_->parameters()[static_cast<size_t>(index)].defaultValue;
    return values_[static_cast<size_t>(index)];
}

void Animator::setValue(int id, ParamType type, float v) {
    const int index = parameterIndex(id, type);
    // prepare() has to come before the write; otherwise values_ could still be empty or sized for
    // the previous controller, and a later reset would discard the new value.
    if (index < 0 || !prepare()) return;
    values_[static_cast<size_t>(index)] = v;
}

void Animator::setFloat(int id, float v) { setValue(id, ParamType::Float, v); }
void Animator::setInteger(int id, int v) { setValue(id, ParamType::Int, static_cast<float>(v)); }
void Animator::setBool(int id, bool v) { setValue(id, ParamType::Bool, v ? 1.0f : 0.0f); }
void Animator::setTrigger(int id) { setValue(id, ParamType::Trigger, 1); }
void Animator::resetTrigger(int id) { setValue(id, ParamType::Trigger, 0); }

float Animator::getFloat(int id) const {
    const int index = parameterIndex(id, ParamType::Float);
    return index < 0 ? 0.0f : value(index);
}
int Animator::getInteger(int id) const {
    const int index = parameterIndex(id, ParamType::Int);
    return index < 0 ? 0 : static_cast<int>(value(index));
}
bool Animator::getBool(int id) const {
    const int index = parameterIndex(id, ParamType::Bool);
    return index >= 0 && flagSet(value(index));
}

// ---- states ----

int Animator::stateIndex(int id) const {
    const int index = controller_ ? controller_->findState(id) : -1;
    if (index < 0) warnOnce(id, "state");
    return index;
}

bool Animator::hasState(int layer, int stateId) const {
    return layer == 0 && controller_ && controller_->findState(stateId) >= 0;
}

void Animator::play(int stateId, float normalizedTime) {
    const int index = stateIndex(stateId);
    if (index < 0 || !prepare()) return;
    // Playing holds seconds, so the fraction is scaled by the state's length: 0.5 in a 2 second
    // state starts at 1 second.
    current_ = {index, normalizedTime * controller_->stateLength(index)};
    fading_ = false;
    fadeFromSnapshot_ = false;
}

void Animator::crossFadeInFixedTime(int stateId, float seconds) {
    const int index = stateIndex(stateId);
    if (index < 0 || !prepare()) return;
    // Guards only this public call. Transitions go straight to startFade(), so an any-state
    // transition that allows itself as target can restart a running fade.
    if (fading_ && next_.state == index) return;
    startFade(index, seconds);
}

void Animator::startFade(int state, float seconds) {
    // A zero duration switches at once and keeps writePose() from dividing by a zero
    // fadeDuration_.
    if (seconds <= 0) {
        current_ = {state, 0};
        fading_ = false;
        fadeFromSnapshot_ = false;
        return;
    }
    // pose_ must have the current controller's bone count before it can be copied to snapshot_
    // below.
    ensureBound();
    if (fading_) {
        // Blend on from what is on screen now, so an interruption never jumps.
        snapshot_ = pose_;
        fadeFromSnapshot_ = true;
        // The old target becomes the current state, though its pose is not sampled while the
        // snapshot is the source. Interrupting A to B with C leaves current_ = B, next_ = C and
        // blends from the snapshot to C.
        current_ = next_;
    } else {
        fadeFromSnapshot_ = false;
    }
    next_ = {state, 0};
    fadeTime_ = 0;
    fadeDuration_ = seconds;
    fading_ = true;
}

AnimatorStateInfo Animator::infoOf(const Playing& p) const {
    const auto& state = controller_->states()[static_cast<size_t>(p.state)];
    AnimatorStateInfo info;
    info.nameHash = info.shortNameHash = state.hash;
    info.length = controller_->stateLength(p.state);
    // Time is not wrapped here, so the value passes 1: 5 seconds into a 2 second state reads 2.5,
    // looping or not. The length is above 0 for every parsed state, even one without a clip.
    info.normalizedTime = p.time / info.length;
    info.speed = state.speed;
    info.loop = state.clip >= 0 && controller_->clips()[static_cast<size_t>(state.clip)].loop;
    return info;
}

AnimatorStateInfo Animator::getCurrentAnimatorStateInfo(int layer) const {
    if (layer != 0 || !controller_) return {};
    // A const getter cannot call prepare(), so it reports what the reset would produce: the
    // default state at time 0.
    if (prepared_ != controller_.get()) return infoOf({controller_->defaultState(), 0});
    return infoOf(current_);
}

AnimatorStateInfo Animator::getNextAnimatorStateInfo(int layer) const {
    if (layer != 0 || !controller_ || prepared_ != controller_.get() || !fading_) return {};
    return infoOf(next_);
}

const std::string& Animator::currentStateName() const {
    static const std::string kNone;
    if (!controller_) return kNone;
    const int state = prepared_ == controller_.get() ? current_.state : controller_->defaultState();
    return controller_->states()[static_cast<size_t>(state)].name;
}

bool Animator::isInTransition(int layer) const {
    return layer == 0 && controller_ && prepared_ == controller_.get() && fading_;
}

// ---- evaluation ----

void Animator::evaluate(float seconds) {
    if (!prepare()) return;
    ensureBound();
    pendingEvents_.clear();
    advance(seconds * speed_);
    // Transitions are checked before the pose is written, so an instant switch shows in the same
    // frame. A fade started here has fadeTime_ 0 and still shows its source pose.
    checkTransitions();
    writePose();
    fireEvents();
}

void Animator::advance(float seconds) {
    // After an interruption current_ no longer contributes to the pose, so its clock runs on but
    // its events are not collected.
    advanceState(current_, seconds, !(fading_ && fadeFromSnapshot_));
    if (!fading_) return;
    advanceState(next_, seconds, true);
    fadeTime_ += seconds;
    if (fadeTime_ >= fadeDuration_) {
        // The target keeps the time it gathered during the fade; resetting it would make the
        // animation jump back.
        current_ = next_;
        fading_ = false;
        fadeFromSnapshot_ = false;
    }
}

void Animator::advanceState(Playing& p, float seconds, bool withEvents) {
    const auto& state = controller_->states()[static_cast<size_t>(p.state)];
    const float from = p.time;
    p.time += seconds * state.speed;
    if (withEvents && state.clip >= 0) {
        controller_->clips()[static_cast<size_t>(state.clip)].collectEvents(from, p.time, pendingEvents_);
    }
}

// Starts at most one transition per call; the first match in list order wins, so the order in the
// controller file is a priority.
void Animator::checkTransitions() {
    const int showing = fading_ ? next_.state : current_.state;
    for (const auto& t : controller_->anyStateTransitions()) {
        if (t.target == showing && !t.canTransitionToSelf) continue;
        // During a fade, an any-state exitTime is measured on the target, the state being faded
        // in.
        if (conditionsHold(t, fading_ ? next_ : current_)) {
            takeTransition(t);
            return;
        }
    }
    if (fading_) return;
    for (const auto& t : controller_->states()[static_cast<size_t>(current_.state)].transitions) {
        if (conditionsHold(t, current_)) {
            takeTransition(t);
            return;
        }
    }
}

bool Animator::conditionsHold(const AnimatorController::Transition& t, const Playing& source) const {
    // A negative exitTime skips this test. Otherwise it compares unwrapped time: 0.75 on a 2
    // second state holds from 1.5 seconds on, and stays true in later loops.
    if (t.exitTime >= 0 && source.time / controller_->stateLength(source.state) < t.exitTime) return false;
    for (const auto& c : t.conditions) {
        const float v = values_[static_cast<size_t>(c.parameter)];
        bool holds = false;
        switch (c.mode) {
            case ConditionMode::Greater:
                holds = v > c.threshold;
                break;
            case ConditionMode::Less:
                holds = v < c.threshold;
                break;
            case ConditionMode::Equals:
                // Exact comparison is fine for ints stored as floats up to 16777216; parsing
                // refuses Equals and NotEqual for float parameters.
                holds = v == c.threshold;
                break;
            case ConditionMode::NotEqual:
                holds = v != c.threshold;
                break;
            case ConditionMode::If:
                holds = flagSet(v);
                break;
            case ConditionMode::IfNot:
                holds = !flagSet(v);
                break;
        }
        if (!holds) return false;
    }
    return true;
}

// Clears just the triggers named in this transition's conditions; other set triggers keep waiting
// for a transition of their own.
void Animator::takeTransition(const AnimatorController::Transition& t) {
    for (const auto& c : t.conditions) {
        if (controller_->parameters()[static_cast<size_t>(c.parameter)].type == ParamType::Trigger) {
            values_[static_cast<size_t>(c.parameter)] = 0;
        }
    }
    startFade(t.target, t.duration);
}

void Animator::samplePose(const Playing& p, std::vector<BonePose>& out) const {
    // Starting from the rest pose gives every bone a defined value, so one without a track in this
    // clip returns to rest rather than keeping the last state's pose. A state without a clip shows
    // the rest pose.
    out = restPose_;
    const int clip = controller_->states()[static_cast<size_t>(p.state)].clip;
    if (clip < 0) return;
    const AnimationClip& c = controller_->clips()[static_cast<size_t>(clip)];
    c.sample(c.clipTime(p.time), out);
}

void Animator::writePose() {
    if (fading_ && fadeFromSnapshot_) {
        pose_ = snapshot_;
    } else {
        samplePose(current_, pose_);
    }
    if (fading_) {
        samplePose(next_, scratch_);
        // With 0.1 of 0.4 seconds passed, w is 0.25: a quarter target, three quarters source. A
        // negative speed can push fadeTime_ below 0, which the clamp holds at the source pose.
        const float w = std::clamp(fadeTime_ / fadeDuration_, 0.0f, 1.0f);
        for (size_t i = 0; i < pose_.size(); ++i) {
            pose_[i].position = glm::mix(pose_[i].position, scratch_[i].position, w);
            pose_[i].rotation = glm::slerp(pose_[i].rotation, scratch_[i].rotation, w);
        }
    }
    const auto& rotates = controller_->animatesRotation();
    const auto& moves = controller_->animatesPosition();
    for (size_t i = 0; i < bones_.size(); ++i) {
        Transform* bone = bones_[i].get();
        if (!bone) continue;
        // A channel that no clip of the controller animates is left alone, so other code can move
        // it without being overwritten each frame.
        if (rotates[i]) bone->setLocalRotation(pose_[i].rotation);
        if (moves[i]) bone->setLocalPosition(pose_[i].position);
    }
}

void Animator::fireEvents() {
    if (pendingEvents_.empty()) return;
    // A receiver may replace the controller; keep the events' clips alive until done.
    const AnimatorControllerRef keep = controller_;
    const Ref<Animator> self(this);
    // By index: a receiver that rebinds the animator may grow the list's storage.
    for (size_t i = 0; i < pendingEvents_.size(); ++i) {
        // A receiver may disable or destroy this animator; the frame's remaining events are then
        // dropped.
        if (!self || !isActiveAndEnabled()) break;
        const AnimationClip::Event* e = pendingEvents_[i];
        invokeByName(gameObject(), e->method, e->arg);
    }
    pendingEvents_.clear();
}

void Animator::rebind() {
    bound_ = false;
    if (prepare()) ensureBound();
}

void Animator::ensureBound() {
    if (bound_) return;
    // Set before the search, so a missing bone is logged once per binding and not every frame.
    bound_ = true;
    const auto& names = controller_->boneNames();
    bones_.assign(names.size(), Ref<Transform>());
    restPose_.assign(names.size(), BonePose{});
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        Transform* bone =
            name.find('/') != std::string::npos ? transform().find(name) : findDescendant(transform(), name);
        if (!bone) {
            engine().log().warning("Animator on " + gameObject().name() + ": no bone \"" + name +
                                   "\" for controller \"" + controller_->name() + "\"");
            continue;
        }
        bones_[i] = bone;
        // Read from the live transform, so binding has to happen before this frame's pose is
        // written.
        restPose_[i] = {bone->localPosition(), bone->localRotation()};
    }
    // All pose vectors get the new size together. A rebind during an interrupted fade also
    // replaces its snapshot, and the fade goes on from the rest pose.
    pose_ = restPose_;
    scratch_ = restPose_;
    snapshot_ = restPose_;
}

void Animator::warnOnce(int id, std::string_view what) const {
    // Parameter and state ids share this list, and changing the controller does not empty it.
    if (std::find(warned_.begin(), warned_.end(), id) != warned_.end()) return;
    warned_.push_back(id);
    engine().log().warning("Animator on " + gameObject().name() + ": no " + std::string(what) + " with id " +
                           std::to_string(id) +
                           (controller_ ? " in controller \"" + controller_->name() + "\"" : ""));
}

// ---- lifecycle ----

void Animator::onEnable() {
    engine().service<AnimationSystem>().add(*this);
    if (!freedBodies_.empty()) setBodiesFree(false);
}

void Animator::onDisable() {
    engine().service<AnimationSystem>().remove(*this);
    // Only an explicit disable lets the body go limp; deactivation or destruction leaves the bodies alone.
    if (!enabled()) setBodiesFree(true);
}

void Animator::setBodiesFree(bool free) {
    if (!free) {
        // The references let bodies destroyed in the meantime be skipped.
        for (const Ref<Rigidbody>& body : freedBodies_) {
            if (Rigidbody* b = body.get()) b->setKinematic(true);
        }
        freedBodies_.clear();
        return;
    }
    std::vector<Rigidbody*> bodies;
    gameObject().getComponentsInChildren<Rigidbody>(bodies, true);
    for (Rigidbody* b : bodies) {
        // Bodies that were already free are not recorded, so enabling the animator again does not
        // make them kinematic.
        if (!b->isKinematic()) continue;
        b->setKinematic(false);
        freedBodies_.emplace_back(b);
    }
}

}  // namespace engine
