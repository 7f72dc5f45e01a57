// The orthographic camera, 2D colliders for picking world objects, and the camera shake.
//
// World space has y up (screen space has y down). A camera at (cx, cy) with orthographicSize s
// shows the world from cy - s to cy + s vertically and s times the screen's aspect either side
// of cx; the screen size comes from World::screen. The camera's object position plus the
// shake offset is where it looks from.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace plat {

class World;

// A box in world units around its object's position (offset and size scale with the object).
class Collider2D : public Component {
    GW_COMPONENT(Collider2D, Component)
  public:
    Vec2 size{1, 1};
    Vec2 offset;

    static void describe(ClassBuilder<Collider2D>& b) { GW_FIELDS(b, size, offset); }

    bool overlapPoint(Vec2 worldPoint) const;
};

// A ray through the world: origin + direction * distance.
struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};
    Vec3 getPoint(float distance) const { return origin + direction * distance; }
    // The signed distance along the ray to the plane through `point` with `normal`: 0 for a ray
    // parallel to the plane, negative when the plane lies behind the origin.
    float distanceToPlane(Vec3 point, Vec3 normal) const;
};

class Camera : public Component {
    GW_COMPONENT(Camera, Component)
  public:
    float orthographicSize = 5;
    Color backgroundColor{0, 0, 0, 1};
    Vec3 shakeOffset;  // written by CameraShake; zero at rest

    static void describe(ClassBuilder<Camera>& b) {
        GW_FIELDS(b, orthographicSize, backgroundColor);
        GW_RANGE(b, orthographicSize, 0.001f, 100000.0f);
    }

    // The first active, enabled camera on an object tagged "MainCamera", or null.
    static Camera* main();
    static Camera* main(const World& world);

    Vec3 viewPosition() const;
    Vec2 screenSize() const;
    Vec2 worldToScreenPoint(Vec3 worldPoint) const;
    Vec3 screenToWorldPoint(Vec2 screenPoint, float z = 0) const;
    // The ray from the camera through a screen point: it starts at the world point under the
    // screen point at the camera's depth and looks along +z, as every ray of an orthographic
    // camera does.
    Ray screenPointToRay(Vec2 screenPoint) const;
    // The nearest object whose Collider2D contains the point: highest sorting order of its
    // SpriteRenderer, then smallest z, then the one made last.
    SceneObject* raycast(Vec2 screenPoint) const;
};

// Shakes the camera on its object: each shake fades in, then out, moving Camera::shakeOffset
// by smooth noise scaled by magnitude and positionInfluence; roughness is how fast it jitters.
// When the last shake has faded the offset is exactly zero again.
class CameraShake : public Component {
    GW_COMPONENT(CameraShake, Component)
  public:
    Vec3 positionInfluence{0.15f, 0.15f, 0};

    static void describe(ClassBuilder<CameraShake>& b) { GW_FIELDS(b, positionInfluence); }

    void shakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime);
    bool isShaking() const { return !shakes_.empty(); }
    Vec3 currentOffset() const { return offset_; }

    void update() override;
    void onDisable() override;

  private:
    struct Shake {
        float magnitude, roughness, fadeInTime, fadeOutTime;
        float fade = 0;
        bool fadingIn = true;
        float tick = 0;
        float phase[6] = {};
    };
    void apply();
    std::vector<Shake> shakes_;
    Vec3 offset_;
};

}  // namespace plat
