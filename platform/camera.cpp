/*
 * Maps points between the world and the screen for an orthographic camera, finds the object under
 * a screen point, and shakes the view. CameraShake sums its running shakes into one offset and
 * stores it on the Camera of the same object. viewPosition() adds that offset, so the object's own
 * position stays put while drawing coordinates and picking shift together.
 */
#include "platform/camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/services.h"
#include "platform/sprite.h"
#include "platform/world.h"

namespace plat {

bool Collider2D::overlapPoint(Vec2 p) const {
    const SceneObject& o = gameObject();
    Vec3 pos = o.position();
    Vec3 s = o.lossyScale();
    float cx = pos.x + offset.x * s.x, cy = pos.y + offset.y * s.y;
    // A mirrored object has a negative scale; without abs its half size would be negative and no
    // point could lie inside. Rotation plays no part in the test.
    float hw = std::abs(size.x * s.x) / 2, hh = std::abs(size.y * s.y) / 2;
    return p.x >= cx - hw && p.x <= cx + hw && p.y >= cy - hh && p.y <= cy + hh;
}

Camera* Camera::main() {
    return World::hasCurrent() ? main(World::current()) : nullptr;
}

Camera* Camera::main(const World& world) {
    for (SceneObject* o : world.findAllWithTag("MainCamera")) {
        for (Camera* c : o->getComponents<Camera>()) {
            if (c->enabled) return c;
        }
    }
    return nullptr;
}

Vec3 Camera::viewPosition() const {
    return gameObject().position() + shakeOffset;
}

Vec2 Camera::screenSize() const {
    const ScreenSettings& s = world().screen;
    return {static_cast<float>(s.width), static_cast<float>(s.height)};
}

Vec2 Camera::worldToScreenPoint(Vec3 p) const {
    Vec2 screen = screenSize();
    Vec3 c = viewPosition();
    float halfH = orthographicSize;
    float halfW = halfH * screen.x / screen.y;
    // Screen y grows downward and world y upward, hence the minus. At 1920x1080 with
    // orthographicSize 5, halfW is about 8.89, and a point 5 units above the view centre lands on
    // y = 0.
    return {screen.x / 2 + (p.x - c.x) / halfW * (screen.x / 2),
            screen.y / 2 - (p.y - c.y) / halfH * (screen.y / 2)};
}

Vec3 Camera::screenToWorldPoint(Vec2 p, float z) const {
    Vec2 screen = screenSize();
    Vec3 c = viewPosition();
    float halfH = orthographicSize;
    float halfW = halfH * screen.x / screen.y;
    return {c.x + (p.x - screen.x / 2) / (screen.x / 2) * halfW,
            c.y - (p.y - screen.y / 2) / (screen.y / 2) * halfH, z};
}

float Ray::distanceToPlane(Vec3 point, Vec3 normal) const {
    const float facing = direction.x * normal.x + direction.y * normal.y + direction.z * normal.z;
    // A ray parallel to the plane never meets it or lies in it, and 0 avoids the division. A plane
    // behind the origin gives a negative distance.
    if (std::abs(facing) < 1e-6f) return 0;
    const Vec3 d = point - origin;
    return (d.x * normal.x + d.y * normal.y + d.z * normal.z) / facing;
}

Ray Camera::screenPointToRay(Vec2 screenPoint) const {
    // In an orthographic view the rays are parallel, so only the origin depends on the screen
    // point.
    return {screenToWorldPoint(screenPoint, viewPosition().z), {0, 0, 1}};
}

SceneObject* Camera::raycast(Vec2 screenPoint) const {
    Vec2 wp = screenToWorldPoint(screenPoint).xy();
    SceneObject* best = nullptr;
    int bestOrder = 0;
    float bestZ = 0;
    // Later objects win ties: they draw on top.
    for (Collider2D* c : world().findObjectsOfType<Collider2D>()) {
        if (!c->enabled || !c->overlapPoint(wp)) continue;
        SceneObject& o = c->gameObject();
        const SpriteRenderer* sr = o.getComponentInChildren<SpriteRenderer>();
        int order = sr ? sr->sortingOrder : 0;
        float z = o.position().z;
        // The higher sortingOrder wins, then the smaller z; an object without a sprite counts as
        // order 0. At order 2 an object beats any at order 1, whatever their z.
        if (!best || order > bestOrder || (order == bestOrder && z <= bestZ)) {
            best = &o;
            bestOrder = order;
            bestZ = z;
        }
    }
    return best;
}

void CameraShake::shakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime) {
    Shake s{magnitude, roughness, fadeInTime, fadeOutTime};
    // Starting at full strength here keeps update() from dividing by a fadeInTime of 0.
    if (fadeInTime <= 0) {
        s.fade = 1;
        s.fadingIn = false;
    }
    // Random phases so two shakes never move alike; cosmetic, like every other visual draw.
    for (float& p : s.phase) p = random("cosmetic").rangeFloat(0, 2 * std::numbers::pi_v<float>);
    shakes_.push_back(s);
}

void CameraShake::update() {
    float dt = world().deltaTime();
    for (Shake& s : shakes_) {
        if (s.fadingIn) {
            s.fade += dt / s.fadeInTime;
            if (s.fade >= 1) {
                s.fade = 1;
                s.fadingIn = false;
            }
        } else {
            // With a fadeOutTime of 0.5 and a dt of 0.1, the fade loses 0.2 per update; a time of
            // 0 ends the shake at once.
            s.fade = s.fadeOutTime > 0 ? s.fade - dt / s.fadeOutTime : 0;
        }
        // The fade also scales the phase speed, so a shake slows down as it weakens.
        s.tick += dt * s.roughness * s.fade;
    }
    // Spent shakes are removed before the sum, since their fade may have dropped below 0.
    shakes_.erase(std::remove_if(shakes_.begin(), shakes_.end(),
                                 [](const Shake& s) { return !s.fadingIn && s.fade <= 0; }),
                  shakes_.end());
    // The offset is rebuilt from zero, so once no shake is left apply() returns the camera to
    // rest.
    offset_ = {};
    for (const Shake& s : shakes_) {
        // Two incommensurate sines per axis: smooth, never repeating within a shake.
        auto noise = [&](int axis) {
            // The weights add up to 1, which keeps each axis within magnitude times fade before
            // positionInfluence. Axis k uses phases 2k and 2k + 1.
            return 0.6f * std::sin(s.tick * 6.0f + s.phase[axis * 2]) +
                   0.4f * std::sin(s.tick * 15.7f + s.phase[axis * 2 + 1]);
        };
        float amp = s.magnitude * s.fade;
        offset_ = offset_ + Vec3{noise(0) * amp * positionInfluence.x, noise(1) * amp * positionInfluence.y,
                                 noise(2) * amp * positionInfluence.z};
    }
    apply();
}

void CameraShake::onDisable() {
    shakes_.clear();
    offset_ = {};
    // Without this the camera would keep the last offset it was given.
    apply();
}

void CameraShake::apply() {
    if (Camera* c = gameObject().getComponent<Camera>()) c->shakeOffset = offset_;
}

}  // namespace plat
