/*
 * Drives hero skins, projectiles, the fade of a fallen unit and a self-removing effect in a
 * headless world, and checks what is left after a number of frames. SkinsTest owns the world, the
 * services and the runner; the fixtures derived from it build a reskinned preview, a shooter with
 * its target, or a summon with its health frame. A test then sets a public field or sends a
 * message, lets the runner advance the clock, and reads the objects back. build() and FadeTest run
 * one frame first so that their components have started. Objects that may vanish during a test are
 * held in a plat::Ref, which turns false once its object is destroyed.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/ability.h"
#include "model/destroy_on_death.h"
#include "model/glyphwright.h"
#include "model/glyphwright_skin.h"
#include "model/projectile.h"
#include "model/records.h"
#include "model/register.h"
#include "model/spell_effect.h"
#include "platform/camera.h"
#include "platform/register.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/sprite.h"
#include "platform/templates.h"
#include "platform/world.h"

namespace {

// 1/64 s is exact in a double and is exactly 15,625,000 ns, so whole seconds are whole numbers of
// frames (2 s is 128) and the tests can ask for the state one frame before a deadline.
constexpr double kFrame = 1.0 / 64;  // the runner's default step

class SkinsTest : public ::testing::Test {
  protected:
    SkinsTest() {}
    // The world comes before the runner because the runner is built from a reference to it, and
    // members are constructed in the order of declaration and destroyed in reverse.
    plat::World w;
    plat::TestServices services;
    plat::HeadlessRunner runner{w};
};

TEST_F(SkinsTest, StoredSkinRecordUsesTheDisplayName) {
    // Reads the component on the template itself; nothing is instantiated.
    const auto* base =
        w.templates().get("heroes/Assassin")->findChild("Skins/Default")->getComponent<GlyphwrightSkin>();
    ASSERT_NE(base, nullptr);
    SkinData d = base->getSerializableData();
    EXPECT_EQ(d.skinName, "Default");
    EXPECT_FALSE(d.skinLocked);

    // A component outside any scene object is enough for this. Its two names differ, so the record
    // shows which one was taken: the display name, blank included, goes into the field called
    // skinName.
    GlyphwrightSkin other;
    other.displayName = "Shadow Stalker";
    other.skinName = "ShadowStalker";
    other.skinLocked = true;
    d = other.getSerializableData();
    EXPECT_EQ(d.skinName, "Shadow Stalker");
    EXPECT_TRUE(d.skinLocked);
}

TEST_F(SkinsTest, SheetPathsDropTheBlanksOfTheHeroName) {
    EXPECT_EQ(GlyphwrightSkin::sheetPath("Mage Hunter", "FrostWarden"), "Skins/MageHunter/FrostWarden");
    // The third argument follows the skin name with no separator: "Default" and "Attack" give
    // DefaultAttack. The blank goes from the hero name, so "Blood Knight" becomes the folder
    // BloodKnight.
    EXPECT_EQ(GlyphwrightSkin::sheetPath("Blood Knight", "Default", "Attack"),
              "Skins/BloodKnight/DefaultAttack");
    EXPECT_EQ(GlyphwrightSkin::sheetPath("Blood Knight", "Default", "Death"),
              "Skins/BloodKnight/DefaultDeath");
    // A path without a sheet yields a value that tests false, so callers can probe for a skin.
    EXPECT_FALSE(GlyphwrightSkin::loadSheet("Skins/Nobody/Default"));
    EXPECT_FALSE(GlyphwrightSkin::loadSheet("heroes/Assassin"));  // not a skin resource at all
}

// An animated preview of the Mage Hunter: its own sheet, played by an Animator, then reskinned.
class PreviewTest : public SkinsTest {
  protected:
    // Copies just the Sprite child of the hero, so there is no unit above it. The skin name is
    // left to the tests, which set it before their first frame.
    PreviewTest() {
        const auto* hero = w.templates().get("heroes/MageHunter");
        preview = w.instantiate(*hero->findChild("Sprite"));
        renderer = preview->getComponent<plat::SpriteRenderer>();
        // No shots from a preview.
        if (auto* r = preview->getComponent<rangedScript>()) r->enabled = false;
        reskin = preview->addComponent<ReSkinAnimation>();
        reskin->spriteRenderer = renderer;
        // The display name with its blank is what the sheet path is made from, hence the folder
        // MageHunter in the expected paths.
        reskin->displayName = "Mage Hunter";
    }
    plat::SceneObject* preview;
    plat::SpriteRenderer* renderer;
    ReSkinAnimation* reskin;
};

TEST_F(PreviewTest, ShowsTheSameNamedCellOfTheSkinSheet) {
    reskin->skinName = "FrostWarden";
    runner.step(1);
    // The number after # is the cell within the sheet. The sprite names one cell, while the sheet
    // has the same path without that suffix.
    EXPECT_EQ(renderer->sprite.path, "Skins/MageHunter/FrostWarden.png#0");
    EXPECT_EQ(renderer->sheet.path, "Skins/MageHunter/FrostWarden.png");
    // The animation goes on in the skin: the next cell of the idle loop.
    runner.runFor(1.0 / 6);
    EXPECT_EQ(renderer->sprite.path, "Skins/MageHunter/FrostWarden.png#1");

    // Back to the base skin.
    reskin->skinName = "Default";
    runner.step(1);
    // rfind with position 0 is a starts-with test. The cell number is left open because the idle
    // loop is somewhere in its middle by now.
    EXPECT_EQ(renderer->sprite.path.rfind("Skins/MageHunter/Default.png#", 0), 0u) << renderer->sprite.path;
}

TEST_F(PreviewTest, KeepsItsOwnCellWhenTheSheetLacksIt) {
    // A skin sheet of two cells: the idle loop reaches cell 2, which it does not have.
    w.templates().loadFromText(
        "skins/MageHunter/Tiny",
        R"({"components": [{"type": "SkinSheet", "sheet": {"path": "Skins/MageHunter/Tiny.png", "frameCount": 2, "columns": 2}}]})");
    // Tiny has cells 0 and 1, so the first frame of the loop can still be shown in the skin.
    reskin->skinName = "Tiny";
    runner.step(1);
    EXPECT_EQ(renderer->sprite.path, "Skins/MageHunter/Tiny.png#0");
    // At a sixth of a second per cell, one frame plus 2/6 s is about 0.35 s, which puts the loop
    // in cell 2. The fallback is made cell by cell: the default sheet supplies this one although
    // the skin stays selected.
    runner.runFor(2.0 / 6);
    EXPECT_EQ(renderer->sprite.path, "Skins/MageHunter/Default.png#2");

    // No sheet at all: the hero's own sprite stays.
    reskin->skinName = "Missing";
    runner.step(1);
    EXPECT_EQ(renderer->sprite.path.rfind("Skins/MageHunter/Default.png#", 0), 0u) << renderer->sprite.path;
}

// ---------------------------------------------------------------- projectiles

constexpr const char* kArrow = R"({
  "name": "TestArrow",
  "components": [{"type": "projectileScript", "speed": 8}, {"type": "Collider2D", "size": [0.5, 0.5]}]
})";
// The two children are built alike apart from their names, yet FireTrail outlives the projectile
// and Glow does not. The impact is named by the path under which the fixture registers kImpact.
constexpr const char* kFireball = R"({
  "name": "TestFireball",
  "components": [{"type": "projectileScript", "speed": 8}, {"type": "Collider2D", "size": [0.5, 0.5]},
                 {"type": "Rigidbody2D"}, {"type": "ImpactProjectile", "impactParticle": "@test/Impact"}],
  "children": [{"name": "FireTrail", "components": [{"type": "SpriteRenderer"}]},
               {"name": "Glow", "components": [{"type": "SpriteRenderer"}]}]
})";
constexpr const char* kImpact = R"({"name": "TestImpact", "components": [{"type": "SpriteRenderer"}]})";

class ProjectileTest : public SkinsTest {
  protected:
    ProjectileTest() {
        // The impact is registered before the fireball that refers to it.
        w.templates().loadFromText("test/Impact", kImpact);
        arrow = w.templates().loadFromText("test/Arrow", kArrow);
        fireball = w.templates().loadFromText("test/Fireball", kFireball);
    }
    // A ranged unit at x with its animated child, and a target unit at targetX.
    void build(int team, float x, float targetX, const plat::SceneObject* shot) {
        auto* unitObject = w.create("Shooter");
        unitObject->setPosition({x, 0, 0});
        shooter = unitObject->addComponent<Glyphwright>();
        shooter->teamNumber = team;
        // The launcher sits on the child, not on the unit. Its shots become children of that same
        // object, which is where shotInFlight() and the child counts look for them.
        animated = w.create("Sprite", unitObject);
        launcher = animated->addComponent<rangedScript>();
        // The field wants a mutable object while templates are handed out as const, so the
        // constness is cast away; the template serves as the pattern for the shots.
        launcher->projectile = const_cast<plat::SceneObject*>(shot);
        // The x part is mirrored for team 2: a shooter at 0 fires from 0.5, one at 5 on the other
        // team from 4.5.
        launcher->projectionSpawnOffset = {0.5f, 0.25f, 0};

        auto* targetObject = w.create("Target");
        targetObject->setPosition({targetX, 0, 0});
        target = targetObject->addComponent<Glyphwright>();
        // The box is 1 wide, so its near side lies half a unit before targetX. With the target at
        // 5, a shot from the left meets it at 4.5.
        targetObject->addComponent<plat::Collider2D>()->size = {1, 2};
        shooter->savedTargetGlyphwright = targetObject;
        runner.step(1);  // starts everything
    }
    // Gives the first child that carries a projectile and skips other children. The result is null
    // before a launch and again once the shot is gone, so tests check it before use.
    projectileScript* shotInFlight() const {
        for (auto* c : animated->children()) {
            if (auto* p = c->getComponent<projectileScript>()) return p;
        }
        return nullptr;
    }

    const plat::SceneObject* arrow;
    const plat::SceneObject* fireball;
    Glyphwright* shooter = nullptr;
    Glyphwright* target = nullptr;
    plat::SceneObject* animated = nullptr;
    rangedScript* launcher = nullptr;
};

TEST_F(ProjectileTest, TeamOneShotFliesRightToItsTargetAndVanishes) {
    build(1, 0, 5, arrow);
    // The message reaches the launcher by method name, and the result tells whether anything
    // received it.
    ASSERT_TRUE(animated->sendMessage("SpawnProjectile"));
    projectileScript* shot = shotInFlight();
    ASSERT_NE(shot, nullptr);
    // The raw pointer would dangle after the hit; the Ref can be asked safely in the loop below.
    plat::Ref<plat::SceneObject> shotObject = &shot->gameObject();
    EXPECT_EQ(shotObject->position(), (plat::Vec3{0.5f, 0.25f, 0}));
    // kArrow sets no scale, so the 1.1 comes from the launch. It also widens the 0.5 box to 0.55,
    // whose half is the 0.275 used below.
    EXPECT_EQ(shotObject->transform.localScale, (plat::Vec3{1.1f, 1.1f, 1.1f}));
    EXPECT_TRUE(shot->moveRight);
    EXPECT_EQ(shot->targetGlyphwright.get(), target);
    EXPECT_EQ(shot->m_NewTransform.get(), &target->gameObject());

    runner.step(1);
    EXPECT_GT(shotObject->position().x, 0.5f);
    // The target stands at y 0, but the shot keeps the height it was launched at: it flies level
    // and does not aim.
    EXPECT_EQ(shotObject->position().y, 0.25f);
    // It reaches the target's box (x 4.5) after about (4.5 - 0.5 - 0.275) / 8 s and is gone.
    EXPECT_TRUE(runner.runUntil([&] { return !shotObject; }, 1.0));
    EXPECT_EQ(target->currentHealth, 0);  // the flight itself deals nothing
}

// A frame long enough to carry the shot from before its target to beyond it still hits, either way.
TEST_F(ProjectileTest, AShotCarriedPastItsTargetInOneFrameHits) {
    // Team 2 runs the same scene mirrored, with the shooter at 5 and the target at 0.
    for (int team : {1, 2}) {
        build(team, team == 1 ? 0.0f : 5.0f, team == 1 ? 5.0f : 0.0f, arrow);
        launcher->SpawnProjectile();
        plat::Ref<plat::SceneObject> shotObject = &shotInFlight()->gameObject();
        runner.step(1);
        // The world is stepped directly because the runner would split two seconds into 128 short
        // frames. The shot would end more than 10 units beyond the target, so comparing boxes at
        // the end of the frame alone would miss; the path between has to count.
        w.stepFrame(plat::World::secondsToNanos(2.0));  // 16 units at 8 per second
        EXPECT_FALSE(shotObject) << "team " << team;
        // Both units go before the next pass, because build() overwrites the fixture's pointers
        // and would leave the old pair in the scene.
        w.destroy(&shooter->gameObject());
        w.destroy(&target->gameObject());
        runner.step(1);
    }
}

TEST_F(ProjectileTest, TeamTwoShotSpawnsMirroredAndFliesLeft) {
    build(2, 5, 0, arrow);
    animated->sendMessage("SpawnProjectile");
    projectileScript* shot = shotInFlight();
    ASSERT_NE(shot, nullptr);
    plat::Ref<plat::SceneObject> shotObject = &shot->gameObject();
    // The offset is taken to the left here: 5 - 0.5 = 4.5.
    EXPECT_EQ(shotObject->position(), (plat::Vec3{4.5f, 0.25f, 0}));
    // A negative x scale flips the picture, so the arrow points the way it flies.
    EXPECT_EQ(shotObject->transform.localScale, (plat::Vec3{-1.1f, 1.1f, 1.1f}));
    EXPECT_FALSE(shot->moveRight);
    runner.step(4);
    EXPECT_LT(shotObject->position().x, 4.5f);
    EXPECT_TRUE(runner.runUntil([&] { return !shotObject; }, 1.0));
}

TEST_F(ProjectileTest, AbilitiesWithoutAShotAndALauncherWithoutProjectile) {
    build(1, 0, 5, arrow);
    Ability* casting = w.create("Ability")->addComponent<Ability>();
    shooter->castingAbility = casting;
    // The launcher decides by the name of the ability being cast; for these five it adds no child.
    // The clip may still send its message during them, so the call has to be harmless.
    for (const char* name :
         {"Cauterize Wounds", "Shadow Shield", "Wall of Fire", "Mark Target", "Poison Volley"}) {
        casting->abilityName = name;
        launcher->SpawnProjectile();
        EXPECT_EQ(animated->childCount(), 0u) << name;
    }
    // Another name launches as usual. No frame runs after this, so the shot stays and the count of
    // 1 serves as the baseline for the next check.
    casting->abilityName = "Precision Shot";
    launcher->SpawnProjectile();
    EXPECT_EQ(animated->childCount(), 1u);

    // With no projectile set, the call returns without adding anything.
    launcher->projectile.reset();
    launcher->SpawnProjectile();
    EXPECT_EQ(animated->childCount(), 1u);
}

TEST_F(ProjectileTest, ImpactStaysBehindAndTrailsFadeOnTheClock) {
    // The target is close, so the hit comes within a few frames: its box starts at 1.0 and the
    // shot at 0.5.
    build(1, 0, 1.5f, fireball);
    launcher->SpawnProjectile();
    projectileScript* shot = shotInFlight();
    ASSERT_NE(shot, nullptr);
    plat::Ref<plat::SceneObject> shotObject = &shot->gameObject();
    // Both children are looked up before the hit, since afterwards there is no parent left to
    // search from.
    plat::Ref<plat::SceneObject> trail = shotObject->findChild("FireTrail");
    plat::Ref<plat::SceneObject> glow = shotObject->findChild("Glow");

    ASSERT_TRUE(runner.runUntil([&] { return !shotObject; }, 1.0));
    // Read after the frame in which the shot vanished, so the durations below may be off by a
    // frame; hence the tolerance of two.
    const double hitAt = w.timeAsDouble();
    plat::SceneObject* impact = w.find("TestImpact");
    ASSERT_NE(impact, nullptr);
    // kImpact sets no sorting order, so the 200 is given when the impact is spawned.
    EXPECT_EQ(impact->getComponent<plat::SpriteRenderer>()->sortingOrder, 200);
    EXPECT_FALSE(glow);  // went with the projectile
    ASSERT_TRUE(trail);  // detached and still fading
    EXPECT_EQ(trail->parent(), nullptr);

    // One frame short of the two seconds, the trail must still exist.
    runner.runFor(2.0 - kFrame);
    EXPECT_TRUE(trail);
    runner.runUntil([&] { return !trail; }, 1.0);
    EXPECT_NEAR(w.timeAsDouble() - hitAt, 2.0, 2 * kFrame);
    plat::Ref<plat::SceneObject> impactRef = impact;
    EXPECT_TRUE(impactRef);
    runner.runUntil([&] { return !impactRef; }, 3.0);
    // Measured from the hit, not from the end of the trail: the impact outlasts the trail by about
    // 1.5 s.
    EXPECT_NEAR(w.timeAsDouble() - hitAt, 3.5, 2 * kFrame);
}

TEST_F(ProjectileTest, RealContentShotsFly) {
    // The Flame Bearer's own launcher and fireball from content.
    auto* hero = w.instantiate(*w.templates().get("heroes/FlameBearer"));
    hero->setPosition({0, 0, 0});
    auto* unit = hero->getComponent<Glyphwright>();
    unit->teamNumber = 1;
    auto* targetObject = w.instantiate(*w.templates().get("heroes/Assassin"));
    targetObject->setPosition({4, 0, 0});
    // The target is set before the first frame, as in build(), so the unit has it when it starts.
    unit->savedTargetGlyphwright = targetObject;
    runner.step(1);
    plat::SceneObject* sprite = hero->findChild("Sprite");
    ASSERT_TRUE(sprite->sendMessage("SpawnProjectile"));
    // A count of exactly 1 also shows that the sprite had no children of its own, which makes
    // child(0) the shot.
    ASSERT_EQ(sprite->childCount(), 1u);
    plat::Ref<plat::SceneObject> shot = sprite->child(0);
    EXPECT_TRUE(runner.runUntil([&] { return !shot; }, 2.0));
}

// A ranged hero's attack clip calls its launcher as the shot leaves: one projectile per attack,
// none while the hero idles, and none for an attack cut short before that moment. The heroes of
// the content that carry a launcher, attacking as the resolver makes them (the "Attack" trigger).
TEST_F(ProjectileTest, TheAttackClipLaunchesOneShotPerAttack) {
    // The list is drawn from the content, so a hero that gains a launcher is covered without a
    // change here.
    std::vector<std::string> ranged;
    for (plat::SceneObject* hero : w.templates().loadFolder("heroes")) {
        const plat::SceneObject* sprite = hero->findChild("Sprite");
        if (sprite && sprite->getComponent<rangedScript>()) ranged.push_back(hero->name);
    }
    // Without this, an empty list would let the loop below pass with nothing tested.
    ASSERT_GE(ranged.size(), 3u);
    for (const std::string& name : ranged) {
        SCOPED_TRACE(name);
        // The lookup relies on a hero's object name being the same as its template name.
        plat::SceneObject* hero = w.instantiate(*w.templates().get("heroes/" + name));
        hero->getComponent<Glyphwright>()->teamNumber = 1;
        // Far off, so every shot is still in flight when counted.
        plat::SceneObject* far = w.create("FarTarget");
        far->setPosition({100, 0, 0});
        far->addComponent<plat::Collider2D>();
        hero->getComponent<Glyphwright>()->savedTargetGlyphwright = far;
        plat::SceneObject* sprite = hero->findChild("Sprite");
        // Counts projectiles rather than children, so other objects under the sprite do not
        // disturb the result. Each comparison adds 1 or 0.
        auto shots = [&] {
            std::size_t n = 0;
            for (plat::SceneObject* c : sprite->children())
                n += c->getComponent<projectileScript>() != nullptr;
            return n;
        };
        auto attack = [&] {
            // The trigger goes to all animators under the hero, so this code need not know which
            // one holds the attack clip.
            for (plat::Animator* a : hero->getComponentsInChildren<plat::Animator>()) a->setTrigger("Attack");
        };
        runner.runFor(1);
        EXPECT_EQ(shots(), 0u) << "idle: no shot";
        attack();
        runner.runFor(1);
        EXPECT_EQ(shots(), 1u);
        attack();
        runner.runFor(1);
        // The first shot is still flying, so the count adds up: one more attack, one more shot.
        EXPECT_EQ(shots(), 2u);
        attack();
        runner.step(2);  // cut short by a hit before the shot leaves
        for (plat::Animator* a : hero->getComponentsInChildren<plat::Animator>()) a->setTrigger("Hurt");
        runner.runFor(1);
        // Still the two from before: the interrupted attack added none, even with a full second to
        // do so.
        EXPECT_EQ(shots(), 2u);
        // Hero and target are removed and a frame is run, so the next hero starts without them.
        plat::destroy(hero);
        plat::destroy(far);
        runner.step();
    }
}

// ---------------------------------------------------------------- the fade of a fallen summon

class FadeTest : public SkinsTest {
  protected:
    // The health frame is a separate object, tied to the unit through healthBar. It is set before
    // the fade component is added, so the fade can find both.
    FadeTest() {
        frame = w.create("UnitFrame");
        auto* o = w.create("Summon");
        unit = o->addComponent<Glyphwright>();
        unit->originalHealth = 40;  // a unit sets its health from it when it first runs
        unit->currentHealth = 40;
        unit->healthBar = frame;
        fade = o->addComponent<DestroyOnDeath>();
        runner.step(1);
    }
    plat::SceneObject* frame;
    Glyphwright* unit;
    DestroyOnDeath* fade;
};

TEST_F(FadeTest, CapturesItsUnitAndFrameWhenAdded) {
    EXPECT_EQ(fade->glyphwright.get(), &unit->gameObject());
    EXPECT_EQ(fade->glyphwrightHealthBar.get(), frame);
}

TEST_F(FadeTest, HidesUnitAndFrameTwoSecondsAfterHealthDrops) {
    runner.runFor(1);
    EXPECT_TRUE(unit->gameObject().activeSelf());
    // Other routines may be running, so the test compares with this count instead of expecting a
    // fixed number.
    const std::size_t before = w.routines().activeCount();

    unit->currentHealth = -5;
    runner.step(1);  // the late update starts the fade
    const double start = w.timeAsDouble();
    // Started once, however many frames the unit lies at 0.
    runner.runFor(1);
    EXPECT_EQ(w.routines().activeCount(), before + 1);

    // Together with the second above this makes 127 frames; the 128th, run next, completes the two
    // seconds.
    runner.runFor(1 - kFrame);
    EXPECT_TRUE(unit->gameObject().activeSelf());
    EXPECT_TRUE(frame->activeSelf());
    runner.step(1);
    // An exact comparison is possible because 128 frames of 1/64 s are exactly 2.
    EXPECT_DOUBLE_EQ(w.timeAsDouble() - start, 2.0);
    EXPECT_FALSE(unit->gameObject().activeSelf());
    EXPECT_FALSE(frame->activeSelf());
    EXPECT_EQ(w.routines().activeCount(), before);
}

TEST_F(FadeTest, OnceBegunTheHidingHappensEvenIfHealthRises) {
    // Zero is enough to start the fade; the health need not be negative.
    unit->currentHealth = 0;
    runner.step(1);
    runner.runFor(0.5);
    unit->currentHealth = 30;  // healed back inside the two seconds
    // 0.5 s and 1.5 s make the full two seconds from the start, so healing neither cancels nor
    // delays the hiding.
    runner.runFor(1.5);
    EXPECT_FALSE(unit->gameObject().activeSelf());
    EXPECT_FALSE(frame->activeSelf());
}

// The fade waits on the clock, so a run that jumps over idle frames hides the unit on time.
TEST_F(FadeTest, AJumpingRunHidesTheUnitOnTime) {
    unit->currentHealth = 0;
    runner.step(1);
    // Taken after the frame that starts the fade, in whole nanoseconds, so the comparison below
    // needs no tolerance.
    const std::int64_t start = w.timeNanos();
    const long long frames = w.frameCount();
    ASSERT_TRUE(runner.runUntil([&] { return !unit->gameObject().activeSelf(); }, 5));
    EXPECT_EQ(w.timeNanos() - start, plat::World::secondsToNanos(2));
    // Played frame by frame, two seconds would take 128 frames; fewer than 4 shows that the idle
    // ones were jumped over.
    EXPECT_LT(w.frameCount() - frames, 4);
}

TEST_F(FadeTest, LivingUnitStaysVisible) {
    // More than twice the fade time, so a fade begun by mistake would have finished.
    runner.runFor(5);
    EXPECT_TRUE(unit->gameObject().activeSelf());
    EXPECT_TRUE(frame->activeSelf());
}

TEST_F(SkinsTest, SpellEffectRemovesItselfAfterFiveSeconds) {
    auto* o = w.create("Spark");
    o->addComponent<SpellEffect>();
    plat::Ref<plat::SceneObject> effect = o;
    runner.step(1);
    const double start = w.timeAsDouble();
    // One frame before the five seconds the effect must still be there; the wait that follows then
    // finds the moment it goes.
    runner.runFor(5 - kFrame);
    EXPECT_TRUE(effect);
    runner.runUntil([&] { return !effect; }, 1.0);
    EXPECT_NEAR(w.timeAsDouble() - start, 5.0, 2 * kFrame);
}

}  // namespace
