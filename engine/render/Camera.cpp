/*
 * Registers enabled cameras with the Renderer and converts points between world space and the game
 * pixels of Screen. Both directions combine the same view and projection matrices, computed anew
 * on each call. screenToWorldPoint builds on screenPointToRay and reverses worldToScreenPoint, as
 * both measure depth along the camera's forward axis.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/Projection.h"
#include "engine/render/Renderer.h"

namespace engine {

void Camera::reflect(TypeBuilder<Camera>& t) {
    QUIVER_FIELD(t, Camera, fieldOfView);
    QUIVER_FIELD(t, Camera, nearClip);
    QUIVER_FIELD(t, Camera, farClip);
    QUIVER_FIELD(t, Camera, isMain);
}
QUIVER_REGISTER_COMPONENT(Camera)

void Camera::onEnable() { engine().service<Renderer>().add(this); }
void Camera::onDisable() { engine().service<Renderer>().remove(this); }

Camera* Camera::main() {
    if (!Engine::hasCurrent()) return nullptr;
    const Renderer* renderer = Engine::current().findService<Renderer>();
    if (!renderer) return nullptr;
    // The first match wins, so with several main cameras the renderer's list order decides.
    for (Camera* c : renderer->cameras()) {
        if (c->isActiveAndEnabled() && (c->isMain || c->gameObject().compareTag("MainCamera"))) return c;
    }
    return nullptr;
}

float Camera::pixelWidth() const { return static_cast<float>(engine().service<Screen>().width()); }
float Camera::pixelHeight() const { return static_cast<float>(engine().service<Screen>().height()); }

Mat4 Camera::viewMatrix() const { return projection::view(transform().position(), transform().rotation()); }

Mat4 Camera::projectionMatrix() const {
    return projection::perspective(fieldOfView, aspect(), nearClip, farClip);
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    const Vec4 clip = projectionMatrix() * viewMatrix() * Vec4(world, 1);
    const Vec3 screen = projection::clipToScreen(clip, pixelWidth(), pixelHeight());
    // Distance along forward, not straight-line distance; negative for points behind the camera.
    const float depth = glm::dot(world - transform().position(), transform().forward());
    return Vec3(screen.x, screen.y, depth);
}

Ray Camera::screenPointToRay(Vec2 screen) const {
    const Vec2 ndc = projection::screenToNdc(screen, pixelWidth(), pixelHeight());
    const Mat4 inv = glm::inverse(projectionMatrix() * viewMatrix());
    // Unprojects the pixel at both ends of the NDC depth range, -1 and 1; the ray starts at the
    // near one.
    Vec4 nearPoint = inv * Vec4(ndc, -1, 1);
    Vec4 farPoint = inv * Vec4(ndc, 1, 1);
    const Vec3 n = Vec3(nearPoint) / nearPoint.w;
    const Vec3 f = Vec3(farPoint) / farPoint.w;
    return Ray{n, glm::normalize(f - n)};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    const Ray ray = screenPointToRay(Vec2(screen));
    const Vec3 eye = transform().position();
    const Vec3 dir = glm::normalize(ray.origin - eye);
    // Cosine of the angle between the ray and forward. Dividing by it makes the forward depth
    // equal screen.z: with 0.5 and a depth of 10, the point lies 20 units from the eye.
    const float along = glm::dot(dir, transform().forward());
    return eye + dir * (screen.z / along);
}

}  // namespace engine
