#pragma once
/// One live instance per manager class, reached as `T::Instance()`.
///
/// The instance is found among the loaded objects, never created. A second
/// instance destroys its own object when it is created, so a manager must sit
/// on an object of its own. A destroyed instance reads as empty (weak handle).

#include <string>

#include "engine/core/Engine.h"
#include "game/core/ComponentWithInit.h"
#include "game/core/TypeName.h"

namespace game {

template <class T>
class SingletonComponent : public ComponentWithInit {
  public:
    /// The live instance, looked up when the cached one is empty; nullptr (and an
    /// info line " is nothing") when none is loaded.
    static T* Instance() {
        if (T* cached = _instance.get()) return cached;
        engine::Engine& engine = engine::Engine::current();
        T* found = engine.world().template findObjectOfType<T>();
        if (!found) {
            engine.log().info(qualifiedTypeName<T>() + " is nothing");
            return nullptr;
        }
        _instance = found;
        found->InitIfNeeded();
        return found;
    }

  protected:
    /// Removes a duplicate at the moment it is created.
    void onCreate() override {
        if (Instance() == static_cast<T*>(this)) return;
        engine().log().info(qualifiedTypeName<T>() + " is duplicated");
        engine().world().destroy(gameObject());
    }

  private:
    static inline engine::Ref<T> _instance;
};

}  // namespace game
