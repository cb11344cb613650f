/*
 * Runs the enabled animators after each update and hands out parsed controllers by name. The list
 * may change while it is walked, since an animation event can enable or disable animators;
 * remove() therefore only empties a slot, and compact() erases empty slots outside the loop.
 * Controllers that parsed well stay in controllers_, so animators naming the same one share a
 * single object.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

namespace engine {

void AnimationSystem::afterUpdate() {
    const float dt = engine_.time().deltaTime();
    compact();
    // Animators enabled by an event start next frame; disabled ones leave a gap.
    const size_t count = animators_.size();
    for (size_t i = 0; i < count; ++i) {
        if (Animator* a = animators_[i].get()) a->evaluate(dt);
    }
    compact();
}

void AnimationSystem::compact() {
    if (!haveGaps_) return;
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
    haveGaps_ = false;
}

// A repeated add keeps the existing slot, so no animator is advanced twice in a frame. Removing
// and adding again puts it at the end, behind the count taken by a running loop.
void AnimationSystem::add(Animator& animator) {
    for (const Ref<Animator>& a : animators_) {
        if (a.get() == &animator) return;
    }
    animators_.emplace_back(&animator);
}

void AnimationSystem::remove(Animator& animator) {
    for (Ref<Animator>& a : animators_) {
        if (a.get() == &animator) {
            a = Ref<Animator>();
            haveGaps_ = true;
        }
    }
}

AnimatorControllerRef AnimationSystem::loadController(std::string_view name, std::string& error) {
    // Only successes are cached: a name that failed is read from disk again on the next call. A
    // hit leaves `error` untouched, so callers should test the returned pointer.
    if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
    const std::string file = engine_.assets().resolve("anim/" + std::string(name) + ".json", error);
    if (file.empty()) return nullptr;
    Json j;
    if (error = engine_.assets().readJson(file, j); !error.empty()) return nullptr;
    LoadContext ctx(engine_, file, false);
    AnimatorControllerRef controller = AnimatorController::parse(std::string(name), j, ctx);
    if (!controller) {
        error = ctx.error();
        return nullptr;
    }
    controllers_.emplace(std::string(name), controller);
    return controller;
}

bool FieldCodec<AnimatorControllerRef>::read(const Json& j, AnimatorControllerRef& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_string())
        return ctx.fail("expected a controller name (a file in assets/anim without \".json\")");
    std::string error;
    out = ctx.engine().service<AnimationSystem>().loadController(j.get<std::string>(), error);
    return out != nullptr || ctx.fail(error);
}

void FieldCodec<AnimatorControllerRef>::write(const AnimatorControllerRef& c, Json& out) {
    out = c ? Json(c->name()) : Json(nullptr);
}

}  // namespace engine
