// Every normal stage can be cleared with the upgrades at level 1 (one arrow,
// 1.1 s cool-down) by a plain player who misses one shot in three: it swipes
// the marker to where the most urgent target will be when the arrow lands,
// lifts, waits for the bow, and never aims at gates or barrels on purpose.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "StageFixture.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "game/bow/BowControl.h"
#include "game/bow/MarkerControl.h"
#include "game/core/SaveManager.h"
#include "game/targets/TarEnemy.h"
#include "game/targets/TarMoveBase.h"
#include "game/targets/TarMoveWall.h"

using namespace engine;
using stages_test::StageFixture;

namespace {

/// A field of a component read through its registered type, as the trace reads it.
float fieldOf(const Component& c, const char* typeName, const char* field) {
    const TypeInfo* type = TypeRegistry::instance().find(typeName);
    const FieldInfo* f = type ? type->field(field) : nullptr;
    return f ? f->write(c).get<float>() : 0.0f;
}

struct Target {
    const game::TargetBase* body = nullptr;
    float arrival = std::numeric_limits<float>::max();  ///< seconds until it reaches the end line
};

class StageClearTest : public StageFixture {
  protected:
    static constexpr Vec2 SwipeStart{360, 300};
    static constexpr float ArrowSpeed = 20;  // the bow's horizontal launch speed

    /// Where the target stands `t` seconds from now.
    Vec3 predict(const game::TargetBase& target, float t) const {
        Vec3 p = target.transform().position();
        const char* type = dynamic_cast<const game::TarEnemy*>(&target) ? "TarEnemy" : "TarMoveBase";
        const float speed = fieldOf(target, type, "speedZ");
        const float amp = fieldOf(target, type, "ampX");
        p.z -= speed * t;
        if (amp != 0) {
            const float theta = fieldOf(target, type, "theta");
            const float ang = fieldOf(target, type, "angRatio");
            p.x = fieldOf(target, type, "orgX") + amp * std::sin(theta + ang * 3.14159265f * t);
        }
        return p;
    }
    /// Lives still to take once the arrows in flight at it land.
    int lifeLeft(const game::TargetBase& target) const {
        auto it = inFlight.find(&target);
        int pending = 0;
        if (it != inFlight.end())
            for (float landing : it->second) pending += landing > gm->gameTimer ? 1 : 0;
        return target.Life() - pending;
    }
    /// The live target that reaches the end line first; moving targets (one kill
    /// clears the stage) count as reaching it a little sooner than they do.
    Target mostUrgent() const {
        Target best;
        for (const game::TarEnemy* e : world.findObjectsOfType<game::TarEnemy>()) {
            if (lifeLeft(*e) <= 0 || e->GetStatus() != game::TarEnemy::eStatus::Walk) continue;
            const float t = (e->transform().position().z - gm->EndLineZ) / std::max(e->speedZ, 0.01f);
            if (t < best.arrival) best = {e, t};
        }
        for (const game::TarMoveBase* m : world.findObjectsOfType<game::TarMoveBase>()) {
            if (lifeLeft(*m) <= 0 || m->GetStatus() != game::TarMoveBase::eStatus::Move) continue;
            const float t = (m->transform().position().z - gm->EndLineZ) / std::max(m->speedZ, 0.01f) - 8;
            if (t < best.arrival) best = {m, t};
        }
        return best;
    }
    float flightTime(Vec3 to) const {
        const Vec3 bow = gm->BowObj->transform().position();
        return glm::length(Vec2(to.x - bow.x, to.z - bow.z)) / ArrowSpeed;
    }
    /// Where to put the marker: behind the target's predicted spot, since a
    /// descending arrow meets a body before it reaches the ground.
    Vec3 aimPoint(const game::TargetBase& target) const {
        const bool wall = dynamic_cast<const game::TarMoveWall*>(&target) != nullptr;
        const bool enemy = dynamic_cast<const game::TarEnemy*>(&target) != nullptr;
        const float behind = enemy ? 1.0f : (wall ? 0.9f : 0.3f);
        Vec3 p = target.transform().position();
        for (int i = 0; i < 3; ++i)  // the flight time depends on the aim point
            p = predict(target, flightTime(p) + 0.1f) + Vec3(0, 0, behind);
        return p;
    }
    /// Presses, swipes the marker onto the aim point (correcting every frame as
    /// the target moves) and lifts. A press the marker did not take (the bow
    /// was still cooling down in its frame) is lifted and tried again.
    void shootAt(const game::TargetBase& target) {
        const bool miss = (shots + 1) % MissEvery == 0;
        Vec2 pointer = SwipeStart;
        engine.input().push(Input::EventType::Down, pointer);
        frame();
        if (!gm->MarkerObj->getComponent<game::MarkerControl>()->IsTouched()) {
            engine.input().push(Input::EventType::Up, pointer);
            frame();
            return;
        }
        for (int i = 0; i < 90 && !gm->IsClear; ++i) {
            // A miss lands on the empty ground just past the end line.
            const Vec3 aim =
                miss ? Vec3(target.transform().position().x, 0, gm->EndLineZ + 2.5f) : aimPoint(target);
            const Vec3 mark = gm->MarkerObj->transform().position();
            const Vec3 delta{aim.x - mark.x, 0, aim.z - mark.z};
            // A pointer move (dx, dy) moves the marker by R(camera yaw) (dx, 0, dy) x 3 x dt.
            const float yaw = gm->mainCam->transform().eulerAngles().y;
            Vec3 step = angleAxis(-yaw, kUp) * delta / (3 * Dt);
            const float len = glm::length(step);
            if (len <= 1.5f) break;
            if (len > 30) step *= 30 / len;
            pointer += Vec2(step.x, step.z);
            engine.input().push(Input::EventType::Move, pointer);
            frame();
        }
        engine.input().push(Input::EventType::Up, pointer);
        frame();
        ++shots;
        // The bow shoots in its next frame and only reports the cool-down in the one after.
        for (int i = 0; i < 3 && gm->BowCtrl->IsReady() && !gm->IsClear; ++i) frame();
        if (miss) return;
        // A shot that misses by bad luck still counts as in flight until it would have landed.
        inFlight[&target].push_back(gm->gameTimer + flightTime(gm->MarkerObj->transform().position()) + 0.2f);
    }
    void play(float seconds) {
        const int limit = static_cast<int>(seconds / Dt);
        for (int i = 0; i < limit && !gm->IsClear; ++i) {
            const Target target = gm->BowCtrl->IsReady() ? mostUrgent() : Target{};
            if (target.body)
                shootAt(*target.body);
            else
                frame();
        }
    }

    static constexpr int MissEvery = 3;  ///< every third shot goes wide on purpose
    int shots = 0;
    std::map<const game::TargetBase*, std::vector<float>> inFlight;  ///< landing times of arrows per target
};

TEST_P(StageClearTest, APlayerMissingEveryThirdShotClearsItWithTheFirstUpgrades) {
    ASSERT_NO_FATAL_FAILURE(loadAndSetUp());
    const game::SaveManager* save = game::SaveManager::Instance();
    ASSERT_NE(save, nullptr);
    ASSERT_EQ(save->LvArrowNum, 1);
    ASSERT_EQ(save->LvArrowIntvl, 1);
    ASSERT_NO_FATAL_FAILURE(tapToStart());
    play(180);
    ASSERT_TRUE(gm->IsClear) << "still running after three minutes, " << shots << " shots";
    const AnalyticsReport* finish = finishReport();
    ASSERT_NE(finish, nullptr);
    EXPECT_TRUE(finish->completed) << "lost after " << shots << " shots and " << gm->gameTimer << " s";
    RecordProperty("clearSeconds", std::to_string(gm->gameTimer));
    RecordProperty("shots", shots);
}

INSTANTIATE_TEST_SUITE_P(NormalStages, StageClearTest, testing::ValuesIn(stages_test::normalLevels()),
                         stages_test::levelName);

}  // namespace
