/*
 * Runs a small state machine over one overlay image. The public calls set the status, the starting
 * opacity and the scene name; onUpdate then moves the opacity a little each frame and sets the
 * status back to None at the end. rampRoutine stands apart from this: it is a coroutine that
 * writes to the image directly.
 */
#include "game/flow/Fade.h"

#include "engine/core/Engine.h"

namespace game {

void Fade::reflect(engine::TypeBuilder<Fade>& t) {
    QUIVER_FIELD(t, Fade, fadeImage);
    QUIVER_FIELD(t, Fade, fadeObj);
    t.enumField("status", &Fade::status, eFadeNames);
    QUIVER_FIELD(t, Fade, fcolor);
    QUIVER_FIELD(t, Fade, sceneName);
    t.method("FadeIn", &Fade::FadeIn);
    t.method("FadeOutWithLoadScene", &Fade::FadeOutWithLoadScene);
    t.method("FadeWithLoadScene", &Fade::FadeWithLoadScene);
}

// Ends in FadeIn, so the scene this object starts in is uncovered without another caller.
void Fade::onStart() {
    engine().world().dontDestroyOnLoad(gameObject());
    status = eFade::None;
    fcolor = {0, 0, 0, 1};
    applyColor();
    FadeIn();
}

void Fade::FadeIn() {
    setOverlayShown(true);
    status = eFade::In;
    fcolor.a = 1;
    applyColor();
}

void Fade::FadeOutWithLoadScene(std::string scnName) {
    sceneName = std::move(scnName);
    status = eFade::Out;
    setOverlayShown(true);
    fcolor.a = 0;
    applyColor();
}

void Fade::FadeWithLoadScene() {
    if (engine::Image* image = fadeImage.get()) image->color = {0, 0, 0, 0};
    setOverlayShown(true);
    startRoutine(rampRoutine());
}

// Adds plain frame time without FadeSpeed, so a full ramp takes about one second; it ends without
// writing the value that reaches 1.
engine::Routine Fade::rampRoutine() {
    engine::Color color{0, 0, 0, 0};
    for (;;) {
        const float a = overlayAlpha() + engine().time().deltaTime();
        if (a >= 1) co_return;
        color.a = a;
        if (engine::Image* image = fadeImage.get()) image->color = color;
        co_await engine::nextFrame();
    }
}

// Without an image the opacity comes from fcolor, so a fade still advances and a fade-out still
// loads its scene.
float Fade::overlayAlpha() const {
    const engine::Image* image = fadeImage.get();
    return image ? image->color.a : fcolor.a;
}

void Fade::applyColor() {
    if (engine::Image* image = fadeImage.get()) image->color = fcolor;
}

void Fade::setOverlayShown(bool on) {
    if (engine::GameObject* overlay = fadeObj.get()) overlay->setActive(on);
}

void Fade::onUpdate() {
    const float dt = engine().time().deltaTime();
    switch (status) {
        case eFade::Out:
            outUpdate(dt);
            break;
        case eFade::In:
            inUpdate(dt);
            break;
        case eFade::None:
            break;
    }
}

void Fade::outUpdate(float dt) {
    // With dt 0.02 the step is 0.03: from 0.98 the sum is 1.01, so the load starts and 0.98 stays
    // on the image.
    const float a = overlayAlpha() + dt * FadeSpeed;
    if (a >= 1) {
        // The overlay keeps its last opacity and stays up until the next scene fades in.
        status = eFade::None;
        engine().world().loadScene(sceneName);
        return;
    }
    fcolor.a = a;
    applyColor();
}

void Fade::inUpdate(float dt) {
    const float a = overlayAlpha() - dt * FadeSpeed;
    if (a <= 0) {
        status = eFade::None;
        // Hiding the object covers the last step: the image still holds a small opacity that is
        // not written down to zero.
        setOverlayShown(false);
        return;
    }
    fcolor.a = a;
    applyColor();
}

QUIVER_REGISTER_COMPONENT(Fade)

}  // namespace game
