#pragma once
/// A fountain of balls. Once activated (by a trigger), it spouts balls up out of
/// its top in small bursts — 2 to 4 balls every 0.1 to 0.3 seconds, the first
/// at once — until it has spouted `genMax`; the last burst is not trimmed, so it
/// may spout up to 3 more. It does not wait for the stage to be ready. A
/// fountain keeps its count: activating it again after it ended gives one more
/// burst.
///
/// Balls come from the pool for `prefabBall` (carries `BallControl`), each with
/// the next ball number of the run.

#include "engine/core/LoadContext.h"
#include "engine/core/TypeRegistry.h"
#include "game/gimmicks/GmkActivator.h"

namespace game {

class GmkFountain : public GmkActivator {
  public:
    enum class eStatus { Idle = 0, Active = 1, End = 2 };
    static const engine::EnumNames eStatusNames;

    /// Height above the fountain's origin at which balls appear.
    static constexpr float OfsY = 0.4f;

    static void reflect(engine::TypeBuilder<GmkFountain>& t);

    /// Starts spouting (again).
    void Activate() override { status = eStatus::Active; }

    eStatus Status() const { return status; }
    int GenNum() const { return genNum; }

    // ---- scene-editor values ----
    engine::TemplateRef prefabBall;
    /// Balls after which the fountain stops.
    int genMax = 200;

  protected:
    void onUpdate() override;

  private:
    void spout(int count);

    eStatus status = eStatus::Idle;
    /// Seconds since the last burst.
    float timer = 0;
    /// Seconds from the last burst to the next.
    float intvl = 0;
    /// Balls spouted so far.
    int genNum = 0;
};

}  // namespace game
