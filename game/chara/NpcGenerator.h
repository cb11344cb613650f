#pragma once
/// The rival spawner: a block of `rowNum` rivals across (world X) by
/// `columnNum` rows deep (world Z), centred on the spawner, each nudged by up
/// to ±30 % of a spacing. Every rival is created (not pooled) from the
/// resource "Prefabs/Npc/StickmanGry", registered with `GameManager::CharaMngr`
/// and counted in `GameManager::TotalNpc`. The rivals stand until play begins.
///
/// When to spawn is the spawner base's choice (by default one batch at the
/// first frame).

#include <string>

#include "game/targets/GridGenerator.h"

namespace game {

class NpcGenerator : public GridGenerator {
  public:
    /// The rival template's resource path.
    static inline const std::string PrefabPath = "Prefabs/Npc/StickmanGry";

    static void reflect(engine::TypeBuilder<NpcGenerator>& t);

    /// Spawns the whole grid.
    void GenerateMain() override;
    /// A program-wide serial: 1, 2, 3, … over the program's life.
    static int GetTotalNpcNum();
    /// One of this spawner's rivals is gone; at 0 the base may spawn again.
    void DecreaseCnt();

    /// Rivals spawned by this spawner and not yet reported gone.
    int generatedCnt = 0;

  private:
    static inline int totalNpcNum = 0;
};

}  // namespace game
