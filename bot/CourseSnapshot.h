#pragma once
/// What the bot sees of a stage in one frame, as plain values: the bow, the
/// things worth shooting and the gates on the way. Filled by CourseReader,
/// read by ShotPlanner; the vectors keep their storage from frame to frame.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Math.h"

namespace bot {

/// Something that takes arrow hits: a walking enemy, a rolling sphere, a
/// sliding wall or a plain target. Ids are object instance ids.
struct TargetState {
    int id = 0;
    engine::Vec3 position{0};
    /// Lives left once the arrows already on their way have hit.
    int lifeLeft = 0;
    /// Seconds before it moves (a stunned enemy); 0 when it walks now.
    float waitLeft = 0;
    bool moving = false;
    /// Its death clears the stage at once (targets the registry does not hold).
    bool clearsStage = false;
    /// A barrel's blast hurts it (walking enemies only).
    bool blastable = false;
    /// Height above `position` an arrow should pass through.
    float aimHeight = 1;
    /// How far from that point an arrow still hits its body.
    float radius = 0.2f;
    // Walk along -Z at `speedZ`, weaving as orgX + ampX sin(theta + omega t).
    float speedZ = 0;
    float ampX = 0;
    float omega = 0;
    float theta = 0;
    float orgX = 0;

    /// Where it will stand `seconds` from now.
    engine::Vec3 at(float seconds) const {
        if (!moving) return position;
        const float t = std::max(0.0f, seconds - waitLeft);
        engine::Vec3 p = position;
        p.z -= speedZ * t;
        if (ampX != 0) p.x = orgX + ampX * std::sin(theta + omega * t);
        return p;
    }
    /// Seconds until it reaches world Z `lineZ` (large when it does not move).
    float timeTo(float lineZ) const {
        if (!moving || speedZ <= 0) return 1e6f;
        return waitLeft + std::max(0.0f, position.z - lineZ) / speedZ;
    }
};

struct BarrelState {
    int id = 0;
    engine::Vec3 position{0};
};

/// A multiply gate: its trigger spans +-halfSize in its local X and Y.
struct GateState {
    int id = 0;
    engine::Vec3 position{0};
    /// Measured from its last moves; the gates oscillate slowly.
    engine::Vec3 velocity{0};
    engine::Quat rotation = engine::kIdentity;
    engine::Vec2 halfSize{1};
    int factor = 1;
};

/// A bonus coin in the air.
struct CoinState {
    int id = 0;
    engine::Vec3 position{0};
    engine::Vec3 velocity{0};
    /// Seconds before it disappears.
    float lifeLeft = 0;
};

struct CourseSnapshot {
    engine::Vec3 tip{0};
    float arrowSpeed = 20;
    float gravityY = -9.81f;
    float fixedStep = 0.02f;
    /// Nearest world Z the marker may take.
    float zmin = 0;
    float endLineZ = 0;
    /// Seconds from the release being sent to the arrow leaving the bow.
    float latency = 0.05f;
    int arrowsPerShot = 1;
    /// Seconds from one shot to the next: the bow's cool-down and the aiming.
    float shotCycle = 1.25f;
    std::vector<TargetState> targets;
    std::vector<BarrelState> barrels;
    std::vector<GateState> gates;
    std::vector<CoinState> coins;

    void clearThings() {
        targets.clear();
        barrels.clear();
        gates.clear();
        coins.clear();
    }
};

}  // namespace bot
