#pragma once
/// Base of the gimmicks a trigger volume can start: each overrides
/// `Activate()` to switch itself on. Activation only ever switches on, and
/// activating a running gimmick changes nothing visible.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class GmkActivator : public engine::Component {
  public:
    virtual void Activate() {}

  protected:
    /// The frame rule of the obstacles that, once running, first wait out a
    /// `sleepTime` (seconds): nothing while the stage is not ready or `active`
    /// is off; then each frame takes its game time off `sleepTime` while that is
    /// above 0. True when the obstacle's own step runs this frame: the frame
    /// after `sleepTime` reached 0 or below, and every frame from then on.
    bool awake(bool active, float& sleepTime) const;
};

}  // namespace game
