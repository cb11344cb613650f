#pragma once
/// The scene graph: owns every GameObject, runs the component lifecycle and the
/// routines, and loads scenes.
///
/// Call order inside a frame is driven by Engine::frame. Destroying objects or
/// components and loading a scene take effect at the end of the frame.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"

namespace engine {

class Engine;
class Template;
struct SceneData;

/// A world pose for instantiation.
struct Pose {
    Vec3 position{0};
    Quat rotation = kIdentity;
};

class World {
  public:
    explicit World(Engine& engine);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine& engine() const { return engine_; }
    const Layers& layers() const { return layers_; }
    Layers& layers() { return layers_; }

    // ---- objects ----
    /// A new, active, empty object at the origin (under `parent` when given).
    GameObject& createObject(std::string name = "GameObject", Transform* parent = nullptr);
    /// Creates the template's object tree at `pose` (or at the template's own
    /// placement), optionally under `parent` (keeping the world pose). Creation
    /// hooks run before this returns. Never fails for a loaded template.
    GameObject& instantiate(const Template& tmpl, std::optional<Pose> pose = std::nullopt,
                            Transform* parent = nullptr);
    /// Marks the object and its descendants for destruction at the end of the frame.
    void destroy(GameObject& object);
    void destroy(Component& component);
    /// The object's root survives scene loads from now on.
    void dontDestroyOnLoad(GameObject& object);

    /// First active object with this name, in creation order.
    GameObject* find(std::string_view name) const;
    /// First active object with this tag.
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    /// First component of type T on an active object.
    template <class T>
    T* findObjectOfType() const {
        for (const auto& o : objects_) {
            if (!o->activeInHierarchy() || o->isDestroying()) continue;
            if (T* t = o->getComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (const auto& o : objects_) {
            if (o->activeInHierarchy() && !o->isDestroying()) o->getComponents<T>(out);
        }
        return out;
    }
    /// Every live object (active or not) in creation order.
    void forEachObject(const std::function<void(GameObject&)>& fn) const;
    size_t objectCount() const { return objects_.size(); }

    // ---- scenes ----
    /// Replaces the current scene at the end of the frame; a scene that fails to
    /// load is reported in the log and the current one keeps running.
    void loadScene(std::string name);
    /// Loads a scene now (between frames, e.g. at start-up). Returns "" or the error.
    [[nodiscard]] std::string loadSceneNow(const std::string& name);
    const std::string& activeSceneName() const { return sceneName_; }

    // ---- called by Engine::frame ----
    void runStarts();
    void runPhysicsStep();
    void runUpdate();
    void runRoutines(float scaledDelta, float realDelta);
    void runLateUpdate();
    void endFrame();

    // ---- called by GameObject / Component / loader ----
    int nextInstanceId() { return ++lastId_; }
    void onComponentAdded(Component& c);
    void onComponentEnabledChanged(Component& c);
    void onObjectActivated(GameObject& o);
    void onObjectDeactivated(GameObject& o);
    RoutineId startRoutine(Component& owner, Routine routine);
    void stopRoutine(RoutineId id);
    void stopRoutines(const Component& owner);
    /// While building, new components wait for `finishBuild` before their creation hooks.
    void beginBuild();
    void finishBuild();

  private:
    struct RoutineSlot {
        RoutineId id;
        Component* owner;
        std::weak_ptr<const char> alive;
        Routine routine;
        std::int64_t firstPass;  // first frame whose routine pass may resume it
    };

    /// Calls `fn` on every started, live component of `calls` that was there
    /// when the pass began; drops the ones whose type turned out not to have
    /// the hook (`hookBit`).
    template <class Fn>
    static void forLive(std::vector<Component*>& calls, unsigned hookBit, Fn fn);
    void wake(Component& c);
    void enable(Component& c);
    void disable(Component& c);
    void runDestroyHooks(GameObject& o);
    void runDestroyHook(Component& c);
    void flushDestroyed();
    void applySceneLoad(SceneData& scene);
    void unloadCurrentScene();

    Engine& engine_;
    Layers layers_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    // Every component in creation order, less those known not to have the hook.
    std::vector<Component*> physicsStepCalls_;
    std::vector<Component*> updateCalls_;
    std::vector<Component*> lateUpdateCalls_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startBatch_;  ///< the batch runStarts is starting (storage kept)
    std::vector<Component*> building_;
    int buildDepth_ = 0;
    std::vector<RoutineSlot> routines_;
    RoutineId lastRoutineId_ = 0;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> destroyBatchComponents_;  ///< the batch flushDestroyed works on (storage kept)
    std::vector<GameObject*> destroyBatchObjects_;
    std::vector<Component*> componentDestroyQueue_;
    int lastId_ = 0;
    bool inFrame_ = false;
    std::string sceneName_;
    std::optional<std::string> pendingScene_;
};

}  // namespace engine
