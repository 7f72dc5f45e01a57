// Raise Dead on the real battle screen and turn engine: the summon it builds (health, rune, deck,
// frame, fade, place in the unit list), the replacement of a standing summon, and the summon's
// first turn at the tick counter plus its initiative.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "abilities/raise_dead.h"
#include "battle/ability_button.h"
#include "battle/screen_fixture.h"
#include "model/ai_interface.h"
#include "model/destroy_on_death.h"
#include "model/rune.h"
#include "platform/sprite.h"

namespace screen_test {
namespace {

// Plays the first card of the hand on the unit itself, or ends the turn when it has none; notes
// the tick and the hand of each turn it is handed.
class PlaysFirstCardOnItself : public plat::Component, public AIInterface {
    GW_COMPONENT(PlaysFirstCardOnItself, plat::Component)
  public:
    std::vector<int> ticks;
    std::vector<std::size_t> hands;
    void startAITurn() override {
        auto* battle = plat::find("BattleManager")->getComponent<BattleManager>();
        auto* combat = plat::find("CombatManager")->getComponent<CombatManager>();
        Glyphwright& self = *gameObject().getComponent<Glyphwright>();
        ticks.push_back(battle->activationTurnCount);
        hands.push_back(self.abilitiesInHand.size());
        if (self.abilitiesInHand.empty()) {
            battle->endTurn();
            return;
        }
        combat->prepareAbility(self.abilitiesInHand.front());
        combat->currentTarget = &gameObject();
        startRoutine(combat->executeAbility());
    }
};

class RaiseDeadTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        for (int team : {1, 2}) {
            plat::SceneObject* spawn = w.create("SpawnLocationTeam" + std::to_string(team) + "_Summon");
            spawn->transform.localPosition = {team == 1 ? -5.0f : 5.0f, -2.4f, 0};
            spawnPoints.push_back(spawn);
        }
    }

    // A summon template of our own: initiative 16, the template's health 7 (before it first runs),
    // and the given default abilities.
    plat::SceneObject& zombieTemplate(
        int level = 1,
        const std::string& abilities = R"("@abilities/ZombieAttack", "@abilities/ZombieBite")") {
        return *w.templates().loadFromText("test/Zombie" + std::to_string(++templates), R"({
            "instance": "@units/Unit", "name": "Zombie",
            "position": [0, 0.5, 0],
            "components": [{"type": "Glyphwright", "initiative": 16, "originalHealth": 90, "currentHealth": 7,
                "displayName": "Zombie", "level": )" + std::to_string(level) + R"(, "role": "Damage",
                "defaultAbilities": [)" + abilities + R"(],
                "glyphwrightPortraitPixelImage": "summons/Zombie/PortraitPixelImage.png"}]})");
    }

    RaiseDead& raiser(Glyphwright& owner, plat::SceneObject& zombie) {
        plat::SceneObject* o = w.create("RaiseDead", &owner.gameObject());
        auto* a = o->addComponent<RaiseDead>();
        a->abilityName = "Raise Dead";
        a->type = "defense";
        a->zombieGO = &zombie;
        owner.selectedAbilities.emplace_back(o);
        return *a;
    }

    // Carries the ability out as the resolver does, with the owner acting at the tick counter.
    Glyphwright& raise(Glyphwright& owner, RaiseDead& a) {
        battle->currentCharacter = owner.gameObject();
        combat->currentTarget = owner.gameObject();
        combat->selectedAbility = a;
        static_cast<AbilityInterface&>(a).useAbility();
        return *battle->activeGlyphwrights.back()->getComponent<Glyphwright>();
    }

    plat::SceneObject& spawnOf(int team) { return *spawnPoints[static_cast<std::size_t>(team - 1)]; }
    std::vector<plat::SceneObject*> frames(int team) {
        return (team == 1 ? ui->playerGlyphwrightUnitFrameContainer
                          : ui->opponentGlyphwrightUnitFrameContainer)
            ->children();
    }
    // How many frames of the initiative track show that portrait.
    int onTrack(const std::string& portrait) {
        int n = 0;
        for (const auto& f : ui->initiativeOrderFrames) {
            plat::SceneObject* avatar = f ? f->findChild("Avatar Frame/Avatar") : nullptr;
            if (avatar && avatar->getComponent<plat::Image>()->sprite.path == portrait) ++n;
        }
        return n;
    }

    std::vector<plat::SceneObject*> spawnPoints;
    int templates = 0;
};

TEST_F(RaiseDeadTest, BuildsTheSummonAtItsSidesSpawnPointWithItsDeckFrameAndFade) {
    for (int team : {2, 1}) {
        SCOPED_TRACE(team);
        Glyphwright& necromancer = addUnit("Necromancer" + std::to_string(team), team, 20, 12);
        RaiseDead& a = raiser(necromancer, zombieTemplate());
        battle->activationTurnCount = 12;
        const std::size_t unitsBefore = battle->activeGlyphwrights.size();
        const std::size_t framesBefore = frames(team).size();

        Glyphwright& zombie = raise(necromancer, a);

        ASSERT_EQ(battle->activeGlyphwrights.size(), unitsBefore + 1);
        plat::SceneObject& go = zombie.gameObject();
        EXPECT_EQ(go.parent(), &spawnOf(team));
        EXPECT_EQ(go.transform.localPosition.y, 0.5f) << "the template's placement under the spawn point";
        EXPECT_EQ(zombie.teamNumber, team);
        EXPECT_EQ(zombie.originalHealth, 40);
        EXPECT_EQ(zombie.nextActivationNumber, 28);
        // Two abilities, each once in the selection and three times in the draw pile.
        ASSERT_EQ(zombie.selectedAbilities.size(), 2u);
        ASSERT_EQ(zombie.abilityDeck.size(), 6u);
        for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(zombie.abilityDeck[i], zombie.selectedAbilities[i / 3]);
        EXPECT_EQ(zombie.selectedAbilities[0]->parent(), &go);
        // Team 1 faces the other way.
        EXPECT_EQ(go.findChild("Sprite")->getComponent<plat::SpriteRenderer>()->flipX, team == 1);

        // Its frame after the frames already there, with the template's health until it first runs.
        ASSERT_EQ(frames(team).size(), framesBefore + 1);
        plat::SceneObject* frame = frames(team).back();
        EXPECT_EQ(zombie.healthBar.get(), frame);
        EXPECT_EQ(frame->findChild("Name")->getComponent<plat::Text>()->text, "Zombie");
        EXPECT_EQ(frame->findChild("HealthBar")->getComponentInChildren<plat::Text>(true)->text, "7");
        EXPECT_EQ(go.getComponent<DestroyOnDeath>()->glyphwrightHealthBar.get(), frame);

        run.step();  // its first run: health from 40, its own upkeep of the frame
        EXPECT_EQ(zombie.maxHealth, 40);
        EXPECT_EQ(zombie.currentHealth, 40);
        EXPECT_EQ(frame->findChild("HealthBar")->getComponentInChildren<plat::Text>(true)->text, "40/40");
    }
}

TEST_F(RaiseDeadTest, ARuneOnTheAbilityScalesTheSummonAndRidesOnEveryOneOfItsAbilities) {
    Glyphwright& necromancer = addUnit("Necromancer", 2, 20, 0);
    RaiseDead& a = raiser(necromancer, zombieTemplate(3));
    plat::SceneObject* runeObject = w.create("Rune");
    runeObject->addComponent<Rune>()->rarityLevel = 1;  // x 1.2
    a.runeGO = runeObject;

    Glyphwright& zombie = raise(necromancer, a);
    run.step();
    // 40 x 1.15 x 1.2 = 55.2.
    EXPECT_EQ(zombie.maxHealth, 55);
    EXPECT_EQ(zombie.runeGO.get(), runeObject);
    for (const auto& o : zombie.selectedAbilities) {
        EXPECT_EQ(o->getComponent<Ability>()->runeGO.get(), runeObject);
        EXPECT_EQ(o->getComponent<Ability>()->rune.get(), runeObject->getComponent<Rune>());
    }
}

TEST_F(RaiseDeadTest, ASecondRaiseReplacesTheStandingSummonWithoutLeavingItOnTheField) {
    Glyphwright& necromancer = addUnit("Necromancer", 1, 20, 0);
    addUnit("Foe", 2, 30, 40);
    RaiseDead& a = raiser(necromancer, zombieTemplate());
    Glyphwright& first = raise(necromancer, a);
    run.step();
    first.glyphwrightPortraitPixelImage.path = "first.png";
    // The player's card aimed at the summon's side shows the summon's drop target.
    combat->selectedAbility = a;
    combat->selectTarget = true;
    run.step();
    ASSERT_TRUE(first.cardDropArea && first.cardDropArea->activeSelf());
    ui->updateInitiativeOrderFrames();
    EXPECT_EQ(onTrack("first.png"), 2);
    const int charge = combat->playerRunicCharge;

    Glyphwright& second = raise(necromancer, a);

    EXPECT_NE(&second, &first);
    EXPECT_TRUE(first.inactive);
    EXPECT_EQ(first.currentHealth, 0);
    EXPECT_FALSE(first.gameObject().activeSelf());
    EXPECT_FALSE(first.healthBar->activeSelf());
    EXPECT_FALSE(first.cardDropArea->activeSelf()) << "its drop target would stay over the spawn point";
    EXPECT_EQ(combat->playerRunicCharge, charge) << "no charge for a unit taken off the field";
    EXPECT_EQ(onTrack("first.png"), 0);
    EXPECT_EQ(onTrack("summons/Zombie/PortraitPixelImage.png"), 2);
    // It stays in the list, fallen, like every fallen unit; the new one stands at the spawn point.
    EXPECT_EQ(std::count(battle->activeGlyphwrights.begin(), battle->activeGlyphwrights.end(),
                         plat::Ref<plat::SceneObject>(&first.gameObject())),
              1);
    EXPECT_EQ(second.gameObject().parent(), &spawnOf(1));
    run.step();
    EXPECT_EQ(second.currentHealth, 40);
    EXPECT_FALSE(second.inactive);
    EXPECT_EQ(frames(1).size(), 2u) << "the hidden frame stays in the container";
}

TEST_F(RaiseDeadTest, AFallenSummonAndItsFrameAreHiddenTwoSecondsLater) {
    Glyphwright& necromancer = addUnit("Necromancer", 1, 20, 0);
    Glyphwright& zombie = raise(necromancer, raiser(necromancer, zombieTemplate()));
    run.step();
    plat::SceneObject* frame = zombie.healthBar.get();
    zombie.currentHealth = 0;
    combat->checkForDeaths();
    run.runFor(1.9);
    EXPECT_TRUE(zombie.gameObject().activeSelf());
    run.runFor(0.2);
    EXPECT_FALSE(zombie.gameObject().activeSelf());
    EXPECT_FALSE(frame->activeSelf());
    EXPECT_EQ(frame->parent(), ui->playerGlyphwrightUnitFrameContainer.get());
}

// ---------------------------------------------------------------- through the turn engine

TEST_F(RaiseDeadTest, ASummonRaisedAtTick12WithInitiative16FirstActsAt28) {
    // Units with their own first run and upkeep, as in a battle.
    for (Glyphwright* u : {&addUnit("Hero", 1, 30, 30), &addUnit("Necromancer", 2, 20, 12)}) {
        u->isCharacterSelect = false;
        u->originalHealth = 100;
    }
    Glyphwright& necromancer = *battle->activeGlyphwrights.back()->getComponent<Glyphwright>();
    auto* list = necromancer.gameObject().addComponent<PlaysFirstCardOnItself>();
    RaiseDead& a = raiser(necromancer, zombieTemplate(1, R"("@abilities/ZombieAttack")"));
    for (int i = 0; i < 3; ++i) necromancer.abilityDeck.emplace_back(&a.gameObject());
    run.step();

    battle->startNextTurn();
    EXPECT_EQ(list->ticks, std::vector<int>{12});
    EXPECT_FALSE(battle->currentCharacter) << "the raise ended the turn";
    Glyphwright& zombie = *battle->activeGlyphwrights.back()->getComponent<Glyphwright>();
    ASSERT_EQ(zombie.displayName, "Zombie");
    auto* zombieList = zombie.gameObject().addComponent<PlaysFirstCardOnItself>();
    EXPECT_EQ(necromancer.nextActivationNumber, 32);

    run.runFor(1.5);
    EXPECT_EQ(zombieList->ticks, std::vector<int>{28}) << "before the hero at 30 and the necromancer at 32";
    // Its hand from its own pile of three cards, not read past them.
    EXPECT_EQ(zombieList->hands, std::vector<std::size_t>{3});
    EXPECT_EQ(zombie.discardDeck.size(), 1u);
    EXPECT_TRUE(zombie.abilityDeck.empty());
    EXPECT_EQ(list->ticks.size(), 1u);
}

TEST_F(RaiseDeadTest, ASummonsCardLockedByLevelGetsNoButtonAndShiftsNoHandIndex) {
    Glyphwright& necromancer = addUnit("Necromancer", 1, 20, 0);
    Glyphwright& zombie = raise(necromancer, raiser(necromancer, zombieTemplate()));
    run.step();
    Ability& bite = *zombie.selectedAbilities[1]->getComponent<Ability>();
    bite.levelUnlock = 5;  // above the summon's level
    zombie.abilityDeck = {zombie.selectedAbilities[1], zombie.selectedAbilities[0],
                          zombie.selectedAbilities[0]};

    battle->currentCharacter = zombie.gameObject();
    combat->playerRunicCharge = 100;
    zombie.abilitiesInHand = zombie.abilityDeck;
    zombie.abilityDeck.clear();
    ui->startRoutine(ui->createAbilityButtons());
    std::vector<AbilityButton*> buttons;
    for (plat::SceneObject* c : ui->primaryAbilityButtonContainer->children()) {
        if (!c->pendingDestroy()) buttons.push_back(c->getComponent<AbilityButton>());
    }
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->keyPressNumber, 1);
    EXPECT_EQ(buttons[0]->positionInHand, 1);
    EXPECT_EQ(buttons[1]->keyPressNumber, 2);
    EXPECT_EQ(buttons[1]->positionInHand, 2);
}

// The shipped data: every battle scene holds both spawn points, and the ability's summon is a unit
// template with cards of its own.
TEST(RaiseDeadContent, EveryBattleSceneHoldsBothSummonSpawnPointsAndTheZombieIsAUnit) {
    for (const char* scene : {"Battle", "TutorialBattle", "Campaign"}) {
        plat::World w;
        plat::TestServices services;
        w.instantiate(*w.templates().get(std::string("scenes/") + scene));
        for (const char* spawn : {"SpawnLocationTeam1_Summon", "SpawnLocationTeam2_Summon"})
            EXPECT_TRUE(w.find(spawn)) << scene << " lacks " << spawn;
    }
    plat::World w;
    plat::TestServices services;
    const plat::SceneObject* raiseDead = w.templates().get("abilities/RaiseDead");
    const auto* a = raiseDead->getComponent<RaiseDead>();
    ASSERT_TRUE(a && a->zombieGO);
    EXPECT_EQ(a->zombieGO->tag, "Glyphwright");
    const auto* zombie = a->zombieGO->getComponent<Glyphwright>();
    ASSERT_TRUE(zombie);
    EXPECT_EQ(zombie->displayName, "Zombie");
    EXPECT_FALSE(zombie->defaultAbilities.empty());
}

}  // namespace
}  // namespace screen_test
