#pragma once
/// A jump pad: a trigger volume on the runner course. Entering or leaving it
/// does nothing; characters keep their own jump-board flag unset.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class GmkJump : public engine::Component {};

}  // namespace game
