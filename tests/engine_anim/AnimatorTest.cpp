/*
 * Drives an animator through a small controller written as JSON in the test and checks the state
 * it reports, the bone poses it writes and the events it calls. The fixture builds a bone tree
 * under one object, parses the controller and steps the engine in fixed 1/60 s frames, so times in
 * the tests turn into exact frame counts. A probe component on the same object records the clip
 * events. The later tests need no bones: they feed faulty controllers to the parser and match the
 * error text, then load the shipped controllers and compare their names with those the game relies
 * on.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/CaseName.h"

namespace engine {

/// Records the animation events it receives, with the animator's normalised time at the call.
class StepProbe : public Component {
  public:
    // Clip events name their target method as text, so OnStep has to be registered under that name
    // for the animator to find it.
    static void reflect(TypeBuilder<StepProbe>& t) { t.method("OnStep", &StepProbe::OnStep); }
    void OnStep(std::string kind) {
        calls.emplace_back(std::move(kind),
                           getComponent<Animator>()->getCurrentAnimatorStateInfo(0).normalizedTime);
    }
    std::vector<std::pair<std::string, float>> calls;
};
QUIVER_REGISTER_COMPONENT(StepProbe)

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Idle comes first and no defaultState is given, so play starts there. Walk lists its 0.75 event
// before the 0.25 one, so calling them in time order cannot rest on file order. Attack has no
// transitions of its own and can be left only through anyState, play or a cross-fade. JumpStart
// reuses the Attack clip to test exit times.
const char* const kController = R"({
  "parameters": [{"name": "Spd_f", "type": "float"}, {"name": "TrgDeath", "type": "trigger"},
                 {"name": "TrgAttack", "type": "trigger"}],
  "clips": {
    "Idle": {"length": 1, "loop": true, "bones": {"LegL": {"rotation": [[0, 0, 0, 0]]}}},
    "Walk": {"length": 1, "loop": true,
             "bones": {"LegL": {"rotation": [[0, -30, 0, 0], [0.5, 30, 0, 0], [1, -30, 0, 0]]},
                       "Hips": {"position": [[0, 0, 0.1, 0]]}},
             "events": [{"time": 0.75, "method": "OnStep", "arg": "footstep_r"},
                        {"time": 0.25, "method": "OnStep", "arg": "footstep_l"}]},
    "Attack": {"length": 0.5, "loop": true, "bones": {"ArmR": {"rotation": [[0, -90, 0, 0]]}}},
    "Death": {"length": 1, "bones": {"Hips": {"rotation": [[0, 0, 0, 0], [1, -90, 0, 0]]}}}
  },
  "states": [
    {"name": "Idle", "clip": "Idle",
     "transitions": [{"to": "Walk", "duration": 0.2,
                      "conditions": [{"parameter": "Spd_f", "mode": "Greater", "threshold": 0.1}]}]},
    {"name": "Walk", "clip": "Walk",
     "transitions": [{"to": "Idle", "duration": 0.2,
                      "conditions": [{"parameter": "Spd_f", "mode": "Less", "threshold": 0.1}]},
                     {"to": "Attack", "duration": 0.1, "conditions": [{"parameter": "TrgAttack"}]}]},
    {"name": "Attack", "clip": "Attack"},
    {"name": "JumpStart", "clip": "Attack", "transitions": [{"to": "Idle", "duration": 0, "exitTime": 1}]},
    {"name": "Death", "clip": "Death"}
  ],
  "anyState": [{"to": "Death", "duration": 0.1, "conditions": [{"parameter": "TrgDeath"}]}]
})";

// Parses text as if it came from test.json, the name that error messages must then carry. The
// error is overwritten on each call and is empty after success; a refused controller comes back as
// null.
AnimatorControllerRef parseController(Engine& engine, const std::string& text, std::string& error) {
    LoadContext ctx(engine, "test.json", false);
    AnimatorControllerRef c = AnimatorController::parse("test", Json::parse(text), ctx);
    error = ctx.error();
    return c;
}

/// X angle in degrees of a rotation about the X axis only.
float pitchOf(Quat q) { return glm::degrees(glm::angle(q)) * (glm::axis(q).x < 0 ? -1.0f : 1.0f); }

class AnimatorTest : public ::testing::Test {
  protected:
    // The engine, root, animator and probe are member initialisers, so they exist before this body
    // runs. The body adds the bones the clips name, except forearms and shins, which this
    // controller does not use.
    AnimatorTest() {
        registerTypeStepProbe(TypeRegistry::instance());
        World& w = engine.world();
        GameObject& hips = w.createObject("Hips", &root.transform());
        // The rest height. Position tracks are offsets from it, so Walk's 0.1 puts the hips at
        // 1.05.
        hips.transform().setLocalPosition(Vec3(0, 0.95f, 0));
        GameObject& spine = w.createObject("Spine", &hips.transform());
        for (const char* name : {"Head", "ArmL", "ArmR"}) w.createObject(name, &spine.transform());
        for (const char* name : {"LegL", "LegR"}) w.createObject(name, &hips.transform());
        std::string error;
        animator.setController(parseController(engine, kController, error));
        EXPECT_EQ(error, "");
    }
    // Rounds to whole frames, because 0.1 / (1/60) may come out just under 6 and truncation would
    // then lose a frame.
    void run(float seconds, float dt = kFrame) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / dt)); i < n; ++i) engine.frame(dt);
    }
    // Takes a path below the root, such as Hips/Spine/ArmR. The bone must exist, since the result
    // is dereferenced.
    Transform& bone(const char* path) { return *root.transform().find(path); }
    AnimatorStateInfo current() const { return animator.getCurrentAnimatorStateInfo(0); }

    // Declaration order matters: root is created in this engine's world, and the animator and
    // probe are added to root.
    Engine engine;
    GameObject& root = engine.world().createObject("Enemy");
    Animator& animator = root.addComponent<Animator>();
    StepProbe& probe = root.addComponent<StepProbe>();
};

TEST(AnimatorHash, IsStableFnv1aOfTheName) {
    // Checked at compile time, so the hash must stay constexpr. The casts are needed because the
    // 32-bit values exceed the int range: 0xe40c292c becomes a negative int.
    static_assert(Animator::stringToHash("") == static_cast<int>(2166136261u));
    static_assert(Animator::stringToHash("a") == static_cast<int>(0xe40c292cu));
    EXPECT_NE(Animator::stringToHash("Run1"), Animator::stringToHash("Run2"));
    AnimatorStateInfo info;
    // Only the hash is filled in, which shows that isName compares hashes and needs no stored
    // name.
    info.nameHash = Animator::stringToHash("Landing");
    EXPECT_TRUE(info.isName("Landing"));
    EXPECT_FALSE(info.isName("Idle"));
}

TEST_F(AnimatorTest, StartsInTheDefaultStateWithDefaultParameters) {
    EXPECT_TRUE(current().isName("Idle"));
    EXPECT_EQ(animator.getFloat("Spd_f"), 0.0f);
    // 30 frames of 1/60 s on a clip 1 s long give a normalised time of 0.5.
    run(0.5f);
    EXPECT_NEAR(current().normalizedTime, 0.5f, 1e-3f);
    EXPECT_TRUE(current().loop);
    EXPECT_EQ(current().length, 1.0f);
    EXPECT_EQ(animator.typeInfo()->field("state")->write(animator), Json("Idle"));  // what the trace shows
}

TEST_F(AnimatorTest, FloatConditionsMoveBetweenStates) {
    animator.setFloat("Spd_f", 0.5f);
    run(kFrame);
    EXPECT_TRUE(animator.isInTransition(0));
    // During a fade the current state is still the source; the target is reported as the next
    // state.
    EXPECT_TRUE(current().isName("Idle"));
    EXPECT_TRUE(animator.getNextAnimatorStateInfo(0).isName("Walk"));
    // The fade lasts 0.2 s, or 12 frames, so 15 more frames are sure to end it.
    run(0.25f);
    EXPECT_FALSE(animator.isInTransition(0));
    EXPECT_TRUE(current().isName("Walk"));
    EXPECT_NEAR(bone("Hips").localPosition().y, 1.05f, 1e-4f);  // offset from the rest pose
    animator.setFloat("Spd_f", 0.0f);
    run(0.25f);
    EXPECT_TRUE(current().isName("Idle"));
    // Idle has no track for the hips, so they must return to their rest height instead of keeping
    // Walk's offset.
    EXPECT_NEAR(bone("Hips").localPosition().y, 0.95f, 1e-4f);
}

TEST_F(AnimatorTest, CrossFadeBlendsAndLandsInTheTargetState) {
    animator.crossFadeInFixedTime("Attack", 0.2f);
    run(0.1f);
    EXPECT_TRUE(current().isName("Idle"));
    // Halfway through the fade the weight is 0.5. Idle does not move this arm, so the blend runs
    // from the rest angle of 0 to Attack's -90 and gives -45.
    EXPECT_NEAR(pitchOf(bone("Hips/Spine/ArmR").localRotation()), -45.0f, 1.0f);
    animator.crossFadeInFixedTime("Attack", 0.2f);  // already fading there: changes nothing
    run(0.1f + kFrame);
    EXPECT_FALSE(animator.isInTransition(0));
    EXPECT_TRUE(current().isName("Attack"));
    EXPECT_NEAR(pitchOf(bone("Hips/Spine/ArmR").localRotation()), -90.0f, 1e-3f);
    // The target's clock starts with the fade, not at its end: 13 frames are 0.217 s, and over a
    // 0.5 s clip that is 0.433. A fade restarted by the repeated call would give a smaller value.
    EXPECT_NEAR(current().normalizedTime, (0.2f + kFrame) / 0.5f, 1e-3f);
}

TEST_F(AnimatorTest, InterruptedCrossFadeNeverJumps) {
    animator.play("Attack");
    run(0.2f);
    animator.crossFadeInFixedTime("Idle", 0.3f);
    run(0.15f);
    // The fade from Attack to Idle is half done here, so the arm is near -45.
    const float before = pitchOf(bone("Hips/Spine/ArmR").localRotation());
    animator.crossFadeInFixedTime("Death", 0.3f);
    run(kFrame);
    // The new fade must start from the blended pose. One of its 18 frames moves the arm about 45 /
    // 18 = 2.5 degrees, inside the tolerance of 4, while a snap to either state's own pose would
    // be about 45 off.
    EXPECT_NEAR(pitchOf(bone("Hips/Spine/ArmR").localRotation()), before, 4.0f);
    EXPECT_TRUE(animator.getNextAnimatorStateInfo(0).isName("Death"));
    run(0.3f);
    EXPECT_TRUE(current().isName("Death"));
    EXPECT_NEAR(pitchOf(bone("Hips/Spine/ArmR").localRotation()), 0.0f, 1e-3f);
}

// The anyState transition could fire again from Death itself, so a trigger that was not cleared
// when taken would show as a restart of the clip.
TEST_F(AnimatorTest, TriggerStartsOneTransitionAndIsConsumed) {
    animator.setTrigger("TrgDeath");
    run(kFrame);
    EXPECT_TRUE(animator.getNextAnimatorStateInfo(0).isName("Death"));
    run(0.5f);
    EXPECT_TRUE(current().isName("Death"));
    run(0.5f);
    // Had the trigger stayed set the state would restart; it runs on past its end instead.
    EXPECT_NEAR(current().normalizedTime, 1.0f, 0.03f);
    // Death does not loop: past its end the pose holds the last key, -90, while the normalised
    // time keeps growing.
    EXPECT_NEAR(pitchOf(bone("Hips").localRotation()), -90.0f, 1e-2f);
    run(0.5f);
    EXPECT_GT(current().normalizedTime, 1.4f);
}

TEST_F(AnimatorTest, TriggerWaitsUntilATransitionCanTakeItUnlessReset) {
    animator.setTrigger("TrgAttack");  // Idle has no transition on it
    run(0.2f);
    EXPECT_TRUE(current().isName("Idle"));
    animator.setFloat("Spd_f", 0.5f);
    // 12 frames finish the fade from Idle to Walk, and the waiting trigger can then start Attack.
    // The check accepts Attack as next or current, so it does not depend on the exact frame.
    run(0.2f + 2 * kFrame);
    EXPECT_TRUE(animator.getNextAnimatorStateInfo(0).isName("Attack") || current().isName("Attack"));

    // Jumps straight to Idle. The speed goes back to 0 before the next frame, or Idle would leave
    // for Walk again.
    animator.play("Idle");
    animator.setFloat("Spd_f", 0.0f);
    run(kFrame);
    animator.setTrigger("TrgAttack");
    animator.resetTrigger("TrgAttack");
    animator.setFloat("Spd_f", 0.5f);
    // Long enough to finish the fade to Walk and to let a trigger that was still set begin Attack.
    run(0.5f);
    EXPECT_TRUE(current().isName("Walk"));
}

TEST_F(AnimatorTest, ExitTimeTransitionWaitsForTheClipToEnd) {
    animator.play("JumpStart");
    // exitTime 1 means the end of the 0.5 s clip. 27 frames stop short of it and 6 more pass it;
    // with a duration of 0 the change is immediate, and the clip's loop flag must not hold it
    // back.
    run(0.45f);
    EXPECT_TRUE(current().isName("JumpStart"));
    run(0.1f);
    EXPECT_TRUE(current().isName("Idle"));
}

TEST_F(AnimatorTest, EventsCallTheirOperationAtTheirNormalisedTime) {
    // Keeps Walk's transition to Idle, taken below 0.1, from firing.
    animator.setFloat("Spd_f", 0.5f);
    animator.play("Walk");
    run(2.0f);
    ASSERT_EQ(probe.calls.size(), 4u);
    const char* kinds[] = {"footstep_l", "footstep_r", "footstep_l", "footstep_r"};
    // Normalised time does not wrap on a loop, so the second pass reports 1.25 and 1.75.
    const float at[] = {0.25f, 0.75f, 1.25f, 1.75f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(probe.calls[i].first, kinds[i]);
        EXPECT_GE(probe.calls[i].second, at[i] - 1e-4f);
        // An event is called on the first frame that reaches its time, so it may be up to one
        // frame late but not early.
        EXPECT_LT(probe.calls[i].second, at[i] + kFrame + 1e-4f);
    }
}

TEST_F(AnimatorTest, SpeedScalesPlaybackAndEvents) {
    animator.setFloat("Spd_f", 0.5f);
    animator.play("Walk");
    animator.setSpeed(2.0f);
    // At double speed 1 s covers two loops of the 1 s clip, hence the same four events as 2 s at
    // normal speed.
    run(1.0f);
    EXPECT_EQ(probe.calls.size(), 4u);
    EXPECT_NEAR(current().normalizedTime, 2.0f, 1e-3f);
    animator.setSpeed(0.0f);
    run(0.5f);
    EXPECT_EQ(probe.calls.size(), 4u);
    animator.setSpeed(1.0f);
    // With the speed back at 1, a time scale of 0 must hold the clip on its own.
    engine.time().setTimeScale(0);
    run(0.5f);
    EXPECT_NEAR(current().normalizedTime, 2.0f, 1e-3f);
}

TEST_F(AnimatorTest, DisabledAnimatorFreezesItsPoseAndCallsNothing) {
    animator.setFloat("Spd_f", 0.5f);
    animator.play("Walk");
    // Stops at 0.1, before the first event at 0.25. The disabled second would have covered both
    // events of a loop.
    run(0.1f);
    animator.setEnabled(false);
    const Quat pose = bone("Hips/LegL").localRotation();
    run(1.0f);
    EXPECT_EQ(bone("Hips/LegL").localRotation(), pose);
    EXPECT_TRUE(probe.calls.empty());
    animator.setEnabled(true);
    run(0.2f);
    // Playback resumes from 0.1 and reaches 0.3, passing only the event at 0.25. Had the clock run
    // on while disabled, the count would differ.
    EXPECT_EQ(probe.calls.size(), 1u);
}

TEST_F(AnimatorTest, DisablingFreesTheBonesKinematicBodiesAndEnablingRestoresThem) {
    Rigidbody& hips = bone("Hips").gameObject().addComponent<Rigidbody>();
    Rigidbody& leg = bone("Hips/LegL").gameObject().addComponent<Rigidbody>();
    // Left non-kinematic, so the test can tell restoring the bodies that the animator freed from
    // making every bone kinematic.
    Rigidbody& loose = bone("Hips/Spine/Head").gameObject().addComponent<Rigidbody>();
    hips.setKinematic(true);
    leg.setKinematic(true);
    animator.play("Walk");
    run(0.1f);
    animator.setEnabled(false);
    EXPECT_FALSE(hips.isKinematic());
    EXPECT_FALSE(leg.isKinematic());
    EXPECT_FALSE(loose.isKinematic());
    // The body falls under gravity once free.
    const float before = bone("Hips").position().y;
    run(0.5f);
    EXPECT_LT(bone("Hips").position().y, before - 0.1f);
    animator.setEnabled(true);
    // Checked without running a frame, so the bodies must be restored within setEnabled itself.
    EXPECT_TRUE(hips.isKinematic());
    EXPECT_TRUE(leg.isKinematic());
    EXPECT_FALSE(loose.isKinematic());  // it was free before
}

TEST_F(AnimatorTest, DeactivatingTheObjectLeavesTheBodiesKinematic) {
    Rigidbody& hips = bone("Hips").gameObject().addComponent<Rigidbody>();
    hips.setKinematic(true);
    // Switching the whole object off and on is not the same as disabling the animator: the body
    // must end up kinematic.
    root.setActive(false);
    root.setActive(true);
    EXPECT_TRUE(hips.isKinematic());
}

TEST_F(AnimatorTest, UnknownNamesAreLoggedOnceAndIgnored) {
    std::vector<std::string> lines;
    engine.log().setSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    animator.setFloat("Nope", 1.0f);
    animator.setFloat("Nope", 2.0f);
    animator.setTrigger("Spd_f");  // a float, not a trigger
    animator.crossFadeInFixedTime("Nowhere", 0.1f);
    run(kFrame);
    // One line each for the unknown parameter, the trigger of the wrong type and the unknown
    // state; the second use of "Nope" adds none.
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_TRUE(current().isName("Idle"));
    EXPECT_EQ(animator.getFloat("Spd_f"), 0.0f);
}

TEST_F(AnimatorTest, MissingBoneIsReportedAndTheRestStillAnimate) {
    std::vector<std::string> lines;
    engine.log().setSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    engine.world().destroy(bone("Hips/Spine/ArmR").gameObject());
    run(kFrame);
    animator.rebind();
    // One line in total across the frame and the rebind, so the same missing bone is not reported
    // twice.
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("ArmR"), std::string::npos);
    animator.setFloat("Spd_f", 0.5f);
    animator.play("Walk");
    run(0.25f);
    // At 0.25 the leg is midway between the keys -30 at 0 and 30 at 0.5, which is 0.
    EXPECT_NEAR(pitchOf(bone("Hips/LegL").localRotation()), 0.0f, 1.0f);
}

// ---- data ----

struct BadCase {
    const char* json;
    const char* where;  // the JSON path the message must name
};

class BadControllerTest : public ::testing::TestWithParam<BadCase> {};

// The message must carry both the file name and the JSON path, so that a data error can be found
// from the log alone.
TEST_P(BadControllerTest, IsRefusedWithTheFileAndField) {
    Engine engine;
    std::string error;
    EXPECT_EQ(parseController(engine, GetParam().json, error), nullptr);
    EXPECT_NE(error.find("test.json: "), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().where), std::string::npos) << error;
}

// The cases pin the format's rules. A transition needs an exit time or a condition, a float
// condition needs its comparison, and a trigger condition accepts no mode such as Greater. Bone
// keys hold a time and three numbers, with times rising and inside the clip's length. Clip lengths
// must be above 0, names must resolve and be unique among states, and an unknown field is an error
// instead of being skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadControllerTest,
    ::testing::Values(
        BadCase{R"({"states": []})", "/states"}, BadCase{R"({})", "missing \"states\""},
        BadCase{R"({"states": [{"name": "A", "clip": "B"}]})", "/states/0/clip"},
        BadCase{R"({"states": [{"name": "A"}, {"name": "A"}]})", "/states/1"},
        BadCase{R"({"states": [{"name": "A", "transitions": [{"to": "Z", "exitTime": 1}]}]})",
                "/states/0/transitions/0/to"},
        BadCase{R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})", "/states/0/transitions/0"},
        BadCase{R"({"parameters": [{"name": "p", "type": "float"}],
                    "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "p"}]}]}]})",
                "/states/0/transitions/0/conditions/0"},
        BadCase{R"({"parameters": [{"name": "t", "type": "trigger"}],
                    "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [
                        {"parameter": "t", "mode": "Greater"}]}]}]})",
                "/states/0/transitions/0/conditions/0/mode"},
        BadCase{
            R"({"anyState": [{"to": "A", "conditions": [{"parameter": "q"}]}], "states": [{"name": "A"}]})",
            "/anyState/0/conditions/0/parameter"},
        BadCase{R"({"parameters": [{"name": "p", "type": "vector"}], "states": [{"name": "A"}]})",
                "/parameters/0/type"},
        BadCase{R"({"clips": {"C": {"length": 0}}, "states": [{"name": "A"}]})", "/clips/C/length"},
        BadCase{R"({"clips": {"C": {"length": 1, "bones": {"LegL": {"rotation": [[2, 0, 0, 0]]}}}},
                    "states": [{"name": "A"}]})",
                "/clips/C/bones/LegL/rotation/0"},
        BadCase{
            R"({"clips": {"C": {"length": 1, "bones": {"LegL": {"rotation": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]]}}}},
                    "states": [{"name": "A"}]})",
            "/clips/C/bones/LegL/rotation/1"},
        BadCase{R"({"clips": {"C": {"length": 1, "bones": {"LegL": {"position": [[0, 0, 0]]}}}},
                    "states": [{"name": "A"}]})",
                "/clips/C/bones/LegL/position/0"},
        BadCase{R"({"clips": {"C": {"length": 1, "events": [{"time": 0.5}]}}, "states": [{"name": "A"}]})",
                "/clips/C/events/0"},
        BadCase{R"({"states": [{"name": "A", "speeed": 2}]})", "/states/0/speeed"},
        BadCase{R"({"states": [{"name": "A"}], "defaultState": "B"})", "/defaultState"}),
    [](const auto& tested) {
        // The index keeps test names unique even if two paths reduce to the same text.
        return "Case" + std::to_string(tested.index) + "_" + testsupport::caseName(tested.param.where);
    });

TEST(ControllerAssets, ShippedControllersLoadWithTheNamesTheGameUses) {
    Engine engine;
    AnimationSystem& anims = engine.service<AnimationSystem>();
    struct Expect {
        const char* controller;
        std::vector<const char*> parameters, states;
    };
    const Expect expected[] = {
        {"enemy", {"Spd_f", "TrgDeath", "TrgAttack"}, {"Idle", "Walk", "Attack", "Death"}},
        {"runner", {"Spd_f"}, {"Idle", "Run1", "Run2", "JumpStart", "JumpAir", "Landing"}},
    };
    // Bones the shipped controllers may animate. The check runs one way: a clip bone must be in
    // this list, but a controller need not use the whole rig.
    const std::vector<std::string> rig = {"Hips", "Spine",    "Head",     "ArmL",  "ArmR", "LegL",
                                          "LegR", "ForearmL", "ForearmR", "ShinL", "ShinR"};
    for (const Expect& e : expected) {
        std::string error;
        AnimatorControllerRef c = anims.loadController(e.controller, error);
        ASSERT_NE(c, nullptr) << error;
        for (const char* p : e.parameters)
            EXPECT_GE(c->findParameter(nameHash(p)), 0) << e.controller << " " << p;
        // The find methods take a name's hash and return an index, so 0 is a valid hit and only a
        // negative result means not found.
        for (const char* s : e.states) EXPECT_GE(c->findState(nameHash(s)), 0) << e.controller << " " << s;
        for (const std::string& b : c->boneNames()) {
            EXPECT_NE(std::find(rig.begin(), rig.end(), b), rig.end()) << e.controller << " " << b;
        }
    }
}

TEST(ControllerAssets, SceneFieldNamesTheControllerFileOnError) {
    Engine engine;
    LoadContext ctx(engine, "scene.json", false);
    AnimatorControllerRef c;
    EXPECT_FALSE(FieldCodec<AnimatorControllerRef>::read(Json("no_such_controller"), c, ctx));
    EXPECT_NE(ctx.error().find("scene.json"), std::string::npos);
    // The message names both the scene that holds the reference and the controller file it led to.
    EXPECT_NE(ctx.error().find("anim/no_such_controller.json"), std::string::npos) << ctx.error();
    // A fresh context, because the first one already holds an error.
    LoadContext ok(engine, "scene.json", false);
    EXPECT_TRUE(FieldCodec<AnimatorControllerRef>::read(Json("enemy"), c, ok)) << ok.error();
    // A controller is written back as its name, not its contents, so a saved field can be read
    // again.
    EXPECT_EQ(toJson(c), Json("enemy"));
}

}  // namespace
}  // namespace engine
