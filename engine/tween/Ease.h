#pragma once
/// Easing curves: map a tween's progress in [0, 1] to its value fraction
/// (0 at the start, 1 at the end; Back, Elastic and Bounce overshoot or bounce
/// in between).

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The eased fraction of `t` (clamped to [0, 1]); exact 0 at 0 and 1 at 1.
float applyEase(Ease ease, float t);

}  // namespace engine
