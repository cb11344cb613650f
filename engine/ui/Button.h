#pragma once
/// A button: a press and a release over it call every `onClick` binding (set in
/// data) and every listener added by code, in that order.

#include <functional>
#include <vector>

#include "engine/core/MethodBinding.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
  public:
    static void reflect(TypeBuilder<Button>& t);

    std::vector<MethodBinding> onClick;

    /// Adds a code listener that is called while `owner` lives.
    void addListener(Ref<Component> owner, std::function<void()> fn);
    /// Calls the bindings and listeners as a click would (when interactable).
    void click();

    bool pointerDown(Vec2 screen) override;
    void pointerUp(Vec2 screen, bool over) override;
    void pointerCancel() override;

  private:
    struct Listener {
        Ref<Component> owner;
        std::function<void()> fn;
    };
    std::vector<Listener> listeners_;
};

}  // namespace engine
