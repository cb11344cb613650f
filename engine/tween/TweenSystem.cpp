/*
 * Runs a pool of tweens: the maker methods fill a slot, and afterUpdate advances the top-level
 * ones each frame. advance spends the delay, play decides whether the last lap is done, and render
 * and apply turn clock time into an eased fraction and write it to the target. Sequences take the
 * same path, except that apply hands them to renderSequence, which sends placed children back into
 * play with their own local time. Ending a tween only sets `ended`; cleanUp releases slots later,
 * so references stay usable while callbacks run.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/tween/TweenData.h"
#include "engine/tween/VibrationKeys.h"

namespace engine {

namespace {

using Kind = TweenData::Kind;
constexpr std::uint32_t kNone = TweenData::kNone;
// More laps than this in one frame are skipped over rather than played one by one.
constexpr int kMaxLapsPerFrame = 64;
// A tween ends when its clock is this close to its length, so frame times that
// add up to the duration only through rounding still end it in that frame.
constexpr double kEndSlack = 1e-6;

int lapsOf(const TweenData& t) {
    // Inside a sequence an endless tween plays one lap.
    return t.parent != kNone && t.loops < 0 ? 1 : t.loops;
}

bool isBackward(const TweenData& t, int lap) { return t.loopType == LoopType::Yoyo && lap % 2 == 1; }

}  // namespace

TweenSystem::TweenSystem(Engine& engine) : engine_(engine) {}
TweenSystem::~TweenSystem() = default;

// ---- making tweens ----

TweenHandle TweenSystem::create(GameObject* target, float duration) {
    std::uint32_t index = 0;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        // Slots are held by pointer, so a TweenData reference survives slots_ growing when a
        // callback makes more tweens.
        slots_.push_back(std::make_unique<TweenData>());
    }
    TweenData& t = *slots_[index];
    t.inUse = true;
    t.duration = std::max(0.0f, duration);
    if (target) {
        t.link = target;
        t.linked = true;
        t.seenActive = target->activeInHierarchy();
    }
    const TweenHandle h{index, t.generation};
    running_.push_back(h);
    return h;
}

Tween TweenSystem::moveAxis(GameObject& object, int axis, bool local, float to, float duration) {
    const TweenHandle h = create(&object, duration);
    TweenData& t = *slots_[h.index];
    t.kind = Kind::Axis;
    t.axis = axis;
    t.local = local;
    t.to = to;
    return Tween(this, h);
}

Tween TweenSystem::moveX(GameObject& o, float to, float d) { return moveAxis(o, 0, false, to, d); }
Tween TweenSystem::moveY(GameObject& o, float to, float d) { return moveAxis(o, 1, false, to, d); }
Tween TweenSystem::moveZ(GameObject& o, float to, float d) { return moveAxis(o, 2, false, to, d); }
Tween TweenSystem::localMoveX(GameObject& o, float to, float d) { return moveAxis(o, 0, true, to, d); }
Tween TweenSystem::localMoveY(GameObject& o, float to, float d) { return moveAxis(o, 1, true, to, d); }
Tween TweenSystem::localMoveZ(GameObject& o, float to, float d) { return moveAxis(o, 2, true, to, d); }

Tween TweenSystem::makePath(GameObject& object, std::span<const Vec3> points, float duration, bool closed,
                            int samples, bool local) {
    const TweenHandle h = create(&object, duration);
    TweenData& t = *slots_[h.index];
    t.kind = Kind::Path;
    t.local = local;
    t.closed = closed;
    t.samples = std::max(1, samples);
    t.keys.assign(points.begin(), points.end());
    return Tween(this, h);
}

Tween TweenSystem::localPath(GameObject& o, std::span<const Vec3> points, float d, bool closed, int samples) {
    return makePath(o, points, d, closed, samples, true);
}
Tween TweenSystem::path(GameObject& o, std::span<const Vec3> points, float d, bool closed, int samples) {
    return makePath(o, points, d, closed, samples, false);
}

Tween TweenSystem::punchScale(GameObject& object, Vec3 punch, float duration, int vibrato, float elasticity) {
    const TweenHandle h = create(&object, duration);
    TweenData& t = *slots_[h.index];
    t.kind = Kind::Punch;
    t.ease = Ease::Linear;
    makePunchKeys(punch, duration, vibrato, elasticity, t.keys);
    return Tween(this, h);
}

Tween TweenSystem::shakePosition(GameObject& object, float duration, Vec3 strength, int vibrato,
                                 float randomness, bool snapping, bool fadeOut) {
    const TweenHandle h = create(&object, duration);
    TweenData& t = *slots_[h.index];
    t.kind = Kind::Shake;
    t.ease = Ease::Linear;
    t.snapping = snapping;
    makeShakeKeys(engine_.random(), strength, duration, vibrato, randomness, fadeOut, t.keys);
    return Tween(this, h);
}

Tween TweenSystem::to(std::function<float()> getter, std::function<void(float)> setter, float to,
                      float duration) {
    // Without a target the tween is unlinked, so sceneUnloading ends it unless setLink binds it or
    // a sequence holds it.
    const TweenHandle h = create(nullptr, duration);
    TweenData& t = *slots_[h.index];
    t.kind = Kind::Float;
    t.getter = std::move(getter);
    t.setter = std::move(setter);
    t.to = to;
    return Tween(this, h);
}

Tween TweenSystem::to(float& value, float to, float duration) {
    const TweenHandle h = create(nullptr, duration);
    TweenData& t = *slots_[h.index];
    t.kind = Kind::FloatRef;
    // Only the address is kept, so the float must outlive the tween.
    t.value = &value;
    t.to = to;
    return Tween(this, h);
}

Sequence TweenSystem::sequence() {
    const TweenHandle h = create(nullptr, 0);
    TweenData& t = *slots_[h.index];
    t.kind = Kind::Sequence;
    t.ease = Ease::Linear;
    return Sequence(this, h);
}

void TweenSystem::place(TweenHandle sequence, Placement how, float at, TweenHandle child, float length,
                        std::function<void()> callback) {
    TweenData* s = find(sequence);
    if (!s || s->kind != Kind::Sequence) return;
    // The timeline is laid out once, at the latest when the sequence starts, so a later entry
    // would get no start time.
    if (s->started) {
        engine_.log().warning("tween sequence: entries can only be added before the sequence starts");
        return;
    }
    TweenData::Entry e;
    e.how = how;
    e.at = std::max(0.0f, at);
    e.length = std::max(0.0f, length);
    e.callback = std::move(callback);
    if (child.valid()) {
        TweenData* c = find(child);
        bool cycle = false;
        // Climbs from the sequence through its owners: if B is placed in A, B.append(A) meets A on
        // the way up. A sequence placed in itself is caught at the first step. A loop of parents
        // would make the walk in find run without end.
        for (std::uint32_t up = sequence.index; up != kNone; up = slots_[up]->parent)
            cycle |= up == child.index;
        if (!c || c->parent != kNone || cycle) {
            engine_.log().warning(
                "tween sequence: the tween is ended, already placed, or contains the sequence");
            return;
        }
        c->parent = sequence.index;
        e.child = child.index;
        e.childGeneration = child.generation;
    }
    s->entries.push_back(std::move(e));
}

// ---- queries and kills ----

TweenData* TweenSystem::find(TweenHandle handle) {
    return const_cast<TweenData*>(static_cast<const TweenSystem&>(*this).find(handle));
}

const TweenData* TweenSystem::find(TweenHandle handle) const {
    if (handle.index >= slots_.size()) return nullptr;
    const TweenData& t = *slots_[handle.index];
    if (!t.inUse || t.generation != handle.generation || t.ended) return nullptr;
    // A placed tween counts as ended once any sequence above it has, even while its own slot is
    // still in use.
    for (std::uint32_t up = t.parent; up != kNone; up = slots_[up]->parent) {
        if (slots_[up]->ended) return nullptr;
    }
    return &t;
}

bool TweenSystem::isActive(TweenHandle handle) const { return find(handle) != nullptr; }

void TweenSystem::kill(TweenHandle handle, bool complete) {
    TweenData* t = find(handle);
    if (!t) return;
    // Only a top-level, finite tween whose link is not broken jumps to its end; the others just
    // stop. An endless one has no end to jump to, and a placed one's clock belongs to its
    // sequence.
    if (complete && t->parent == kNone && t->loops > 0 && linkState(*t) != LinkState::Broken) {
        t->delayLeft = 0;
        if (!t->started) start(handle.index);
        // spanOf includes the delay, while play counts time from after it.
        play(handle.index, spanOf(handle.index) - t->delay);
    }
    t->ended = true;
}

int TweenSystem::killTweensOf(const GameObject& object, bool complete) {
    int killed = 0;
    // Walks by index because a completing kill runs callbacks that may grow slots_, which would
    // invalidate iterators.
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        const TweenData& t = *slots_[i];
        if (t.inUse && !t.ended && t.linked && t.link.get() == &object) {
            kill({i, t.generation}, complete);
            ++killed;
        }
    }
    return killed;
}

int TweenSystem::activeCount() const {
    int n = 0;
    for (const TweenHandle& h : running_) {
        const TweenData* t = find(h);
        if (t && t->parent == kNone) ++n;
    }
    return n;
}

void TweenSystem::sceneUnloading() {
    for (const auto& slot : slots_) {
        // Linked tweens are left to linkState, which ends them when their object is destroyed;
        // placed ones end with their sequence. No onComplete runs.
        if (slot->inUse && slot->parent == kNone && !slot->linked) slot->ended = true;
    }
}

// ---- the frame ----

void TweenSystem::afterUpdate() {
    cleanUp();
    const double scaled = engine_.time().deltaTime();
    const double real = engine_.time().unscaledDeltaTime();
    const size_t count = running_.size();  // tweens made by callbacks start next frame
    for (size_t i = 0; i < count; ++i) {
        // Copied by value, since a callback that makes a tween can reallocate running_. Entries
        // are removed only in cleanUp, so `count` stays in range.
        const TweenHandle h = running_[i];
        const TweenData* t = find(h);
        if (t && t->parent == kNone) advance(h.index, scaled, real);
    }
    cleanUp();
}

void TweenSystem::cleanUp() {
    for (const TweenHandle& h : running_) {
        const TweenData& t = *slots_[h.index];
        if (t.inUse && t.generation == h.generation && t.ended && t.parent == kNone) release(h.index);
    }
    // Released slots fail the tests here, and tweens placed in a sequence leave the list because
    // the sequence now drives and releases them.
    std::erase_if(running_, [this](const TweenHandle& h) {
        const TweenData& t = *slots_[h.index];
        return !t.inUse || t.generation != h.generation || t.parent != kNone;
    });
}

void TweenSystem::release(std::uint32_t index) {
    TweenData& t = *slots_[index];
    // Children go first, because reset clears the entries they are found through.
    for (const TweenData::Entry& e : t.entries) {
        if (e.child != kNone && slots_[e.child]->inUse && slots_[e.child]->generation == e.childGeneration) {
            release(e.child);
        }
    }
    t.reset();
    // Old handles stop matching from here on, before the slot can be handed out again.
    ++t.generation;
    free_.push_back(index);
}

TweenSystem::LinkState TweenSystem::linkState(TweenData& t) const {
    if (!t.linked) return LinkState::Running;
    const GameObject* o = t.link.get();
    if (!o || o->isDestroying()) return LinkState::Broken;
    // Inactive before ever being active means wait; inactive afterwards means end. That is why
    // seenActive is updated below on each running check.
    if (!o->activeInHierarchy()) return t.seenActive ? LinkState::Broken : LinkState::Waiting;
    t.seenActive = true;
    return LinkState::Running;
}

void TweenSystem::advance(std::uint32_t index, double scaled, double real) {
    TweenData& t = *slots_[index];
    const LinkState link = linkState(t);
    // A broken link ends the tween without onComplete. A waiting tween spends neither delay nor
    // play time.
    if (link == LinkState::Broken) t.ended = true;
    if (link != LinkState::Running) return;
    double dt = t.realTime ? real : scaled;
    if (t.delayLeft > 0) {
        t.delayLeft -= dt;
        if (t.delayLeft > 0) return;
        // The part of the frame past the delay is played: 0.010 s left and a 0.016 s frame leave
        // 0.006 s.
        dt = -t.delayLeft;
        t.delayLeft = 0;
    }
    play(index, t.time + dt);
}

void TweenSystem::play(std::uint32_t index, double time) {
    TweenData& t = *slots_[index];
    // Has to come before `duration` is read, since starting a sequence lays it out and sets that
    // field.
    if (!t.started) start(index);
    const int laps = lapsOf(t);
    const double d = t.duration;
    // A zero length would divide by zero in render, so the tween goes straight to its end, even
    // with endless loops.
    if (d <= 0) {
        apply(index, 1);
        finishLaps(index);
        return;
    }
    // With d 0.5 and 2 laps, a clock of 0.9999995 counts as done and is snapped to 1.0, so render
    // gets the exact end.
    const bool done = laps > 0 && time >= d * laps - kEndSlack;
    if (done) time = d * laps;
    if (t.kind == Kind::Sequence) crossLaps(index, t.time, time, laps);
    // A callback fired while crossing laps may have killed the sequence.
    if (t.ended) return;
    render(index, time, laps);
    // Endless tweens keep their clock within two laps, so yo-yo parity and precision last.
    t.time = laps < 0 ? std::fmod(time, 2 * d) : time;
    if (done) finishLaps(index);
}

void TweenSystem::start(std::uint32_t index) {
    TweenData& t = *slots_[index];
    t.started = true;
    if (t.kind == Kind::Sequence) {
        if (!t.laidOut) layout(index);
        // -1 lies before every entry, so a callback at 0 still counts as newly passed.
        t.lastTime = -1;
        return;
    }
    if (t.kind == Kind::Float) {
        t.from = t.getter ? t.getter() : 0.0f;
        return;
    }
    if (t.kind == Kind::FloatRef) {
        t.from = *t.value;
        return;
    }
    GameObject* obj = t.link.get();
    if (!obj) return;
    const Transform& tr = obj->transform();
    switch (t.kind) {
        case Kind::Axis:
            t.from = (t.local ? tr.localPosition() : tr.position())[t.axis];
            break;
        case Kind::Path:
            t.base = t.local ? tr.localPosition() : tr.position();
            // The path runs from where the object stands now; a first point already there is not
            // doubled.
            if (t.keys.empty() || !nearlyEqual(t.keys.front(), t.base)) t.keys.insert(t.keys.begin(), t.base);
            t.path.build(t.keys, t.closed, t.samples);
            break;
        case Kind::Punch:
            t.base = tr.localScale();
            break;
        case Kind::Shake:
            t.base = tr.localPosition();
            break;
        default:
            break;
    }
}

void TweenSystem::render(std::uint32_t index, double time, int laps) {
    const TweenData& t = *slots_[index];
    const double d = t.duration;
    int lap = static_cast<int>(std::floor(time / d));
    double local = time - lap * d;
    // At the exact end floor gives one lap too many: d 2, 2 laps and time 4 give lap 2, which
    // becomes lap 1 at its full length. A yo-yo then ends at fraction 0.
    if (laps > 0 && lap >= laps) {
        lap = laps - 1;
        local = d;
    }
    const float f = static_cast<float>(std::clamp(local / d, 0.0, 1.0));
    // The fraction is mirrored before easing, so a yo-yo lap retraces the same curve backwards.
    apply(index, isBackward(t, lap) ? 1 - f : f);
}

void TweenSystem::apply(std::uint32_t index, float fraction) {
    TweenData& t = *slots_[index];
    const float e = applyEase(t.ease, fraction);
    switch (t.kind) {
        case Kind::Float:
            if (t.setter) t.setter(t.from + (t.to - t.from) * e);
            return;
        case Kind::FloatRef:
            *t.value = t.from + (t.to - t.from) * e;
            return;
        case Kind::Sequence:
            // Easing a sequence bends its whole timeline: the eased fraction becomes a time on it.
            renderSequence(index, static_cast<double>(e) * t.duration);
            return;
        default:
            break;
    }
    GameObject* obj = t.link.get();
    if (!obj) return;
    Transform& tr = obj->transform();
    switch (t.kind) {
        case Kind::Axis: {
            // The position is read afresh so that only one axis changes and separate X and Y moves
            // can run together.
            Vec3 p = t.local ? tr.localPosition() : tr.position();
            p[t.axis] = t.from + (t.to - t.from) * e;
            t.local ? tr.setLocalPosition(p) : tr.setPosition(p);
            break;
        }
        case Kind::Path: {
            // pointAt clamps to [0, 1], so an ease that overshoots does not carry the object past
            // the path's ends.
            const Vec3 p = t.path.pointAt(e);
            t.local ? tr.setLocalPosition(p) : tr.setPosition(p);
            break;
        }
        case Kind::Punch:
            // The offset is added to the stored base, not to the current scale, so offsets do not
            // build up over frames.
            tr.setLocalScale(t.base + sampleKeys(t.keys, e));
            break;
        case Kind::Shake: {
            const Vec3 p = t.base + sampleKeys(t.keys, e);
            tr.setLocalPosition(t.snapping ? glm::round(p) : p);
            break;
        }
        default:
            break;
    }
}

void TweenSystem::finishLaps(std::uint32_t index) {
    TweenData& t = *slots_[index];
    if (t.parent != kNone) {
        // A placed tween stays with its sequence (which may play it again); it completes once.
        if (t.completedOnce) return;
        t.completedOnce = true;
        if (t.onComplete) {
            const std::function<void()> callback = t.onComplete;
            callback();
        }
        return;
    }
    // Marked ended before the callback runs, so in there the handle already reads as inactive and
    // killing it does nothing.
    t.ended = true;
    const std::function<void()> callback = std::move(t.onComplete);
    t.onComplete = nullptr;
    if (callback) callback();
}

// ---- sequences ----

void TweenSystem::layout(std::uint32_t index) {
    TweenData& s = *slots_[index];
    s.laidOut = true;
    // Append starts at `end`, Join at `lastAt`, and At keeps its own time. Appending 0.5 s,
    // joining 0.8 s and appending 0.3 s gives starts 0, 0 and 0.8 and a length of 1.1.
    float end = 0, lastAt = 0;
    for (TweenData::Entry& e : s.entries) {
        if (e.child != kNone && slots_[e.child]->generation == e.childGeneration) e.length = spanOf(e.child);
        if (e.how == Placement::Append) e.at = end;
        if (e.how == Placement::Join) e.at = lastAt;
        lastAt = e.at;
        end = std::max(end, e.at + e.length);
    }
    s.duration = end;
}

float TweenSystem::spanOf(std::uint32_t index) {
    TweenData& t = *slots_[index];
    if (t.kind == Kind::Sequence && !t.laidOut) layout(index);
    const int laps = t.loops < 0 ? 1 : t.loops;
    // A delay of 0.2 s and 3 laps of 0.5 s make 1.7 s.
    return t.delay + t.duration * static_cast<float>(laps);
}

// Plays each unfinished lap to its end before render shows the new one, so callbacks late in a lap
// are not skipped. With d 1 and 3 laps, going from 0.5 to 2.25 finishes laps 0 and 1, and render
// then shows lap 2 at 0.25.
void TweenSystem::crossLaps(std::uint32_t index, double from, double to, int laps) {
    TweenData& s = *slots_[index];
    const double d = s.duration;
    auto lapOf = [&](double x) {
        const int lap = static_cast<int>(std::floor(x / d));
        return laps > 0 ? std::min(lap, laps - 1) : lap;
    };
    const int last = lapOf(to);
    int lap = std::max(lapOf(from), last - kMaxLapsPerFrame);
    for (; lap < last && !s.ended; ++lap) {
        renderSequence(index, isBackward(s, lap) ? 0 : d);
        if (!isBackward(s, lap + 1)) s.lastTime = -1;  // a forward lap fires its callbacks again
    }
}

void TweenSystem::renderSequence(std::uint32_t index, double time) {
    TweenData& s = *slots_[index];
    const double last = s.lastTime;
    const bool forward = time >= last;
    s.lastTime = time;
    const size_t n = s.entries.size();
    // Backwards, later entries are undone first so earlier ones have the last word.
    for (size_t k = 0; k < n && !s.ended; ++k)
        renderEntry(index, forward ? k : n - 1 - k, time, last, forward);
}

// Callbacks fire when they lie after `last` and up to `time`, with both limits shifted by
// kEndSlack so that one near a frame boundary fires once. A callback at 0.5 fires in a frame
// ending at 0.4999995, and the next frame no longer counts it as new.
void TweenSystem::renderEntry(std::uint32_t index, size_t entry, double time, double last, bool forward) {
    const TweenData::Entry& e = slots_[index]->entries[entry];
    if (e.child != kNone) {
        if (slots_[e.child]->generation == e.childGeneration) childGoTo(e.child, time - e.at);
    } else if (e.callback && forward && e.at > last + kEndSlack && e.at <= time + kEndSlack) {
        e.callback();
    }
}

void TweenSystem::childGoTo(std::uint32_t index, double sinceStart) {
    TweenData& c = *slots_[index];
    if (c.ended) return;
    const LinkState link = linkState(c);
    if (link == LinkState::Broken) c.ended = true;
    if (link != LinkState::Running) return;
    // Starting reads the target's start value, so an unstarted child is left alone until its delay
    // has passed.
    if (!c.started && sinceStart < c.delay) return;
    // A started child is held at its start or end while the timeline is outside its span, which is
    // how playing backwards undoes it.
    const double local = std::clamp(sinceStart, 0.0, static_cast<double>(spanOf(index)));
    play(index, std::max(0.0, local - c.delay));
}

}  // namespace engine
