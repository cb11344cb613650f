#pragma once
/// The stage's list of racing characters and its current leader, the living
/// one furthest along +Z. `GameManager::CharaMngr` refers to it.
///
/// Each frame (whether or not play has begun) it re-chooses the leader: none
/// with one character registered; frozen once `GameManager::GoalChara` is
/// above 0; otherwise the living character with the greatest Z, ties to the
/// first registered. The crown is created from `prefabCrown` when the second
/// character registers.
///
/// Rivals register themselves at their first frame, those a spawner creates
/// at once as it creates them (so a batch is in the race from its first
/// frame on), and leave the list when their object is destroyed.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class CharaControl;

class CharaManager : public engine::Component {
  public:
    /// Room for every rival a stage holds, reserved at the first registration
    /// so registering during play allocates nothing.
    static constexpr size_t ListCapacity = 64;

    static void reflect(engine::TypeBuilder<CharaManager>& t);

    /// Appends `ctrl` unless it is registered already; the second character
    /// registered creates the crown (at the template's own placement, no parent).
    void AddList(CharaControl& ctrl);
    /// Takes `ctrl`, and any character already gone, off the list (and off the
    /// lead); nothing else when `ctrl` is not on it.
    void RemoveList(const CharaControl& ctrl);

    /// The crown template.
    engine::TemplateRef prefabCrown;
    /// Registered characters, in registration order.
    std::vector<engine::Ref<CharaControl>> CharaList;
    /// The current leader; empty when there is none.
    engine::Ref<CharaControl> FirstChara;

  protected:
    void onUpdate() override;

  private:
    bool listed(const CharaControl& ctrl) const;
    void chooseLeader();
    void createCrown();
};

}  // namespace game
