/*
 * Places the crown on the current leader each frame by pulling FirstChara from the manager that
 * onStart fetched. The crown turns whether shown or not, then either moves to the leader's head or
 * hides its children. A missing manager, leader or head transform ends in the hidden branch.
 */
#include "game/chara/CrownControl.h"

#include "engine/core/Engine.h"
#include "game/chara/CharaControl.h"
#include "game/chara/CharaManager.h"
#include "game/core/ContentReport.h"
#include "game/stage/GameManager.h"

namespace game {

void CrownControl::reflect(engine::TypeBuilder<CrownControl>& t) {
    QUIVER_FIELD(t, CrownControl, Ofs);
    QUIVER_FIELD(t, CrownControl, charaMngr);
}
QUIVER_REGISTER_COMPONENT(CrownControl)

void CrownControl::onStart() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    charaMngr = gm->CharaMngr;
    if (!charaMngr) ContentReport::Fault(*gm, "CharaMngr is not set", "the crown stays hidden");
}

void CrownControl::onUpdate() {
    engine::Transform& tr = transform();
    // Scaling by the frame time keeps the spin independent of frame rate: a frame of 1/60 s turns
    // it 2 degrees, a full turn takes 3 s.
    tr.setRotation(engine::turnLocal(tr.rotation(), RotSpd * engine().time().deltaTime(), engine::kUp));
    const CharaControl* leader = charaMngr ? charaMngr->FirstChara.get() : nullptr;
    if (leader && !leader->trnsHead)
        ContentReport::Fault(*leader, "trnsHead is not set", "the crown is hidden while this runner leads");
    if (leader && leader->trnsHead) {
        setShown(true);
        tr.setPosition(leader->trnsHead->transformPoint(Ofs));
    } else {
        setShown(false);
    }
}

void CrownControl::setShown(bool on) {
    // The crown's own object stays active so this per-frame work keeps running;
    // only what it draws is switched.
    for (engine::Transform* child : transform().children()) {
        // Switches a child only when its state differs, so frames without a change make no
        // setActive calls.
        if (child->gameObject().activeSelf() != on) child->gameObject().setActive(on);
    }
}

}  // namespace game
