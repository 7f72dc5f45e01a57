// Writes the first corpus of every fuzz target from the project's own content:
//   make_seeds OUT_DIR   ->  OUT_DIR/<target>/<n>
// Templates are the content files themselves; records are what the roster's heroes and the
// campaign serialise to; rich text is every text of the content and a combat-log line per hero;
// server answers are the records the game reads, and server requests what the game's request
// builders send.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/game_server.h"
#include "frontend/main_menu_manager.h"
#include "fuzz/fuzz_support.h"
#include "model/glyphwright.h"
#include "model/player_status.h"
#include "model/records.h"
#include "platform/json.h"
#include "platform/settings.h"
#include "platform/templates.h"
#include "platform/world.h"

namespace {

namespace fs = std::filesystem;

// Numbers the files of each target from 0 in the order they are added. A second run into the same
// folder overwrites files of the same number and leaves higher ones from a longer earlier run in
// place.
class Seeds {
  public:
    explicit Seeds(fs::path out) : out_(std::move(out)) {}
    void add(const std::string& target, const std::string& text) {
        // The stream below cannot create folders; a folder that is already there is no error.
        fs::create_directories(out_ / target);
        // Binary mode matters: some seeds start with a zero byte and others split at a newline,
        // and both must arrive unchanged.
        std::ofstream(out_ / target / std::to_string(next_[target]++), std::ios::binary) << text;
    }

  private:
    fs::path out_;
    // Looking up a new target creates its counter as 0, so targets need no set-up.
    std::map<std::string, int> next_;
};

// Returns the bytes unchanged; a file that cannot be opened gives empty text, not an error.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Walks the value depth first and keeps strings that contain a space, which drops one-word values
// such as names or paths without one. Object keys are not collected, and repeated texts stay
// repeated.
void collectStrings(const plat::JsonValue& v, std::vector<std::string>& out) {
    if (v.isString() && v.asString().find(' ') != std::string::npos) out.push_back(v.asString());
    if (v.isArray()) {
        for (std::size_t i = 0; i < v.size(); ++i) collectStrings(v.at(i), out);
    }
    if (v.isObject()) {
        for (const auto& k : v.keys()) collectStrings(v.get(k), out);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds OUT_DIR\n");
        return 2;
    }
    // The component classes must be registered before the roster is loaded, because its
    // Glyphwright components are read below.
    fuzz::registerOnce();
    plat::TestServices services;
    plat::World world;
    Seeds seeds(argv[1]);
    const fs::path content = world.templates().contentRoot();

    std::vector<std::string> texts;
    for (const auto& e : fs::recursive_directory_iterator(content)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        const std::string text = readFile(e.path());
        seeds.add("fuzz_templates", text);
        collectStrings(plat::JsonValue::parse(text), texts);
    }

    AllGlyphwrightData all;
    for (plat::SceneObject* hero : loadHeroRoster(world.templates())) {
        const Glyphwright& g = *hero->getComponent<Glyphwright>();
        GlyphwrightData record = g.getSerializableData();
        record.level = 7;
        // The size of the list so far is this hero's index: the first three are in the deck with
        // orders 1, 2 and 3, and from the fourth on the order is 0.
        record.glyphwrightInDeck = all.allGlyphwrightData.size() < 3;
        record.orderInDeck =
            record.glyphwrightInDeck ? static_cast<int>(all.allGlyphwrightData.size()) + 1 : 0;
        // Each hero also becomes a seed of its own, so the fuzzer has short records to mutate
        // beside the whole roster.
        AllGlyphwrightData one;
        one.allGlyphwrightData.push_back(record);
        seeds.add("fuzz_hero_records", plat::toJson(one));
        all.allGlyphwrightData.push_back(record);
        texts.push_back("<b><color=#40a0ff>" + g.displayName + "</color></b> hit <b><color=#ff5040>" +
                        g.displayName + "</color></b> for <size=30>12</size> <i>damage</i>");
    }
    seeds.add("fuzz_hero_records", plat::toJson(all));
    seeds.add("fuzz_hero_records", "{}");

    seeds.add("fuzz_rune_record", plat::toJson(RuneData{3, 2, 1, 1, 0, 1500}));
    seeds.add("fuzz_rune_record", "{}");

    AllLevelData levels;
    // Gives the triples 1, 3, 0 then 2, 2, 1 then 3, 1, 2.
    for (int id = 1; id <= 3; ++id) levels.allLevelData.push_back(LevelData{id, 4 - id, id - 1});
    seeds.add("fuzz_level_records", plat::toJson(levels));
    seeds.add("fuzz_level_records", "");

    // The list stays without its closing bracket; each use, here and among the server answers,
    // must add it.
    std::string quests = "[";
    for (int i = 0; i < 3; ++i) quests += (i ? "," : "") + plat::toJson(QuestData{40 + i, i, i * 2, {}});
    seeds.add("fuzz_quest_list", quests + "]");
    seeds.add("fuzz_quest_list", "[]");

    const fs::path settingsFile = fs::path(argv[1]) / "settings.json";
    {
        // The block ends this object before its file is read back and removed.
        plat::FileSettings s(settingsFile);
        s.setFloat("audioLevel", 0.8f);
        s.setInt("RememberLogin", 1);
        s.setInt("battleStarted", 0);
        s.setString("token", "t0k3n");
        // Below the smallest normal float (about 1.18e-38), so the saved text has to carry a
        // subnormal value.
        s.setFloat("weird", 1e-40f);
        s.save();
    }
    seeds.add("fuzz_settings", readFile(settingsFile));
    fs::remove(settingsFile);

    // The last minute of a February with 28 days, with a one-digit second.
    const plat::DateTime d{2026, 2, 28, 23, 59, 7};
    for (const std::string& t : {d.toShortDate(), d.toDateTimeText(), d.toIsoText(),
                                 std::string("3/7/2026 1:05"), std::string(" 2026-03-07 13:05:00.123Z ")}) {
        seeds.add("fuzz_dates", t);
    }

    // The target turns the first byte into the wrap width: 0x60 is 96, and 96 * 4 - 64 = 320, or
    // 40 plain characters at its 8 units each.
    for (const std::string& t : texts) seeds.add("fuzz_rich_text", std::string(1, '\x60') + t);

    // Answers of the game server: the first byte picks the status (0: 200), the rest is the body.
    const std::string ok(1, '\0');
    seeds.add("fuzz_server_answers", ok + plat::toJson(MainMenuManager::GameData{}));
    seeds.add("fuzz_server_answers", ok + plat::toJson(MainMenuManager::PlayerProfile{}));
    seeds.add("fuzz_server_answers", ok + plat::toJson(MainMenuManager::AccountData{}));
    seeds.add("fuzz_server_answers", ok + quests + "]");
    seeds.add("fuzz_server_answers", ok + plat::toJson(all));
    seeds.add("fuzz_server_answers", ok + "No user found.");
    // Byte 3 picks the fourth entry of the target's status table, 400.
    seeds.add("fuzz_server_answers", std::string(1, '\3') + "Email already in use.");

    // Requests to the game server, "METHOD-BYTE/api/PATH\nFORM", as the game's builders make them.
    PlayerStatus::playerId = 7;
    // Set before the loop, whose list builds all the requests before the first one is written.
    PlayerStatus::apiToken = "0123456789abcdef";
    QuestData quest{41, 2, 3, {}};
    for (const ServerRequest& r :
         {GameServer::gameData(), GameServer::login("a@example.org", "pw"),
          GameServer::loginWithToken(7, "t0k3n"),
          GameServer::registerAccount("A", "B", "ab", "pw", "a@example.org"),
          GameServer::registerGuest("", "", "", "", "", ""), GameServer::accountData(),
          GameServer::questList(), GameServer::saveQuest(quest), GameServer::findMatch(100),
          GameServer::leaderboards(), GameServer::userStats(true), GameServer::exitGameIncorrectly()}) {
        // The numbers are indexes into the target's method table: 0 GET, 1 POST, 2 PUT. The two
        // must stay in step.
        const char method = r.method == plat::WebMethod::Get ? 0 : r.method == plat::WebMethod::Post ? 1 : 2;
        // The newline is written even when the form is empty; the target splits path from body at
        // the first one.
        seeds.add("fuzz_server_requests", std::string(1, method) + "/api" + r.path + "\n" + r.form.encoded());
    }
    PlayerStatus::reset();
    return 0;
}
