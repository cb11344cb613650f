#pragma once
/// One pooled tween slot, owned by TweenSystem (internal to the tween module).

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/CatmullRomPath.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenOptions.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

struct TweenData {
    static constexpr std::uint32_t kNone = UINT32_MAX;

    enum class Kind { Axis, Path, Punch, Shake, Float, FloatRef, Sequence };
    using Placement = TweenSystem::Placement;

    /// A sequence's timeline entry: a placed tween, a pause or a callback.
    struct Entry {
        Placement how = Placement::Append;
        float at = 0;      // requested start (Placement::At), then the laid-out start
        float length = 0;  // pauses; laid out from the tween for placed tweens
        std::uint32_t child = kNone;
        std::uint32_t childGeneration = 0;
        std::function<void()> callback;
    };

    std::uint32_t generation = 1;
    bool inUse = false;
    bool ended = false;  // killed or completed; the slot is freed at the next clean-up
    bool started = false;
    bool completedOnce = false;    // a placed tween's onComplete has fired
    std::uint32_t parent = kNone;  // owning sequence

    Kind kind = Kind::Float;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    float delay = 0;
    double delayLeft = 0;
    float duration = 0;  // one lap, seconds
    double time = 0;     // seconds played since the delay ended; double, so 30 frames of 1/60 s make 0.5 s
    bool realTime = false;

    Ref<GameObject> link;
    bool linked = false;
    bool seenActive = false;
    std::function<void()> onComplete;

    // Moves, paths, punch, shake: the target is `link`.
    int axis = 0;
    bool local = false;
    float from = 0, to = 0;
    Vec3 base{0};
    std::vector<Vec3> keys;  // path points, or punch / shake offsets
    CatmullRomPath path;
    bool closed = false;
    int samples = 10;
    bool snapping = false;

    // Float tweens.
    std::function<float()> getter;
    std::function<void(float)> setter;
    float* value = nullptr;

    // Sequences.
    std::vector<Entry> entries;
    double lastTime = -1;  // sequence time last rendered; -1 before each forward lap
    bool laidOut = false;

    /// Back to a fresh slot, keeping the generation and the vectors' storage.
    void reset();
};

}  // namespace engine
