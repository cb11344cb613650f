#pragma once
/// The UI service: lays out the canvases, turns the pointer into control
/// events, answers hit tests and draws the UI (as the renderer's overlay).
///
/// Frame: in frameStart (before any component's update) it lays out every
/// canvas for the current rendering resolution and handles this frame's
/// pointer press, drag and release (and the wheel, which scrolls the scroll
/// view under the pointer), so button clicks run before game updates.
/// It never consumes input: game code still reads the raw Input.
/// Hit tests use the layout of that frame and the transforms as they are now.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Service.h"
#include "engine/render/Font.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

class Engine;
class Canvas;
class Graphic;
class GameObject;
class PointerHandler;
class Component;

class UiSystem : public Service, public OverlayPass {
  public:
    explicit UiSystem(Engine& engine);
    int order() const override { return -100; }

    void frameStart() override;
    void buildOverlay(SpriteBatch& batch, int screenWidth, int screenHeight) override;

    /// Whether a screen point (pixels, origin lower left) is over any UI element
    /// that accepts rays (an enabled raycast-target graphic on an active,
    /// enabled canvas, not under a group that blocks no rays, inside every
    /// scroll view it is in). The point of this frame's press also counts while
    /// the press landed on such an element: a tap pressed and released within
    /// one frame has already clicked, and the click may have hidden what it hit.
    /// Elements of a control that is a game area (PointerHandler::isGameArea,
    /// such as a floating joystick) do not count.
    bool isPointerOverUi(Vec2 screen);
    /// The raycast-target graphics under a screen point, topmost first.
    void raycast(Vec2 screen, std::vector<Graphic*>& out);
    /// Lays out every canvas for the current screen size.
    void layout() { layoutAll(false); }

    // ---- called by Canvas ----
    void add(Canvas* c);
    void remove(Canvas* c);

  private:
    struct Item {
        Graphic* graphic;
        float alpha;
        bool raycastable;
        int clip;  ///< index into clips_, -1 none
    };
    void layoutAll(bool advance);
    void layoutNode(GameObject& object, Vec2 parentSize, Vec2 parentPivot, bool advance);
    void collect();
    void collectNode(GameObject& object, float alpha, bool raycasts, int clip);
    void drawImage(SpriteBatch& batch, const Item& item);
    void drawText(SpriteBatch& batch, const Item& item);
    /// Whether any of `hits` counts as UI (is not part of a game area).
    static bool anyUi(const std::vector<Graphic*>& hits);
    void handlePointer();
    void press(Vec2 screen);
    void drag(Vec2 screen);
    void release(Vec2 screen);
    /// The wheel scrolls the scroll view under the pointer.
    void wheel(Vec2 screen, float notches);

    Engine& engine_;
    std::vector<Canvas*> canvases_;
    std::vector<Item> items_;
    std::vector<PixelRect> clips_;
    std::vector<Graphic*> hits_;
    std::vector<Canvas*> sorted_;
    std::vector<Graphic*> graphicScratch_;
    std::vector<GlyphQuad> glyphs_;
    Ref<Component> pressed_;
    Ref<Component> scroll_;
    PointerHandler* pressedHandler_ = nullptr;
    Vec2 pressPos_{0};
    bool pressOnUi_ = false;
    std::int64_t pressFrame_ = -1;
    bool scrolling_ = false;
};

}  // namespace engine
