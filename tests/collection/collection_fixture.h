// A party screen on a small roster of its own: three hero templates (a tank, a healer and a
// damage hero) with their abilities, skins and one talent tree, loaded from text under the folder
// "collectiontest"; the five rune templates of content/runes; the player tables of content; a
// player state with an address and a token; and the web test double answering every account
// update with the server's text. The controller and the rune inventory are the bare components
// (no screen objects), unless a test gives them some.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/deck_manager.h"
#include "collection/rune_manager.h"
#include "frontend/game_status.h"
#include "frontend/save_queue.h"
#include "frontend/widgets.h"
#include "model/player_status.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/ui.h"
#include "platform/web_fake.h"
#include "platform/world.h"

namespace collection_test {

// Used both as the key prefix when hero templates are loaded and as the controller's heroFolder in
// start(), so the two cannot drift apart.
constexpr const char* kFolder = "collectiontest";
constexpr const char* kApi = "https://games.example.org/api";

// Heroes refer to these keys with a leading "@". The values differ on purpose-relevant points:
// Wall alone has levelUnlock 3 while the rest have 1, Bash and Stab generate focus while the
// others cost it, and Mend alone has negative damage (-20).
inline const char* kAbilities[][2] = {
    // key, JSON
    {"ctabilities/Bash",
     R"({"name":"Bash","components":[{"component":"Ability","abilityName":"Bash","type":"offense","levelUnlock":1,)"
     R"("damage":15,"crit":7.5,"focusGeneration":10}]})"},
    {"ctabilities/Wall",
     R"({"name":"Wall","components":[{"component":"Ability","abilityName":"Wall","type":"selfcast","levelUnlock":3,)"
     R"("damage":0,"crit":5,"focusCost":20}]})"},
    {"ctabilities/Roar",
     R"({"name":"Roar","components":[{"component":"Ability","abilityName":"Roar","type":"offense","levelUnlock":1,)"
     R"("damage":8,"crit":5,"focusCost":10}]})"},
    {"ctabilities/Mend",
     R"({"name":"Mend","components":[{"component":"Ability","abilityName":"Mend","type":"defense","levelUnlock":1,)"
     R"("damage":-20,"crit":10,"focusCost":15}]})"},
    {"ctabilities/Stab",
     R"({"name":"Stab","components":[{"component":"Ability","abilityName":"Stab","type":"offense","levelUnlock":1,)"
     R"("damage":12,"crit":20,"focusGeneration":10}]})"},
};

// Each entry comes after the ones it refers to with "@", the tree last. In the second tier Bond
// costs 2 and requires both first-tier talents, while Free costs 1 and requires none, so one tree
// offers both a gated and an ungated choice.
inline const char* kTalents[][2] = {
    {"cttalents/Grit",
     R"({"name":"Grit","components":[{"type":"Talent","talentName":"Iron Grit","talentCost":1,"description":"d"}]})"},
    {"cttalents/Edge",
     R"({"name":"Edge","components":[{"type":"Talent","talentName":"Keen Edge","talentCost":1,"description":"d"}]})"},
    {"cttalents/Free",
     R"({"name":"Free","components":[{"type":"Talent","talentName":"Free Will","talentCost":1,"description":"d"}]})"},
    {"cttalents/Bond",
     R"({"name":"Bond","components":[{"type":"Talent","talentName":"Blood Bond","talentCost":2,"description":"d",)"
     R"("requiredTalents":["@cttalents/Grit","@cttalents/Edge"]}]})"},
    {"cttalents/Tree",
     R"({"name":"Tree","components":[{"type":"TalentTree","tOneTalents":["@cttalents/Grit","@cttalents/Edge"],)"
     R"("tTwoTalents":["@cttalents/Bond","@cttalents/Free"]}]})"},
};

// A hero template: its role, health, speed, its abilities (all and defaults) and two skins, the
// second locked by default.
inline std::string heroJson(const std::string& name, const std::string& role, int health,
                            const std::vector<std::string>& all, const std::vector<std::string>& defaults) {
    // Builds a JSON array of template references: {"Bash", "Wall"} becomes
    // ["@ctabilities/Bash","@ctabilities/Wall"], and an empty list becomes []. The comma goes
    // before every element but the first.
    auto list = [](const std::vector<std::string>& xs) {
        std::string out = "[";
        for (std::size_t i = 0; i < xs.size(); ++i)
            out += (i ? ",\"@ctabilities/" : "\"@ctabilities/") + xs[i] + "\"";
        return out + "]";
    };
    // The name and role are pasted in without escaping, so they must not hold quotes or
    // backslashes. The skin paths "/Skins/Default" and "/Skins/Gold" follow the child objects
    // built at the end of the text; renaming a child means changing its path too.
    return R"({"name":")" + name + R"(","components":[{"type":"Glyphwright","displayName":")" + name +
           R"(","level":1,"role":")" + role + R"(","originalHealth":)" + std::to_string(health) +
           R"(,"initiative":18,"runePowerCost":150,"allAbilities":)" + list(all) + R"(,"defaultAbilities":)" +
           list(defaults) +
           R"(,"skins":["/Skins/Default","/Skins/Gold"],"talentTree":"@cttalents/Tree",)"
           R"("glyphwrightPortraitPixelImage":"heroes/)" +
           name +
           R"(.png"}],"children":[{"name":"Skins","children":[)"
           R"({"name":"Default","components":[{"type":"GlyphwrightSkin","displayName":"Default"}]},)"
           R"({"name":"Gold","components":[{"type":"GlyphwrightSkin","displayName":"Gold","skinName":"Gold",)"
           R"("skinCost":300,"skinNormalCurrencyCost":2000,"skinLocked":true,"lockedByDefault":true}]}]}]})";
}

// The roster of these tests, under kFolder.
inline void loadTestRoster(plat::TemplateLibrary& t) {
    // Abilities and talents go in before the heroes, so every key a hero names with "@" is already
    // loaded when the hero's text is read.
    for (const auto& [key, json] : kAbilities) t.loadFromText(key, json);
    for (const auto& [key, json] : kTalents) t.loadFromText(key, json);
    // Bulwark is the only one of the three with an ability outside its defaults: Roar is in its
    // full list but not among the chosen ones.
    t.loadFromText(std::string(kFolder) + "/Bulwark",
                   heroJson("Bulwark", "Tank", 100, {"Bash", "Wall", "Roar"}, {"Bash", "Wall"}));
    t.loadFromText(std::string(kFolder) + "/Cleric", heroJson("Cleric", "Healer", 80, {"Mend"}, {"Mend"}));
    t.loadFromText(std::string(kFolder) + "/Rogue", heroJson("Rogue", "Damage", 83, {"Stab"}, {"Stab"}));
}

// Returns a plain value and stores nothing; the test puts it into the player's data itself. The
// skin flags mirror the hero template, where Gold is locked by default and Default is not.
inline GlyphwrightData record(const std::string& name, int level = 1, bool inParty = false, int order = 0) {
    GlyphwrightData r;
    r.glyphwrightName = name;
    r.level = level;
    r.glyphwrightInDeck = inParty;
    r.orderInDeck = order;
    r.allSkins = {SkinData{"Default", false}, SkinData{"Gold", true}};
    return r;
}

// A test prepares player data or extra heroes first, then calls start(), and only then uses
// hero(), pick() and the other helpers that go through the screen.
class CollectionFixture : public ::testing::Test {
  protected:
    // Members are built in this order and destroyed in reverse: the services exist before the
    // world and outlive it, and the runner, which is given the world, must come after it.
    plat::TestServices services;
    plat::World w;
    plat::HeadlessRunner runner{w};
    // These three stay null until start() creates the objects in the world; the fixture only
    // points at them and never deletes them.
    DeckManager* screen = nullptr;
    RuneManager* inventory = nullptr;
    plat::Text* bannerText = nullptr;

    void SetUp() override {
        // Player and game status are static and outlive a test, so they are reset before this
        // test's values are written.
        PlayerStatus::reset();
        GameStatus::reset();
        PlayerStatus::loadTables(w.templates());
        GameStatus::apiUrl = kApi;
        PlayerStatus::playerId = 7;
        PlayerStatus::apiToken = "tok-7";
        PlayerStatus::level = 5;
        PlayerStatus::userName = "Tester";
        loadTestRoster(w.templates());
        // The handler ignores the request, so any address or form gets this same answer. A test
        // that needs another reply sets its own handler afterwards.
        web().setHandler(
            [](const plat::WebRequest&) { return plat::FakeWeb::Answer::text("Account data updated."); });
    }
    void TearDown() override {
        // Resets again so that player 7 and its token do not leak into tests that do not use this
        // fixture.
        PlayerStatus::reset();
        GameStatus::reset();
    }

    plat::FakeWeb& web() { return services.fakeWeb(); }

    // The ability names must be among those in kAbilities, since heroJson turns each into a
    // "@ctabilities/" reference.
    void addHero(const std::string& name, const std::string& role, int health,
                 const std::vector<std::string>& all, const std::vector<std::string>& defaults) {
        w.templates().loadFromText(std::string(kFolder) + "/" + name,
                                   heroJson(name, role, health, all, defaults));
    }

    // Rarity runs from 1 to 5 and is not checked: 1 gives runes/Common, 5 gives runes/Legendary.
    plat::SceneObject* runeTemplate(int rarity) {
        static const char* keys[] = {"runes/Common", "runes/Uncommon", "runes/Rare", "runes/Epic",
                                     "runes/Legendary"};
        return w.templates().get(keys[rarity - 1]);
    }

    // The screen as its scene starts it: the inventory first, then the controller.
    DeckManager& start() {
        inventory = w.create("RuneManager")->addComponent<RuneManager>();
        plat::SceneObject* o = w.create("DeckManager");
        screen = o->addComponent<DeckManager>();
        screen->heroFolder = kFolder;
        // Filled in rarity order, so index 0 holds rarity 1 and index 4 holds rarity 5.
        for (int r = 1; r <= 5; ++r) screen->runes.emplace_back(runeTemplate(r));
        inventory->deckManager = plat::Ref<DeckManager>(screen);
        // The parts of the screen the save chain touches.
        plat::SceneObject* banner = w.create("Banner");
        banner->addComponent<NotificationBanner>();
        // The text is a direct child of the banner object; banner() relies on this when it asks
        // the parent whether it is active.
        bannerText = w.create("Text", banner)->addComponent<plat::Text>();
        banner->setActive(false);
        screen->notificationBanner = plat::Ref<plat::SceneObject>(banner);
        screen->playButton = plat::Ref<plat::SceneObject>(w.create("Play"));
        screen->saveButton = plat::Ref<plat::SceneObject>(w.create("Save"));
        plat::SceneObject* spinner = w.create("Loading");
        spinner->setActive(false);
        screen->loadingAnimation = plat::Ref<plat::SceneObject>(spinner);
        // The first frame runs only once all the references above are set, so the components find
        // them in place.
        runner.step();
        return *screen;
    }

    Glyphwright& hero(const std::string& name) {
        Glyphwright* g = screen->heroNamed(name);
        EXPECT_NE(g, nullptr) << name;
        return *g;
    }
    // Searches the hero's full ability list, so one that is not among the defaults, such as Roar,
    // is found too. A missing name records a failure and returns the first ability, because a
    // reference must be returned; the hero therefore needs at least one.
    Ability& ability(Glyphwright& g, const std::string& name) {
        for (const auto& a : g.allAbilities) {
            if (Ability* ab = abilityOf(a); ab && ab->abilityName == name) return *ab;
        }
        ADD_FAILURE() << "no ability " << name;
        return *abilityOf(g.allAbilities.front());
    }
    // Keeps the order of the input. Objects that are neither hero nor ability are skipped, so the
    // result can be shorter than the list.
    std::vector<std::string> names(const std::vector<plat::Ref<plat::SceneObject>>& objects) {
        std::vector<std::string> out;
        for (const auto& o : objects) {
            if (const Glyphwright* g = glyphwrightOf(o)) out.push_back(g->displayName);
            if (const Ability* a = abilityOf(o)) out.push_back(a->abilityName);
        }
        return out;
    }

    // Opens the hero's window as its list button does.
    void pick(const std::string& name) {
        // The render call takes no argument, so the selection has to be set before it.
        screen->selectedGlyphwright = plat::Ref<Glyphwright>(&hero(name));
        screen->renderGlyphwrightInfo();
    }

    // The text object keeps its words while the banner is hidden, so the active check is what
    // stops an old message from being returned. Before start() the result is empty as well.
    std::string banner() const {
        return bannerText && bannerText->gameObject().parent()->activeSelf() ? bannerText->text : "";
    }

    // Steps frames until the save queue is idle (every save and its follow-up answered).
    void settle() {
        // One frame runs first because the queue may still be idle when a save is about to be
        // queued; the wait alone could then end at once.
        runner.step();
        runner.runUntil([] { return SaveQueue::instance().idle(); }, 30.0);
    }

    // The form fields of a sent request.
    static std::string field(const plat::FakeWeb::Sent& s, const std::string& name) {
        // The first field of that name wins. The "<absent>" marker lets a caller tell a field that
        // was not sent from one sent empty.
        for (const auto& [n, v] : s.form) {
            if (n == name) return v;
        }
        return "<absent>";
    }
    // The hero-collection records of the last sent collection update.
    AllGlyphwrightData lastSentCollection() {
        // Goes from the newest request back, passing over those without the field or with text
        // that does not parse. A fresh object per round keeps a failed parse from leaving traces
        // in the result.
        for (auto it = web().sent().rbegin(); it != web().sent().rend(); ++it) {
            const std::string json = field(*it, "all_glyphwright_data");
            AllGlyphwrightData all;
            if (json != "<absent>" && plat::fromJson(json, all)) return all;
        }
        ADD_FAILURE() << "no collection update sent";
        return {};
    }
    int sentWith(const std::string& fieldName) {
        int n = 0;
        // The comparison adds 1 or 0, and a field sent empty still counts: of three requests, two
        // carrying the field give 2.
        for (const auto& s : web().sent()) n += field(s, fieldName) != "<absent>";
        return n;
    }
};

}  // namespace collection_test
