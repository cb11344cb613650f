/*
 * Turns the running scene into the plain values of a CourseSnapshot. `read` checks for a bow and a
 * marker, clears the object lists, copies the values a shot depends on and then visits the world's
 * objects; readObject puts each in at most one list, by the first matching component. Targets go
 * through readTarget, which picks a reader by concrete type and may refuse one by its lives or
 * status. Gates also pass through gateTracks_, the state kept between reads, because their
 * velocity comes from two successive positions.
 */
#include "bot/CourseReader.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <numbers>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/bow/BowControl.h"
#include "game/bow/GmkMultiply.h"
#include "game/bow/MarkerControl.h"
#include "game/core/SaveManager.h"
#include "game/gimmicks/GmkBarrel.h"
#include "game/items/CoinControl.h"
#include "game/stage/GameManager.h"
#include "game/targets/TarEnemy.h"
#include "game/targets/TarMoveSphere.h"
#include "game/targets/TarMoveWall.h"

namespace bot {

namespace {

/// Heights above a target's origin where an arrow meets its body, and how
/// far from there it still hits.
constexpr float EnemyChest = 1.15f;
constexpr float EnemyReach = 0.2f;
constexpr float SphereReach = 0.75f;
constexpr float WallMiddle = 0.8f;
constexpr float WallReach = 0.8f;
constexpr float PlainTargetMiddle = 0.5f;
constexpr float PlainTargetReach = 0.3f;
/// Seconds of aiming between the bow's cool-down and the next release.
constexpr float AimTime = 0.15f;
/// Frames of delay from a release to the arrow's launch: the marker asks, the
/// bow shoots in its next update, the arrow leaves at the next physics step.
constexpr float LaunchFrames = 2.5f;

/// A float field by its registered name (the weave phase is not public).
float fieldValue(const engine::Component& c, std::string_view name) {
    const engine::TypeInfo* info = c.typeInfo();
    const engine::FieldInfo* field = info ? info->field(name) : nullptr;
    // A missing type, field or writer reads as 0, and so does a value that is not a number; the
    // caller cannot tell these from a real 0.
    if (!field || !field->writeTo) return 0;
    const engine::Json value = field->write(c);
    return value.is_number() ? value.get<float>() : 0.0f;
}

/// The walk of a target that advances along -Z and may weave.
template <class T>
void readWalk(const T& t, TargetState& out) {
    out.speedZ = t.speedZ;
    out.ampX = t.ampX;
    // angRatio counts half turns per second: 0.5 becomes pi/2 radians per second, the unit
    // TargetState::at multiplies by seconds.
    out.omega = t.angRatio * std::numbers::pi_v<float>;
    out.theta = fieldValue(t, "theta");
    out.orgX = fieldValue(t, "orgX");
}

bool readEnemy(const game::TarEnemy& enemy, TargetState& out) {
    using S = game::TarEnemy::eStatus;
    const S status = enemy.GetStatus();
    // An enemy in any other status is left out of the snapshot altogether.
    if (status != S::Init && status != S::Walk && status != S::Freeze) return false;
    out.moving = status != S::Init;
    // A frozen enemy still counts as moving, and the rest of its freeze becomes waitLeft, which
    // holds back its walk in at(). If FreezeTime were 3 and the timer stood at 1, it would walk on
    // after 2 seconds.
    out.waitLeft = status == S::Freeze ? std::max(0.0f, game::TarEnemy::FreezeTime - enemy.GetTimer()) : 0.0f;
    out.blastable = status == S::Walk;
    out.aimHeight = EnemyChest;
    out.radius = EnemyReach;
    readWalk(enemy, out);
    return true;
}

template <class T>
bool readMover(const T& mover, float aimHeight, float reach, TargetState& out) {
    // Sphere and wall each have their own eStatus, hence the template. Statuses other than Death,
    // End and Move are listed as standing still.
    if (mover.GetStatus() == T::eStatus::Death || mover.GetStatus() == T::eStatus::End) return false;
    out.moving = mover.GetStatus() == T::eStatus::Move;
    out.clearsStage = true;
    out.aimHeight = aimHeight;
    out.radius = reach;
    readWalk(mover, out);
    return true;
}

bool readTarget(const game::TargetBase& target, TargetState& out) {
    if (target.Life() <= 0) return false;
    out.lifeLeft = target.Life();
    if (const auto* enemy = dynamic_cast<const game::TarEnemy*>(&target)) return readEnemy(*enemy, out);
    if (const auto* sphere = dynamic_cast<const game::TarMoveSphere*>(&target))
        return readMover(*sphere, 0, SphereReach, out);
    if (const auto* wall = dynamic_cast<const game::TarMoveWall*>(&target))
        return readMover(*wall, WallMiddle, WallReach, out);
    // What is none of the three types above counts as a plain target. `moving` stays false, so
    // at() returns its position unchanged for any time.
    out.clearsStage = true;
    out.aimHeight = PlainTargetMiddle;
    out.radius = PlainTargetReach;
    return true;
}

}  // namespace

bool CourseReader::read(engine::Engine& engine, const game::GameManager& gm, CourseSnapshot& out) {
    const game::BowControl* bow = gm.BowCtrl.get();
    const engine::GameObject* markerObj = gm.MarkerObj.get();
    const game::MarkerControl* marker = markerObj ? markerObj->getComponent<game::MarkerControl>() : nullptr;
    // Nothing has been written yet, so on false `out` still holds what it held before the call.
    if (!bow || !marker) return false;

    out.clearThings();
    out.tip = bow->transform().transformPoint(bow->OffsetTip);
    out.arrowSpeed = bow->arwSpeed;
    out.gravityY = engine.service<engine::PhysicsWorld>().gravity().y;
    out.fixedStep = engine::Time::kFixedStep;
    out.zmin = marker->zmin;
    out.endLineZ = gm.EndLineZ;
    // Turns frames into seconds at the current frame time: at 60 frames per second, 2.5 frames are
    // about 0.042 s. The floor of 1/240 s keeps the latency above zero when the frame time is 0.
    out.latency = LaunchFrames * std::max(engine.time().deltaTime(), 1.0f / 240);
    const game::SaveManager* save = engine.world().findObjectOfType<game::SaveManager>();
    out.arrowsPerShot = save ? std::max(save->LvArrowNum, 1) : 1;
    out.shotCycle = bow->getInverval() + AimTime;

    const double now = engine.time().time();
    struct Pass {
        CourseReader* reader;
        double now;
        CourseSnapshot* out;
    } pass{this, now, &out};
    engine.world().forEachObject(
        [&pass](engine::GameObject& o) { pass.reader->readObject(o, pass.now, *pass.out); });
    return true;
}

void CourseReader::readObject(engine::GameObject& object, double now, CourseSnapshot& out) {
    if (!object.activeInHierarchy() || object.isDestroying()) return;
    if (const auto* target = object.getComponent<game::TargetBase>()) {
        TargetState state;
        state.id = object.instanceId();
        state.position = object.transform().position();
        if (readTarget(*target, state)) out.targets.push_back(state);
        // Returns even when readTarget refused it, so a dead target is not tried as a barrel, gate
        // or coin.
        return;
    }
    if (const auto* barrel = object.getComponent<game::GmkBarrel>()) {
        if (barrel->GetStatus() == game::GmkBarrel::eStatus::Idle)
            out.barrels.push_back({object.instanceId(), object.transform().position()});
        return;
    }
    if (const auto* gate = object.getComponent<game::GmkMultiply>()) {
        addGate(object, gate->multiFactor, now, out);
        return;
    }
    if (const auto* coin = object.getComponent<game::CoinControl>()) {
        const engine::Rigidbody* body = coin->rb.get();
        if (!coin->isAlive || coin->reqJump || !body) return;
        out.coins.push_back({object.instanceId(), object.transform().position(), body->velocity(),
                             game::CoinControl::LifeTime - coin->timer});
    }
}

void CourseReader::addGate(engine::GameObject& object, int factor, double now, CourseSnapshot& out) {
    const engine::Transform& t = object.transform();
    const engine::Vec3 scale = t.lossyScale();
    // The world scale is taken as the half size, so a gate with scale 1.5 in X spans 3 units
    // across. The velocity starts at zero and is filled in below.
    GateState gate{object.instanceId(), t.position(),       engine::Vec3(0),
                   t.rotation(),        {scale.x, scale.y}, factor};
    auto track = std::find_if(gateTracks_.begin(), gateTracks_.end(),
                              [&](const GateTrack& g) { return g.id == gate.id; });
    // A gate seen for the first time has no earlier position to compare with, so it is reported at
    // rest until the next read.
    if (track == gateTracks_.end()) {
        gateTracks_.push_back({gate.id, gate.position, now, engine::Vec3(0)});
    } else if (now > track->time) {
        // Average velocity since the last read: 0.03 units in 0.02 s give 1.5 units per second.
        // The test above keeps the divisor positive.
        track->velocity = (gate.position - track->position) / static_cast<float>(now - track->time);
        track->position = gate.position;
        track->time = now;
        gate.velocity = track->velocity;
    } else {
        // A second read at the same game time reuses the last velocity and leaves the track as it
        // is, which avoids dividing by zero.
        gate.velocity = track->velocity;
    }
    out.gates.push_back(gate);
}

}  // namespace bot
