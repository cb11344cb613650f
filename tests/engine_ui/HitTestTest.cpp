#include "UiFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// On a 720 x 1280 screen one canvas unit is one pixel and the canvas centre is (360, 640).
class HitTestTest : public uitest::UiFixture {};

}  // namespace

TEST_F(HitTestTest, ButtonsAreHitEmptyScreenAndNonRaycastImagesAreNot) {
    Image& button = addImage("Button", Vec2(0, 0), 200);
    button.gameObject().addComponent<Button>();
    Image& backdrop = addImage("Decor", Vec2(0, -400), 200);
    backdrop.raycastTarget = false;
    add("Label", Vec2(0.5f), Vec2(0.5f), Vec2(0, 300), Vec2(300, 80)).addComponent<Text>().text = "Level 1";
    frame();

    EXPECT_TRUE(ui().isPointerOverUi(Vec2(360, 640)));
    EXPECT_TRUE(ui().isPointerOverUi(Vec2(459, 739)));  // just inside the corner
    EXPECT_FALSE(ui().isPointerOverUi(Vec2(461, 640)));
    EXPECT_FALSE(ui().isPointerOverUi(Vec2(100, 1100)));  // empty game view
    EXPECT_FALSE(ui().isPointerOverUi(Vec2(360, 240)));   // an image that takes no rays
    EXPECT_FALSE(ui().isPointerOverUi(Vec2(360, 940)));   // labels take no rays unless set
}

TEST_F(HitTestTest, HiddenDisabledAndRayBlockingGroupsAreNotHit) {
    Image& a = addImage("A", Vec2(-200, 0), 100);
    Image& b = addImage("B", Vec2(0, 0), 100);
    Image& c = addImage("C", Vec2(200, 0), 100);
    frame();
    a.gameObject().setActive(false);
    b.setEnabled(false);
    c.gameObject().addComponent<CanvasGroup>().blocksRaycasts = false;
    EXPECT_FALSE(ui().isPointerOverUi(Vec2(160, 640)));
    EXPECT_FALSE(ui().isPointerOverUi(Vec2(360, 640)));
    EXPECT_FALSE(ui().isPointerOverUi(Vec2(560, 640)));
    c.gameObject().getComponent<CanvasGroup>()->blocksRaycasts = true;
    EXPECT_TRUE(ui().isPointerOverUi(Vec2(560, 640)));
    canvas->getComponent<Canvas>()->setEnabled(false);
    EXPECT_FALSE(ui().isPointerOverUi(Vec2(560, 640)));
}

TEST_F(HitTestTest, RaycastListsTheTopmostFirstByCanvasOrderThenHierarchy) {
    Image& back = addImage("Back", Vec2(0), 300);
    Image& front = addImage("Front", Vec2(0), 100, &back.gameObject());
    GameObject& overlay = world().createObject("Overlay");
    overlay.addComponent<Canvas>().sortOrder = 5;
    Image& top = addImage("Top", Vec2(0), 50, &overlay);
    canvas->getComponent<Canvas>()->sortOrder = 1;
    frame();
    std::vector<Graphic*> hits;
    ui().raycast(Vec2(360, 640), hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0], &top);
    EXPECT_EQ(hits[1], &front);
    EXPECT_EQ(hits[2], &back);
}

TEST_F(HitTestTest, RotatedAndScaledElementsAreHitWhereTheyAreDrawn) {
    Image& bar = add("Bar", Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(400, 40)).addComponent<Image>();
    bar.transform().setLocalEulerAngles(Vec3(0, 0, 90));  // now tall and narrow
    frame();
    EXPECT_TRUE(ui().isPointerOverUi(Vec2(360, 820)));
    EXPECT_FALSE(ui().isPointerOverUi(Vec2(540, 640)));
    bar.transform().setLocalScale(Vec3(0.5f));
    EXPECT_FALSE(ui().isPointerOverUi(Vec2(360, 820)));
}

namespace {

/// Asks the hit test about every press from its own update, as game code does.
class PressProbe : public Component {
  public:
    static void reflect(TypeBuilder<PressProbe>&) {}
    void onUpdate() override {
        const Input& in = engine().input();
        if (in.pointerPressed())
            answers.push_back(engine().service<UiSystem>().isPointerOverUi(in.pointerPosition()));
    }
    std::vector<bool> answers;
};
QUIVER_REGISTER_COMPONENT(PressProbe)

}  // namespace

// A quick tap is pressed and released within one frame, so the button's click
// (which here hides the button, like an upgrade bought with the last coins) runs
// before game code asks whether the press was on the UI.
TEST_F(HitTestTest, ATapOnAButtonThatHidesItselfStillCountsAsOnTheUiInItsFrame) {
    registerTypePressProbe(TypeRegistry::instance());
    Image& image = addImage("Button", Vec2(0), 200);
    Button& button = image.gameObject().addComponent<Button>();
    button.addListener(Ref<Component>(&button), [&image] { image.gameObject().setActive(false); });
    PressProbe& probe = world().createObject("Probe").addComponent<PressProbe>();
    frame();
    auto quickTap = [&](Vec2 p) {
        engine->input().push(Input::EventType::Down, p);
        engine->input().push(Input::EventType::Up, p);
        frame();
    };

    quickTap(Vec2(360, 640));
    ASSERT_FALSE(image.gameObject().activeSelf()) << "the click ran";
    quickTap(Vec2(360, 640));  // the next tap on the same spot finds nothing there
    quickTap(Vec2(100, 1100));
    EXPECT_EQ(probe.answers, (std::vector<bool>{true, false, false}));
}

// A floating joystick's touch area covers the game view: a press there is a
// press on the game (it starts play), while a button above it is still UI.
TEST_F(HitTestTest, AJoysticksTouchAreaIsNotUiButAButtonAboveItIs) {
    GameObject& area = add("Floating Joystick", Vec2(0), Vec2(1), Vec2(0), Vec2(0));
    area.addComponent<Image>().color = Color{1, 1, 1, 0};
    area.addComponent<FloatingJoystick>();
    Image& knob = addImage("Knob", Vec2(0), 80, &area);  // the stick's own images belong to it
    addImage("Button", Vec2(0, 400), 120);
    PressProbe& probe = world().createObject("Probe").addComponent<PressProbe>();
    frame();
    EXPECT_FALSE(ui().isPointerOverUi(Vec2(100, 200)));
    EXPECT_FALSE(ui().isPointerOverUi(Vec2(360, 640))) << "over " << knob.gameObject().name();
    EXPECT_TRUE(ui().isPointerOverUi(Vec2(360, 1040)));

    for (const Vec2 p : {Vec2(100, 200), Vec2(360, 1040)}) {
        engine->input().push(Input::EventType::Down, p);
        frame();
        engine->input().push(Input::EventType::Up, p);
        frame();
    }
    EXPECT_EQ(probe.answers, (std::vector<bool>{false, true}));
}
