#pragma once
/// Touch line drawing on the runner course (strokes between neighbouring lanes
/// that become line objects). Placeholder: the component's behaviour is still
/// to be written; `GameManager::TouchOp` refers to it and switches it on and off.

#include "engine/core/Component.h"

namespace game {

class TouchOperate : public engine::Component {};

}  // namespace game
