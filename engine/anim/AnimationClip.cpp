/*
 * Turns the time spent in a state into bone poses and into the events passed on the way. Sampling
 * works on a time already folded into the clip, while event collection needs the raw, unfolded
 * state times because it counts laps itself.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The value of a key track at `time`, holding the end values outside the keys.
Vec3 sampleKeys(const std::vector<AnimationClip::Key>& keys, float time, bool smooth) {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The early returns leave `time` strictly between the end keys, so the key found exists and
    // has a predecessor.
    const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](float t, const AnimationClip::Key& k) { return t < k.time; });
    const AnimationClip::Key& b = *after;
    const AnimationClip::Key& a = *(after - 1);
    const float span = b.time - a.time;
    float u = span > 0 ? (time - a.time) / span : 1.0f;
    if (smooth) u = u * u * (3 - 2 * u);
    return glm::mix(a.value, b.value, u);
}

}  // namespace

float AnimationClip::clipTime(float stateTime) const {
    if (!loop) return std::clamp(stateTime, 0.0f, length);
    const float wrapped = std::fmod(stateTime, length);
    // fmod keeps the sign: with length 1, -0.25 stays -0.25 and becomes 0.75 here.
    return wrapped < 0 ? wrapped + length : wrapped;
}

void AnimationClip::sample(float time, std::vector<BonePose>& pose) const {
    for (const Track& track : tracks) {
        BonePose& bone = pose[static_cast<size_t>(track.bone)];
        // sampleKeys reads front(), so an empty track must not reach it.
        if (!track.rotation.empty())
            bone.rotation = bone.rotation * fromEuler(sampleKeys(track.rotation, time, smooth));
        if (!track.position.empty()) bone.position += sampleKeys(track.position, time, smooth);
    }
}

void AnimationClip::collectEvents(float from, float to, std::vector<const Event*>& out) const {
    if (events.empty() || !(to > from)) return;
    if (!loop) {
        for (const Event& e : events) {
            // The half-open range lets back-to-back calls deliver an event on their shared
            // boundary once.
            if (e.time >= from && e.time < to) out.push_back(&e);
        }
        return;
    }
    const float firstLap = std::floor(from / length);
    const float lastLap = std::min(std::floor(to / length), firstLap + (kMaxLaps - 1));
    for (float lap = firstLap; lap <= lastLap; lap += 1) {
        const float lapStart = lap * length;
        // With length 2, from 3.5 to 4.5 covers laps 1 and 2; an event at 0.25 is skipped at 2.25
        // and taken at 4.25.
        for (const Event& e : events) {
            const float t = lapStart + e.time;
            if (t >= from && t < to) out.push_back(&e);
        }
    }
}

}  // namespace engine
