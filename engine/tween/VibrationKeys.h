#pragma once
/// Key offsets for punch and shake tweens: a run of equally spaced offsets that
/// starts and ends at zero, walked with straight lines between keys.

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Random;

/// Swings towards `punch`, then back past zero by `elasticity` of each swing,
/// `vibrato` swings per second, each smaller than the last.
void makePunchKeys(Vec3 punch, float duration, int vibrato, float elasticity, std::vector<Vec3>& out);
/// Random jolts of up to `strength` per axis, each turned from the reverse of
/// the last by up to `randomness` degrees, shrinking to nothing with `fadeOut`.
void makeShakeKeys(Random& random, Vec3 strength, float duration, int vibrato, float randomness, bool fadeOut,
                   std::vector<Vec3>& out);
/// The offset at `fraction` in [0, 1] of the keys.
Vec3 sampleKeys(const std::vector<Vec3>& keys, float fraction);

}  // namespace engine
