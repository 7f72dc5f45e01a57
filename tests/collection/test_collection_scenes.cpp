// The party screen and the forge as their scenes build them from content: every binding of the
// scene reaches a part of the screen, the roster fills the hero list, the party row and the hero
// window draw, and the forge opens a recipe; nothing the scenes name is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "collection/deck_buttons.h"
#include "collection/deck_manager.h"
#include "collection/rune_manager.h"
#include "collection/scenes.h"
#include "frontend/game_status.h"
#include "model/player_status.h"
#include "platform/camera.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/sprite.h"
#include "platform/templates.h"
#include "platform/ui.h"
#include "platform/web_fake.h"
#include "platform/world.h"

namespace {

class CollectionScenes : public ::testing::Test {
  protected:
    plat::TestServices services;
    plat::World w;
    plat::HeadlessRunner runner{w};

    void SetUp() override {
        PlayerStatus::reset();
        GameStatus::reset();
        PlayerStatus::loadTables(w.templates());
        GameStatus::apiUrl = "https://games.example.org/api";
        PlayerStatus::playerId = 3;
        PlayerStatus::apiToken = "tok";
        PlayerStatus::level = 6;
        PlayerStatus::userName = "Tester";
        services.fakeWeb().setHandler(
            [](const plat::WebRequest&) { return plat::FakeWeb::Answer::text("Account data updated."); });
        // Every tutorial of the screens done, so the overlays stay closed.
        for (const char* key :
             {"ManageDeckMainTutorial", "ManageDeckGlyphwrightWindowTutorial", "ManageDeckAbilityTutorial",
              "ManageDeckAddSuccessTutorial", "ApplyRuneToGlyphwrightTutorial", "ApplyRuneToAbilityTutorial",
              "ReceivedTutorialReward", "MainRuneTutorial", "CreateRuneTutorial", "FinalRuneTutorial"})
            plat::settings().setInt(std::string(key) + "3", 1);
        registerCollectionScenes(w);
    }
    void TearDown() override {
        PlayerStatus::reset();
        GameStatus::reset();
    }
    static GlyphwrightData hero(const std::string& name, int level, int order) {
        GlyphwrightData r;
        r.glyphwrightName = name;
        r.level = level;
        r.glyphwrightInDeck = order > 0;
        r.orderInDeck = order;
        r.allSkins = {SkinData{"Default", false}};
        return r;
    }
};

TEST_F(CollectionScenes, ThePartyScreenBuildsItsListRowAndHeroWindowFromContent) {
    PlayerStatus::allGlyphwrightData.allGlyphwrightData = {hero("Priest", 7, 1), hero("Assassin", 3, 2)};
    w.loadScene("ManageDeck");
    runner.step(2);
    EXPECT_FALSE(services.captureLog().contains("has no receiver"));
    DeckManager* screen = plat::find("DeckManager")->getComponent<DeckManager>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->runeManager);
    EXPECT_EQ(screen->glyphwrightCharacterButtonsContainer->childCount(), screen->allGlyphwrights.size());
    EXPECT_EQ(screen->deck.size(), 2u);
    EXPECT_EQ(screen->glyphwrightDeckParent->childCount(), 2u);
    EXPECT_EQ(screen->profileName->text, "Tester");
    // A guest has no name and reads "Guest", as on the main menu.
    PlayerStatus::userName.clear();
    screen->setProfileData();
    EXPECT_EQ(screen->profileName->text, "Guest");

    // The priest's list button opens its window with every part drawn.
    GlyphwrightButton* priest = nullptr;
    for (plat::SceneObject* b : screen->glyphwrightCharacterButtonsContainer->children()) {
        auto* button = b->getComponent<GlyphwrightButton>();
        if (button->glyphwright->displayName == "Priest") priest = button;
    }
    ASSERT_NE(priest, nullptr);
    priest->onClick();
    runner.step();
    EXPECT_TRUE(screen->glyphwrightInfoWindow->activeSelf());
    EXPECT_FALSE(screen->glyphwrightListContainer->activeSelf());
    EXPECT_EQ(screen->levelText->text, "Level 7");
    EXPECT_GT(screen->assignedAbilityListParent->childCount(), 0u);
    EXPECT_EQ(screen->selectedAbilityDescriptionContainer->childCount(), 1u);
    EXPECT_GT(screen->tOneContainer->childCount(), 0u);
    EXPECT_EQ(screen->talentPoints->text, "available: 2");
    EXPECT_EQ(screen->skinsContainer->childCount(), screen->selectedGlyphwright->skins.size());
    EXPECT_TRUE(screen->removeGlyphwrightButton->activeSelf());
    EXPECT_TRUE(screen->empowerGlyphwrightButton->activeSelf());
    // The rewards of levels 2 to 7 are lit.
    const auto rows = screen->levelRewardsContainer->children();
    ASSERT_GE(rows.size(), 7u);
    EXPECT_NE(rows[5]->findChild("Text (2)")->getComponent<plat::Text>()->color,
              rows[6]->findChild("Text (2)")->getComponent<plat::Text>()->color);

    // The rune window opens on a tile's pick, with the preview.
    PlayerStatus::runeData.commonRunes = 1;
    plat::find("DeckManager")->sendMessage("showApplyRuneToGlyphwrightWindow");
    EXPECT_TRUE(screen->applyRuneToGlyphwrightWindow->activeSelf());
    auto tiles = screen->applyRuneToGlyphwrightWindow->getComponentsInChildren<RuneButton>();
    ASSERT_EQ(tiles.size(), 5u);
    tiles[0]->setSelectedRune();
    runner.step();
    EXPECT_TRUE(screen->addRuneToGlyphwrightButton->activeSelf());
    EXPECT_NE(screen->originalHealth->text, screen->newHealth->text);
}

TEST_F(CollectionScenes, TheForgeOpensARecipeAndCrafts) {
    PlayerStatus::currency = 300;
    w.loadScene("ManageRunes");
    runner.step(2);
    RuneManager* forge = plat::find("RuneManager")->getComponent<RuneManager>();
    ASSERT_NE(forge, nullptr);
    EXPECT_EQ(forge->currencyCount->text, "300");
    // Profile level 6: the legendary recipe is locked, the epic one open.
    const auto recipes = forge->runeRecipeContainer->children();
    ASSERT_EQ(recipes.size(), 5u);
    EXPECT_FALSE(recipes[3]->findChild("LockedImage")->activeSelf());
    EXPECT_TRUE(recipes[4]->findChild("LockedImage")->activeSelf());
    plat::find("RuneManager")->sendMessage("createCommonRuneButtonClick");
    EXPECT_TRUE(forge->forgeRunesContainer->activeSelf());
    EXPECT_FALSE(forge->craftingPlansContainer->activeSelf());
    forge->forgeRuneButtonClick();
    EXPECT_TRUE(forge->successContainer->activeSelf());
    EXPECT_EQ(PlayerStatus::runeData.commonRunes, 1);
    EXPECT_EQ(forge->commonRuneCount->text, "1");
}

}  // namespace

// The hero window's list of equipped abilities scrolls inside the window: a hero with more
// abilities than fit shows the first ones, the rest is clipped (neither drawn nor pressable)
// until the list is scrolled, and another hero's list starts at the top again.
TEST_F(CollectionScenes, ALongAbilityListScrollsInsideTheHeroWindow) {
    PlayerStatus::allGlyphwrightData.allGlyphwrightData = {hero("Priest", 7, 1), hero("Assassin", 3, 2)};
    w.loadScene("ManageDeck");
    runner.step(2);
    DeckManager* screen = plat::find("DeckManager")->getComponent<DeckManager>();
    auto open = [&](const std::string& name) {
        screen->selectedGlyphwright = plat::Ref<Glyphwright>(screen->heroNamed(name));
        screen->renderGlyphwrightInfo();
        screen->tabMenu->findChild("AbilitiesTab")->getComponent<plat::Toggle>()->setIsOn(true);
        runner.step(2);  // the page shows, then its lists are laid out
    };
    open("Priest");
    plat::SceneObject& list = *screen->assignedAbilityListParent;
    auto* view = list.getComponentInParent<plat::ScrollView>();
    ASSERT_NE(view, nullptr);
    const plat::Rect viewport = view->viewport->screenRect();
    const plat::Rect window =
        screen->glyphwrightInfoWindow->getComponent<plat::RectTransform>()->screenRect();
    EXPECT_GE(viewport.y, window.y);
    EXPECT_LE(viewport.y + viewport.h, window.y + window.h);

    const auto items = list.children();
    ASSERT_GT(items.size(), 5u);  // more than the viewport holds
    auto rectOf = [](const plat::SceneObject* o) {
        return o->getComponent<plat::RectTransform>()->screenRect();
    };
    auto pressable = [&](const plat::SceneObject* item) {
        for (plat::SceneObject* hit : plat::raycastAllUI(w, rectOf(item).center())) {
            for (const plat::SceneObject* o = hit; o; o = o->parent())
                if (o == item) return true;
        }
        return false;
    };
    auto inside = [&](const plat::SceneObject* item) {
        const plat::Rect r = rectOf(item);
        return r.y >= viewport.y && r.y + r.h <= viewport.y + viewport.h;
    };
    EXPECT_TRUE(inside(items.front()));
    EXPECT_TRUE(pressable(items.front()));
    EXPECT_FALSE(inside(items.back()));
    EXPECT_FALSE(pressable(items.back()));

    view->setScrollPosition({0, 1});
    runner.step();
    EXPECT_TRUE(inside(items.back()));
    EXPECT_TRUE(pressable(items.back()));
    EXPECT_FALSE(pressable(items.front()));

    // A redraw of the same hero keeps the place; another hero starts at the top.
    screen->createSelectedAbilityLists();
    runner.step();
    EXPECT_EQ(view->scrollPosition().y, 1);
    open("Assassin");
    EXPECT_EQ(view->scrollPosition().y, 0);
    EXPECT_TRUE(pressable(list.children().front()));
}

// The party's figures stand in the world in front of the backdrop, and no screen graphic is
// drawn over them (the screen's UI is drawn after the world).
TEST_F(CollectionScenes, ThePartyFiguresAreDrawnWithNothingOverThem) {
    PlayerStatus::allGlyphwrightData.allGlyphwrightData = {hero("Priest", 7, 1), hero("Assassin", 3, 2)};
    w.loadScene("ManageDeck");
    runner.step(2);
    DeckManager* screen = plat::find("DeckManager")->getComponent<DeckManager>();
    const plat::Camera* camera = plat::Camera::main(w);
    ASSERT_NE(camera, nullptr);
    const std::vector<plat::UIDrawItem> ui = plat::uiDrawList(w);
    for (const auto& figure : {screen->glyphwrightAnimator1, screen->glyphwrightAnimator2}) {
        SCOPED_TRACE(figure->name);
        const auto* sprite = figure->findChild("Sprite")->getComponent<plat::SpriteRenderer>();
        ASSERT_TRUE(sprite->enabled);
        EXPECT_TRUE(sprite->sprite.valid());
        const plat::Vec2 at = camera->worldToScreenPoint(sprite->gameObject().position());
        for (const plat::UIDrawItem& item : ui) {
            if (item.rect.contains(at) && item.clip.contains(at) && item.alpha * item.graphic->color.a > 0)
                ADD_FAILURE() << item.graphic->gameObject().name << " is drawn over the figure";
        }
        // Something of the world lies behind it.
        bool backdrop = false;
        for (const plat::SpriteRenderer* r : w.findObjectsOfType<plat::SpriteRenderer>())
            backdrop =
                backdrop || (r->enabled && r->sprite.valid() && r->sortingOrder < sprite->sortingOrder);
        EXPECT_TRUE(backdrop);
    }
}

// Every hero of the roster owns spare abilities beside its defaults, each a real ability of the
// catalogue; on the party screen a token unlocks one, the swap equips it and the saved record
// is the loadout a battle takes. The ability swapped out stays the hero's own.
TEST_F(CollectionScenes, EveryHeroHasSparesThatATokenUnlocksAndTheSwapEquips) {
    for (plat::SceneObject* heroTemplate : loadHeroRoster(w.templates())) {
        const Glyphwright& g = *heroTemplate->getComponent<Glyphwright>();
        SCOPED_TRACE(g.displayName);
        std::vector<std::string> defaults, spares, all;
        for (const auto& a : g.defaultAbilities) defaults.push_back(abilityOf(a)->abilityName);
        for (const auto& a : g.allAbilities) {
            const Ability* ability = abilityOf(a);
            ASSERT_NE(ability, nullptr);
            EXPECT_FALSE(ability->abilityName.empty());
            EXPECT_GE(ability->levelUnlock, 1);
            EXPECT_LE(ability->levelUnlock, 20);
            EXPECT_EQ(std::count(all.begin(), all.end(), ability->abilityName), 0) << ability->abilityName;
            all.push_back(ability->abilityName);
            if (std::count(defaults.begin(), defaults.end(), ability->abilityName) == 0)
                spares.push_back(ability->abilityName);
        }
        EXPECT_FALSE(spares.empty());
    }

    PlayerStatus::allGlyphwrightData.allGlyphwrightData = {hero("Priest", 7, 1)};
    PlayerStatus::abilityUnlockTokens = 1;
    w.loadScene("ManageDeck");
    runner.step(2);
    DeckManager* screen = plat::find("DeckManager")->getComponent<DeckManager>();
    Glyphwright* priest = screen->heroNamed("Priest");
    screen->selectedGlyphwright = plat::Ref<Glyphwright>(priest);
    screen->renderGlyphwrightInfo();
    runner.step();
    auto spareItems = [&] {
        std::vector<std::string> titles;
        for (plat::SceneObject* item : screen->allAbilitiesListParent->children())
            if (!item->pendingDestroy())
                titles.push_back(
                    item->findChild("RightContent/AbilityTitle")->getComponent<plat::Text>()->text);
        return titles;
    };
    EXPECT_EQ(spareItems(), (std::vector<std::string>{"Renew Hope - Locked", "Holy Infusion - Locked"}));

    // A press on the first spare picks it; the token unlocks it.
    plat::SceneObject* first = screen->allAbilitiesListParent->children().front();
    first->getComponent<AllAbilityButton>()->onClick();
    Ability* renew = screen->selectedAbility.get();
    ASSERT_NE(renew, nullptr);
    screen->unlockAbility();
    EXPECT_FALSE(renew->abilityLocked);
    EXPECT_EQ(PlayerStatus::abilityUnlockTokens, 0);

    // The swap puts it in the place of the second equipped ability.
    screen->selectedAbility = plat::Ref<Ability>(renew);
    Ability* outgoing = abilityOf(priest->selectedAbilities.at(1));
    const std::string outName = outgoing->abilityName;
    screen->selectedAbilityInGlyphwright = plat::Ref<Ability>(outgoing);
    screen->replaceAbility();
    runner.step();
    EXPECT_EQ(abilityOf(priest->selectedAbilities.at(1))->abilityName, "Renew Hope");
    EXPECT_EQ(spareItems(), (std::vector<std::string>{outName, "Holy Infusion - Locked"}));

    // The saved record is the battle's loadout.
    const auto& records = PlayerStatus::allGlyphwrightData.allGlyphwrightData;
    const auto saved = std::find_if(records.begin(), records.end(),
                                    [](const GlyphwrightData& r) { return r.glyphwrightName == "Priest"; });
    ASSERT_NE(saved, records.end());
    const Glyphwright* tmpl = glyphwrightOf(w.templates().get("heroes/Priest"));
    std::vector<std::string> loadout;
    for (const auto& a : equippedAbilities(*tmpl, *saved)) loadout.push_back(abilityOf(a)->abilityName);
    EXPECT_EQ(loadout.at(1), "Renew Hope");
    EXPECT_EQ(std::count(loadout.begin(), loadout.end(), outName), 0);

    // The ability swapped out comes back without a token.
    screen->selectedAbility = plat::Ref<Ability>(outgoing);
    screen->selectedAbilityInGlyphwright = plat::Ref<Ability>(abilityOf(priest->selectedAbilities.at(1)));
    screen->replaceAbility();
    EXPECT_EQ(abilityOf(priest->selectedAbilities.at(1))->abilityName, outName);
}
