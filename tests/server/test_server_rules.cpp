// The server's own rules without HTTP: reading forms and numbers, the stored-record checks, the
// rating rule, and that an acknowledged write survives the server process being killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "server/crypto.h"
#include "server/form.h"
#include "server/service.h"
#include "server_fixture.h"

// Most tests here call gwserver functions directly and compare the results with literal inputs and
// outputs. The durability test goes further: it starts the server executable as a child process,
// sends it the game client's own GameServer requests through CurlWeb, kills it, and then opens the
// same database through a GameService in this process. The client side of that test works through
// global state (the installed web layer, GameStatus and PlayerStatus), so the address and the
// sign-in must be set before the requests that use them.
extern char** environ;

namespace servertest {
namespace {

using gwserver::parseForm;
using gwserver::parseInt;

TEST(ServerForm, ParsesStrictlyOrNotAtAll) {
    // Splitting comes before decoding: the %26 inside the password becomes a literal '&' and does
    // not start a new field. A name without '=' is kept with an empty value.
    auto f = parseForm("email=a%40b.org&password=p%26ss+word&empty=&flag");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->at("email"), "a@b.org");
    EXPECT_EQ(f->at("password"), "p&ss word");
    EXPECT_EQ(f->at("empty"), "");
    EXPECT_EQ(f->at("flag"), "");
    EXPECT_TRUE(parseForm("")->empty());
    // One trailing '&' is tolerated, while the empty piece in "a=1&&b=2" below is refused.
    EXPECT_TRUE(parseForm("a=1&"));
    EXPECT_EQ(parseForm("name=%C3%A9%E2%82%AC%F0%9F%99%82")->at("name"), "\u00e9\u20ac\U0001F642");
    // Not UTF-8: a lone lead byte, a stray continuation, an overlong '/', a surrogate, past U+10FFFF.
    for (const char* bad : {"a=1&a=2", "a=%zz", "a=%4", "=1", "a=1&&b=2", "%=1", "email=j%40ex.j%C1", "a=%C3",
                            "a=%80", "a=%C0%AF", "a=%ED%A0%80", "a=%F4%90%80%80", "n%FF=1"}) {
        // Declared inside the loop so that a reason left by one input cannot satisfy the check for
        // the next.
        std::string why;
        EXPECT_FALSE(parseForm(bad, &why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
}

TEST(ServerForm, WholeNumbersAndDates) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // The top int value passes and one more is refused instead of wrapping. The whole text must be
    // digits after an optional minus, so "5.0" and "1e3" fail rather than yielding 5 and 1.
    for (const Case& c : {Case{"0", 0}, Case{"-15", -15}, Case{"1500", 1500}, Case{"2147483647", 2147483647},
                          Case{"2147483648", std::nullopt}, Case{"", std::nullopt}, Case{"-", std::nullopt},
                          Case{"+5", std::nullopt}, Case{" 5", std::nullopt}, Case{"5.0", std::nullopt},
                          Case{"1e3", std::nullopt}, Case{"0x10", std::nullopt}}) {
        EXPECT_EQ(parseInt(c.text), c.value) << c.text;
    }
    EXPECT_EQ(gwserver::parseShortDate("02/29/2028"), (plat::DateTime{2028, 2, 29, 0, 0, 0}));
    EXPECT_FALSE(gwserver::parseShortDate("02/29/2027"));
    // A real date, refused because month and day need two digits each.
    EXPECT_FALSE(gwserver::parseShortDate("2/3/2027"));
    EXPECT_EQ(gwserver::parseDateTime("01/01/2026 17:05:09"), (plat::DateTime{2026, 1, 1, 17, 5, 9}));
    EXPECT_FALSE(gwserver::parseDateTime("01/01/2026 24:00:00"));
    // What the game writes, the server reads back, and the other way round.
    const plat::DateTime t{2026, 12, 31, 23, 59, 58};
    EXPECT_EQ(gwserver::parseDateTime(t.toDateTimeText()), t);
    EXPECT_EQ(plat::DateTime::parse(t.toDateTimeText()), t);
}

TEST(ServerRecords, StoredRecordsAreCheckedByKeyAndRange) {
    bool party = false;
    // The record checks return an empty string for an accepted record and a reason otherwise; the
    // flag reports whether the record holds a party.
    EXPECT_EQ(gwserver::checkGlyphwrightData("{}", &party), "");
    EXPECT_FALSE(party);
    EXPECT_EQ(gwserver::checkGlyphwrightData(plat::toJson(ServerFixture::party("Priest", 20)), &party), "");
    EXPECT_TRUE(party);
    for (const char* bad :
         {"[]", "", "{\"allGlyphwrightData\":{}}", R"({"allGlyphwrightData":[{"level":21}]})",
          R"({"allGlyphwrightData":[{"runeRarity":6}]})", R"({"allGlyphwrightData":[{"experience":-1}]})",
          R"({"allGlyphwrightData":[{"orderInDeck":4}]})", R"({"allGlyphwrightData":[{"talents":[1]}]})",
          R"({"allGlyphwrightData":[{"allAbilities":[{"runeRarity":-1}]}]})",
          R"({"allGlyphwrightData":[{"glyphwrightInDeck":"yes"}]})"}) {
        EXPECT_NE(gwserver::checkGlyphwrightData(bad, &party), "") << bad;
    }
    // Absent keys and unknown ones such as "future" are accepted; only the values of known keys
    // can fail.
    EXPECT_EQ(gwserver::checkRuneData(R"({"commonRunes":3,"currency":0,"future":true})"), "");
    EXPECT_NE(gwserver::checkRuneData(R"({"epicRunes":-1})"), "");
    EXPECT_NE(gwserver::checkRuneData(R"({"epicRunes":1.5})"), "");
    // Empty level data is valid, unlike the empty glyphwright record refused above.
    EXPECT_EQ(gwserver::checkLevelData(""), "");
    EXPECT_EQ(gwserver::checkLevelData(R"({"allLevelData":[{"id":1,"starRating":3,"difficultyRating":10}]})"),
              "");
    EXPECT_NE(gwserver::checkLevelData(R"({"allLevelData":[{"id":0}]})"), "");
    EXPECT_NE(gwserver::checkLevelData(R"({"allLevelData":[{"id":1,"difficultyRating":11}]})"), "");
}

TEST(ServerRating, TheEloRuleTruncatesTowardZero) {
    struct Case {
        int r, ro;
        bool won;
        gwserver::EloOutcome expected;
    };
    // The figures fit the usual Elo formula with a factor of 32. For 1500 beating 1700 the raw
    // change is about 24.31: the changes truncate to 24 and -24, and the new ratings to 1524 and
    // 1675 (from 1675.69). New ratings are therefore cut from the unrounded sum, not built from
    // the truncated change, which would give 1676.
    const Case cases[] = {
        {1500, 1500, true, {16, 1516, -16, 1484}}, {1500, 1500, false, {-16, 1484, 16, 1516}},
        {1500, 1700, true, {24, 1524, -24, 1675}}, {1500, 1700, false, {-7, 1492, 7, 1707}},
        {1600, 1500, true, {11, 1611, -11, 1488}}, {1600, 1500, false, {-20, 1579, 20, 1520}},
        {1401, 1600, false, {-7, 1393, 7, 1607}},
    };
    for (const auto& c : cases) {
        const auto o = gwserver::elo(c.r, c.ro, c.won);
        EXPECT_EQ(o.playerChange, c.expected.playerChange) << c.r << " " << c.ro;
        EXPECT_EQ(o.playerNew, c.expected.playerNew) << c.r << " " << c.ro;
        EXPECT_EQ(o.opponentChange, c.expected.opponentChange) << c.r << " " << c.ro;
        EXPECT_EQ(o.opponentNew, c.expected.opponentNew) << c.r << " " << c.ro;
    }
}

TEST(ServerSecrets, TokensAndHashes) {
    const std::string t = gwserver::newAccessToken();
    EXPECT_EQ(t.size(), 64u);
    EXPECT_TRUE(GameServer::tokenIsUsable(t));
    EXPECT_NE(t, gwserver::newAccessToken());
    const std::string u = gwserver::newUuid4();
    EXPECT_TRUE(gwserver::isUuid4(u)) << u;
    EXPECT_FALSE(gwserver::isUuid4("1b4e28ba-2fa1-11d2-883f-0016d3cca427"));  // version 1
    EXPECT_FALSE(gwserver::isUuid4("1b4e28ba-2fa1-41d2-c83f-0016d3cca427"));  // another variant
    const std::string h = gwserver::hashPassword("Secret1!", gwserver::PasswordCost::minimal());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(h.rfind("$argon2id$", 0), 0u);
    EXPECT_TRUE(gwserver::verifyPassword(h, "Secret1!"));
    EXPECT_FALSE(gwserver::verifyPassword(h, "Secret1?"));
    // An empty stored hash must fail verification, not match.
    EXPECT_FALSE(gwserver::verifyPassword("", "Secret1!"));
    EXPECT_NE(gwserver::tokenDigest(t), t);
}

// The real executable, killed with SIGKILL right after its answers: what it acknowledged is in
// the file when it is opened again.
TEST(ServerDurability, AcknowledgedWritesSurviveAKilledServer) {
    const auto folder = freshFolder("durability");
    const std::string db = (folder / "kill.db").string();
    // Any free port: the server says which on its first line.
    const char* argv[] = {GW_SERVER_EXE, "--port", "0", "--db", db.c_str(), nullptr};
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end. The parent closes its own copy
    // after the spawn, so the read loop ends if the server exits without printing a line.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so 0 means success.
    ASSERT_EQ(posix_spawn(&pid, GW_SERVER_EXE, &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // Read byte by byte up to the newline; blocking here also waits until the server has announced
    // its port.
    std::string first;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') first += c;
    ::close(out[0]);
    // "glyphwrights-server: listening on http://127.0.0.1:PORT/api, database ..."
    const std::size_t at = first.find("http://");
    ASSERT_NE(at, std::string::npos) << first;
    const std::string base = first.substr(at, first.find(',', at) - at);

    plat::TestServices services;
    plat::installWeb(std::make_unique<plat::CurlWeb>());
    auto& curl = static_cast<plat::CurlWeb&>(plat::web());
    GameStatus::apiUrl = base;
    // Transfers advance only while curl is polled, so this pumps it until the request is done or
    // 20 seconds pass. On a timeout the unfinished request is returned.
    auto send = [&](const ServerRequest& request) {
        auto r = GameServer::start(request);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!r->isDone() && std::chrono::steady_clock::now() < until) {
            curl.waitForActivity(20);
            curl.poll(0);
        }
        return r;
    };
    auto guest = readGuestRegistration(*send(GameServer::registerGuest("", "", "", "", "", "")));
    ASSERT_EQ(guest.kind, GameServer::AnswerKind::Record);
    // runeInventory() takes no arguments, so the identity and the currency it sends come from
    // PlayerStatus.
    PlayerStatus::playerId = guest.record.id;
    PlayerStatus::apiToken = guest.record.api_token;
    int acknowledged = 0;
    for (int i = 1; i <= 20; ++i) {
        PlayerStatus::currency = i;
        // Each save carries a different currency, so the stored number shows which write was the
        // last to survive.
        if (send(GameServer::runeInventory())->responseCode() == 200) acknowledged = i;
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Checked only after the child is killed and reaped, so a failure here leaves no server
    // running.
    ASSERT_EQ(acknowledged, 20);

    gwserver::ServiceConfig config;
    config.dbPath = db;
    config.log = [](std::string_view) {};
    // Opened after waitpid, when the killed process can no longer hold the file.
    gwserver::GameService reopened(config);
    auto answer = reopened.handle(
        "GET",
        "/api/account-data/" + std::to_string(guest.record.id) + "?api_token=" + guest.record.api_token, "");
    EXPECT_EQ(answer.status, 200);
    // The comma after 20 keeps a longer number such as 200 from matching.
    EXPECT_NE(answer.body.find("\"currency\":20,"), std::string::npos) << answer.body;
    PlayerStatus::reset();
    GameStatus::reset();
    // With an error code, remove_all reports failure without throwing, so a failed cleanup does
    // not fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace servertest
