/*
 * Launches the shot of a ranged attack and moves it until it touches its target. SpawnProjectile
 * instantiates the template and hands it a target and a direction; projectileScript then looks up
 * both colliders in start, moves and tests for contact in update, and swaps the shot for its
 * impact effect in hit. The target must be set before start runs, because start reads the target's
 * collider once and keeps it.
 */
#include "model/projectile.h"

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "model/ability.h"
#include "model/glyphwright.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/world.h"

namespace {
// Abilities whose animation shows no shot even on a ranged hero.
constexpr std::array<std::string_view, 5> kNoProjectileAbilities = {
    "Cauterize Wounds", "Shadow Shield", "Wall of Fire", "Mark Target", "Poison Volley"};

constexpr std::string_view kTrail = "Trail";
constexpr double kTrailLifetime = 2.0;
constexpr double kImpactLifetime = 3.5;
constexpr int kImpactSortingOrder = 200;

struct Box {
    float cx, cy, hx, hy;
};

// The offset keeps the sign of the scale, so a mirrored object's box shifts to the other side. The
// half extents take the absolute value: size 2 at scale -1.1 gives hx 1.1, where -1.1 would shrink
// the reach of the overlap test. Rotation is not considered.
Box worldBox(const plat::Collider2D& c) {
    const plat::SceneObject& o = c.gameObject();
    const plat::Vec3 p = o.position();
    const plat::Vec3 s = o.lossyScale();
    return {p.x + c.offset.x * s.x, p.y + c.offset.y * s.y, std::fabs(c.size.x * s.x) / 2,
            std::fabs(c.size.y * s.y) / 2};
}
// Searches below a match as well, so a trail nested in another trail is listed too, after its
// parent.
void collectTrails(const plat::SceneObject& o, std::vector<plat::SceneObject*>& out) {
    for (plat::SceneObject* c : o.children()) {
        if (c->name.find(kTrail) != std::string::npos) out.push_back(c);
        collectTrails(*c, out);
    }
}
}  // namespace

bool collidersOverlap(const plat::Collider2D& a, const plat::Collider2D& b, float sweptX) {
    const Box x = worldBox(a);
    Box y = worldBox(b);
    // Moving the centre back half a step and widening by half a step makes the box span start to
    // end. With b at x 10, hx 0.5 and sweptX 4 it becomes cx 8 and hx 2.5, covering 5.5 to 10.5. A
    // negative sweptX moves the centre the other way.
    y.cx -= sweptX / 2;
    y.hx += std::fabs(sweptX) / 2;
    return std::fabs(x.cx - y.cx) <= x.hx + y.hx && std::fabs(x.cy - y.cy) <= x.hy + y.hy;
}

void rangedScript::describe(plat::ClassBuilder<rangedScript>& b) {
    GW_FIELDS(b, speed, attackAnticipation, noBlood, projectile, projectionSpawnOffset, inputX, animator,
              body2d);
    b.method("SpawnProjectile", &rangedScript::SpawnProjectile);
}

void rangedScript::start() {
    animator = gameObject().getComponent<plat::Animator>();
    body2d = gameObject().getComponent<plat::Rigidbody2D>();
}

void rangedScript::SpawnProjectile() {
    if (!projectile) return;
    plat::SceneObject* parent = gameObject().parent();
    Glyphwright* shooter = parent ? parent->getComponent<Glyphwright>() : nullptr;
    if (!shooter) {
        plat::debugLog("rangedScript on " + gameObject().name +
                       " has no Glyphwright above it; no projectile");
        return;
    }
    const bool team1 = shooter->teamNumber == 1;
    plat::Vec3 scale = gameObject().transform.localScale;
    // Mirrors a local copy, used for the spawn offset; the launcher's own scale stays as it is.
    if (!team1) scale.x = -scale.x;

    // Without a castingAbility the shot is made. Names are compared whole, case included.
    if (shooter->castingAbility) {
        const std::string& name = shooter->castingAbility->abilityName;
        for (std::string_view skip : kNoProjectileAbilities) {
            if (name == skip) return;
        }
    }

    const plat::Vec3 spawn = gameObject().position() + plat::Vec3{projectionSpawnOffset.x * scale.x,
                                                                  projectionSpawnOffset.y * scale.y,
                                                                  projectionSpawnOffset.z * scale.z};
    plat::SceneObject* shot = plat::instantiate(*projectile, &gameObject());
    shot->setPosition(spawn);
    shot->transform.localRotation = gameObject().transform.localRotation;

    if (auto* script = shot->getComponent<projectileScript>()) {
        plat::SceneObject* target = shooter->savedTargetGlyphwright.get();
        script->targetGlyphwright = target ? target->getComponent<Glyphwright>() : nullptr;
        // Stays null without a saved target; start then finds no target collider and update moves
        // the shot without testing for a hit.
        script->m_NewTransform = target;
        script->moveRight = team1;
    } else {
        plat::debugLog("Projectile " + shot->name + " has no projectileScript");
    }
    shot->transform.localScale = team1 ? plat::Vec3{1.1f, 1.1f, 1.1f} : plat::Vec3{-1.1f, 1.1f, 1.1f};
}

void projectileScript::describe(plat::ClassBuilder<projectileScript>& b) {
    GW_FIELDS(b, m_NewTransform, m_Collider2, m_Point, m_Collider, moveRight, targetGlyphwright, speed, body);
}

void projectileScript::start() {
    body = gameObject().getComponent<plat::Rigidbody2D>();
    m_Collider = m_NewTransform ? m_NewTransform->getComponent<plat::Collider2D>() : nullptr;
    m_Collider2 = gameObject().getComponent<plat::Collider2D>();
}

void projectileScript::update() {
    plat::SceneObject& moved = body ? body->gameObject() : gameObject();
    // Negative when flying left. The same signed step serves as the sweep in the overlap test, so
    // it must be the distance just moved.
    const float step = (moveRight ? speed : -speed) * plat::deltaTime();
    moved.setPosition(moved.position() + plat::Vec3{step, 0, 0});
    // A long frame (a headless battle jumping the clock) can carry the shot past its target.
    if (m_Collider && m_Collider2 && collidersOverlap(*m_Collider, *m_Collider2, step)) hit();
}

void projectileScript::hit() {
    plat::SceneObject& self = gameObject();
    self.setActive(false);
    if (const auto* impact = self.getComponent<ImpactProjectile>(); impact && impact->impactParticle) {
        plat::SceneObject* effect = plat::world().instantiate(*impact->impactParticle, self.position());
        effect->transform.localRotation = self.transform.localRotation;
        for (auto* r : effect->getComponentsInChildren<plat::SpriteRenderer>(true))
            r->sortingOrder = kImpactSortingOrder;
        // Walk a copy: detaching changes the children lists.
        std::vector<plat::SceneObject*> trails;
        collectTrails(self, trails);
        // Each trail has to leave the shot before the shot is destroyed below, so that it can
        // outlive it.
        for (plat::SceneObject* t : trails) {
            t->setParent(nullptr, true);
            plat::world().destroy(t, kTrailLifetime);
        }
        plat::world().destroy(effect, kImpactLifetime);
    }
    // Comes last because the steps above still read the shot's position, rotation and children.
    plat::destroy(&self);
}
