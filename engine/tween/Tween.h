#pragma once
/// A handle to one tween with its builder options (see TweenOptions.h).
/// Copies name the same tween; it belongs to the tween service, not the handle.

#include "engine/tween/TweenOptions.h"

namespace engine {

class Tween : public TweenOptions<Tween> {
  public:
    using TweenOptions::TweenOptions;
};

}  // namespace engine
