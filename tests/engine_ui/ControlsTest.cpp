/*
 * Drives the UI controls through simulated presses and direct setter calls, then checks their
 * values, listener reports and visuals. A test builds its control under the fixture's canvas,
 * steps a frame so that layout exists, and then sends pointer events in screen pixels, where (360,
 * 640) is the centre. ClickCounter stands at the far end of bindings written in scene data, so a
 * test can see which method a control called and with what value. The joystick tests measure
 * offsets against a background 200 units wide, which makes 100 units full deflection.
 */
#include <filesystem>
#include <fstream>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

/// Counts the calls that bound data makes.
class ClickCounter : public Component {
  public:
    // The names given here are the ones a scene's "method" entry is matched against, so renaming
    // one breaks the binding in the menu scene below.
    static void reflect(TypeBuilder<ClickCounter>& t) {
        t.method("Hit", &ClickCounter::Hit).method("Set", &ClickCounter::Set);
    }
    void Hit() { ++hits; }
    void Set(float v) { values.push_back(v); }
    int hits = 0;
    std::vector<float> values;
};
QUIVER_REGISTER_COMPONENT(ClickCounter)

class ControlsTest : public uitest::UiFixture {
  protected:
    // Makes the type known by name before a scene that asks for "ClickCounter" is loaded. It runs
    // for each test of this fixture, so registering the type again has to be harmless.
    ControlsTest() { registerTypeClickCounter(TypeRegistry::instance()); }
    // The listener keeps a reference to `clicks`, so the caller's counter must outlive the last
    // event sent to the button. A button at (0, 0) covers x 260 to 460 and y 540 to 740.
    Button& addButton(Vec2 position, int& clicks) {
        Image& img = addImage("Button", position, 200);
        Button& b = img.gameObject().addComponent<Button>();
        b.addListener(Ref<Component>(&b), [&clicks] { ++clicks; });
        return b;
    }
    /// A 1..5 whole-number slider, 400 units wide, centred.
    Slider& addSlider() {
        // Centred anchors and a width of 400 put the track at x 160 to 560, which the drag test
        // relies on.
        GameObject& o = add("Slider", Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(400, 40));
        o.addComponent<Image>();
        // Anchored from corner to corner with no size of its own, so the fill's width follows from
        // its anchors alone; the slider moves anchorMax.x to show the value.
        GameObject& fill = add("Fill", Vec2(0), Vec2(1), Vec2(0), Vec2(0), &o);
        Slider& s = o.addComponent<Slider>();
        s.fillRect = Ref<RectTransform>(fill.getComponent<RectTransform>());
        s.setMinValue(1);
        s.setMaxValue(5);
        s.setWholeNumbers(true);
        return s;
    }
};

}  // namespace

TEST_F(ControlsTest, ButtonClicksOnPressAndReleaseOverIt) {
    int clicks = 0;
    Button& b = addButton(Vec2(0), clicks);
    frame();
    tap(Vec2(360, 640));
    EXPECT_EQ(clicks, 1);
    down(Vec2(360, 640));
    EXPECT_TRUE(b.isPressed());
    up(Vec2(600, 1000));  // released elsewhere: no click
    EXPECT_FALSE(b.isPressed());
    down(Vec2(600, 1000));
    up(Vec2(360, 640));  // pressed elsewhere: no click
    EXPECT_EQ(clicks, 1);
    b.interactable = false;
    tap(Vec2(360, 640));
    EXPECT_EQ(clicks, 1);
    // Switched back on so that the group added next is the one thing left to stop the tap.
    b.interactable = true;
    b.gameObject().addComponent<CanvasGroup>().interactable = false;
    tap(Vec2(360, 640));
    EXPECT_EQ(clicks, 1);
}

// The tint is read from the graphic on the button's own object; white leaves the image's colour as
// it is.
TEST_F(ControlsTest, PressedButtonsAreTintedAndReleasedOnesAreNot) {
    int clicks = 0;
    Button& b = addButton(Vec2(0), clicks);
    Graphic& g = *b.getComponent<Graphic>();
    frame();
    down(Vec2(360, 640));
    EXPECT_EQ(g.tint(), b.pressedTint);
    up(Vec2(360, 640));
    EXPECT_EQ(g.tint(), (Color{1, 1, 1, 1}));
}

// Writes a small assets folder and loads it in a fresh engine, so the bindings pass through the
// scene loader instead of addListener. "@panel" refers to the object's id, not its name.
TEST_F(ControlsTest, ButtonBindingsFromDataCallTheBoundOperation) {
    const testsupport::TempDir assets;
    const std::string dir = assets.path().string();
    std::filesystem::create_directories(dir + "/scenes");
    std::ofstream(dir + "/layers.json") << R"({"layers": ["Default"], "tags": ["Untagged"]})";
    std::ofstream(dir + "/scenes/menu.json") << R"({"objects": [
        {"name": "Panel", "id": "panel", "components": [{"type": "ClickCounter"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Next", "components": [
                {"type": "RectTransform", "sizeDelta": [300, 100]},
                {"type": "Image", "shape": "Rounded"},
                {"type": "Button", "onClick": [{"target": "@panel", "component": "ClickCounter", "method": "Hit"}]}]},
            {"name": "Volume", "components": [
                {"type": "RectTransform", "anchoredPosition": [0, -300], "sizeDelta": [400, 40]},
                {"type": "Image"},
                {"type": "Slider", "minValue": -80, "maxValue": 0, "value": -10, "onValueChanged": [
                    {"target": "@panel", "component": "ClickCounter", "method": "Set"}]}]}]}]})";
    EngineConfig c;
    c.assetsDir = dir;
    // Destroys the fixture's engine before the next is built; assigning over it would keep two
    // alive during construction.
    engine.reset();
    engine = std::make_unique<Engine>(c);
    ASSERT_EQ(world().loadSceneNow("menu"), "");
    frame();
    // Hits Next at the centre. Volume lies 300 units lower, at y 320 to 360, so this tap cannot
    // move the slider.
    tap(Vec2(360, 640));
    auto* counter = world().find("Panel")->getComponent<ClickCounter>();
    EXPECT_EQ(counter->hits, 1);
    auto* slider = world().find("Volume")->getComponent<Slider>();
    EXPECT_EQ(slider->value(), -10);
    slider->setValue(0);
    // A single entry shows that loading the slider at -10 did not call Set; the change to 0 did.
    ASSERT_EQ(counter->values.size(), 1u);
    EXPECT_EQ(counter->values[0], 0);
}

TEST_F(ControlsTest, SliderKeepsWholeNumbersInsideItsRangeAndReportsOnlyChanges) {
    Slider& s = addSlider();
    std::vector<float> reported;
    s.addListener(Ref<Component>(&s), [&](float v) { reported.push_back(v); });
    // The cases run in order on one slider, so each starts from the value the last one left: 9 is
    // held to 5, -2 to 1, and 2.4 arrives when the value is already 2.
    const std::pair<float, float> cases[] = {{3.7f, 4}, {9, 5}, {-2, 1}, {2.2f, 2}, {2.4f, 2}};
    for (const auto& [set, expected] : cases) {
        s.setValue(set);
        EXPECT_EQ(s.value(), expected) << set;
    }
    EXPECT_EQ(reported, (std::vector<float>{4, 5, 1, 2}));  // 2.4 rounds to 2: no change, no report
    // Moves the value from 2 to 3, a real change, yet the listener's list stays at four entries.
    s.setValueWithoutNotify(3);
    EXPECT_EQ(reported.size(), 4u);
    s.setWholeNumbers(false);
    s.setValue(2.25f);
    EXPECT_EQ(s.value(), 2.25f);
    s.setMaxValue(2);  // a smaller range pulls the value in
    EXPECT_EQ(s.value(), 2);
    // The range is now 1 to 2, so a value of 2 is (2 - 1) / (2 - 1) = 1.
    EXPECT_EQ(s.normalizedValue(), 1);
}

TEST_F(ControlsTest, DraggingASliderSetsTheValueFromThePointerAcrossItsTrack) {
    Slider& s = addSlider();
    frame();
    down(Vec2(160 + 400 * 0.75f, 640));  // three quarters along: 1 + 0.75 * 4
    EXPECT_EQ(s.value(), 4);
    move(Vec2(100, 650));  // past the left end
    EXPECT_EQ(s.value(), 1);
    up(Vec2(100, 650));
    // Lets a frame pass before the fill is read. The value 1 is the range's low end, so the fill
    // has no width.
    frame();
    const RectTransform& fill = *s.fillRect;
    EXPECT_EQ(fill.anchorMax.x, 0);
    // (3 - 1) / (5 - 1) = 0.5, and no frame is stepped in between: the setter itself has to update
    // the fill.
    s.setValue(3);
    EXPECT_EQ(fill.anchorMax.x, 0.5f);
}

TEST_F(ControlsTest, ToggleFlipsOnClickAndShowsItsCheckMark) {
    Image& box = addImage("Toggle", Vec2(0), 80);
    GameObject& mark = add("Check", Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(60), &box.gameObject());
    Toggle& t = box.gameObject().addComponent<Toggle>();
    t.graphic = Ref<GameObject>(&mark);
    // Gives the test a known start, off, so that the first tap must turn the toggle on.
    t.setIsOnWithoutNotify(false);
    std::vector<bool> seen;
    t.addListener(Ref<Component>(&t), [&](bool on) { seen.push_back(on); });
    frame();
    tap(Vec2(360, 640));
    EXPECT_TRUE(t.isOn());
    EXPECT_TRUE(mark.activeSelf());
    tap(Vec2(360, 640));
    EXPECT_FALSE(mark.activeSelf());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(ControlsTest, FloatingJoystickGivesTheOffsetFromWhereTheFingerWentDown) {
    GameObject& area = add("Floating Joystick", Vec2(0), Vec2(1), Vec2(0), Vec2(0));
    area.addComponent<Image>().color = Color{1, 1, 1, 0};  // invisible, takes the presses
    GameObject& bg = add("Background", Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(200), &area);
    GameObject& handle = add("Handle", Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(80), &bg);
    auto& stick = area.addComponent<FloatingJoystick>();
    stick.background = Ref<RectTransform>(bg.getComponent<RectTransform>());
    stick.handle = Ref<RectTransform>(handle.getComponent<RectTransform>());
    frame();
    // The background stays hidden until a press, then appears where the finger went down.
    EXPECT_FALSE(bg.activeSelf());

    down(Vec2(200, 300));
    EXPECT_TRUE(bg.activeSelf());
    move(Vec2(250, 300));  // half the background's radius to the right
    EXPECT_NEAR(stick.horizontal(), 0.5f, 1e-5f);
    EXPECT_NEAR(stick.vertical(), 0, 1e-5f);
    // The finger is 300 units below the press but the radius is 100, so the offset is cut to -1
    // and the handle stops at y 300 - 100 = 200.
    move(Vec2(200, 0));  // far below: clamped to the rim
    EXPECT_NEAR(stick.vertical(), -1, 1e-5f);
    EXPECT_NEAR(handle.transform().position().y, 200, 1e-3f);
    up(Vec2(200, 0));
    EXPECT_EQ(stick.direction(), Vec2(0));
    EXPECT_FALSE(bg.activeSelf());
}

// Separates what the stick reports from what it draws: the dead zone and the response change the
// direction, while the handle keeps following the finger.
TEST_F(ControlsTest, FloatingJoystickResponseScalesWhatItReportsPastTheDeadZone) {
    GameObject& area = add("Floating Joystick", Vec2(0), Vec2(1), Vec2(0), Vec2(0));
    area.addComponent<Image>().color = Color{1, 1, 1, 0};
    GameObject& bg = add("Background", Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(200), &area);
    GameObject& handle = add("Handle", Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(80), &bg);
    auto& stick = area.addComponent<FloatingJoystick>();
    stick.background = Ref<RectTransform>(bg.getComponent<RectTransform>());
    stick.handle = Ref<RectTransform>(handle.getComponent<RectTransform>());
    stick.deadZone = 0.2f;
    stick.response = 0.5f;
    frame();
    down(Vec2(200, 300));
    move(Vec2(215, 300));  // 0.15 of the radius: inside the dead zone
    EXPECT_EQ(stick.direction(), Vec2(0));
    // 100 units is the whole radius, so the offset of 1 is reported as 1 * 0.5, while the handle
    // is drawn at the unscaled 300.
    move(Vec2(300, 300));  // full deflection to the right
    EXPECT_NEAR(stick.horizontal(), 0.5f, 1e-5f);
    EXPECT_NEAR(handle.transform().position().x, 300, 1e-3f) << "the handle stays under the finger";
    move(Vec2(200, 0));  // far below: clamped to the rim, then scaled
    EXPECT_NEAR(stick.vertical(), -0.5f, 1e-5f);
    // The length equals the vertical part alone, so nothing is left over from the earlier move to
    // the right.
    EXPECT_NEAR(glm::length(stick.direction()), 0.5f, 1e-5f);
}
