#pragma once
/// The item spawner of the runner course: one resting item per row, `genNum`
/// rows along the spawner's local Z axis, each in a random one of `lineNum`
/// lanes across its local X axis and of a random kind from `itemPrefabs`.
/// Lanes and rows are centred on the spawner and turn with it; the spacing is
/// the local scale on that axis divided by the count; items sit `Yofs` above
/// the spawner and get the identity rotation. When and how often it spawns is
/// the spawner base's decision.
///
/// A spawner that lays a fresh batch for each block of runners (interval
/// spawns) tops its rows up: a spot where the item it laid there before still
/// rests untaken gets no second item on top of it (the row's lane and kind are
/// drawn all the same), so a rival never takes two items at one spot.
///
/// Each template in `itemPrefabs` carries `ItemControl`; items come from the
/// object pool and are `Restart`ed (they rest and spin). A spawner with no
/// lanes or no kinds spawns nothing and says so once in the log.

#include <vector>

#include "engine/core/LoadContext.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/targets/CommonGenerator.h"

namespace game {

class ItemControl;

class MedalGenerator : public CommonGenerator {
  public:
    /// Height of the items above the spawner's origin.
    static constexpr float Yofs = 0.7f;

    static void reflect(engine::TypeBuilder<MedalGenerator>& t);

    /// Spawns one item in each row; nothing (and one log line) without lanes or kinds.
    void GenerateMain() override;

    // Designer values.
    int lineNum = 1;  ///< lanes across the spawner (local X)
    int genNum = 1;   ///< rows along the spawner (local Z), one item each
    std::vector<engine::TemplateRef> itemPrefabs;

    // Layout, set at the first frame.
    float xofs = 0;  ///< lane spacing
    float zofs = 0;  ///< row spacing
    engine::Vec3 horiVec{1, 0, 0};
    engine::Vec3 vertVec{0, 0, 1};
    engine::Vec3 orgPos{0};  ///< lane 0 of row 0
    /// The item last laid at each spot (row × `lineNum` + lane); sized at the first batch.
    std::vector<engine::Ref<ItemControl>> laid;

  protected:
    void onStart() override;

  private:
    void computeLayout();
    bool canSpawn();
    void spawnItem(const engine::TemplateRef& kind, engine::Vec3 position, engine::Ref<ItemControl>& spot);
    static bool restsAt(const engine::Ref<ItemControl>& item, engine::Vec3 position);

    bool reportedEmpty = false;
};

}  // namespace game
