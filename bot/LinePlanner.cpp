#include "bot/LinePlanner.h"

#include <algorithm>
#include <cmath>

namespace bot {

namespace {

/// A runner this close to a lane's centre runs into the ends of lines on it
/// (their triggers are a unit wide); rivals start up to 0.6 off the centre.
constexpr float OnLane = 0.75f;
/// Gems lie on the lanes' centres.
constexpr float GemOnLane = 0.3f;
/// Candidate lines lie this far apart along the lanes, ahead of a rival.
constexpr float CandidateStep = 1.0f;
constexpr int Candidates = 8;
/// Least gap between a line and the danger it steers a rival away from.
constexpr float DangerGap = 0.8f;
/// A small cost per unit a line lies ahead of its rival: nearer lines leave
/// less to chance.
constexpr float DistanceCost = 0.02f;

bool onLane(const RivalState& r, const LaneState& lane) { return std::abs(r.position.x - lane.x) < OnLane; }

}  // namespace

float LinePlanner::outlook(const RunnerSnapshot& course, const LaneState& lane, float z) {
    const float danger = lane.firstDanger(z + LaneState::CellLength, z + Outlook);
    float value = 0;
    if (danger <= z + Outlook) value -= DangerCost * (1.5f - (danger - z) / Outlook);
    for (const GemState& g : course.gems) {
        if (std::abs(g.position.x - lane.x) < GemOnLane && g.position.z > z && g.position.z < danger)
            value += GemValue;
    }
    return value;
}

bool LinePlanner::sentAcross(const RunnerSnapshot& course, const RivalState& rival, const LaneState& lane,
                             float beforeZ) {
    for (const LineState& line : course.lines) {
        for (const engine::Vec3& end : {line.end1, line.end2}) {
            if (std::abs(end.x - lane.x) > OnLane || end.z < rival.position.z - 0.2f || end.z >= beforeZ)
                continue;
            if (rival.speed > 0 && (end.z - rival.position.z) / rival.speed < line.lifeLeft) return true;
        }
    }
    return false;
}

void LinePlanner::plan(const RunnerSnapshot& course, std::vector<LinePlan>& out) const {
    out.clear();
    for (const RivalState& rival : course.rivals) {
        const LaneState* from = course.laneAt(rival.position.x);
        if (!from || !onLane(rival, *from)) continue;
        // A live line before the first danger will send it across already.
        const float z = rival.position.z;
        if (sentAcross(course, rival, *from, from->firstDanger(z + LaneState::CellLength, z + Outlook)))
            continue;
        for (const float side : {-2.0f, 2.0f}) {
            if (const LaneState* to = course.laneAt(from->x + side)) planFor(course, rival, *from, *to, out);
        }
    }
    std::sort(out.begin(), out.end(), [](const LinePlan& a, const LinePlan& b) { return a.score > b.score; });
}

void LinePlanner::planFor(const RunnerSnapshot& course, const RivalState& rival, const LaneState& from,
                          const LaneState& to, std::vector<LinePlan>& out) const {
    const float z0 = rival.position.z;
    const float ahead =
        from.firstDanger(z0 + LaneState::CellLength, z0 + Outlook + CandidateStep * Candidates);
    const float nearest = z0 + rival.speed * DrawTime + DangerGap;
    LinePlan best;
    for (int k = 0; k < Candidates; ++k) {
        const float z = nearest + k * CandidateStep;
        if (z > ahead - DangerGap || (z - z0) / std::max(rival.speed, 0.1f) > LineReach) break;
        if (!from.covers(z) || !to.covers(z)) continue;
        // The slide itself must cross no danger.
        if (from.dangerAt(z) || to.dangerAt(z) || to.dangerAt(z - DangerGap) || to.dangerAt(z + DangerGap))
            continue;
        if (nearLiveLine(course, from, to, z)) continue;
        const float score = worth(course, from, to, z) - DistanceCost * (z - z0);
        if (score > best.score) best = {from.x, to.x, from.y, z, score, rival.id};
    }
    if (best.score > MinScore) out.push_back(best);
}

bool LinePlanner::nearLiveLine(const RunnerSnapshot& course, const LaneState& a, const LaneState& b,
                               float z) {
    for (const LineState& line : course.lines) {
        for (const engine::Vec3& end : {line.end1, line.end2}) {
            const bool onEither = std::abs(end.x - a.x) < GemOnLane || std::abs(end.x - b.x) < GemOnLane;
            if (onEither && std::abs(end.z - z) < LineGap) return true;
        }
    }
    return false;
}

float LinePlanner::worth(const RunnerSnapshot& course, const LaneState& a, const LaneState& b, float z) {
    float total = 0;
    for (const RivalState& r : course.rivals) {
        const bool inA = onLane(r, a), inB = onLane(r, b);
        if ((!inA && !inB) || r.position.z > z - LaneState::CellLength || r.speed <= 0) continue;
        const float seconds = (z - r.position.z) / r.speed;
        if (seconds < DrawTime || seconds > LineReach) continue;
        const LaneState& own = inA ? a : b;
        const LaneState& other = inA ? b : a;
        // Knocked out on the way, or sent across by an earlier line: the new line never meets it.
        if (own.firstDanger(r.position.z + LaneState::CellLength, z) <= z || sentAcross(course, r, own, z))
            continue;
        total += outlook(course, other, z) - outlook(course, own, z);
    }
    return total;
}

}  // namespace bot
