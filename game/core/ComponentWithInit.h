#pragma once
/// A component with a one-shot initialisation hook, run by `InitIfNeeded`.

#include "engine/core/Component.h"

namespace game {

class ComponentWithInit : public engine::Component {
  public:
    /// Runs Init() the first time it is called on this instance; later calls do nothing.
    void InitIfNeeded() {
        if (_isInitialized) return;
        Init();
        _isInitialized = true;
    }

  protected:
    virtual void Init() {}

  private:
    bool _isInitialized = false;
};

}  // namespace game
