// The main menu scene from content against the fake web transport: each request is answered
// from a table keyed by method and path ("POST /login", "GET /account-data/5"), without the
// server address and the query; a request with no entry gets 404.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "frontend/game_status.h"
#include "frontend/main_menu_manager.h"
#include "frontend/scenes.h"
#include "model/level_manager.h"
#include "model/opponent_status.h"
#include "model/player_status.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace menutest {

// The name and the token are spliced into the JSON as they are, with no escaping, so neither may
// hold a quote or a backslash. The token argument lands in api_token, not in the field called
// token.
inline std::string profileJson(int id, const std::string& name, const std::string& token = "tok1") {
    return R"({"id":)" + std::to_string(id) + R"(,"first_name":"Ada","last_name":"L","username":")" + name +
           R"(","email":"ada@example.org","token":"","api_token":")" + token + R"("})";
}

// An account record; heroes is the JSON text of the collection ("{}" for a new account).
inline std::string accountJson(int id, int level, const std::string& heroes,
                               const std::string& deadline = "01/02/2026", int experience = 0) {
    // The record carries the heroes as JSON text inside a JSON string, so quotes and backslashes
    // need a backslash in front: {"a":1} becomes "{\"a\":1}". Unescaped, the string would end at
    // the first inner quote and the record would not parse.
    auto quote = [](const std::string& s) {
        std::string out = "\"";
        for (char c : s) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out + "\"";
    };
    return R"({"id":)" + std::to_string(id) + R"(,"account_id":)" + std::to_string(id) + R"(,"level":)" +
           std::to_string(level) + R"(,"experience":)" + std::to_string(experience) +
           R"(,"currency":250,"current_season":1,"current_season_end_date":"02/01/2026","received_season_rewards":0,)"
           R"("competitive_currency":40,"weekly_competitive_games":3,"weekly_competitive_deadline":")" +
           deadline +
           R"(","last_quest_received_date":"","glyphwright_unlock_tokens":1,"ability_unlock_tokens":2,)"
           R"("matchmaking_rating":1550,"rune_data":"{\"commonRunes\":4,\"uncommonRunes\":1}","all_glyphwright_data":)" +
           quote(heroes) + R"(,"all_level_data":""})";
}

// A collection with these heroes in the party, in this order.
inline std::string partyJson(std::initializer_list<const char*> heroes) {
    std::string out = R"({"allGlyphwrightData":[)";
    // The counter is both the deck position and the comma test: Priest and Assassin get
    // orderInDeck 1 and 2, with one comma between them. An empty list gives an empty array.
    int order = 1;
    for (const char* h : heroes) {
        if (order > 1) out += ",";
        out += R"({"glyphwrightName":")" + std::string(h) +
               R"(","level":3,"glyphwrightInDeck":true,"orderInDeck":)" + std::to_string(order++) +
               R"(,"allAbilities":[{"abilityName":"x"},{"abilityName":"y"}]})";
    }
    return out + "]}";
}

// The runner and the input are both made from world, so world has to stay declared above them. The
// status classes behind the menu are static, which is why the constructor and the destructor reset
// them around each test.
struct MenuFixture : ::testing::Test {
    plat::TestServices services;
    plat::TestAudio audio;
    plat::World world;
    plat::HeadlessRunner runner{world};
    plat::EventSystem& input = plat::EventSystem::install(world);
    // The handler looks here on each request, so a test can replace an entry between two steps and
    // the next request gets the new answer.
    std::map<std::string, plat::FakeWeb::Answer> answers;

    MenuFixture() {
        PlayerStatus::reset();
        GameStatus::reset();
        LevelManager::reset();
        PlayerStatus::loadTables(world.templates());
        GameStatus::apiUrl = "http://127.0.0.1:9/api";
        registerFrontendScenes(world);
        // Loading one of these scenes just creates a marker object, such as InBattle. The name is
        // captured by value because the loop variable is gone by the time a scene is loaded.
        for (const char* name : {"Battle", "TutorialBattle", "ManageDeck"})
            world.registerScene(name, [name](plat::World& w) { w.create(std::string("In") + name); });
        answers["GET /game-data/1"] =
            text(R"({"id":1,"version":")" + MainMenuManager::appVersion +
                 R"(","maintenance_mode":false,"season_number":2,"season_end":"02/01/2026"})");
        answers["PUT /user/5"] = text("Token saved.");
        answers["PUT /account-data/5"] = text("Account data updated.");
        answers["GET /quest-data/5"] = text("[]");
        services.fakeWeb().setHandler([this](const plat::WebRequest& r) {
            auto it = answers.find(key(r.method(), r.url()));
            return it != answers.end() ? it->second : text("Not found.", 404);
        });
    }
    ~MenuFixture() override {
        PlayerStatus::reset();
        GameStatus::reset();
        LevelManager::reset();
        OpponentStatus::reset();
    }

    static plat::FakeWeb::Answer text(std::string body, long status = 200) {
        return plat::FakeWeb::Answer::text(std::move(body), status);
    }
    // The length of apiUrl is cut off the front without a comparison, so the url must start with
    // it. A GET of apiUrl + "/account-data/5?api_token=tok1" gives "GET /account-data/5"; without
    // a question mark the path is kept whole.
    static std::string key(plat::WebMethod m, const std::string& url) {
        std::string path = url.substr(GameStatus::apiUrl.size());
        path = path.substr(0, path.find('?'));
        return std::string(plat::methodName(m)) + " " + path;
    }
    // The requests sent so far, as keys, in order.
    std::vector<std::string> sentKeys() {
        std::vector<std::string> out;
        for (const auto& s : services.fakeWeb().sent()) out.push_back(key(s.method, s.url));
        return out;
    }
    bool sent(const std::string& k) {
        for (const auto& s : sentKeys())
            if (s == k) return true;
        return false;
    }
    // Each match overwrites the one before, so the latest stays; null means no such request was
    // sent. The pointer leads into the transport's list, so read it before more requests go out or
    // the list is cleared.
    const plat::FakeWeb::Sent* lastSent(const std::string& k) {
        const plat::FakeWeb::Sent* found = nullptr;
        for (const auto& s : services.fakeWeb().sent())
            if (key(s.method, s.url) == k) found = &s;
        return found;
    }
    static std::string formValue(const plat::FakeWeb::Sent& s, const std::string& name) {
        for (const auto& [n, v] : s.form)
            if (n == name) return v;
        // A marker other than empty text, so that a missing field can be told from one that was
        // sent empty.
        return "<none>";
    }

    // Loads the menu and lets every answer in.
    MainMenuManager* openMenu() {
        world.loadScene("MainMenu");
        runner.step();
        settle();
        // Looked up only after the answers are in, as they may have led on to another scene.
        return menu();
    }
    MainMenuManager* menu() { return world.findObjectOfType<MainMenuManager>(); }
    void settle(double seconds = 1) { runner.runFor(seconds); }

    std::string rootName = "MainMenuManager";  // the scene whose objects obj() and press() reach
    plat::SceneObject* obj(const std::string& path) {
        plat::SceneObject* root = world.find(rootName);
        return root ? root->findChild(path) : nullptr;
    }
    bool shown(const std::string& path) {
        plat::SceneObject* o = obj(path);
        return o && o->activeInHierarchy();
    }
    // A press and release in the middle of an object, through the pointer routing.
    void press(const std::string& path) {
        plat::SceneObject* o = obj(path);
        // A failed ASSERT leaves press() but not the calling test, so the path is printed to show
        // which press went wrong.
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path;
        plat::Rect r = o->getComponent<plat::RectTransform>()->screenRect();
        plat::Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
        input.pointerDown(p);
        input.pointerUp(p);
        runner.step();
        runner.step();
    }
    void type(const std::string& path, const std::string& value) {
        obj(path)->getComponent<plat::InputField>()->setText(value);
    }
    std::string message() { return menu()->messageTextLogin->text; }
    void closeEarlyAccess() {
        if (shown("Canvas/EarlyAccessPrompt")) press("Canvas/EarlyAccessPrompt/Close");
    }
    void rememberPlayer(int id, const std::string& token) {
        plat::settings().setInt("RememberLogin", 1);
        plat::settings().setInt("glyphwright", id);
        services.memoryCredentials().store(token);
    }
};

}  // namespace menutest
