#pragma once
/// Turns the player's strokes into line objects between neighbouring lanes,
/// keeps the registry of live lines and hands out their serial numbers.
///
/// One per runner stage scene, referenced by `GameManager.TouchOp` and
/// switched on and off by `GameManager.ActivateTouchOp` (the tutorial keeps it
/// off until it explains line drawing). Each frame after `IsReady` it reads
/// the first touch: a stroke begins on a lane (layer "Line") at a spot at least
/// 0.8 units from every end of a live line, follows the finger over the ground
/// (layer "Ground"), snaps to `LineLength` once the finger is more than
/// `JudgeLength` to the side, and when the finger lifts becomes a live line if
/// it reached full length over a lane (`LineObjControl::Decide`).
///
/// A cancelled touch ends its stroke as a release does, and a stroke left open
/// (a new touch began first, or the component was switched off mid-stroke)
/// gives its line back to the pool, so no half-drawn line is ever left behind.
///
/// While the player has play paused (`GameManager.IsPause`) no stroke is read
/// and an open one is dropped, and a stroke never begins on a UI element: the
/// tap on the paused screen that resumes play, or a press on the pause button,
/// is the UI's, so frozen time can never be used to lay lines.
///
/// Ownership: the registry holds references only; drawn lines belong to the
/// object pool, designer-placed lines to the scene. The cursor is created once
/// at the first frame and shown or hidden.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class Camera;
}  // namespace engine

namespace game {

class LineObjControl;

class TouchOperate : public engine::Component {
  public:
    /// Full length of a line: one lane's centre to the next, world units.
    static constexpr float LineLength = 2.0f;
    /// Sideways finger travel beyond which the stroke snaps to `LineLength`.
    static constexpr float JudgeLength = 1.8f;
    /// Squared least horizontal distance (0.8 units) from a new stroke's start
    /// to every end point of a live line.
    static constexpr float LineSpaceSq = 0.64f;
    /// Length of the rays cast from the camera through the touch.
    static constexpr float RayLength = 50.0f;

    static void reflect(engine::TypeBuilder<TouchOperate>& t);

    /// The next serial number (the first is 1); never reused within a stage.
    int GetLineSerial();
    /// False when an end point of any live line lies strictly within 0.8 units
    /// of `point` in the X-Z plane (heights ignored); true otherwise.
    bool isAbleToDraw(engine::Vec3 point) const;
    /// Registers a live line (no duplicate test).
    void AddLineObj(LineObjControl& line);
    /// Unregisters the first live line with `serial`; nothing when none has it.
    void DelLineObj(int serial);
    /// The stroke logic driven by the first touch's phases of this frame.
    void touchOpe();
    /// The same stroke logic driven by the primary mouse button (pressed this
    /// frame begins, held moves, released ends). Not called each frame.
    void mouseOpe();
    /// How many lines are live (for the trace).
    int LineCount() const { return static_cast<int>(lineObjList.size()); }

    // ---- scene-editor values ----
    engine::TemplateRef prefabLine;    ///< the line object, carrying LineObjControl
    engine::TemplateRef prefabCursor;  ///< the marker at the stroke's moving end

    // ---- runtime state ----
    engine::Ref<engine::Camera> mainCam;
    engine::Ref<engine::GameObject> lineObj;  ///< the line of the stroke in progress
    engine::Vec3 startPos{0};
    int lineLayer = 0;  ///< layer mask of "Line"
    int grndLayer = 0;  ///< layer mask of "Ground"
    int lineSerial = 0;
    std::vector<engine::Ref<LineObjControl>> lineObjList;  ///< live lines, in registration order
    engine::Ref<engine::GameObject> cursorObj;
    bool isLineStart = false;
    bool isLineComplete = false;

  protected:
    void onStart() override;
    void onUpdate() override;
    /// Switched off or unloaded mid-stroke: the open stroke is dropped.
    void onDisable() override;

  private:
    void lineBegin(engine::Vec2 screen);
    void lineMove(engine::Vec2 screen);
    void lineEnd();
    /// Gives the open stroke's line back to the pool and hides the cursor.
    void abandonStroke();
    void showCursor(bool on);
    /// The first hit of the camera ray through `screen` on solid colliders of `mask`.
    bool castFromCamera(engine::Vec2 screen, int mask, engine::Vec3& point,
                        engine::GameObject** hitObj) const;
};

}  // namespace game
