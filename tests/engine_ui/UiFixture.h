/*
 * Gives each test its own engine and canvas, and turns pointer actions into queued input followed
 * by a frame. A test builds objects with the add helpers, runs a frame so their rectangles are
 * laid out, then taps or drags in screen pixels. Calling reset in the middle of a test replaces
 * the engine, so references taken earlier must not be used again.
 */
#pragma once
// A headless engine with one canvas, and helpers to build UI and tap on it.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

class UiFixture : public testing::Test {
  protected:
    explicit UiFixture(int width = 720, int height = 1280) { reset(width, height); }

    void reset(int width, int height) {
        engine::EngineConfig c;
        c.screenWidth = width;
        c.screenHeight = height;
        // The old engine goes first, so two engines never exist at the same time.
        engine.reset();
        engine = std::make_unique<engine::Engine>(c);
        canvas = &world().createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        // Lays out the canvas now, so it has its size before children are added.
        ui().layout();
    }

    engine::World& world() { return engine->world(); }
    engine::UiSystem& ui() { return engine->service<engine::UiSystem>(); }

    /// A UI object with a rectangle under `parent` (the canvas when null).
    engine::GameObject& add(const char* name, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                            engine::Vec2 position, engine::Vec2 size, engine::GameObject* parent = nullptr,
                            engine::Vec2 pivot = engine::Vec2(0.5f)) {
        // World creates and owns the object; only a reference is handed back.
        engine::GameObject& o = world().createObject(name, &(parent ? parent : canvas)->transform());
        auto& r = o.addComponent<engine::RectTransform>();
        // These are plain field writes, so the rectangle takes its place at the next layout.
        r.anchorMin = anchorMin;
        r.anchorMax = anchorMax;
        r.pivot = pivot;
        r.anchoredPosition = position;
        r.sizeDelta = size;
        return o;
    }
    /// A centred square image of `size` at `position` from the canvas centre.
    engine::Image& addImage(const char* name, engine::Vec2 position, float size,
                            engine::GameObject* parent = nullptr) {
        return add(name, engine::Vec2(0.5f), engine::Vec2(0.5f), position, engine::Vec2(size), parent)
            .addComponent<engine::Image>();
    }

    // A fixed step keeps timing repeatable: 60 calls make one second.
    void frame() { engine->frame(1.0f / 60.0f); }
    void down(engine::Vec2 p) {
        engine->input().push(engine::Input::EventType::Down, p);
        frame();
    }
    void move(engine::Vec2 p) {
        engine->input().push(engine::Input::EventType::Move, p);
        frame();
    }
    void up(engine::Vec2 p) {
        engine->input().push(engine::Input::EventType::Up, p);
        frame();
    }
    // Press and release fall in two separate frames; push both events before one frame to test a
    // tap within a single frame.
    void tap(engine::Vec2 p) {
        down(p);
        up(p);
    }

    std::unique_ptr<engine::Engine> engine;
    // Not owned; it points into the current engine's world and is set again by reset.
    engine::GameObject* canvas = nullptr;
};

}  // namespace uitest
