#include "bot/ShotPlanner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "game/bow/BowControl.h"
#include "game/bow/GmkMultiply.h"
#include "game/gimmicks/GmkExplosion.h"
#include "game/targets/TarEnemy.h"

namespace bot {

namespace {

// The game's own figures, so that retuning the game retunes the bot.
/// Radius within which a barrel's blast is sure to reach an enemy: short of
/// the blast's full radius, leaving room for error in where the enemy will be.
constexpr float BlastReach = game::GmkExplosion::MaxRadius - 0.4f;
/// Growth of the blast, units per second (it reaches far enemies later).
constexpr float BlastGrowth = game::GmkExplosion::Speed;
constexpr int BlastDamage = game::TarEnemy::ExplDamageVal;
/// How far extra arrows spread per unit of flight: a bow's cone, a gate's fan.
constexpr float BowSpread = game::BowControl::SpreadRadius / game::BowControl::ArrowLen;
constexpr float GateSpread =
    (game::GmkMultiply::OuterRadius - game::GmkMultiply::InnerRadius) / game::BowControl::ArrowLen;
/// A gate's new arrows start this far from the arrow that made them.
constexpr float GateInner = game::GmkMultiply::InnerRadius;

engine::Vec2 ground(engine::Vec3 p) { return {p.x, p.z}; }

}  // namespace

Ballistics ShotPlanner::pathOf(const CourseSnapshot& course) {
    return Ballistics(course.tip, course.arrowSpeed, course.gravityY, course.fixedStep);
}

float ShotPlanner::urgency(const CourseSnapshot& course, const TargetState& target) {
    // The time to spare once the shots it still needs are made: the target
    // with the least comes first, as with deadlines.
    const float work = target.lifeLeft * course.shotCycle / std::max(course.arrowsPerShot, 1);
    const float slack = target.timeTo(course.endLineZ) - work;
    return 1.0f + 10.0f / std::max(slack, 0.5f);
}

bool ShotPlanner::killableFirst(const CourseSnapshot& course, const TargetState& target, float hitsPerShot) {
    const float needed = std::ceil(target.lifeLeft / std::max(hitsPerShot, 1.0f)) * course.shotCycle;
    float firstThreat = 1e6f;
    for (const TargetState& other : course.targets) {
        if (other.id != target.id && other.lifeLeft > 0)
            firstThreat = std::min(firstThreat, other.timeTo(course.endLineZ));
    }
    return needed < 0.7f * firstThreat;
}

float ShotPlanner::expectedHits(const CourseSnapshot& course, float distance, float radius, GatePass gates) {
    // Extra arrows leave on a ring that widens with the distance they fly.
    // The few arrows of a ring all hit while it is narrower than the body,
    // and all miss soon after.
    auto share = [radius](float ring) {
        return std::clamp((1.5f * radius - ring) / (0.5f * radius), 0.0f, 1.0f);
    };
    const int arrows = std::max(course.arrowsPerShot, 1);
    float hits = 1 + (arrows - 1) * share(BowSpread * distance);
    if (gates.factor > 1) {
        const float ring = GateInner + GateSpread * std::max(distance - gates.firstAt, 0.0f);
        hits += arrows * (gates.factor - 1) * share(ring);
    }
    return hits;
}

std::optional<engine::Vec2> ShotPlanner::markerFor(const CourseSnapshot& course, const Ballistics& path,
                                                   engine::Vec3 at, float height) const {
    const engine::Vec2 d = ground(at) - ground(course.tip);
    const float distance = glm::length(d);
    if (distance < 1.0f || d.y <= 0) return std::nullopt;
    const std::optional<float> reach = path.reachFor(distance, height);
    if (!reach) return std::nullopt;
    const engine::Vec2 marker = ground(course.tip) + d / distance * *reach;
    if (marker.y < course.zmin) return std::nullopt;
    return marker;
}

ShotPlanner::GatePass ShotPlanner::gatesOnPath(const CourseSnapshot& course, engine::Vec2 marker) const {
    const Ballistics path = pathOf(course);
    const engine::Vec2 from = ground(course.tip);
    const float reach = glm::length(marker - from);
    GatePass pass;
    if (reach < 1e-3f) return pass;
    const engine::Vec2 u = (marker - from) / reach;
    for (const GateState& gate : course.gates) {
        if (gate.factor <= 1) continue;
        const engine::Vec3 n3 = gate.rotation * engine::kForward;
        const engine::Vec2 n(n3.x, n3.z);
        const float facing = glm::dot(n, u);
        if (std::abs(facing) < 0.2f) continue;  // the path runs along the gate's face
        // Where the path meets the gate's plane, with the gate where it will be then.
        engine::Vec3 centre = gate.position;
        float at = 0;
        for (int i = 0; i < 2; ++i) {
            at = glm::dot(n, ground(centre) - from) / facing;
            centre = gate.position + gate.velocity * (course.latency + path.flightTime(std::max(at, 0.0f)));
        }
        if (at <= 0.5f || at >= reach) continue;
        const float t = path.flightTime(at);
        const engine::Vec3 p(from.x + u.x * at, path.heightAt(reach, at) - path.stepDrop(t),
                             from.y + u.y * at);
        const engine::Vec3 local = glm::inverse(gate.rotation) * (p - centre);
        const float margin = 0.2f;
        if (std::abs(local.x) >= gate.halfSize.x - margin || std::abs(local.y) >= gate.halfSize.y - margin)
            continue;
        pass.firstAt = pass.factor == 1 ? at : std::min(pass.firstAt, at);
        pass.factor *= gate.factor;
    }
    return pass;
}

Shot ShotPlanner::aimAtTarget(const CourseSnapshot& course, const TargetState& target) const {
    const Ballistics path = pathOf(course);
    float arrival = course.latency;
    engine::Vec3 p = target.position;
    for (int i = 0; i < 4; ++i) {
        p = target.at(arrival);
        arrival = course.latency + path.flightTime(glm::length(ground(p) - ground(course.tip)));
    }
    const std::optional<engine::Vec2> marker = markerFor(course, path, p, p.y + target.aimHeight);
    if (!marker) return {};
    const GatePass gates = gatesOnPath(course, *marker);
    const float distance = glm::length(ground(p) - ground(course.tip));
    const float hits = expectedHits(course, distance, target.radius, gates);
    const float damage = std::min(static_cast<float>(target.lifeLeft), hits);
    float score = 0;
    if (target.clearsStage && killableFirst(course, target, hits)) {
        // Its death ends the stage before any threat arrives: the one that
        // falls soonest has all the arrows until it does.
        const float killTime = std::ceil(target.lifeLeft / std::max(hits, 1.0f)) * course.shotCycle;
        score = damage * ClearingWeight * (1.0f + 10.0f / std::max(killTime, 0.5f));
    } else {
        score = damage * urgency(course, target);
    }
    return {.kind = Shot::Kind::Target,
            .id = target.id,
            .marker = *marker,
            .arrival = arrival,
            .hits = static_cast<int>(hits + 0.01f),
            .gateFactor = gates.factor,
            .score = score};
}

Shot ShotPlanner::aimAtBarrel(const CourseSnapshot& course, const BarrelState& barrel) const {
    const Ballistics path = pathOf(course);
    const float distance = glm::length(ground(barrel.position) - ground(course.tip));
    const std::optional<engine::Vec2> marker =
        markerFor(course, path, barrel.position, barrel.position.y + 0.5f);
    if (!marker) return {};
    // The barrel bursts in the frame after the hit; the blast then grows outwards.
    const float burst = course.latency + path.flightTime(distance) + 0.02f;
    int damage = 0, caught = 0;
    float weight = 1;
    for (const TargetState& target : course.targets) {
        if (!target.blastable || target.lifeLeft <= 0) continue;
        const float away = glm::length(ground(target.at(burst)) - ground(barrel.position));
        const engine::Vec3 then = target.at(burst + away / BlastGrowth);
        if (glm::length(ground(then) - ground(barrel.position)) > BlastReach) continue;
        damage += std::min(target.lifeLeft, BlastDamage);
        ++caught;
        weight = std::max(weight, urgency(course, target));
    }
    if (caught < 2 && damage < BlastDamage) return {};
    return {.kind = Shot::Kind::Barrel,
            .id = barrel.id,
            .marker = *marker,
            .arrival = burst,
            .hits = 1,
            .gateFactor = 1,
            .score = damage * weight};
}

Shot ShotPlanner::aimAtCoin(const CourseSnapshot& course, const CoinState& coin) const {
    const Ballistics path = pathOf(course);
    const engine::Vec3 g(0, course.gravityY, 0);
    float arrival = course.latency;
    engine::Vec3 p = coin.position;
    for (int i = 0; i < 5; ++i) {
        p = coin.position + coin.velocity * arrival + 0.5f * g * arrival * arrival;
        arrival = course.latency + path.flightTime(glm::length(ground(p) - ground(course.tip)));
    }
    // Too late, or already down where it rolls unpredictably.
    if (arrival > coin.lifeLeft - 0.05f || p.y < 0.6f) return {};
    const std::optional<engine::Vec2> marker = markerFor(course, path, engine::Vec3(p.x, 0, p.z), p.y);
    if (!marker) return {};
    return {.kind = Shot::Kind::Coin,
            .id = coin.id,
            .marker = *marker,
            .arrival = arrival,
            .hits = 1,
            .gateFactor = gatesOnPath(course, *marker).factor,
            .score = 1.5f / (1.0f + arrival)};
}

Shot ShotPlanner::plan(const CourseSnapshot& course, const Shot& current) const {
    Shot best, kept;
    auto consider = [&](const Shot& shot) {
        if (!shot.valid()) return;
        if (current.valid() && shot.kind == current.kind && shot.id == current.id) kept = shot;
        if (shot.score > best.score) best = shot;
    };
    for (const TargetState& t : course.targets)
        if (t.lifeLeft > 0) consider(aimAtTarget(course, t));
    for (const BarrelState& b : course.barrels) consider(aimAtBarrel(course, b));
    for (const CoinState& c : course.coins) consider(aimAtCoin(course, c));
    if (kept.valid() && kept.score * KeepFactor >= best.score) return kept;
    return best;
}

}  // namespace bot
