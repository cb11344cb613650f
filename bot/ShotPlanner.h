#pragma once
/// Chooses the bot's next shot from a course snapshot: where the marker must
/// be when the finger lifts, what the arrow should hit and when.
///
/// Candidates are every live target (led to where it will be when the arrow
/// arrives, the arrow passing through its body), every barrel whose blast
/// would catch walking enemies, and every bonus coin the arrow can meet in the
/// air. Each is valued by the damage it should do, weighted by how soon the
/// enemies it hurts reach the end line; a path through multiply gates counts
/// their extra arrows. The shot being aimed keeps its place unless another is
/// clearly better, so the finger does not wander between targets.

#include "bot/Ballistics.h"
#include "bot/CourseSnapshot.h"

namespace bot {

struct Shot {
    enum class Kind { None, Target, Barrel, Coin };
    Kind kind = Kind::None;
    /// Instance id of what it aims at.
    int id = 0;
    /// Where the marker must be at the release (world X, Z).
    engine::Vec2 marker{0};
    /// Seconds from now until the arrow gets there.
    float arrival = 0;
    /// Hits the aimed target should take (for the bot's bookkeeping).
    int hits = 0;
    /// Product of the factors of the gates on the path.
    int gateFactor = 1;
    float score = 0;

    bool valid() const { return kind != Kind::None; }
};

class ShotPlanner {
  public:
    /// Weight of a target whose death clears the stage while there is time to kill it.
    static constexpr float ClearingWeight = 3.0f;
    /// A challenger must beat the shot being aimed by this factor.
    static constexpr float KeepFactor = 1.3f;

    /// The best shot for a release sent now; `current` is the shot being aimed.
    Shot plan(const CourseSnapshot& course, const Shot& current) const;

    Shot aimAtTarget(const CourseSnapshot& course, const TargetState& target) const;
    Shot aimAtBarrel(const CourseSnapshot& course, const BarrelState& barrel) const;
    Shot aimAtCoin(const CourseSnapshot& course, const CoinState& coin) const;
    /// The multiply gates a path passes through.
    struct GatePass {
        /// Product of their factors.
        int factor = 1;
        /// Distance from the tip to the first of them (where the fan opens).
        float firstAt = 0;
    };
    GatePass gatesOnPath(const CourseSnapshot& course, engine::Vec2 marker) const;
    /// Hits a target of `radius` at `distance` should take from one shot
    /// along a path through `gates`: the main arrow, and the share of the
    /// bow's cone and the gates' fans that is still narrower than the body.
    static float expectedHits(const CourseSnapshot& course, float distance, float radius, GatePass gates);

  private:
    /// The marker for a path through height `height` above ground point `at`,
    /// or nullopt when it cannot be placed.
    std::optional<engine::Vec2> markerFor(const CourseSnapshot& course, const Ballistics& path,
                                          engine::Vec3 at, float height) const;
    /// Weight of a target by how little time is left to kill it before it
    /// reaches the end line.
    static float urgency(const CourseSnapshot& course, const TargetState& target);
    /// Whether `target`, whose death clears the stage, can be shot down before
    /// any other target reaches the end line.
    static bool killableFirst(const CourseSnapshot& course, const TargetState& target, float hitsPerShot);
    static Ballistics pathOf(const CourseSnapshot& course);
};

}  // namespace bot
