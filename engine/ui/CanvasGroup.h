#pragma once
/// Opacity and input for a whole subtree of UI: its `alpha` multiplies the
/// alpha of every graphic below (nested groups multiply); with `interactable`
/// false the controls below ignore the pointer; with `blocksRaycasts` false
/// nothing below is hit by the pointer or by hit tests. With `takesPresses`
/// false a press on anything below still lands there (it counts as over the
/// UI) but no control takes it, and the controls keep their look: a panel
/// that has just opened uses it so a tap meant for the game does not press it.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class CanvasGroup : public Component {
  public:
    static void reflect(TypeBuilder<CanvasGroup>& t);

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool takesPresses = true;
};

}  // namespace engine
