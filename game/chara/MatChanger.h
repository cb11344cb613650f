#pragma once
/// Gives a stage its look by re-skinning three shared materials (those of a
/// ground, a wall and a side object): every renderer naming one of them in any
/// scene changes with it. The ground and wall looks are picked by how many
/// times the player has gone through the stage table (`StageId` / 18, wrapping
/// around each list); the side look is fixed. A stage started directly
/// (`StageId` -1) keeps the editor's looks.
///
/// The change is made when the object is created and undone when it is
/// destroyed (with its scene): each touched material gets back exactly the
/// properties and shader it had, also when two reference objects share one.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"

namespace game {

class MatChanger : public engine::Component {
  public:
    static void reflect(engine::TypeBuilder<MatChanger>& t);

    // ---- scene-editor values ----
    engine::MaterialRef newMatG;               ///< ground look (replaced from AryMatG by level)
    engine::Ref<engine::GameObject> grndObj;   ///< uses the ground's shared material; empty: ground untouched
    engine::MaterialRef newMatW;               ///< wall look (replaced from AryMatW by level)
    engine::Ref<engine::GameObject> wallObj;   ///< uses the wall's shared material
    engine::MaterialRef newMatS;               ///< side look, never replaced
    engine::Ref<engine::GameObject> sideObj;   ///< uses the side's shared material
    std::vector<engine::MaterialRef> AryMatG;  ///< ground looks by pass; may be empty
    std::vector<engine::MaterialRef> AryMatW;  ///< wall looks by pass; may be empty

    // ---- runtime state ----
    engine::MaterialRef shareMatG, shareMatW, shareMatS;  ///< the re-skinned shared materials
    engine::MaterialRef orgMatG, orgMatW, orgMatS;        ///< copies taken before the change

  protected:
    void onCreate() override;
    void onDestroy() override;

  private:
    /// Re-skins `obj`'s shared material with `look`, keeping the original in `org`.
    void change(const engine::Ref<engine::GameObject>& obj, const engine::MaterialRef& look,
                engine::MaterialRef& shared, engine::MaterialRef& org);
    /// The original kept for `material` by an earlier change, or empty.
    engine::MaterialRef originalOf(const engine::MaterialRef& material) const;
};

}  // namespace game
