/*
 * Keeps the list of racing characters and picks the one in the lead. AddList and RemoveList edit
 * the list when they are called, while the update only reads it and rewrites FirstChara. The
 * registration that brings the list to two characters also puts the crown into the world.
 */
#include "game/chara/CharaManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "game/chara/CharaControl.h"
#include "game/chara/CrownControl.h"
#include "game/core/ContentReport.h"
#include "game/stage/GameManager.h"

namespace game {

namespace {

/// A character at or behind this Z never leads.
constexpr float NoLeaderZ = -10000.0f;

}  // namespace

void CharaManager::reflect(engine::TypeBuilder<CharaManager>& t) {
    QUIVER_FIELD(t, CharaManager, prefabCrown);
    QUIVER_FIELD(t, CharaManager, CharaList);
    QUIVER_FIELD(t, CharaManager, FirstChara);
}
QUIVER_REGISTER_COMPONENT(CharaManager)

void CharaManager::AddList(CharaControl& ctrl) {
    if (listed(ctrl)) return;
    if (CharaList.capacity() < ListCapacity) CharaList.reserve(ListCapacity);
    CharaList.emplace_back(&ctrl);
    if (CharaList.size() == 2) createCrown();
}

void CharaManager::RemoveList(const CharaControl& ctrl) {
    std::erase_if(CharaList, [&](const engine::Ref<CharaControl>& c) { return !c || c.get() == &ctrl; });
    // Cleared here and not left to the next update, because chooseLeader keeps FirstChara as it is
    // once a goal is recorded.
    if (FirstChara.get() == &ctrl) FirstChara = nullptr;
}

bool CharaManager::listed(const CharaControl& ctrl) const {
    return std::any_of(CharaList.begin(), CharaList.end(),
                       [&](const engine::Ref<CharaControl>& c) { return c.get() == &ctrl; });
}

void CharaManager::createCrown() {
    if (!prefabCrown) {
        ContentReport::Fault(*this, "prefabCrown is not set", "the race shows no crown");
        return;
    }
    const engine::GameObject& crown = engine().world().instantiate(*prefabCrown);
    if (!crown.getComponent<CrownControl>())
        ContentReport::Fault(*this, "prefabCrown " + prefabCrown->path() + " has no CrownControl",
                             "the crown stands still where the template puts it");
}

void CharaManager::onUpdate() { chooseLeader(); }

void CharaManager::chooseLeader() {
    // Tested before the goal check, so a single remaining character loses the lead even after a
    // goal. An empty list passes on to the loop, which then finds nobody.
    if (CharaList.size() == 1) {
        FirstChara = nullptr;
        return;
    }
    const GameManager* gm = GameManager::Instance();
    if (gm && gm->GoalChara != 0) return;  // someone reached the goal: the leader stays
    FirstChara = nullptr;
    float best = NoLeaderZ;
    for (const engine::Ref<CharaControl>& chara : CharaList) {
        if (!chara || !chara->IsAlive()) continue;
        const float z = chara->transform().position().z;
        // The strict comparison leaves a tie with the earlier entry: for Z values 12, 15, 15 the
        // second character leads.
        if (z > best) {
            FirstChara = chara;
            best = z;
        }
    }
}

}  // namespace game
