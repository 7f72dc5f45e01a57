// The shot of a ranged attack: the launcher on a ranged hero's animated object and the flying
// projectile. The flight is only a picture: the combat resolver settles the hit on its own.
#pragma once

#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

class Glyphwright;

namespace plat {
class Animator;
class Collider2D;
class Rigidbody2D;
}  // namespace plat

// On the animated child object of a ranged unit; its attack animation calls SpawnProjectile (by
// message) when the shot leaves.
class rangedScript : public plat::Component {
    GW_COMPONENT(rangedScript, plat::Component)
  public:
    float speed = 1;
    bool attackAnticipation = true;
    bool noBlood = false;
    plat::Ref<plat::SceneObject> projectile;  // template of the projectile
    plat::Vec3 projectionSpawnOffset;
    float inputX = 0;
    plat::Ref<plat::Animator> animator;
    plat::Ref<plat::Rigidbody2D> body2d;

    static void describe(plat::ClassBuilder<rangedScript>& b);

    void start() override;
    void SpawnProjectile();
};

class projectileScript : public plat::Component {
    GW_COMPONENT(projectileScript, plat::Component)
  public:
    plat::Ref<plat::SceneObject> m_NewTransform;  // the target unit's object
    plat::Ref<plat::Collider2D> m_Collider2;      // its own box
    plat::Vec3 m_Point;
    plat::Ref<plat::Collider2D> m_Collider;  // the target's box
    bool moveRight = false;                  // flies towards growing x
    plat::Ref<Glyphwright> targetGlyphwright;
    float speed = 1;
    plat::Ref<plat::Rigidbody2D> body;

    static void describe(plat::ClassBuilder<projectileScript>& b);

    void start() override;
    void update() override;

  private:
    void hit();
};

// The impact part of a projectile template: what is left at the target when the shot lands.
// Objects under the projectile whose names contain "Trail" fade out on their own for 2 s.
class ImpactProjectile : public plat::Component {
    GW_COMPONENT(ImpactProjectile, plat::Component)
  public:
    plat::Ref<plat::SceneObject> impactParticle;  // template of the impact effect

    static void describe(plat::ClassBuilder<ImpactProjectile>& b) { GW_FIELDS(b, impactParticle); }
};

// A marker without data or behaviour.
class ProjectileTrigger : public plat::Component {
    GW_COMPONENT(ProjectileTrigger, plat::Component)
};

// True when the world boxes of the two colliders overlap (touching counts). With `sweptX`, b's box
// covers the stretch it moved along x to reach where it is, so a long step cannot skip a.
bool collidersOverlap(const plat::Collider2D& a, const plat::Collider2D& b, float sweptX = 0);
