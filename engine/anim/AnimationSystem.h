#pragma once
/// The animation service: loads and caches animator controllers and advances
/// every enabled animator once per frame in the after-update step, on scaled
/// game time (a time scale of 0 freezes animation), in the order the animators
/// were enabled.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Ref.h"
#include "engine/core/Service.h"

namespace engine {

class Animator;
class Engine;

class AnimationSystem : public Service {
  public:
    explicit AnimationSystem(Engine& engine) : engine_(engine) {}

    int order() const override { return 0; }
    void afterUpdate() override;

    /// The controller in "assets/anim/<name>.json", read and checked once per
    /// run. nullptr with `error` = "FILE: PATH: message" when it is missing or bad.
    AnimatorControllerRef loadController(std::string_view name, std::string& error);

    /// Animators enter and leave the update list as they are enabled and disabled.
    void add(Animator& animator);
    void remove(Animator& animator);

  private:
    void compact();

    Engine& engine_;
    std::map<std::string, AnimatorControllerRef, std::less<>> controllers_;
    std::vector<Ref<Animator>> animators_;
    bool haveGaps_ = false;
};

}  // namespace engine
