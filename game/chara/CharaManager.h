#pragma once
/// The stage's list of racing characters and its current leader, the living
/// one furthest along +Z. `GameManager::CharaMngr` refers to it.
///
/// Each frame (whether or not play has begun) it re-chooses the leader: none
/// with one character registered; frozen once `GameManager::GoalChara` is
/// above 0; otherwise the living character with the greatest Z, ties to the
/// first registered. The crown is created from `prefabCrown` when the second
/// character registers.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class CharaControl;

class CharaManager : public engine::Component {
  public:
    static void reflect(engine::TypeBuilder<CharaManager>& t);

    /// Appends `ctrl`; the second registration creates the crown (at the
    /// template's own placement, no parent).
    void AddList(CharaControl& ctrl);

    /// The crown template.
    engine::TemplateRef prefabCrown;
    /// Registered characters, in registration order. Reserved up front so
    /// registering during play allocates nothing.
    std::vector<engine::Ref<CharaControl>> CharaList;
    /// The current leader; empty when there is none.
    engine::Ref<CharaControl> FirstChara;

  protected:
    void onUpdate() override;

  private:
    void chooseLeader();
    void createCrown();
};

}  // namespace game
