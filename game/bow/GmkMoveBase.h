#pragma once
/// A course object that, `sleepTime` seconds of play after the stage begins,
/// starts oscillating forever along one world axis: an in-out sine tween of
/// its local coordinate to (world coordinate + `moveDist`) and back, taking
/// |moveDist / moveSpeed| seconds each way. Base of the multiply gate.
///
/// Derived classes replace the first-frame set-up (`onStart`, empty here) and
/// may extend the per-frame work.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class GmkMoveBase : public engine::Component {
  public:
    enum class eMoveType { None = 0, Horizontal = 1, Vertical = 2, Forward = 3 };
    static inline const engine::EnumNames eMoveTypeNames{
        {"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Forward", 3}};
    /// `End` exists for completeness; nothing enters it.
    enum class eStatus { Init = 0, Move = 1, End = 2 };
    static inline const engine::EnumNames eStatusNames{{"Init", 0}, {"Move", 1}, {"End", 2}};

    static void reflect(engine::TypeBuilder<GmkMoveBase>& t);

    /// Seconds of play before the motion starts.
    float sleepTime = 0;
    eMoveType moveType = eMoveType::None;
    /// Signed travel of the oscillation, units.
    float moveDist = 0;
    /// Units per second; must be non-zero unless `moveType` is None.
    float moveSpeed = 0;
    eStatus status = eStatus::Init;

  protected:
    void onStart() override {}
    void onUpdate() override;

  private:
    void startMotion();
};

}  // namespace game
