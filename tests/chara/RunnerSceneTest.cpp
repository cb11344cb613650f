// The runner course scene played by the quiver binary, as its trace tells it:
// the rivals accelerate to their top speed (higher after a gem), the barrier knocks some out, the
// others run off the edge onto the landing area or into the sea, and the
// leader changes on the way. A fresh block of rivals sets off every few
// seconds, so the race lasts the course's whole 60-second clock, and each block
// finds a fresh row of gems to take.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/core/LoadContext.h"
#include "tests/support/QuiverBinary.h"

namespace {

struct RivalStory {
    float topSpeed = 0;
    int gems = 0;
    std::set<std::string> statuses;
    bool landedAfterFall = false;
    bool endedInFall = false;  // a fall that ended without a landing: the sea
};

TEST(RunnerSceneTest, RivalsRunAndAreKnockedOutLandOrSinkWhileTheLeadChanges) {
    testsupport::TempDir dir;
    const std::string trace = (dir.path() / "trace.jsonl").string();
    testsupport::TempDir runData;
    const testsupport::BinaryRun run = testsupport::runQuiver(
        testsupport::tapToStartReplay(dir.path()) + "--scene runner001 --headless --frames 3540 --data-dir " +
        runData.path().string() + " --trace " + trace +
        " --trace-fields "
        "RivalControl.status,RivalControl.speed,RivalControl.pickedGem,CharaManager.FirstChara");
    ASSERT_EQ(run.status, 0) << run.err;

    constexpr int LateFrame = 45 * 60;  // three quarters into the clock
    std::map<int, RivalStory> rivals;   // the block standing at the start
    std::map<int, std::string> last;
    std::set<int> leaders, everyRival, lateRunners;
    std::map<int, int> firstFrame, gemsTaken;  // of every rival, by id
    int lines = 0, leaderChanges = 0, leader = -1;
    for (const engine::Json& frame : testsupport::readJsonLines(trace)) {
        ++lines;
        for (const engine::Json& o : frame["objects"]) {
            if (o["type"] == "CharaManager" && o["FirstChara"].is_object()) {
                const int id = o["FirstChara"]["id"];
                leaders.insert(id);
                if (leader != -1 && id != leader) ++leaderChanges;
                leader = id;
            }
            if (o["type"] != "RivalControl") continue;
            const int id = o["id"];
            const std::string status = o["status"];
            everyRival.insert(id);
            firstFrame.try_emplace(id, lines);
            gemsTaken[id] = std::max(gemsTaken[id], o["pickedGem"].get<int>());
            if (lines > LateFrame && status == "Run") lateRunners.insert(id);
            if (lines > 1 && !rivals.contains(id)) continue;
            RivalStory& r = rivals[id];
            r.topSpeed = std::max(r.topSpeed, o["speed"].get<float>());
            r.gems = std::max(r.gems, o["pickedGem"].get<int>());
            r.statuses.insert(status);
            if (last[id] == "Fall" && status == "Landing") r.landedAfterFall = true;
            if (last[id] == "Fall" && status == "End") r.endedInFall = true;
            last[id] = status;
        }
    }
    EXPECT_EQ(lines, 3540);
    ASSERT_EQ(rivals.size(), 6u) << "a block of 3 across and 2 deep";
    int knockedOut = 0, landed = 0, sank = 0, spedUp = 0;
    for (const auto& [id, r] : rivals) {
        SCOPED_TRACE(id);
        // Level 0 rivals; the first gem lifts the top speed to 3.25, each further one by 0.25.
        EXPECT_FLOAT_EQ(r.topSpeed, r.gems == 0 ? 2.75f : 3.0f + 0.25f * static_cast<float>(r.gems));
        spedUp += r.gems > 0;
        EXPECT_TRUE(r.statuses.contains("None")) << "every rival's race is over by the end";
        knockedOut += r.statuses.contains("Futtobi") && !r.statuses.contains("Fall");
        landed += r.landedAfterFall;
        sank += r.endedInFall;
    }
    EXPECT_GE(knockedOut, 1);
    EXPECT_GE(landed, 1);
    EXPECT_GE(spedUp, 1) << "the item spawner's gems lie in the rivals' lanes";
    EXPECT_GE(sank, 1);
    EXPECT_GE(leaders.size(), 2u);
    EXPECT_GE(leaderChanges, 2);
    EXPECT_GE(everyRival.size(), 4 * rivals.size()) << "later blocks set off while the clock runs";
    EXPECT_GE(lateRunners.size(), 3u) << "rivals still race in the last quarter of the clock";

    // A block is the rivals that appeared in one frame; each one has gems laid for it.
    std::map<int, int> gemsOfBlock;  // by the frame the block appeared
    for (const auto& [id, frameNo] : firstFrame) gemsOfBlock[frameNo] += gemsTaken[id] > 0;
    EXPECT_EQ(gemsOfBlock.size(), 5u) << "five blocks";
    for (const auto& [frameNo, spedUpRivals] : gemsOfBlock)
        EXPECT_GE(spedUpRivals, 1) << "the block that set off at frame " << frameNo << " took no gem";
}

}  // namespace
