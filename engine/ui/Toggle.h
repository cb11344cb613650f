#pragma once
/// An on/off switch: a click flips `isOn`; `graphic` (the check mark) is shown
/// while on. Changes are reported to `onValueChanged` (passing the bool) and to
/// code listeners.

#include <functional>
#include <vector>

#include "engine/core/MethodBinding.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable {
  public:
    static void reflect(TypeBuilder<Toggle>& t);

    std::vector<MethodBinding> onValueChanged;
    Ref<GameObject> graphic;

    bool isOn() const { return on_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    void addListener(Ref<Component> owner, std::function<void(bool)> fn);

    bool pointerDown(Vec2 screen) override;
    void pointerUp(Vec2 screen, bool over) override;
    void pointerCancel() override;

  protected:
    void onCreate() override;

  private:
    struct Listener {
        Ref<Component> owner;
        std::function<void(bool)> fn;
    };
    bool on_ = false;
    std::vector<Listener> listeners_;
};

}  // namespace engine
