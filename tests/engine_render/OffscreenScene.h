/*
 * Builds an engine around an offscreen window so that a test can place a camera, a sun and meshes,
 * step frames and read the picture back. The constructor opens the window and hands it to the
 * engine; if that fails, `ok` stays false and the test must stop before using the scene. The add
 * methods put objects in the engine's world and return references to the new components, so
 * callers can adjust them before render() runs.
 */
#pragma once
// An engine with an offscreen window and renderer, for tests that look at pixels.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace rendertest {

class OffscreenScene {
  public:
    OffscreenScene(int width, int height) : engine(config(width, height)) {
        std::string error;
        auto window = engine::Window::open(
            {.title = "test", .gameWidth = width, .gameHeight = height, .offscreen = true}, error);
        if (!window) {
            // An ASSERT macro cannot be used in a constructor, so this only records the failure;
            // callers end the test themselves with ASSERT_TRUE on `ok`.
            ADD_FAILURE() << "cannot render offscreen (SDL_VIDEODRIVER=offscreen with Mesa is needed): "
                          << error;
            return;
        }
        engine.installService(std::move(window));
        ok = true;
    }

    // `lookAt` must differ from `position`: the rotation comes from their difference, and a zero
    // vector has no direction.
    engine::Camera& addCamera(engine::Vec3 position, engine::Vec3 lookAt, float fov) {
        engine::GameObject& o = engine.world().createObject("Main Camera");
        o.setTag("MainCamera");
        o.transform().setPosition(position);
        o.transform().setRotation(engine::lookRotation(lookAt - position));
        engine::Camera& cam = o.addComponent<engine::Camera>();
        cam.fieldOfView = fov;
        return cam;
    }

    engine::Light& addSun(engine::Vec3 euler) {
        engine::GameObject& o = engine.world().createObject("Sun");
        o.transform().setEulerAngles(euler);
        return o.addComponent<engine::Light>();
    }

    engine::MeshRenderer& addMesh(engine::MeshKind kind, engine::Vec3 position, engine::Vec3 scale,
                                  engine::Color color,
                                  engine::MaterialShader shader = engine::MaterialShader::Lit) {
        engine::GameObject& o = engine.world().createObject("Mesh");
        o.transform().setPosition(position);
        o.transform().setLocalScale(scale);
        auto& r = o.addComponent<engine::MeshRenderer>();
        r.mesh = kind;
        r.material().color = color;
        r.material().shader = shader;
        return r;
    }

    /// Runs frames and returns the last image.
    engine::PixelBuffer render(int frames = 2) {
        for (int i = 0; i < frames; ++i) engine.frame(1.0f / 60.0f);
        engine::PixelBuffer image;
        // The pixels are read once, after the last frame; with the default of 2 frames the engine
        // has advanced 2/60 s.
        EXPECT_TRUE(engine.service<engine::Renderer>().readPixels(image));
        return image;
    }

    void save(const engine::PixelBuffer& image, const std::string& name) {
        const std::string path = testing::TempDir() + name;
        EXPECT_EQ(image.writePng(path), "");
        std::printf("image written to %s\n", path.c_str());
    }

    // Static because it runs in the initialiser list, before `engine` exists.
    static engine::EngineConfig config(int width, int height) {
        engine::EngineConfig c;
        c.screenWidth = width;
        c.screenHeight = height;
        return c;
    }

    engine::Engine engine;
    bool ok = false;
};

}  // namespace rendertest
