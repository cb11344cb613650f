#pragma once
/// A wall that travels a polyline at constant speed, pausing at each point:
/// once to its last point (then it stops for good), or back and forth for ever
/// (`isPingPong`). It moves by setting its position each frame, only while the
/// stage is ready and the wall is `active`; `sleepTime` counts from then on.
///
/// The path is the wall's position at its first frame followed by `tarList`
/// (world points). A leg between two equal points is skipped (the wall goes on
/// to the next distinct point without pausing), so a path of one distinct point
/// leaves the wall standing where it is.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "game/gimmicks/GmkActivator.h"

namespace game {

class GmkMoveWall : public GmkActivator {
  public:
    enum class eStatus { Init = 0, Move = 1, Wait = 2, End = 3 };
    static inline const engine::EnumNames eStatusNames{{"Init", 0}, {"Move", 1}, {"Wait", 2}, {"End", 3}};

    static void reflect(engine::TypeBuilder<GmkMoveWall>& t);

    void Activate() override { active = true; }

    /// `Move` starts the next leg, or ends the walk when there is none (`End`);
    /// any other status is taken as it is. Each resets `timer`.
    void setStatus(eStatus next);
    /// Advances `pointIdx` to the next leg and sets `tarPos` and `velocity`;
    /// true when there is no further leg and the wall must stop.
    bool getNextTarPos();

    // ---- scene data ----
    bool active = true;
    float sleepTime = 0;  ///< seconds, once running, before the first leg
    float moveSpd = 3;    ///< units per second
    float waitTime = 2;   ///< pause at each point, seconds
    bool isPingPong = true;
    std::vector<engine::Vec3> tarList;

    // ---- state ----
    eStatus status = eStatus::Init;
    std::vector<engine::Vec3> pointList;
    int pointIdx = 0;  ///< the point the wall heads for (or has reached)
    bool isForward = true;
    engine::Vec3 tarPos{0};
    engine::Vec3 velocity{0};  ///< unit direction of the current leg
    float tarDist = 0;         ///< distance to `tarPos` in the previous moving frame
    float timer = 0;

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    /// One step of the walk from `pointIdx`; false when the path ends there.
    bool stepIndex();
    void moveUpdate(float dt);
};

}  // namespace game
