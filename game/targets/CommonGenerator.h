#pragma once
/// Base of every spawner: decides when a batch is made (at the first frame,
/// after a sleep, or every interval), how many batches a spawner may make, and
/// when it shuts itself down. What a batch holds is the derived `GenerateMain`.
///
/// Times count seconds of play: nothing counts before `GameManager::IsReady`.
/// A spawner that makes its last batch deactivates its own object (its
/// per-frame work stops; what it made is not its child and stays).
/// Derived spawners that replace `onStart` compute their own layout first and
/// then call `CommonGenerator::onStart()`, which may spawn at once.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class CommonGenerator : public engine::Component {
  public:
    static void reflect(engine::TypeBuilder<CommonGenerator>& t);

    /// Makes one batch if allowed; false when refused because the previous batch
    /// still exists (and `noExistCheck` is off).
    [[nodiscard]] bool generate();
    /// Switches the spawner on or off. Ignored when `closed` or unchanged.
    /// Resets the interval timer and the batch count; switching on with
    /// `genOnAwake` and no sleep spawns at once.
    void Activate(bool bNext);
    /// Makes the batch; the base makes nothing.
    virtual void GenerateMain() {}

    bool Closed() const { return closed; }
    int GeneratedNum() const { return generatedNum; }

    // Designer values.
    int Id = 1;                 ///< spawner number (read by nothing)
    bool active = true;         ///< the spawner may spawn
    bool genOnAwake = true;     ///< spawn at the start, or when the sleep ends
    float sleepTime = 0;        ///< seconds of play before the wake-up spawn; 0 = none
    float lifeTime = -1;        ///< seconds of play until closed for good; <= 0 = unlimited
    float interval = 10;        ///< seconds between interval spawns
    int generateMax = -1;       ///< batches before shutting down; < 1 = unlimited
    bool isOneShot = true;      ///< shut down after the first batch
    bool noExistCheck = false;  ///< when false, no new batch while `IsExist`

    /// A batch exists: set by `generate`, cleared by a derived spawner when its
    /// objects are gone.
    bool IsExist = false;

  protected:
    void onStart() override;
    void onUpdate() override;

    bool closed = false;   ///< the life time ran out; permanent
    float timer = 0;       ///< seconds towards the next interval spawn
    int generatedNum = 0;  ///< batches since start or the last `Activate`

  private:
    void sleepUpdate(float dt);
    void intervalUpdate(float dt);
};

}  // namespace game
