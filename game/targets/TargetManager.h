#pragma once
/// The registry of spawned enemies, on the stage controller's own object (the
/// controller keeps it as `GameManager::TargetMngr`). Enemy spawners add every
/// enemy they make; an enemy removes itself 2.5 s after its death, and the
/// removal that leaves the registry empty clears the stage. Hand-placed targets
/// and moving targets are never registered.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class TargetBase;

class TargetManager : public engine::Component {
  public:
    /// Which enemy template a spawner makes.
    enum class eEnemyType { Red = 0, Gray = 1 };
    static inline const engine::EnumNames eEnemyTypeNames{{"Red", 0}, {"Gray", 1}};

    static void reflect(engine::TypeBuilder<TargetManager>& t);

    /// Appends `target` (no duplicate check: a target added twice needs two removals).
    void AddList(TargetBase& target);
    /// Removes the first entry equal to `target`, if any, and returns how many
    /// entries are left (also when `target` was not registered).
    int DelList(const TargetBase& target);

    /// The registered targets in order of registration. An entry whose target was
    /// destroyed reads empty and still counts.
    std::vector<engine::Ref<TargetBase>> TargetList;
};

}  // namespace game
