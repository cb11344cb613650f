#pragma once
/// Reports bad stage content: a scene reference left empty, a named object
/// missing, a template without the component that is read from it. Each fault
/// is one warning per scene, however often and by however many components it
/// is met (pooled copies of one template, checks in every frame); the caller
/// goes on with its own safe default, so the stage keeps running.
///
/// The line reads `<type> on "<object>": <fault>; <effect>`, naming the
/// component whose content is bad and its object. A fault is known by those
/// three (the effect may differ between callers): an empty reference of the
/// stage controller is reported on the `GameManager`, whichever component
/// needs it first; pooled copies of one template share their object's name and
/// so their line. The record is cleared when a scene is unloaded: a retry
/// reports again.

#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/core/Service.h"

namespace engine {
class Component;
class Engine;
}  // namespace engine

namespace game {

class ContentReport : public engine::Service {
  public:
    explicit ContentReport(engine::Engine& engine) : engine_(engine) {}

    /// Writes the warning for `fault` of `who`, unless this scene already
    /// reported it. `effect` says what the stage does without it.
    static void Fault(const engine::Component& who, std::string_view fault, std::string_view effect);

    void sceneUnloading() override { reported_.clear(); }

  private:
    void report(const engine::Component& who, std::string_view fault, std::string_view effect);

    engine::Engine& engine_;
    std::unordered_set<std::string> reported_;
};

}  // namespace game
