// Computer-made players, so that a single player on a new server has someone to meet in the
// arena: accounts without a password (nobody signs in as them) whose stored parties and ratings
// spread across the rating range.
#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "server/reply.h"
#include "server/service.h"

namespace gwserver {

// Malformed JSON, a missing key or a value of the wrong type throws from the parser or from at()
// and get(), so a returned roster has passed every test here.
SeedRoster readSeedRoster(std::string_view json) {
    const nlohmann::json j = nlohmann::json::parse(json);
    SeedRoster r;
    r.names = j.at("names").get<std::vector<std::string>>();
    r.parties = j.at("parties").get<std::vector<std::vector<std::string>>>();
    r.lowestRating = j.at("lowestRating").get<int>();
    r.highestRating = j.at("highestRating").get<int>();
    // seedPlayers takes the index modulo the size of both lists, so neither may be empty.
    if (r.names.empty() || r.parties.empty())
        throw std::runtime_error("the seed roster names no player or party");
    for (const auto& p : r.parties)
        if (p.empty() || p.size() > 3) throw std::runtime_error("a seed party holds 1 to 3 heroes");
    if (r.lowestRating < 0 || r.highestRating > GameService::kMaxRating || r.lowestRating > r.highestRating)
        throw std::runtime_error("the seed ratings are out of range");
    return r;
}

SeedRoster readSeedRosterFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    return readSeedRoster(text.str());
}

// Returns how many players were added. The lock and one transaction span the whole loop, so an
// exception at any player undoes all those added before it.
int GameService::seedPlayers(int count, const SeedRoster& roster) {
    std::lock_guard lock(mutex_);
    Database::Transaction tx(db_);
    int made = 0;
    for (int i = 0; i < count; ++i) {
        // The address marks the seeded player, so seeding again adds only the missing ones.
        const std::string email = "seed" + std::to_string(i + 1) + "@players.invalid";
        auto exists = db_.prepare("SELECT 1 FROM accounts WHERE email = ?1");
        exists.bind(1, email);
        if (exists.step()) continue;
        // Names are reused in turn with a number: with 10 names, index 0 gets the plain first name
        // and index 10 gets it with " 2".
        const std::string name =
            roster.names[static_cast<std::size_t>(i) % roster.names.size()] +
            (i >= static_cast<int>(roster.names.size()) ? " " + std::to_string(i / roster.names.size() + 1)
                                                        : "");
        const int id = createAccount("", "", name, email, "", nullptr);
        // Evenly across the range, the strongest parties at the top.
        const double share = count > 1 ? static_cast<double>(i) / (count - 1) : 0.5;
        const int rating =
            roster.lowestRating + static_cast<int>(share * (roster.highestRating - roster.lowestRating));
        const int level = std::clamp(1 + static_cast<int>(share * (kMaxLevel - 1)), 1, kMaxLevel);
        const auto& party = roster.parties[static_cast<std::size_t>(i) % roster.parties.size()];
        nlohmann::json heroes = nlohmann::json::array();
        // Positions start at 1, and the roster's limit of 3 heroes keeps them within the 0 to 3
        // that checkGlyphwrightData accepts; this text is stored without going through that check.
        int order = 1;
        for (const std::string& hero : party) {
            heroes.push_back({{"glyphwrightName", hero},
                              {"level", level},
                              {"glyphwrightInDeck", true},
                              {"orderInDeck", order++}});
        }
        const std::string collection = nlohmann::json{{"allGlyphwrightData", heroes}}.dump();
        // An UPDATE adds no row, so the account_data row for this id must exist by now. has_party
        // can be a fixed 1 because readSeedRoster refuses an empty party.
        db_.prepare(
               "UPDATE account_data SET matchmaking_rating = ?1, level = ?2, all_glyphwright_data = ?3, "
               "has_party = 1 WHERE account_id = ?4")
            .bind(1, rating)
            .bind(2, level)
            .bind(3, collection)
            .bind(4, id)
            .run();
        ++made;
    }
    // Committed before the log line, so the count logged is of players already stored.
    tx.commit();
    if (made > 0) logLine("seeded " + std::to_string(made) + " players");
    return made;
}

}  // namespace gwserver
