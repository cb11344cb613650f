/*
 * Rebuilds the bot's picture of a course from the live scene on each `read`, and keeps the lanes
 * and the times hazards were seen on them from one frame to the next. The lanes and their missing
 * floor are worked out on the first `read` and again after a `reset`. Each later call walks the
 * scene's objects, stamps the lane cells near the rivals where an obstacle is found, and turns
 * stamps and floor into danger flags. The walk comes first because the hazard search needs the
 * rivals and the clearance sweep needs the joystick runner.
 */
#include "bot/RunnerReader.h"

#include <algorithm>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/balls/BallControl.h"
#include "game/balls/GoalBlock.h"
#include "game/chara/PlayerControl.h"
#include "game/chara/RivalControl.h"
#include "game/items/ItemControl.h"
#include "game/lines/LineObjControl.h"
#include "game/lines/TouchOperate.h"
#include "game/stage/GameManager.h"

namespace bot {

namespace {

/// The part of a runner a hazard hits: from a little above its feet to its
/// head, and a little wider than its body.
constexpr float BodyLow = 0.35f;
constexpr float BodyHigh = 1.6f;
constexpr float BodyReach = 0.45f;
/// How far past a lane's end its floor is judged.
constexpr float PastLaneEnd = 4.0f;
/// How far a runner running off an edge carries on before it lands below.
constexpr float FallCarry = 1.5f;
/// How far below a lane the bot looks for a floor to land on.
constexpr float FloorDepth = 30.0f;
/// The sphere swept ahead of the joystick runner to find its free way: its
/// body's width, at knee height.
constexpr float SweepRadius = 0.4f;
constexpr float SweepHeight = 0.6f;
/// Balls below this height have left the course.
constexpr float BallFloorY = -1.0f;

/// World extent along Z of a box collider on an unrotated object.
bool boxZRange(const engine::GameObject& object, float& zMin, float& zMax) {
    const auto* box = object.getComponent<engine::BoxCollider>();
    // A trigger or disabled collider yields no range and leaves the outputs untouched, so
    // `findLanes` passes over that object.
    if (!box || box->isTrigger() || !box->enabled()) return false;
    const engine::Transform& t = object.transform();
    const float scaleZ = t.lossyScale().z;
    const float centreZ = t.position().z + box->center().z * scaleZ;
    // The absolute value keeps `zMin` below `zMax` under a mirrored scale. With position 10,
    // centre 1, scale 2 and size 20 along Z, the centre is 12, the half length 20 and the range -8
    // to 32.
    const float half = 0.5f * box->size().z * std::abs(scaleZ);
    zMin = centreZ - half;
    zMax = centreZ + half;
    return true;
}

}  // namespace

void RunnerReader::read(engine::Engine& engine, const game::GameManager& gm, RunnerSnapshot& out) {
    if (!lanesFound_) findLanes(engine);
    out.rivals.clear();
    out.gems.clear();
    out.lines.clear();
    // Puts every field but the balls back to its default, so a runner or goal gone from the scene
    // does not linger. The vector is carried over for its storage and still holds last frame's
    // balls, hence the clear.
    out.stick = {.balls = std::move(out.stick.balls)};
    out.stick.balls.clear();

    engine.world().forEachObject([this, &out](engine::GameObject& o) { readObject(o, out); });

    if (const game::TouchOperate* touch = gm.TouchOp.get()) {
        for (const engine::Ref<game::LineObjControl>& line : touch->lineObjList) {
            if (!line || !line->isGenerated) continue;
            const float life = line->isDynamic ? game::LineObjControl::LifeTime - line->timer
                                               : std::numeric_limits<float>::max();
            out.lines.push_back({line->GetPoint(1), line->GetPoint(2), life});
        }
    }

    if (out.stick.present) measureClearance(engine, out.stick);
    if (!out.rivals.empty()) {
        float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
        for (const RivalState& r : out.rivals) {
            lo = std::min(lo, r.position.z);
            hi = std::max(hi, r.position.z);
        }
        // Runs before the flags are written below, so a hazard seen this frame counts at once.
        // Rivals at Z 10 and 18 give a search from 9 to 42. Without rivals nothing is stamped and
        // old stamps simply age.
        lookForHazards(engine, lo - 1, hi + LookAhead, engine.time().time());
    }
    const double now = engine.time().time();
    out.lanes.resize(lanes_.size());
    for (size_t i = 0; i < lanes_.size(); ++i) {
        const LaneMemory& m = lanes_[i];
        LaneState& lane = out.lanes[i];
        lane.x = m.lane.x;
        lane.y = m.lane.y;
        lane.zMin = m.lane.zMin;
        lane.zMax = m.lane.zMax;
        // There are more flags than the lane's own length needs, since the cells run on past
        // `zMax`. A hazard stamped at 12.0 s keeps its cell flagged until just before 15.0 s,
        // while a cell without floor stays flagged until `reset`.
        lane.danger.resize(m.lastHazard.size());
        for (size_t c = 0; c < m.lastHazard.size(); ++c)
            lane.danger[c] = m.noFloor[c] || now - m.lastHazard[c] < DangerMemory;
    }
}

void RunnerReader::findLanes(engine::Engine& engine) {
    // Set before the search, so a course without lanes is not searched again each frame. A lane
    // that appears later is missed until `reset`.
    lanesFound_ = true;
    const int lineLayer = engine.world().layers().layerIndex("Line");
    engine::PhysicsWorld& physics = engine.service<engine::PhysicsWorld>();
    const unsigned floorMask = engine.world().layers().mask({"Ground", "Line", "Land"});
    laneObjects_.clear();
    engine.world().forEachObject([this, lineLayer](engine::GameObject& o) {
        if (o.layer() == lineLayer && o.activeInHierarchy() && o.getComponent<engine::BoxCollider>())
            laneObjects_.push_back(&o);
    });
    for (engine::GameObject* o : laneObjects_) {
        LaneMemory m;
        if (!boxZRange(*o, m.lane.zMin, m.lane.zMax)) continue;
        const engine::Vec3 p = o->transform().position();
        m.lane.x = p.x;
        m.lane.y = p.y;
        // The cells go on past the lane's end: whether a runner running off it lands or sinks.
        const int cells = std::max(1, m.lane.cellOf(m.lane.zMax + PastLaneEnd) + 1);
        // A time far in the past, so that no cell counts as dangerous before a hazard is seen
        // there.
        m.lastHazard.assign(cells, -1e9);
        m.noFloor.assign(cells, 0);
        for (int c = 0; c < cells; ++c) {
            const float z = m.lane.zMin + (c + 0.5f) * LaneState::CellLength;
            // A runner running off an edge carries on a little as it drops: a
            // short gap before a floor below is no danger.
            bool floor = false;
            // Probes up to four points, 0 to 1.5 ahead. For a lane from 0 to 20 and a lower floor
            // starting at 21.2, the cell centred on 20.25 misses at 20.25 and 20.75 but finds
            // floor at 21.25, so it is no danger.
            for (float ahead = 0; ahead <= FallCarry && !floor; ahead += LaneState::CellLength)
                floor = physics
                            .raycast({p.x, p.y + 0.5f, z + ahead}, {0, -1, 0}, FloorDepth, floorMask,
                                     engine::QueryTriggers::Ignore)
                            .has_value();
            m.noFloor[c] = !floor;
        }
        lanes_.push_back(std::move(m));
    }
    // The raw pointers serve this call alone; objects may be gone by a later frame.
    laneObjects_.clear();
    // RunnerSnapshot promises its lanes by ascending X, and `read` copies them in this order.
    std::sort(lanes_.begin(), lanes_.end(),
              [](const LaneMemory& a, const LaneMemory& b) { return a.lane.x < b.lane.x; });
}

void RunnerReader::lookForHazards(engine::Engine& engine, float fromZ, float toZ, double now) {
    engine::PhysicsWorld& physics = engine.service<engine::PhysicsWorld>();
    const unsigned obstacles = engine.world().layers().mask({"Obstacle"});
    for (LaneMemory& m : lanes_) {
        // Clamped to the lane's cells: on a lane starting at 0 with 29 cells, a search from 9 to
        // 42 covers cells 18 to 28. A stretch wholly off the lane leaves `first` above `last`, and
        // the loop does nothing.
        const int first = std::max(0, m.lane.cellOf(fromZ));
        const int last = std::min(static_cast<int>(m.lastHazard.size()) - 1, m.lane.cellOf(toZ));
        for (int c = first; c <= last; ++c) {
            const float z = m.lane.zMin + (c + 0.5f) * LaneState::CellLength;
            // Triggers count here, unlike in the clearance sweep, so an obstacle that is only a
            // trigger still marks the lane.
            if (physics.checkCapsule({m.lane.x, m.lane.y + BodyLow, z}, {m.lane.x, m.lane.y + BodyHigh, z},
                                     BodyReach, obstacles, engine::QueryTriggers::Collide))
                m.lastHazard[c] = now;
        }
    }
}

void RunnerReader::measureClearance(engine::Engine& engine, StickState& stick) {
    engine::PhysicsWorld& physics = engine.service<engine::PhysicsWorld>();
    const unsigned obstacles = engine.world().layers().mask({"Obstacle"});
    const engine::Vec3 from = stick.position + engine::Vec3(0, SweepHeight, 0);
    for (int i = 0; i < StickState::Headings; ++i) {
        // The heading's second component is world Z, so it goes into the sweep's third. Index 0
        // looks along -X, 6 along +Z and 12 along +X.
        const engine::Vec2 d = StickState::direction(StickState::headingDegrees(i));
        const auto hit = physics.sphereCast(from, SweepRadius, {d.x, 0, d.y}, StickState::ClearRange,
                                            obstacles, engine::QueryTriggers::Ignore);
        // A miss reads as the full range, the same as an obstacle right at its limit.
        stick.clearance[i] = hit ? hit->distance : StickState::ClearRange;
    }
}

// Sorts one object into the snapshot by the first component that matches; the returns stop it from
// being taken for a second kind.
void RunnerReader::readObject(engine::GameObject& object, RunnerSnapshot& out) const {
    if (!object.activeInHierarchy() || object.isDestroying()) return;
    const engine::Vec3 p = object.transform().position();
    if (const auto* rival = object.getComponent<game::RivalControl>()) {
        // Rivals that are not running or not alive are left out, so they do not stretch the hazard
        // search either.
        if (rival->Status() == game::CharaControl::eStatus::Run && rival->IsAlive())
            out.rivals.push_back({object.instanceId(), p, rival->maxSpeed});
        return;
    }
    if (const auto* item = object.getComponent<game::ItemControl>()) {
        if (item->type == game::ItemControl::eType::BlueGem && !item->isFlying) out.gems.push_back({p});
        return;
    }
    if (const auto* ball = object.getComponent<game::BallControl>()) {
        using S = game::BallControl::eStatus;
        // A ball is either loose or carried by its status; in any other state, or once idle below
        // the course, it is not reported.
        if (ball->Status() == S::Idle && p.y > BallFloorY) out.stick.balls.push_back(p);
        if (ball->Status() == S::Holding) ++out.stick.carried;
        return;
    }
    if (const auto* player = object.getComponent<game::PlayerControl>()) {
        // Once the game is over the position is still filled in, but `present` is false and `read`
        // skips the clearance sweep.
        out.stick.present = !player->isGameOver;
        out.stick.position = p;
        out.stick.velocity = player->rb ? player->rb->velocity() : engine::Vec3(0);
        return;
    }
    if (object.getComponent<game::GoalBlock>()) {
        const auto* box = object.getComponent<engine::BoxCollider>();
        out.stick.goalKnown = true;
        out.stick.goal = p;
        // A box 6 wide at scale 1.5 gives 4.5; a goal without a box collider counts as 1 to each
        // side.
        out.stick.goalHalfWidth = box ? 0.5f * box->size().x * object.transform().lossyScale().x : 1.0f;
    }
}

}  // namespace bot
