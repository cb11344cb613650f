#pragma once
/// Holds a dummy on-screen stick and can show or hide it, but only while
/// `isVisible` is set. Nothing sets `isVisible` or calls it yet.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace game {

class StickVisibleControl : public engine::Component {
  public:
    static void reflect(engine::TypeBuilder<StickVisibleControl>& t);

    /// Shows (`flg`) or hides the dummy stick, only when `isVisible`.
    void DummyStickActivate(bool flg);

    engine::Ref<engine::GameObject> dummyStick;
    engine::Ref<engine::Image> imgStickBg, imgStickHandle;
    bool isVisible = false;
};

}  // namespace game
