#pragma once
/// The coin spawner: throws a grid of `rowNum` x `columnNum` coins centred on
/// the spawner, laid along the world X (rows) and Z (columns) axes whatever the
/// spawner's rotation. The spacing is the spawner's local scale divided by the
/// count on that axis (a scale of about 1 gives spacing 0); each coin is
/// jittered by up to 0.3 in X and 0.4 in Z and takes the spawner's rotation.
/// When and how often it spawns is the spawner base's decision.
///
/// The coin template is the stage's `GameManager::prefabCoin`, read at the
/// first frame; it must carry `CoinControl`.

#include "engine/core/LoadContext.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "game/targets/GridGenerator.h"

namespace game {

class CoinGenerator : public GridGenerator {
  public:
    CoinGenerator();
    static void reflect(engine::TypeBuilder<CoinGenerator>& t);

    /// Spawns the whole grid and counts each coin in `generatedCnt`.
    void GenerateMain() override;
    /// `generatedCnt` -= 1; at 0 the base's `IsExist` is cleared. Nothing calls it.
    void DecreaseCnt();

    // ---- state ----
    int generatedCnt = 0;
    engine::TemplateRef prefabCoin;

  protected:
    void onStart() override;

  private:
    void spawnCoin(engine::Vec3 position);
};

}  // namespace game
