// The hazard course played through the quiver binary: the player's runner
// fires the trigger that starts the waiting gimmicks, every gimmick moves as
// its own rules say, the rock rolls into the sea and is gone, and hazards
// knock rivals out, as read from the trace.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/LoadContext.h"
#include "tests/support/QuiverBinary.h"

namespace {

constexpr int Frames = 1100;

/// Every traced row of the run, frame by frame: type -> rows of that type.
class Trace {
  public:
    explicit Trace(const std::string& path) {
        for (const engine::Json& frame : testsupport::readJsonLines(path)) {
            std::map<std::string, std::vector<engine::Json>> byType;
            for (const engine::Json& o : frame["objects"]) byType[o["type"]].push_back(o);
            frames_.push_back(std::move(byType));
        }
    }
    size_t size() const { return frames_.size(); }
    const std::vector<engine::Json>& rows(size_t frame, const std::string& type) const {
        static const std::vector<engine::Json> none;
        auto it = frames_[frame].find(type);
        return it == frames_[frame].end() ? none : it->second;
    }
    /// The one row of `type` in `frame`; null when there is none.
    engine::Json one(size_t frame, const std::string& type) const {
        const auto& r = rows(frame, type);
        return r.empty() ? engine::Json() : r[0];
    }
    /// First frame from which `type` has no row; size() when it always has one.
    size_t goneFrom(const std::string& type) const {
        for (size_t f = 0; f < size(); ++f)
            if (rows(f, type).empty()) return f;
        return size();
    }

  private:
    std::vector<std::map<std::string, std::vector<engine::Json>>> frames_;
};

class HazardCourseTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        testsupport::TempDir dir;
        const std::string replay = (dir.path() / "tap.json").string();
        const std::string trace = (dir.path() / "trace.jsonl").string();
        // One tap away from the start panel's buttons starts play.
        std::ofstream(replay) << R"({"events": [{"frame": 2, "type": "down", "x": 360, "y": 300},)"
                              << R"( {"frame": 3, "type": "up", "x": 360, "y": 300}]})";
        testsupport::TempDir runData;
        const testsupport::BinaryRun run = testsupport::runQuiver(
            "--scene runner003 --headless --frames " + std::to_string(Frames) + " --data-dir " +
            runData.path().string() + " --replay " + replay + " --trace " + trace +
            " --trace-fields GmkActivateTrigger.reqDestroy,GmkDoor.yang,GmkDoor.step,GmkGate.step,"
            "GmkGate.position,GmkShutter.step,GmkPile.status,GmkPile.position,GmkRollingRock.position,"
            "GmkMoveWall.status,"
            "GmkMoveWall.position,GmkPendulum.eulerAngles,GmkSwing.eulerAngles,GmkSpikeCylinder.eulerAngles,"
            "RivalControl.status,RivalControl.layer,RivalControl.position");
        ASSERT_EQ(run.status, 0) << run.err;
        trace_ = new Trace(trace);
    }
    static void TearDownTestSuite() {
        delete trace_;
        trace_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(trace_, nullptr);
        ASSERT_EQ(trace_->size(), static_cast<size_t>(Frames));
    }
    static const Trace& t() { return *trace_; }
    /// The frame the trigger's object is gone: it fired in the one before.
    static size_t fired() { return t().goneFrom("GmkActivateTrigger"); }

    static inline Trace* trace_ = nullptr;
};

TEST_F(HazardCourseTest, ThePlayersRunnerFiresTheTriggerOnceAndTheWaitingGimmicksStartThen) {
    const size_t f = fired();
    ASSERT_GT(f, 60u);
    ASSERT_LT(f, 400u);
    // Nothing of what the trigger starts moved before it fired.
    const engine::Json rock0 = t().one(0, "GmkRollingRock");
    for (size_t i = 0; i + 1 < f; ++i) {
        ASSERT_EQ(t().one(i, "GmkDoor")["yang"].get<float>(), 0) << i;
        ASSERT_EQ(t().one(i, "GmkGate")["step"], 0) << i;
        ASSERT_EQ(t().one(i, "GmkMoveWall")["status"], "Init") << i;
        ASSERT_NEAR(t().one(i, "GmkRollingRock")["position"][2].get<float>(),
                    rock0["position"][2].get<float>(), 0.05f)
            << i;
    }
    // The player's runner was at the trigger (Z 6) when it fired.
    bool playerThere = false;
    for (const engine::Json& r : t().rows(f - 1, "RivalControl"))
        if (r["layer"] == "Player") playerThere = std::abs(r["position"][2].get<float>() - 6) < 1;
    EXPECT_TRUE(playerThere);
    EXPECT_GT(t().one(f + 1, "GmkDoor")["yang"].get<float>(), 0);
    EXPECT_EQ(t().one(f + 1, "GmkMoveWall")["status"], "Move");
}

TEST_F(HazardCourseTest, DoorGateAndShutterEachMoveOnceAndStay) {
    const size_t f = fired();
    const size_t later = f + 200;  // past the gate's 1.5 s sleep and the shutter's close
    const engine::Json door = t().one(later, "GmkDoor");
    EXPECT_EQ(door["step"], 1);
    EXPECT_FLOAT_EQ(door["yang"].get<float>(), 90);
    const engine::Json gate = t().one(later, "GmkGate");
    EXPECT_EQ(gate["step"], 1);
    EXPECT_NEAR(gate["position"][1].get<float>(), -1.98f, 1e-4f);
    EXPECT_EQ(t().one(later, "GmkShutter")["step"], 1);
    const engine::Json end = t().one(Frames - 1, "GmkGate");
    EXPECT_NEAR(end["position"][1].get<float>(), -1.98f, 1e-4f);
    EXPECT_FLOAT_EQ(t().one(Frames - 1, "GmkDoor")["yang"].get<float>(), 90);
}

TEST_F(HazardCourseTest, PileWallPendulumsSwingAndRollerKeepMoving) {
    std::set<std::string> pile, wall;
    float minRoll = 0, maxRoll = 0;
    std::set<int> swingYaws, spikeYaws;
    for (size_t i = fired(); i < t().size(); ++i) {
        pile.insert(t().one(i, "GmkPile")["status"]);
        wall.insert(t().one(i, "GmkMoveWall")["status"]);
        for (const engine::Json& p : t().rows(i, "GmkPendulum")) {
            float roll = p["eulerAngles"][2];
            if (roll > 180) roll -= 360;
            minRoll = std::min(minRoll, roll);
            maxRoll = std::max(maxRoll, roll);
            EXPECT_NEAR(p["eulerAngles"][0].get<float>(), 0, 1e-3f);
        }
        swingYaws.insert(static_cast<int>(t().one(i, "GmkSwing")["eulerAngles"][1].get<float>()) / 45);
        spikeYaws.insert(static_cast<int>(t().one(i, "GmkSpikeCylinder")["eulerAngles"][1].get<float>()) /
                         45);
    }
    EXPECT_EQ(pile, (std::set<std::string>{"Up", "Wait", "Down"}));
    EXPECT_EQ(wall, (std::set<std::string>{"Move", "Wait"}));  // ping-pong: never ends
    EXPECT_NEAR(minRoll, -35, 0.5f);
    EXPECT_NEAR(maxRoll, 35, 0.5f);
    EXPECT_EQ(swingYaws.size(), 8u);  // whole turns
    EXPECT_EQ(spikeYaws.size(), 8u);
}

TEST_F(HazardCourseTest, ThePileShowsItsRhythmWhileTheRivalsAreStillFarOff) {
    // The first frame a rival is within eight units of the pile's row: some three
    // seconds of running away, time to send it to another lane.
    const float pileZ = t().one(0, "GmkPile")["position"][2];
    size_t near = t().size();
    for (size_t i = 0; i < t().size() && near == t().size(); ++i)
        for (const engine::Json& r : t().rows(i, "RivalControl"))
            if (r["layer"] == "Npc" && r["position"][2].get<float>() > pileZ - 8) near = i;
    ASSERT_LT(near, t().size()) << "the rivals reach the pile";
    // Before then the post has made a whole rise and fall: risen, paused at the
    // top, sunk and come to rest at the bottom, so the player has seen where it
    // comes up and how long it stays.
    std::vector<std::string> phases;
    for (size_t i = 0; i < near; ++i) {
        const std::string status = t().one(i, "GmkPile")["status"];
        if (phases.empty() || phases.back() != status) phases.push_back(status);
    }
    const std::vector<std::string> riseAndFall{"Up", "Wait", "Down", "Wait"};
    EXPECT_NE(std::search(phases.begin(), phases.end(), riseAndFall.begin(), riseAndFall.end()), phases.end())
        << testing::PrintToString(phases);
}

TEST_F(HazardCourseTest, TheRockRollsDownTheCourseIntoTheSeaAndIsRemoved) {
    const size_t gone = t().goneFrom("GmkRollingRock");
    ASSERT_LT(gone, t().size());
    const engine::Json last = t().one(gone - 1, "GmkRollingRock");
    EXPECT_GT(last["position"][2].get<float>(), 56);  // past the course's end
    EXPECT_LT(last["position"][1].get<float>(), -6);  // below the sea
    EXPECT_GT(last["position"][1].get<float>(), -8.5f);
}

TEST_F(HazardCourseTest, HazardsKnockSomeRivalsOutAndOthersRunOn) {
    std::set<int> knockedOut, everRan;
    for (size_t i = 0; i < t().size(); ++i)
        for (const engine::Json& r : t().rows(i, "RivalControl")) {
            if (r["layer"] != "Npc") continue;
            if (r["status"] == "Futtobi") knockedOut.insert(r["id"].get<int>());
            if (r["status"] == "Run") everRan.insert(r["id"].get<int>());
        }
    EXPECT_GE(everRan.size(), 10u);
    EXPECT_GE(knockedOut.size(), 3u);
    EXPECT_LT(knockedOut.size(), everRan.size());
}

}  // namespace
