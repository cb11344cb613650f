#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneBuilder.h"

namespace engine {

World::World(Engine& engine) : engine_(engine) {}

World::~World() {
    // Everything goes, persistent objects included, with their destroy hooks.
    for (auto& o : objects_) {
        if (!o->destroying_ && !o->transform().parent()) destroy(*o);
    }
    flushDestroyed();
}

// ---------------------------------------------------------------- objects

GameObject& World::createObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), nextInstanceId()));
    GameObject& o = *objects_.back();
    if (parent) o.transform().setParent(parent, false);
    return o;
}

GameObject& World::instantiate(const Template& tmpl, std::optional<Pose> pose, Transform* parent) {
    beginBuild();
    GameObject& root = SceneBuilder(*this).buildTemplate(tmpl, parent);
    if (pose) root.transform().setPositionAndRotation(pose->position, pose->rotation);
    finishBuild();
    return root;
}

void World::destroy(GameObject& object) {
    if (object.destroying_) return;
    object.destroying_ = true;
    destroyQueue_.push_back(&object);
    for (Transform* c : object.transform().children()) destroy(c->gameObject());
}

void World::destroy(Component& component) {
    if (component.destroying_) return;
    componentDestroyQueue_.push_back(&component);
    // Marked only at the end of the frame's flush would let it keep running;
    // a destroyed component stops getting calls at once.
    if (component.live_) disable(component);
    component.destroying_ = true;
}

void World::dontDestroyOnLoad(GameObject& object) {
    object.transform().root().gameObject().persistent_ = true;
}

GameObject* World::find(std::string_view name) const {
    for (const auto& o : objects_) {
        if (o->activeInHierarchy() && !o->destroying_ && o->name() == name) return o.get();
    }
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    for (const auto& o : objects_) {
        if (o->activeInHierarchy() && !o->destroying_ && o->compareTag(tag)) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_) {
        if (o->activeInHierarchy() && !o->destroying_ && o->compareTag(tag)) out.push_back(o.get());
    }
    return out;
}

void World::forEachObject(const std::function<void(GameObject&)>& fn) const {
    for (const auto& o : objects_) {
        if (!o->destroying_) fn(*o);
    }
}

// ---------------------------------------------------------------- lifecycle

void World::beginBuild() { ++buildDepth_; }

void World::finishBuild() {
    if (--buildDepth_ > 0) return;
    std::vector<Component*> built;
    built.swap(building_);
    for (Component* c : built) {
        if (!c->destroying_ && c->object_->activeInHierarchy()) wake(*c);
    }
    for (Component* c : built) {
        if (!c->destroying_ && c->created_) enable(*c);
    }
}

void World::onComponentAdded(Component& c) {
    physicsStepCalls_.push_back(&c);
    updateCalls_.push_back(&c);
    lateUpdateCalls_.push_back(&c);
    if (buildDepth_ > 0) {
        building_.push_back(&c);
        return;
    }
    if (c.object_->activeInHierarchy()) {
        wake(c);
        enable(c);
    }
}

void World::wake(Component& c) {
    if (c.created_) return;
    c.created_ = true;
    c.onCreate();
}

void World::enable(Component& c) {
    if (c.live_ || !c.enabled_ || c.destroying_ || !c.object_->activeInHierarchy()) return;
    c.live_ = true;
    c.onEnable();
    if (!c.started_ && c.live_) pendingStart_.push_back(&c);
}

void World::disable(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    c.onDisable();
}

void World::onComponentEnabledChanged(Component& c) {
    if (buildDepth_ > 0 && !c.created_) return;  // finishBuild decides
    if (c.enabled_) {
        if (c.object_->activeInHierarchy()) {
            wake(c);
            enable(c);
        }
    } else {
        disable(c);
    }
}

void World::onObjectActivated(GameObject& o) {
    if (buildDepth_ > 0) return;  // finishBuild wakes and enables everything built
    for (auto& c : o.components_) wake(*c);
    for (auto& c : o.components_) enable(*c);
}

void World::onObjectDeactivated(GameObject& o) {
    for (auto& c : o.components_) {
        stopRoutines(*c);
        disable(*c);
    }
}

void World::runStarts() {
    inFrame_ = true;
    // Components that become startable while this runs (created by a set-up)
    // start in this same pass, after the ones already waiting.
    while (!pendingStart_.empty()) {
        // Two vectors that trade places keep their storage: a frame that starts a
        // few new components (a ball's joint) allocates nothing.
        startBatch_.clear();
        startBatch_.swap(pendingStart_);
        const auto earlier = [](const Component* a, const Component* b) {
            return a->executionOrder() < b->executionOrder();
        };
        // stable_sort takes a buffer from the heap; most batches are in order already.
        if (!std::is_sorted(startBatch_.begin(), startBatch_.end(), earlier))
            std::stable_sort(startBatch_.begin(), startBatch_.end(), earlier);
        for (Component* c : startBatch_) {
            if (c->started_ || c->object_->destroying_) continue;  // a dying object never starts
            if (!c->live_) continue;                               // re-queued by enable() when it comes back
            c->started_ = true;
            c->onStart();
        }
    }
}

template <class Fn>
void World::forLive(std::vector<Component*>& calls, unsigned hookBit, Fn fn) {
    // Components added during the pass are not called: they have not started yet.
    const size_t n = calls.size();
    bool dropped = false;
    for (size_t i = 0; i < n; ++i) {
        Component* c = calls[i];
        if (!c || !c->started_ || !c->live_) continue;
        fn(*c);
        if (c->unusedHooks_ & hookBit) {
            calls[i] = nullptr;
            dropped = true;
        }
    }
    if (dropped) std::erase(calls, nullptr);
}

void World::runPhysicsStep() {
    forLive(physicsStepCalls_, Component::kPhysicsStepHook, [](Component& c) { c.onPhysicsStep(); });
}
void World::runUpdate() {
    forLive(updateCalls_, Component::kUpdateHook, [](Component& c) { c.onUpdate(); });
}
void World::runLateUpdate() {
    forLive(lateUpdateCalls_, Component::kLateUpdateHook, [](Component& c) { c.onLateUpdate(); });
}

// ---------------------------------------------------------------- routines

RoutineId World::startRoutine(Component& owner, Routine routine) {
    if (!owner.isActiveAndEnabled()) return 0;  // an inactive owner cannot run routines
    const RoutineId id = ++lastRoutineId_;
    routine.resume();
    if (routine.done()) return id;
    // Started inside a frame: first resumed in the next one. Started between frames: in the next one too.
    const std::int64_t firstPass = engine_.time().frameCount() + (inFrame_ ? 1 : 0);
    routines_.push_back({id, &owner, owner.lifeToken(), std::move(routine), firstPass});
    return id;
}

void World::stopRoutine(RoutineId id) {
    for (auto& r : routines_) {
        if (r.id == id) r.owner = nullptr;
    }
}

void World::stopRoutines(const Component& owner) {
    for (auto& r : routines_) {
        if (r.owner == &owner) r.owner = nullptr;
    }
}

void World::runRoutines(float scaledDelta, float realDelta) {
    const std::int64_t frame = engine_.time().frameCount();
    // Index loop: a resumed routine may start new ones (appended, run from the next frame).
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineSlot& r = routines_[i];
        if (!r.owner || r.alive.expired() || frame < r.firstPass) continue;
        if (!r.routine.advance(scaledDelta, realDelta)) continue;
        r.routine.resume();
    }
    std::erase_if(routines_,
                  [](const RoutineSlot& r) { return !r.owner || r.alive.expired() || r.routine.done(); });
}

// ---------------------------------------------------------------- end of frame

void World::endFrame() {
    inFrame_ = false;
    flushDestroyed();
    if (pendingScene_) {
        std::string name = std::move(*pendingScene_);
        pendingScene_.reset();
        const std::string error = loadSceneNow(name);
        if (!error.empty()) engine_.log().error(error);
    }
}

void World::flushDestroyed() {
    // Destroy hooks may destroy more; loop until nothing is left.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // Batches trade places with the queues and keep their storage: a frame
        // that destroys a few components (broken joints) allocates nothing.
        std::vector<Component*>& comps = destroyBatchComponents_;
        comps.clear();
        comps.swap(componentDestroyQueue_);
        std::vector<GameObject*>& objs = destroyBatchObjects_;
        objs.clear();
        objs.swap(destroyQueue_);

        for (Component* c : comps) {
            stopRoutines(*c);
            runDestroyHook(*c);
        }
        for (GameObject* o : objs) runDestroyHooks(*o);

        // Every pointer to a dying component leaves the lists before it is freed.
        const auto dying = [](const Component* c) { return c->destroying_; };
        std::erase_if(physicsStepCalls_, dying);
        std::erase_if(updateCalls_, dying);
        std::erase_if(lateUpdateCalls_, dying);
        std::erase_if(pendingStart_, [](const Component* c) { return c->destroying_; });
        std::erase_if(building_, [](const Component* c) { return c->destroying_; });

        for (Component* c : comps) {
            if (c->object_->destroying_) continue;
            auto& list = c->object_->components_;
            std::erase_if(list, [c](const auto& p) { return p.get() == c; });
        }
        for (GameObject* o : objs) {
            o->components_.clear();
            o->transform().setParent(nullptr, true);
        }
        std::erase_if(objects_, [](const auto& o) { return o->destroying_; });
    }
}

void World::runDestroyHooks(GameObject& o) {
    for (auto& c : o.components_) {
        stopRoutines(*c);
        disable(*c);
    }
    for (auto& c : o.components_) {
        runDestroyHook(*c);
        c->destroying_ = true;
    }
}

void World::runDestroyHook(Component& c) {
    if (!c.created_ || c.destroyHookRan_) return;
    c.destroyHookRan_ = true;
    c.onDestroy();
}

// ---------------------------------------------------------------- scenes

void World::loadScene(std::string name) { pendingScene_ = std::move(name); }

std::string World::loadSceneNow(const std::string& name) {
    std::string error;
    std::optional<SceneData> scene = engine_.assets().loadScene(name, error);
    if (!scene) return error;
    unloadCurrentScene();
    applySceneLoad(*scene);
    return {};
}

void World::unloadCurrentScene() {
    for (Service* s : engine_.services()) s->sceneUnloading();
    for (auto& o : objects_) {
        if (!o->transform().parent() && !o->persistent_) destroy(*o);
    }
    flushDestroyed();
}

void World::applySceneLoad(SceneData& scene) {
    sceneName_ = scene.name;
    beginBuild();
    SceneBuilder(*this).buildScene(scene);
    finishBuild();
}

}  // namespace engine
