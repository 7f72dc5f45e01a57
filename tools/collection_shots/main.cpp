// Pictures of the collection screens with a sample player, for reviews and notes:
//
//   build/tools/collection_shots --view party|hero|talents|forge --screenshot out.png [--frames N]
//
// The player owns a few heroes (a party of two), runes and money; every tutorial is done; the
// game server is a stand-in that accepts every save. "hero" opens the Priest's window on its ability tab,
// "talents" its talent tab with one talent learned and another picked.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "collection/deck_buttons.h"
#include "collection/deck_manager.h"
#include "collection/scenes.h"
#include "frontend/game_status.h"
#include "game/register.h"
#include "model/player_status.h"
#include "model/talent.h"
#include "platform/sdl/window.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "platform/web_fake.h"
#include "platform/world.h"

namespace {

// The order argument also decides deck membership: 0 gives a hero the player owns but has not
// placed, and any positive value is its place in the deck. So hero("Blood Knight", 14, 2, 9100) is
// a level 14 hero in place 2, while the Assassin's 0 keeps it out.
GlyphwrightData hero(const std::string& name, int level, int order, int experience) {
    GlyphwrightData r;
    r.glyphwrightName = name;
    r.level = level;
    r.experience = experience;
    r.glyphwrightInDeck = order > 0;
    r.orderInDeck = order;
    r.allSkins = {SkinData{"Default", false}};
    return r;
}

// Fills the shared PlayerStatus and GameStatus state the screens read, so it has to run before the
// first scene starts. It also writes settings, so the test services must already exist, or the
// tutorial flags would not land in the in-memory store.
void samplePlayer() {
    PlayerStatus::loggedIn = true;
    PlayerStatus::playerId = 1;
    PlayerStatus::apiToken = "sample";
    PlayerStatus::userName = "Rowan";
    PlayerStatus::level = 7;
    PlayerStatus::experience = 5000;
    PlayerStatus::currency = 12450;
    PlayerStatus::competitivePoints = 640;
    PlayerStatus::matchmakingRating = 1532;
    PlayerStatus::dailyCompetitiveGames = 2;
    PlayerStatus::glyphwrightUnlockTokens = 1;
    PlayerStatus::abilityUnlockTokens = 2;
    PlayerStatus::runeData = RuneData{7, 4, 2, 1, 0, 12450};
    GlyphwrightData priest = hero("Priest", 9, 1, 3400);
    priest.runeRarity = 2;
    priest.talents = {"Invigorate"};
    priest.talentPoints = 3;
    // Places 1 and 2 form the party; the two heroes with order 0 are owned but outside it.
    PlayerStatus::allGlyphwrightData.allGlyphwrightData = {priest, hero("Blood Knight", 14, 2, 9100),
                                                           hero("Assassin", 5, 0, 1300),
                                                           hero("Sword Master", 17, 0, 14000)};
    GameStatus::apiUrl = "http://127.0.0.1:1/api";
    // Each flag is stored under the key plus "1", the same number as playerId above, for example
    // "MainRuneTutorial1".
    for (const char* key :
         {"ManageDeckMainTutorial", "ManageDeckGlyphwrightWindowTutorial", "ManageDeckAbilityTutorial",
          "ManageDeckAddSuccessTutorial", "ApplyRuneToGlyphwrightTutorial", "ApplyRuneToAbilityTutorial",
          "ReceivedTutorialReward", "MainRuneTutorial", "CreateRuneTutorial", "FinalRuneTutorial"})
        plat::settings().setInt(std::string(key) + "1", 1);
}

// Opens the Priest's window on its ability tab, or its talent tab, a few frames in.
void openPriest(plat::World& w, bool talents) {
    plat::SceneObject* o = w.find("DeckManager");
    DeckManager* screen = o ? o->getComponent<DeckManager>() : nullptr;
    if (!screen) return;
    for (plat::SceneObject* b : screen->glyphwrightCharacterButtonsContainer->children()) {
        auto* button = b->getComponent<GlyphwrightButton>();
        if (button && button->glyphwright && button->glyphwright->displayName == "Priest") button->onClick();
    }
    if (!screen->tabMenu) return;
    if (plat::SceneObject* tab = screen->tabMenu->findChild(talents ? "TalentsTab" : "AbilitiesTab"))
        tab->getComponent<plat::Toggle>()->setIsOn(true);
    if (!talents) return;
    // The pointer is only borrowed from the screen's selection. An empty second tier, or a null
    // first entry, leaves the talent tab open with no talent picked.
    if (const Glyphwright* priest = screen->selectedGlyphwright.get(); priest && priest->talentTree) {
        const auto& tier2 = priest->talentTree->tTwoTalents;
        if (!tier2.empty() && tier2.front()) screen->showTalentInfo(*tier2.front());
    }
}

// Returns the exit code 2 so that main can report and leave in one statement. The text is only
// read during the call, which is why callers may pass c_str() of a temporary string.
int usage(const char* why) {
    std::fprintf(stderr,
                 "collection_shots: %s\nusage: collection_shots --view party|hero|talents|forge "
                 "--screenshot FILE.png [--frames N]\n",
                 why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string view = "party";
    plat::WindowOptions options;
    options.frames = 30;
    // Arguments are read in pairs, the second increment taking the value. A last argument without
    // a value is reported as missing one before its name is even checked.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return usage(("missing value after " + a).c_str());
        const std::string v = argv[++i];
        if (a == "--view") {
            view = v;
        } else if (a == "--screenshot") {
            options.screenshotPath = v;
        } else if (a == "--frames") {
            // Text that is not a number becomes 0 here and is then turned down by the minimum of
            // 10 below.
            options.frames = std::atoll(v.c_str());
        } else {
            return usage(("unknown argument " + a).c_str());
        }
    }
    if (view != "party" && view != "hero" && view != "talents" && view != "forge")
        return usage("unknown view");
    // The view hooks act on their fifth call, so the minimum of 10 leaves frames for the result to
    // be drawn.
    if (options.screenshotPath.empty() || options.frames < 10)
        return usage("a screenshot of 10 frames or more");

    // In-memory settings, a scripted server and fixed random streams: the same picture every run.
    plat::TestServices services(1);
    services.fakeWeb().setHandler(
        [](const plat::WebRequest&) { return plat::FakeWeb::Answer::text("Account data updated."); });
    registerGameComponents();
    // Declared after the services, so it is destroyed before them.
    plat::World world;
    PlayerStatus::loadTables(world.templates());
    samplePlayer();
    registerCollectionScenes(world);
    // The party, hero and talents views share one scene; the last two differ only by the hook
    // added below.
    options.firstScene = view == "forge" ? "ManageRunes" : "ManageDeck";
    if (view == "hero" || view == "talents") {
        // The counter lives inside the stored lambda, hence mutable, and goes on counting between
        // frames. Comparing with == 5 makes the clicks happen once; >= would repeat them on every
        // later frame.
        world.addFrameHook(plat::FramePhase::Input,
                           [talents = view == "talents", frame = 0](plat::World& w) mutable {
                               if (++frame == 5) openPriest(w, talents);
                           });
    }
    if (view == "forge") {
        // Same one-time trigger on the fifth call. Both messages go out in that frame, the
        // uncommon rune's button first and the forge button after it.
        world.addFrameHook(plat::FramePhase::Input, [frame = 0](plat::World& w) mutable {
            if (++frame != 5) return;
            if (plat::SceneObject* forge = w.find("RuneManager")) {
                forge->sendMessage("createUncommonRuneButtonClick");
                forge->sendMessage("forgeRuneButtonClick");
            }
        });
    }
    return plat::runWindowed(world, options);
}
