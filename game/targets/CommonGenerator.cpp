#include "game/targets/CommonGenerator.h"

#include <tuple>

#include "engine/core/Engine.h"
#include "game/stage/GameManager.h"

namespace game {

void CommonGenerator::reflect(engine::TypeBuilder<CommonGenerator>& t) {
    QUIVER_FIELD(t, CommonGenerator, Id);
    QUIVER_FIELD(t, CommonGenerator, active);
    QUIVER_FIELD(t, CommonGenerator, genOnAwake);
    QUIVER_FIELD(t, CommonGenerator, sleepTime);
    QUIVER_FIELD(t, CommonGenerator, lifeTime);
    QUIVER_FIELD(t, CommonGenerator, interval);
    QUIVER_FIELD(t, CommonGenerator, generateMax);
    QUIVER_FIELD(t, CommonGenerator, isOneShot);
    QUIVER_FIELD(t, CommonGenerator, noExistCheck);
    QUIVER_FIELD(t, CommonGenerator, IsExist);
    QUIVER_FIELD(t, CommonGenerator, closed);
    QUIVER_FIELD(t, CommonGenerator, timer);
    QUIVER_FIELD(t, CommonGenerator, generatedNum);
}

bool CommonGenerator::generate() {
    if (!noExistCheck) {
        if (IsExist) return false;
        IsExist = true;
    }
    GenerateMain();
    ++generatedNum;
    if (isOneShot || (generateMax >= 1 && generatedNum == generateMax)) {
        active = false;
        gameObject().setActive(false);
    }
    return true;
}

void CommonGenerator::Activate(bool bNext) {
    if (closed || bNext == active) return;
    active = bNext;
    timer = 0;
    generatedNum = 0;
    // Refused while the previous batch still exists; the interval then makes the next one.
    if (active && genOnAwake && sleepTime == 0) std::ignore = generate();
}

void CommonGenerator::onStart() {
    // The start batch does not wait for play: its objects stand ready behind the start panel.
    if (active && genOnAwake && sleepTime == 0) std::ignore = generate();
}

void CommonGenerator::onUpdate() {
    const GameManager* gm = GameManager::Instance();
    if (!gm || !gm->IsReady || closed || !active) return;
    const float dt = engine().time().deltaTime();
    if (lifeTime > 0) {
        lifeTime -= dt;
        if (lifeTime <= 0) {
            closed = true;
            return;
        }
    }
    if (sleepTime > 0) {
        sleepUpdate(dt);
        return;
    }
    intervalUpdate(dt);
}

void CommonGenerator::sleepUpdate(float dt) {
    sleepTime -= dt;
    if (sleepTime >= 0) return;
    sleepTime = 0;
    // Refused while the previous batch still exists: try again a second later.
    if (genOnAwake && !generate()) sleepTime = 1;
}

void CommonGenerator::intervalUpdate(float dt) {
    if (isOneShot && generatedNum > 0) return;
    if (!noExistCheck && IsExist) return;
    timer += dt;
    if (timer > interval) {
        std::ignore = generate();  // cannot be refused: the batch check came first
        timer = 0;
    }
}

QUIVER_REGISTER_COMPONENT(CommonGenerator)

}  // namespace game
