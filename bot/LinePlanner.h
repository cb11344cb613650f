#pragma once
/// Chooses where the bot draws its next line on a runner course: a line
/// between a rival's lane and a neighbouring one, a little ahead of the
/// rival, so that the rival slides across before a hazard (or the sea) in its
/// lane or onto gems in the other lane.
///
/// Each candidate line is valued by every rival that will run into one of its
/// ends while it is live: what the lane it is sent to holds ahead (gems count
/// for it, the first danger against it, the nearer the worse) against what its
/// own lane holds. Rivals that a live line ahead already sends across, and
/// lines that would send one into a danger at the slide itself, are left out.

#include <vector>

#include "bot/RunnerSnapshot.h"

namespace bot {

struct LinePlan {
    float fromX = 0;  ///< centre of the lane the stroke starts on
    float toX = 0;    ///< centre of the neighbouring lane it ends over
    float y = 0;      ///< lane surface height
    float z = 0;      ///< where along the lanes the line lies
    float score = 0;
    int rivalId = 0;  ///< the rival it was planned for
};

class LinePlanner {
  public:
    /// Value of the first danger within `Outlook` ahead (more when near): a
    /// knocked-out rival is out of the race, which no gem makes up for.
    static constexpr float DangerCost = 20.0f;
    static constexpr float GemValue = 3.0f;
    /// How far ahead of a line a lane's prospects count, world units.
    static constexpr float Outlook = 16.0f;
    /// Least distance along the lanes from a new line to a live line's end on
    /// either of its lanes: a rival sent across by one must not land inside
    /// the other's end, which would then never see it come.
    static constexpr float LineGap = 1.5f;
    /// Seconds from the press to the line being live.
    static constexpr float DrawTime = 0.35f;
    /// Seconds of a new line's life the plan counts on (it lives 5).
    static constexpr float LineReach = 4.5f;
    /// A line must be worth at least this to be drawn.
    static constexpr float MinScore = 1.0f;

    /// Lines worth drawing now, best first (`out` is cleared first).
    void plan(const RunnerSnapshot& course, std::vector<LinePlan>& out) const;

    /// What running on along `lane` from `z` holds: gems up to the first danger, less that danger.
    static float outlook(const RunnerSnapshot& course, const LaneState& lane, float z);
    /// True when a live line ahead of `rival` (before `beforeZ`) will send it across.
    static bool sentAcross(const RunnerSnapshot& course, const RivalState& rival, const LaneState& lane,
                           float beforeZ);

  private:
    void planFor(const RunnerSnapshot& course, const RivalState& rival, const LaneState& from,
                 const LaneState& to, std::vector<LinePlan>& out) const;
    static bool nearLiveLine(const RunnerSnapshot& course, const LaneState& a, const LaneState& b, float z);
    /// The worth of a line across `a` and `b` at `z` to every rival that will meet it.
    static float worth(const RunnerSnapshot& course, const LaneState& a, const LaneState& b, float z);
};

}  // namespace bot
