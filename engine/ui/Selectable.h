#pragma once
/// Base of controls with an interactable state and a pressed look (buttons,
/// sliders, toggles). The target graphic (the Graphic on the same object when
/// none is set) is tinted `pressedTint` while pressed and `disabledTint` while
/// not interactable.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Selectable : public Component, public PointerHandler {
  public:
    static void reflect(TypeBuilder<Selectable>& t);

    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    /// Interactable here and in every canvas group above.
    bool isInteractable() const;
    bool isPressed() const { return pressed_; }
    /// Applies the tint for the current state to the target graphic (each layout).
    void refreshTint();

  protected:
    void setPressed(bool on) { pressed_ = on; }
    Graphic* graphic() const;

  private:
    bool pressed_ = false;
};

}  // namespace engine
