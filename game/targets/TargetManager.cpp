/*
 * Keeps the spawned enemies in a plain list and reports after each removal how many remain, which
 * is how the last one is recognised.
 */
#include "game/targets/TargetManager.h"

#include <algorithm>

#include "game/targets/TargetBase.h"

namespace game {

void TargetManager::reflect(engine::TypeBuilder<TargetManager>& t) {
    QUIVER_FIELD(t, TargetManager, TargetList);
}

void TargetManager::AddList(TargetBase& target) { TargetList.emplace_back(&target); }

int TargetManager::DelList(const TargetBase& target) {
    const auto it = std::find_if(TargetList.begin(), TargetList.end(),
                                 [&target](const engine::Ref<TargetBase>& e) { return e.get() == &target; });
    // The end iterator must not reach erase, so an unknown target leaves the list unchanged.
    if (it != TargetList.end()) TargetList.erase(it);
    return static_cast<int>(TargetList.size());
}

QUIVER_REGISTER_COMPONENT(TargetManager)

}  // namespace game
