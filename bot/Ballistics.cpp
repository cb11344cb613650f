/*
 * Solves the arrow's parabola in both directions: heightAt goes from marker reach to height, and
 * reachFor inverts it with the quadratic formula after raising the wanted height by stepDrop.
 */
#include "bot/Ballistics.h"

#include <cmath>

namespace bot {

Ballistics::Ballistics(engine::Vec3 tip, float speed, float gravityY, float fixedStep)
    : tip_(tip), speed_(speed), gravity_(gravityY), fixedStep_(fixedStep) {}

float Ballistics::heightAt(float reach, float distance) const {
    const float total = reach / speed_;
    // Vertical launch speed that brings the height to 0 at `total`: tip 1, gravity -10 and total 1
    // give 5 - 1 = 4, and 1 + 4 - 5 = 0.
    const float up = total * (-0.5f * gravity_) - tip_.y / total;
    const float t = distance / speed_;
    return tip_.y + up * t + 0.5f * gravity_ * t * t;
}

// Grows linearly with time: gravity -10 and step 0.02 give 0.1 after 1 second.
float Ballistics::stepDrop(float seconds) const { return -0.5f * gravity_ * fixedStep_ * seconds; }

std::optional<float> Ballistics::reachFor(float distance, float height) const {
    if (distance <= 1e-3f) return std::nullopt;
    // heightAt(reach, distance) = wanted, multiplied through by reach, is
    // a reach^2 + b reach + c = 0 with a > 0 and c < 0: one positive root.
    const float wanted = height + stepDrop(flightTime(distance));
    const float v2 = speed_ * speed_;
    const float a = -gravity_ * distance / (2 * v2);
    const float b = tip_.y + gravity_ * distance * distance / (2 * v2) - wanted;
    const float c = -tip_.y * distance;
    const float disc = b * b - 4 * a * c;
    if (disc < 0) return std::nullopt;
    return (-b + std::sqrt(disc)) / (2 * a);
}

}  // namespace bot
