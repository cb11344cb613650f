/*
 * Turns the state of play into a count, a star total and a verdict that the course is over. The
 * first frame gathers the joystick runners, the rival spawners and the goal line; after that,
 * frames of play latch a fall, take the count, derive `decided` from it and refresh the label, in
 * that order. The star, reward and text functions read the stored count, so they agree with each
 * other once the stage has ended and counting has stopped.
 */
#include "game/stage/RunnerCourse.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/balls/BallManager.h"
#include "game/balls/GoalBlock.h"
#include "game/chara/CharaControl.h"
#include "game/chara/CharaManager.h"
#include "game/chara/NpcGenerator.h"
#include "game/chara/PlayerControl.h"
#include "game/core/SaveManager.h"
#include "game/flow/RunnerSelectControl.h"
#include "game/stage/GameManager.h"

namespace game {

const engine::EnumNames RunnerCourse::eGoalNames{{"RunnersHome", 0}, {"BallsInGoal", 1}};

void RunnerCourse::reflect(engine::TypeBuilder<RunnerCourse>& t) {
    QUIVER_FIELD(t, RunnerCourse, courseName);
    QUIVER_FIELD(t, RunnerCourse, goalText);
    t.enumField("goal", &RunnerCourse::goal, eGoalNames);
    QUIVER_FIELD(t, RunnerCourse, star1);
    QUIVER_FIELD(t, RunnerCourse, star2);
    QUIVER_FIELD(t, RunnerCourse, star3);
    QUIVER_FIELD(t, RunnerCourse, finishZ);
    QUIVER_FIELD(t, RunnerCourse, failText);
    QUIVER_FIELD(t, RunnerCourse, fallText);
    QUIVER_FIELD(t, RunnerCourse, txtCount);
    QUIVER_FIELD(t, RunnerCourse, count);
    QUIVER_FIELD(t, RunnerCourse, decided);
    QUIVER_FIELD(t, RunnerCourse, fellOff);
    QUIVER_FIELD(t, RunnerCourse, coinsEarned);
    QUIVER_FIELD(t, RunnerCourse, runnerHome);
    QUIVER_FIELD(t, RunnerCourse, settling);
    QUIVER_FIELD(t, RunnerCourse, settleTimer);
    t.property("Stars", &RunnerCourse::Stars);
    t.property("CourseNo", &RunnerCourse::CourseNo);
}
QUIVER_REGISTER_COMPONENT(RunnerCourse)

int RunnerCourse::Stars() const {
    // Tested from the top down, so the thresholds must not decrease from `star1` to `star3`. With
    // the defaults 1, 2, 3, a count of 2 fails the first test, passes the second and gives 2.
    if (count >= star3) return 3;
    if (count >= star2) return 2;
    return count >= star1 ? 1 : 0;
}

int RunnerCourse::CourseNo() const {
    const std::string& scene = engine().world().activeSceneName();
    const auto& courses = RunnerSelectControl::Courses;
    for (size_t i = 0; i < courses.size(); ++i)
        if (scene == courses[i].scene) return static_cast<int>(i);
    return -1;
}

std::string RunnerCourse::NextScene() const {
    const int no = CourseNo();
    const auto& courses = RunnerSelectControl::Courses;
    // The last course has no successor: with five courses, number 4 gives 5 >= 5 and an empty
    // name.
    if (no < 0 || no + 1 >= static_cast<int>(courses.size())) return {};
    return courses[static_cast<size_t>(no) + 1].scene;
}

void RunnerCourse::Reward() {
    SaveManager* save = SaveManager::Instance();
    const int no = CourseNo();
    // Without a save manager or a listed scene nothing is paid and `coinsEarned` stays as it was.
    if (!save || no < 0) return;
    coinsEarned = save->AwardStars(no, Stars());
}

void RunnerCourse::onStart() {
    engine::World& world = engine().world();
    for (PlayerControl* player : world.findObjectsOfType<PlayerControl>()) players.emplace_back(player);
    for (NpcGenerator* spawner : world.findObjectsOfType<NpcGenerator>()) spawners.emplace_back(spawner);
    // Keeps the smallest Z. Without a goal block the value stays at the largest float, which no
    // runner's position reaches.
    for (const GoalBlock* line : world.findObjectsOfType<GoalBlock>())
        goalLineZ = std::min(goalLineZ, line->transform().position().z);
    home.reserve(CharaManager::ListCapacity);
    showCount();
}

void RunnerCourse::onUpdate() {
    const GameManager* gm = GameManager::Instance();
    if (!gm || !gm->IsReady) return;
    // A fall ends the stage in the frame it happens (the runner calls
    // GameOver itself), so it is looked for after the end too: the game-over
    // panel asks for the reason later.
    if (!fellOff)
        for (const engine::Ref<PlayerControl>& player : players)
            if (player && player->isGameOver) fellOff = true;
    if (gm->IsClear) return;
    measure(*gm);
    showCount();
}

// The count comes first: `runnersHome` fills the `home` list that `rivalsAllOut` then consults
// through `isHome`. For `BallsInGoal` that list stays empty, so there a rival is out only by its
// own goal flag or status.
void RunnerCourse::measure(const GameManager& gm) {
    count = goal == eGoal::BallsInGoal ? (gm.BallMngr ? gm.BallMngr->GoalInNum : 0) : runnersHome(gm);
    if (goal == eGoal::RunnersHome) {
        // `settle` advances its timer as a side effect, so it must run once per measured frame and
        // not be called from elsewhere.
        decided = fellOff || settle(count >= star3) || rivalsAllOut(gm);
        return;
    }
    const bool carriersDone = players.empty() && rivalsAllOut(gm);
    decided = fellOff || settle(count >= star3 || carriersDone);
}

bool RunnerCourse::settle(bool topStar) {
    bool crossed = false;
    // Only the first crossing counts. Without `runnerHome`, a runner standing past the line would
    // reset the timer each frame and the wait would never end.
    if (!runnerHome)
        for (const engine::Ref<PlayerControl>& player : players)
            if (player && player->transform().position().z >= goalLineZ) crossed = true;
    // A crossing restarts the wait: the balls hanging behind the runner are still to come.
    if (crossed) {
        runnerHome = true;
        settling = true;
        settleTimer = 0;
        return false;
    }
    // Latched: the wait goes on even if `topStar` is false in a later frame. The frame that sets
    // it already adds its time, so steps of 0.5 s give true on the third call.
    if (topStar) settling = true;
    if (!settling) return false;
    settleTimer += engine().time().deltaTime();
    return settleTimer >= SettleTime;
}

bool RunnerCourse::reachedHome(const CharaControl& chara, const GameManager& gm) const {
    using S = CharaControl::eStatus;
    const S s = chara.Status();
    const engine::Vec3 p = chara.transform().position();
    if (s == S::Landing && gm.TrnsLand && p.z >= gm.TrnsLand->position().z) return true;
    // On its feet: a knocked-out rival flying past the line is not home.
    const bool running = s == S::Idle || s == S::Run || s == S::Slide || s == S::JumpStart ||
                         s == S::JumpAir || s == S::Landing;
    // The height test keeps out a rival that has passed `finishZ` but dropped to sea level or
    // below.
    return running && p.z >= finishZ && p.y > gm.SeaHeight;
}

bool RunnerCourse::isHome(const CharaControl& chara) const {
    return std::any_of(home.begin(), home.end(),
                       [&](const engine::Ref<CharaControl>& c) { return c.get() == &chara; });
}

int RunnerCourse::runnersHome(const GameManager& gm) {
    if (const CharaManager* charas = gm.CharaMngr.get()) {
        for (const engine::Ref<CharaControl>& ref : charas->CharaList) {
            const CharaControl* chara = ref.get();
            // A rival at the finish object is counted in GoalChara already.
            if (chara && !chara->IsPlayer && !chara->IsGoalIn() && !isHome(*chara) && reachedHome(*chara, gm))
                home.push_back(ref);
        }
    }
    // A rival stays counted once home, even if it leaves the list later.
    return gm.GoalChara + static_cast<int>(home.size());
}

bool RunnerCourse::rivalsAllOut(const GameManager& gm) const {
    const CharaManager* charas = gm.CharaMngr.get();
    if (!charas) return false;
    // A spawner deactivates its own object once its last batch is out.
    for (const engine::Ref<NpcGenerator>& spawner : spawners)
        if (spawner && spawner->gameObject().activeInHierarchy()) return false;
    int rivals = 0;
    for (const engine::Ref<CharaControl>& ref : charas->CharaList) {
        const CharaControl* chara = ref.get();
        if (!chara || chara->IsPlayer) continue;
        ++rivals;
        using S = CharaControl::eStatus;
        const S s = chara->Status();
        const bool out = isHome(*chara) || chara->IsGoalIn() || s == S::End || s == S::None || s == S::Lose;
        if (!out) return false;
    }
    // An empty list is not "all out"; otherwise a course would be decided before its first rival
    // appeared.
    return rivals > 0;
}

const char* RunnerCourse::countNoun() const { return goal == eGoal::BallsInGoal ? "Balls" : "Home"; }

std::string RunnerCourse::CountText() const {
    return std::string(countNoun()) + "  " + std::to_string(count) + " / " + std::to_string(star1);
}

void RunnerCourse::showCount() {
    engine::Text* label = txtCount.get();
    // `shownCount` starts at -1, so the first call writes the label even for a count of 0.
    if (!label || shownCount == count) return;
    shownCount = count;
    label->text = CountText();
}

}  // namespace game
