#pragma once
/// Spawns walking enemies on a grid centred on the spawner, gives each the
/// spawner's life, speed and weave, and registers each in the stage's target
/// registry. The spawner's local X and Z scale are the grid's extent (a scale of
/// exactly 1 stacks a whole line on one spot); rows always follow world X and
/// lines world Z, and enemies take the spawner's rotation.
///
/// Needs the stage controller set up before its first frame (it registers
/// enemies in `GameManager::TargetMngr`).

#include "engine/core/Math.h"
#include "game/targets/GridGenerator.h"
#include "game/targets/TargetManager.h"

namespace game {

class TarEnemyGenerator : public GridGenerator {
  public:
    static constexpr const char* PathRed = "Prefabs/Enemy/EnemyRedNew";
    static constexpr const char* PathGray = "Prefabs/Enemy/EnemyGryNew";

    static void reflect(engine::TypeBuilder<TarEnemyGenerator>& t);

    /// The enemy grid: `columnNum` lines of `rowNum` enemies.
    void GenerateMain() override;
    /// One enemy fewer; the last one clears `IsExist`.
    void DecreaseCnt();

    int GeneratedCnt() const { return generatedCnt; }

    // Designer values.
    TargetManager::eEnemyType EneType = TargetManager::eEnemyType::Red;
    int MaxLife = 1;     ///< life of each enemy
    float Speed = 1;     ///< walking speed of each enemy, units per second
    float AmpX = 0;      ///< weave amplitude of each enemy, units
    float AngRatio = 0;  ///< weave frequency factor of each enemy

  private:
    void spawnOne(engine::Vec3 position);

    int generatedCnt = 0;
};

}  // namespace game
