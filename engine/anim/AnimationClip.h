#pragma once
/// A keyframed clip: local rotations and positions of named bones over time,
/// plus events that call an operation on the animator's object at a clip time.
///
/// Bones are indices into the owning controller's bone table. Keys are relative
/// to the bone's rest pose, so one clip fits rigs of any size: a position key is
/// an offset added to the rest position, a rotation key is Euler degrees (pitch,
/// yaw, roll, see Math.h) turned after the rest rotation (rest * key); a key of
/// zero is the rest pose. Angles are interpolated one by one, so a key may turn
/// more than 180 degrees past the previous one. Before the first key a track
/// holds the first value, after the last key the last value. Clips are
/// immutable once their controller is loaded.

#include <string>
#include <vector>

#include "engine/anim/BonePose.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class AnimationClip {
  public:
    struct Key {
        float time = 0;  // seconds from the clip's start
        Vec3 value{0};   // Euler degrees for rotations, local units for positions (from rest)
    };
    struct Track {
        int bone = 0;
        std::vector<Key> rotation;  // sorted by time; may be empty
        std::vector<Key> position;  // sorted by time; may be empty
    };
    struct Event {
        float time = 0;      // seconds from the clip's start, in [0, length]
        std::string method;  // operation name, called with invokeByName
        MethodArg arg;       // the argument passed (none, bool, int, float or string)
    };

    std::string name;
    float length = 1;     // seconds, > 0
    bool loop = false;    // wraps around at `length`; otherwise holds the last pose
    bool smooth = false;  // smoothstep between keys instead of straight lines
    std::vector<Track> tracks;
    std::vector<Event> events;  // sorted by time

    /// Clip time of a time spent in the state: wrapped into [0, length) when
    /// looping, else clamped to [0, length].
    float clipTime(float stateTime) const;
    /// `pose` (indexed by bone) holds the rest pose; the channels this clip
    /// animates become their value at `clipTime`, the others are left as they are.
    void sample(float clipTime, std::vector<BonePose>& pose) const;
    /// Appends the events passed while the state time ran from `from` to `to`
    /// (time in [from, to); every lap of a looping clip, at most `kMaxLaps`).
    void collectEvents(float from, float to, std::vector<const Event*>& out) const;

    static constexpr int kMaxLaps = 8;
};

}  // namespace engine
