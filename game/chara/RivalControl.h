#pragma once
/// A rival runner: a `CharaControl` with a level chosen before its first frame
/// and its own reaction to reaching the goal (it leaves the other runners'
/// way and coasts to a stop).
///
/// A rival is in the race from its first frame: it registers with
/// `GameManager::CharaMngr` then (a spawner's rivals are registered already),
/// so rivals placed in a scene lead and carry the crown like spawned ones, and
/// it leaves the list when its object is destroyed.
///
/// Template contract: as `CharaControl`, with the object in the layer "Npc"
/// (drawn lines and character contacts test that layer).

#include "game/chara/CharaControl.h"

namespace game {

class CharaManager;

class RivalControl : public CharaControl {
  public:
    static void reflect(engine::TypeBuilder<RivalControl>& t);

    /// The level that picks the top speed at the first frame (1: 2.5, else
    /// 2.75); only effective before then.
    void SetLevel(int lv) { level = lv; }
    /// The rival reached the goal: counted in `GameManager::GoalChara` (the
    /// first arrival hides the jump line), moved to "CharaNoHit", and slowing
    /// at 4 units/s² to a stop (`Lose`).
    void GoalIn() override;

    /// The list it is registered in (`GameManager::CharaMngr` at its first frame).
    engine::Ref<CharaManager> charaMngr;

  protected:
    void onStart() override;
    void onDestroy() override;
};

}  // namespace game
