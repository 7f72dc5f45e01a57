// A battle screen made from its real template (content/ui/BattleScreen.json) over a hand-built
// battle: the controller without its start sequence, the real combat resolver, and units made
// by hand. Input goes through the platform's pointer routing.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "battle/register.h"
#include "battle/ui_manager.h"
#include "model/ability.h"
#include "model/combat_manager.h"
#include "model/combat_text.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/player_status.h"
#include "model/register.h"
#include "platform/input.h"
#include "platform/register.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "support/battle_units.h"
#include "support/stepped_battle.h"

namespace screen_test {

using test_support::SteppedBattle;

// An ability that counts how often it was carried out.
class ScreenAbility : public Ability {
    GW_COMPONENT(ScreenAbility, Ability)
  public:
    int uses = 0;
    void useAbility() override { ++uses; }
    std::string getDescription() override { return "Strikes the target."; }
};

class ScreenFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        PlayerStatus::reset();
        LevelManager::reset();
        PlayerStatus::experience = 500;  // not the first battle
        // The battle scenes build the same objects; loading one again (try again) rebuilds them.
        for (const char* scene : {"Battle", "TutorialBattle"}) {
            w.registerScene(scene, [this](plat::World&) { buildScene(); });
        }
        w.loadScene("Battle");
        run.step();  // the screen and the resolver start
    }
    void buildScene() {
        ++sceneBuilds;
        battle = w.create("BattleManager")->addComponent<SteppedBattle>();
        combat = w.create("CombatManager")->addComponent<CombatManager>();
        combat->battleManager = battle;
        battle->combatManager = combat;
        screen = w.instantiate(*w.templates().get("ui/BattleScreen"));
        ui = screen->getComponent<UIManager>();
        battle->uiManager = ui;
        // As the battle scenes link them: the resolver hides both log windows when it starts.
        combat->UICanvas = screen;
        combat->combatLog = ui->combatLog;
        combat->abilityDescriptionLog = screen->findChild("AbilityDescription")->getComponent<CombatLog>();
    }
    void TearDown() override {
        PlayerStatus::reset();
        LevelManager::reset();
    }

    Glyphwright& addUnit(const std::string& name, int team, int initiative, int next) {
        Glyphwright& g = test_support::addUnit(w, *battle, name, team);
        g.isCharacterSelect = true;  // no frame upkeep of its own: the screen is under test
        g.initiative = initiative;
        g.nextActivationNumber = next;
        g.maxHealth = g.currentHealth = 100;
        g.level = 1;
        g.glyphwrightPortraitPixelImage.path = "portraits/" + name + ".png";
        battle->initiativePreviewGlyphwrights.emplace_back(&g.gameObject());
        return g;
    }

    ScreenAbility& addAbility(Glyphwright& unit, const std::string& name,
                              const std::string& type = "offense") {
        plat::SceneObject* o = w.create(name, &unit.gameObject());
        auto* a = o->addComponent<ScreenAbility>();
        a->abilityName = name;
        a->type = type;
        a->spellIcon.path = "icons/" + name + ".png";
        return *a;
    }

    // Screen point of the middle of an object's rectangle.
    static plat::Vec2 centre(const plat::SceneObject& o) {
        return o.getComponent<plat::RectTransform>()->screenRect().center();
    }
    plat::SceneObject& child(const char* path) const {
        plat::SceneObject* o = screen->findChild(path);
        if (!o) throw std::runtime_error(std::string("the battle screen has no ") + path);
        return *o;
    }
    void click(plat::Vec2 at) {
        input.pointerDown(at);
        input.pointerUp(at);
        run.step();
    }

    plat::TestServices services;
    plat::World w;
    plat::HeadlessRunner run{w};
    plat::EventSystem& input = plat::EventSystem::install(w);
    SteppedBattle* battle = nullptr;
    CombatManager* combat = nullptr;
    plat::SceneObject* screen = nullptr;
    UIManager* ui = nullptr;
    int sceneBuilds = 0;
};

}  // namespace screen_test
