#pragma once
/// Base of the gimmicks a trigger volume can start: each overrides
/// `Activate()` to switch itself on. Activation only ever switches on, and
/// activating a running gimmick changes nothing visible.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class GmkActivator : public engine::Component {
  public:
    static void reflect(engine::TypeBuilder<GmkActivator>& t) { (void)t; }

    virtual void Activate() {}
};

}  // namespace game
