// The game's request frame against the real server over loopback HTTP: accounts, sign-in, the
// account record and its partial updates, refusals, matchmaking, the end of a match, guests,
// games services, quests and seasons, and no secret in either log.
#include <algorithm>
#include <set>

#include "server_fixture.h"

namespace servertest {
namespace {

using Kind = GameServer::AnswerKind;

// Follows one account from registration through each way of signing in to its first account load.
// The version expected first is the one testConfig gives the server.
TEST_F(ServerFixture, RegisterSignInByPasswordAndByTokenAndLoadTheAccount) {
    auto version = readGameData(*send(GameServer::gameData()));
    ASSERT_EQ(version.kind, Kind::Record);
    EXPECT_EQ(version.record.version, "test-1");
    EXPECT_FALSE(version.record.maintenance_mode);
    EXPECT_EQ(version.record.season_number, 1);
    EXPECT_TRUE(plat::DateTime::parse(version.record.season_end).has_value());

    const Player ann = registerPlayer("ann");
    ASSERT_GT(ann.id, 0);
    EXPECT_TRUE(GameServer::tokenIsUsable(ann.apiToken));
    // The name differs from the registered one only in case and the e-mail is new, so the refusal
    // shows that user names are compared without regard to case.
    EXPECT_EQ(
        readRegistration(*send(GameServer::registerAccount("A", "B", "ANN", "Secret1!", "x@example.org")))
            .fixedText,
        "Username already exists.");
    // The reverse case: a free name with a taken e-mail. Both refusals arrive as fixed text rather
    // than as a record, which is why fixedText is read.
    EXPECT_EQ(
        readRegistration(*send(GameServer::registerAccount("A", "B", "bob", "Secret1!", "ann@example.org")))
            .fixedText,
        "Email already in use.");

    // By password, with the e-mail or the user name.
    for (const char* who : {"ann@example.org", "ann"}) {
        auto in = readSignIn(*send(GameServer::login(who, "Secret1!")));
        ASSERT_EQ(in.kind, Kind::Record) << who;
        EXPECT_EQ(in.record.id, ann.id);
        EXPECT_NE(in.record.api_token, ann.apiToken);  // a session per sign-in
    }
    // A wrong password and an unknown name get the same answer, so the reply does not tell which
    // accounts exist.
    EXPECT_EQ(readSignIn(*send(GameServer::login("ann", "Secret1?"))).fixedText, "No user found.");
    EXPECT_EQ(readSignIn(*send(GameServer::login("nobody", "Secret1!"))).fixedText, "No user found.");

    // The remembered token: saved after sign-in, then a sign-in of its own.
    signIn(ann);
    // The client makes this token itself. Saving it needs the session set by signIn, while the
    // sign-in with it afterwards needs only the account id and the token.
    const std::string remembered = gwserver::newUuid4();
    EXPECT_TRUE(GameServer::succeeded(*send(GameServer::rememberToken(remembered)), true));
    EXPECT_EQ(send(GameServer::rememberToken("not-a-guid"))->responseCode(), 422);
    auto byToken = readSignIn(*send(GameServer::loginWithToken(ann.id, remembered)));
    ASSERT_EQ(byToken.kind, Kind::Record);
    EXPECT_EQ(byToken.record.username, "ann");
    // The token counts only together with its own account id, so the right token with the next id
    // finds nobody.
    EXPECT_EQ(readSignIn(*send(GameServer::loginWithToken(ann.id + 1, remembered))).fixedText,
              "No user found.");

    // A new account's record: what the first account load reads without failing.
    const auto a = account();
    EXPECT_GE(a.id, 1);
    // The record has an id of its own; account_id is the one that matches the id given at
    // registration.
    EXPECT_EQ(a.account_id, ann.id);
    EXPECT_EQ(a.level, 1);
    EXPECT_EQ(a.matchmaking_rating, 1500);
    // The game parses these fields on its first load, so a new record has to hold text the parsers
    // accept, even with no heroes and no levels played.
    EXPECT_NO_THROW(MainMenuManager::createRuneDataFromJSON(a.rune_data));
    EXPECT_TRUE(
        MainMenuManager::createGlyphwrightDataFromJSON(a.all_glyphwright_data).allGlyphwrightData.empty());
    EXPECT_TRUE(MainMenuManager::createLevelDataFromJSON(a.all_level_data).allLevelData.empty());
    EXPECT_TRUE(plat::DateTime::parse(a.current_season_end_date).has_value());
    EXPECT_TRUE(plat::DateTime::parse(a.weekly_competitive_deadline).has_value());
    EXPECT_EQ(a.last_quest_received_date, "");
}

// Both saves are partial updates of the same record. Each must store its own fields and leave
// alone what the other wrote, except for currency, which both of them carry.
TEST_F(ServerFixture, AHeroCollectionAndARuneInventoryAreSavedAndReadBack) {
    const Player p = registerPlayer("cara");
    signIn(p);
    PlayerStatus::allGlyphwrightData = party("Assassin", 3);
    PlayerStatus::currency = 120;
    PlayerStatus::competitivePoints = 7;
    PlayerStatus::abilityUnlockTokens = 2;
    PlayerStatus::glyphwrightUnlockTokens = 1;
    EXPECT_EQ(send(GameServer::heroCollection())->text(), "Account data updated.");
    PlayerStatus::runeData = RuneData{4, 3, 2, 1, 0, 120};
    PlayerStatus::currency = 90;
    EXPECT_EQ(send(GameServer::runeInventory())->responseCode(), 200);

    const auto a = account();
    // Comparing with the client's own serialisation shows that the server hands the JSON text back
    // unchanged.
    EXPECT_EQ(a.all_glyphwright_data, plat::toJson(PlayerStatus::allGlyphwrightData));
    EXPECT_EQ(a.rune_data, plat::toJson(PlayerStatus::runeData));
    EXPECT_EQ(a.currency, 90);  // the later update's
    EXPECT_EQ(a.competitive_currency, 7);
    EXPECT_EQ(a.ability_unlock_tokens, 2);
    EXPECT_EQ(a.glyphwright_unlock_tokens, 1);
    EXPECT_EQ(a.level, 1);  // untouched by both
    // Parsed the way an account load does it, so the saved text is also proved readable by the
    // game.
    auto heroes = MainMenuManager::createGlyphwrightDataFromJSON(a.all_glyphwright_data);
    ASSERT_EQ(heroes.allGlyphwrightData.size(), 1u);
    EXPECT_EQ(heroes.allGlyphwrightData[0].level, 3);
}

// Stores a currency of 50 first, then sends requests that must all be refused. Reading the account
// once at the end catches a change let through by any of them.
TEST_F(ServerFixture, ARefusedRequestChangesNothing) {
    const Player owner = registerPlayer("dara");
    const Player other = registerPlayer("eli");
    signIn(owner);
    PlayerStatus::currency = 50;
    send(GameServer::runeInventory());

    // Another account's token, on every kind of request that names the account.
    signIn({owner.id, other.apiToken, ""});
    // A value unlike the stored 50, so an update that slipped through would show in the final
    // check.
    PlayerStatus::currency = 99999;
    for (const ServerRequest& r :
         {GameServer::runeInventory(), GameServer::accountData(), GameServer::questList(),
          GameServer::exitGameIncorrectly(), GameServer::matchEnd({}), GameServer::findMatch(50),
          GameServer::latestSeasonHistory()}) {
        EXPECT_EQ(send(r)->responseCode(), 403) << r.pathForLog();
    }
    // No token at all, and a token that was never issued.
    signIn({owner.id, "0000-fake", ""});
    // An unknown token gives 401, for no session at all. The valid token of another account above
    // gives 403, for a session without the right to this account.
    EXPECT_EQ(send(GameServer::accountData())->responseCode(), 401);

    // A bad value refuses the whole update, also the good fields beside it.
    signIn(owner);
    ServerRequest bad = GameServer::runeInventory();
    // The prepared form is emptied so that only the fields added here are sent. The currency of 75
    // is acceptable by itself, and the -1 beside it has to sink both.
    bad.form = {};
    bad.form.addField("account_id", std::to_string(owner.id));
    bad.form.addField("currency", "75");
    bad.form.addField("competitive_currency", "-1");
    EXPECT_EQ(send(bad)->responseCode(), 422);
    // The rows cover numbers out of range, wrong values nested inside well-formed JSON, JSON that
    // breaks off, a date in another format, a number in exponent notation, a field the game may
    // not set and another player's account id.
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"level", "21"},
             {"level", "0"},
             {"rune_data", R"({"commonRunes":-2})"},
             {"all_glyphwright_data", R"({"allGlyphwrightData":[{"level":40}]})"},
             {"all_glyphwright_data", "{"},
             {"all_level_data", R"({"allLevelData":[{"id":1,"starRating":4}]})"},
             {"weekly_competitive_deadline", "13/01/2026"},
             {"currency", "1e3"},
             {"is_admin", "1"},
             {"account_id", std::to_string(other.id)},
         }) {
        ServerRequest r = GameServer::runeInventory();
        r.form = {};
        // A harmless field travels with each bad one. Experience still being 0 at the end shows
        // that no request was stored in part.
        r.form.addField("experience", "75");
        r.form.addField(name, value);
        // The rows may be refused for different reasons, so any error status is accepted here.
        EXPECT_GE(send(r)->responseCode(), 400) << name << "=" << value;
    }
    const auto a = account();
    // Still the first save's value, not the 99999 sent with the wrong token nor the 75 sent beside
    // a bad field.
    EXPECT_EQ(a.currency, 50);
    EXPECT_EQ(a.experience, 0);
}

// Four players with a party and one without all stand at the starting rating of 1500, so rating
// alone excludes nobody and only the party and the asking player's identity can.
TEST_F(ServerFixture, FindMatchNeverReturnsTheAskingPlayer) {
    std::vector<Player> players;
    for (const char* name : {"fay", "gus", "hal", "ivy"}) {
        players.push_back(registerPlayer(name));
        saveParty(players.back(), "Priest", 2);
    }
    const Player loner = registerPlayer("jon");  // no party: never an opponent
    // saveParty signs in each player in turn and leaves the last one signed in, so the asking
    // player has to be set again.
    signIn(players[0]);
    PlayerStatus::matchmakingRating = 1500;
    std::set<int> seen;
    // Which opponent comes back can differ from call to call, so a single search would prove
    // little about who is never returned.
    for (int i = 0; i < 30; ++i) {
        auto a = readOpponentAccount(*send(GameServer::findMatch(50)));
        ASSERT_EQ(a.kind, Kind::Record);
        EXPECT_NE(a.record.account_id, players[0].id);
        EXPECT_NE(a.record.account_id, loner.id);
        EXPECT_EQ(a.record.matchmaking_rating, 1500);
        EXPECT_TRUE(plat::DateTime::parse(a.record.shield_end_time).has_value());
        // The one-hero party stored by saveParty must come with the opponent, since the battle is
        // built from it.
        EXPECT_EQ(MainMenuManager::createGlyphwrightDataFromJSON(a.record.all_glyphwright_data)
                      .allGlyphwrightData.size(),
                  1u);
        seen.insert(a.record.account_id);
    }
    // Three opponents are possible. Asking for two different ones shows that the choice varies
    // without demanding that chance produces all three.
    EXPECT_GE(seen.size(), 2u);
    // Out of range of everyone.
    PlayerStatus::matchmakingRating = 3000;
    // Everyone is stored at 1500, which is 1500 points away from this rating and far beyond the
    // range of 50. Finding nobody is a normal answer with fixed text, not an error status.
    EXPECT_EQ(readOpponentAccount(*send(GameServer::findMatch(50))).kind, Kind::FixedText);
    // The opponent's name; a guest has none and is named by its id.
    OpponentStatus::opponentId = players[1].id;
    EXPECT_EQ(readOpponentUser(*send(GameServer::findOpponentUser())).record.username, "gus");
}

// The server accepts a result only for a pairing it made itself, with the rating changes its own
// rule gives, and only once. The test tries each of these conditions in turn, then the computer
// opponent, which needs no pairing.
TEST_F(ServerFixture, AnEndOfMatchSaveUpdatesBothPlayersOnceForTheMatchTheServerMade) {
    const Player a = registerPlayer("kim");
    const Player b = registerPlayer("lou");
    for (const Player& p : {a, b}) saveParty(p, "SwordMaster", 4);
    signIn(a);
    PlayerStatus::matchmakingRating = 1500;
    // This search does more than look up an opponent: it creates the match that the later save is
    // checked against. Without it the save would be refused, as it is for the unmatched player
    // further down.
    auto found = readOpponentAccount(*send(GameServer::findMatch(50)));
    ASSERT_EQ(found.kind, Kind::Record);
    ASSERT_EQ(found.record.account_id, b.id);

    // What the results screen sends after a victory at equal ratings: +16 / -16.
    OpponentStatus::opponentId = b.id;
    // The state holds the ratings after the match, as the results screen leaves them: 1500 - 16 =
    // 1484 for the opponent and 1500 + 16 = 1516 for the player.
    OpponentStatus::matchmakingRating = 1484;
    PlayerStatus::matchmakingRating = 1516;
    PlayerStatus::level = 2;
    PlayerStatus::experience = 400;
    PlayerStatus::allLevelData.allLevelData = {LevelData{1, 2, 0}};
    // The values are the player's change, the opponent's change and the end of the shield.
    const MatchEndSave won{16, -16, clock.now().addHours(5)};
    // A change the rule does not give is refused, and so is the right one twice.
    EXPECT_EQ(send(GameServer::matchEnd({16, -20, won.shieldEndTime}))->responseCode(), 409);
    // The refusal just before must not use up the match, or this correct save would fail as well.
    EXPECT_EQ(send(GameServer::matchEnd(won))->text(), "Match saved.");
    // The accepted save closed the match, so the same one sent again no longer has a pairing to
    // stand on.
    EXPECT_EQ(send(GameServer::matchEnd(won))->responseCode(), 403);

    const auto mine = account();
    EXPECT_EQ(mine.matchmaking_rating, 1516);
    EXPECT_EQ(mine.level, 2);
    EXPECT_EQ(mine.experience, 400);
    EXPECT_EQ(mine.all_level_data, plat::toJson(PlayerStatus::allLevelData));
    // account() loads whoever is signed in, so the opponent's record can only be read after
    // switching to that player.
    signIn(b);
    const auto theirs = account();
    EXPECT_EQ(theirs.matchmaking_rating, 1484);
    // Only the rating of the beaten player moves; the level of 2 sent in the save belongs to the
    // winner alone.
    EXPECT_EQ(theirs.level, 1);
    // Beaten without a shield: protected for five hours from the server's clock.
    PlayerStatus::matchmakingRating = 1484;
    signIn(a);
    // A shielded player is still returned by the search, together with the end of the shield for
    // the game to act on.
    auto again = readOpponentAccount(*send(GameServer::findMatch(100)));
    ASSERT_EQ(again.kind, Kind::Record);
    // The test's clock has not moved from 12:00 on 2 March 2026, so the shield ends at 17:00 that
    // day.
    EXPECT_EQ(again.record.shield_end_time, clock.now().addHours(5).toDateTimeText());

    // A player the server never matched with this one cannot be named.
    const Player c = registerPlayer("max");
    signIn(a);
    OpponentStatus::opponentId = c.id;
    EXPECT_EQ(send(GameServer::matchEnd({-16, 16, clock.now()}))->responseCode(), 403);
    // A computer opponent changes only the player's own record.
    OpponentStatus::opponentId = 0;
    // The stored rating is 1516 after the first match, so a change of 14 has to arrive at exactly
    // 1530.
    PlayerStatus::matchmakingRating = 1530;
    EXPECT_EQ(send(GameServer::matchEnd({14, -14, clock.now().addHours(5)}))->responseCode(), 200);
    EXPECT_EQ(account().matchmaking_rating, 1530);
}

// A guest starts with no name, e-mail or password and keeps its id when it becomes a full account.
// Every refused attempt has to leave it a guest, or the successful one near the end would be
// turned away.
TEST_F(ServerFixture, AGuestAccountIsValidatedIntoAFullOne) {
    const Player guest = fromProfile(send(GameServer::registerGuest("", "", "", "", "", "")));
    ASSERT_GT(guest.id, 0);
    EXPECT_EQ(guest.username, "");
    // A guest may not choose a name without a games-services identity to go with it.
    EXPECT_EQ(send(GameServer::registerGuest("", "", "sneaky", "", "", ""))->responseCode(), 422);
    // Takes a name and an e-mail for the two duplicate cases below, which ask for them in other
    // letter case.
    registerPlayer("nia");

    signIn(guest);
    struct Case {
        const char* username;
        const char* password;
        const char* email;
        int status;
        const char* fixed;
    };
    // Input that breaks a rule is a 422, while a name or e-mail already taken is a 200 with a
    // fixed text that the game can show.
    const Case cases[] = {
        {"oli", "secret", "oli@example.org", 422, ""},    // not strong enough
        {"oli", "Secret1-", "oli@example.org", 422, ""},  // a hyphen is no special character
        {"oli", "Secret1!", "oli.example.org", 422, ""},  // no e-mail address
        {"", "Secret1!", "oli@example.org", 422, ""},     // a field missing
        {"NIA", "Secret1!", "oli@example.org", 200, "Username already exists."},
        {"oli", "Secret1!", "NIA@example.org", 200, "Email already in use."},
    };
    for (const auto& c : cases) {
        auto r = send(GameServer::validateGuestUser("O", "L", c.username, c.password, c.email));
        EXPECT_EQ(r->responseCode(), c.status) << c.username << " " << c.password << " " << c.email;
        // An empty text in the table means that only the status is checked for that row.
        if (*c.fixed) {
            EXPECT_EQ(readRegistration(*r).fixedText, c.fixed);
        }
    }
    // The trailing space is deliberate: it counts as the special character the password needs,
    // where the hyphen above did not.
    auto done = readRegistration(
        *send(GameServer::validateGuestUser("O", "L", "oli", "Secret1 ", "oli@example.org")));
    ASSERT_EQ(done.kind, Kind::Record);
    EXPECT_EQ(done.record.username, "oli");
    EXPECT_EQ(done.record.id, guest.id);
    // Signing in with the same password, space included, shows that it was not trimmed when
    // stored, and the id shows that the guest was upgraded rather than replaced.
    EXPECT_EQ(readSignIn(*send(GameServer::login("oli@example.org", "Secret1 "))).record.id, guest.id);
    // A full account is not validated again (that would change its password without the old one).
    EXPECT_EQ(
        send(GameServer::validateGuestUser("O", "L", "oli2", "Secret2!", "o2@example.org"))->responseCode(),
        409);
    // Nor can one guest validate another.
    const Player second = fromProfile(send(GameServer::registerGuest("", "", "", "", "", "")));
    // The second guest's id with the first guest's token: the session is real but belongs to
    // another account, hence 403.
    signIn({second.id, guest.apiToken, ""});
    EXPECT_EQ(
        send(GameServer::validateGuestUser("P", "Q", "pia", "Secret1!", "pia@example.org"))->responseCode(),
        403);
}

// Sign-in and registration both have to check the proof against the player's id. The test
// configuration accepts "proof:" followed by the id, so "proof:g-1" passes for g-1 and "forged"
// does not.
TEST_F(ServerFixture, GamesServicesSignInNeedsAVerifiedProof) {
    EXPECT_EQ(readGoogleSignIn(*send(GameServer::loginWithGoogle("g-1", "Quin", "forged"))).kind,
              Kind::ErrorStatus);
    // With a good proof but no account yet, the answer is a fixed text instead of an error, which
    // tells the game to register the player.
    EXPECT_EQ(readGoogleSignIn(*send(GameServer::loginWithGoogle("g-1", "Quin", "proof:g-1"))).fixedText,
              "No google user found.");
    EXPECT_EQ(
        readGuestRegistration(*send(GameServer::registerGuest("", "", "Quin", "", "", "g-1", "forged"))).kind,
        Kind::ErrorStatus);
    auto made =
        readGuestRegistration(*send(GameServer::registerGuest("", "", "Quin", "", "", "g-1", "proof:g-1")));
    ASSERT_EQ(made.kind, Kind::Record);
    EXPECT_EQ(made.record.username, "Quin");
    auto in = readGoogleSignIn(*send(GameServer::loginWithGoogle("g-1", "Quin", "proof:g-1")));
    ASSERT_EQ(in.kind, Kind::Record);
    EXPECT_EQ(in.record.id, made.record.id);
    // The new name is free, so the conflict can only come from the identity g-1, which already has
    // an account.
    EXPECT_EQ(send(GameServer::registerGuest("", "", "Quin2", "", "", "g-1", "proof:g-1"))->responseCode(),
              409);
}

// The second and third values of a QuestData are the quest's number and its progress, and the last
// is the completion date, empty while the quest is open.
TEST_F(ServerFixture, QuestsAreSavedListedAndAbandoned) {
    signIn(registerPlayer("rae"));
    EXPECT_EQ(readQuestList(*send(GameServer::questList())).kind, Kind::FixedText);  // "[]"
    send(GameServer::saveQuest(QuestData{0, 3, 0, std::nullopt}));
    send(GameServer::saveQuest(QuestData{0, 5, 0, std::nullopt}));
    send(GameServer::saveQuest(QuestData{0, 3, 2, std::nullopt}));  // progress of the same quest
    auto list = readQuestList(*send(GameServer::questList()));
    ASSERT_EQ(list.kind, Kind::Record);
    // Three saves leave two entries: the second save of quest 3 updated its progress from 0 to 2
    // instead of adding a row.
    ASSERT_EQ(list.record.size(), 2u);
    EXPECT_EQ(list.record[0].quest_id, 3);
    EXPECT_EQ(list.record[0].progress, 2);
    EXPECT_GT(list.record[0].id, 0);
    // Collected (a completion date) and abandoned quests leave the list.
    send(GameServer::saveQuest(QuestData{0, 3, 3, plat::DateTime{2026, 3, 2, 0, 0, 0}}));
    // Quest 5 leaves by being abandoned, and quest 3 has just left by its completion date, so the
    // raw answer is an empty array.
    send(GameServer::abandonQuest(QuestData{0, 5, 0, std::nullopt}));
    EXPECT_EQ(send(GameServer::questList())->text(), "[]");
    PlayerStatus::experience = 10;
    EXPECT_EQ(send(GameServer::questRewards())->responseCode(), 200);
    EXPECT_EQ(send(GameServer::questDate())->responseCode(), 200);
    // The date comes from the game and not from the server, whose clock stands at 2 March 2026.
    EXPECT_EQ(account().last_quest_received_date, "01/01/2026");  // the game's calendar
}

// A collection stores the completed quest and its reward together: a refused one stores neither.
TEST_F(ServerFixture, AQuestCollectionStoresItsRewardAndCompletionTogether) {
    signIn(registerPlayer("uma"));
    send(GameServer::saveQuest(QuestData{0, 4, 3, std::nullopt}));
    send(GameServer::saveQuest(QuestData{0, 6, 1, std::nullopt}));
    // The same quest and progress as saved above; the completion date is what turns it into a
    // collection.
    const QuestData collected{0, 4, 3, plat::DateTime{2026, 3, 2, 0, 0, 0}};

    PlayerStatus::currency = 900;
    PlayerStatus::level = 99;  // out of range: the whole collection is refused
    EXPECT_EQ(send(GameServer::collectQuest(collected))->responseCode(), 422);
    // The completion must not be kept when the reward is refused, or the player would lose the
    // quest with nothing to show for it.
    EXPECT_EQ(readQuestList(*send(GameServer::questList())).record.size(), 2u) << "still open";
    // The currency was valid by itself and still must not be stored without the rest.
    EXPECT_NE(account().currency, 900);

    PlayerStatus::level = 3;
    PlayerStatus::experience = 1000;
    // The same quest is accepted once the level is in range, so the refused attempt left nothing
    // behind that blocks a retry.
    EXPECT_EQ(send(GameServer::collectQuest(collected))->responseCode(), 200);
    const auto open = readQuestList(*send(GameServer::questList())).record;
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].quest_id, 6);
    EXPECT_EQ(account().currency, 900);
    EXPECT_EQ(account().level, 3);
    EXPECT_EQ(account().experience, 1000);

    // A reward without a completion, or with an abandon, is no collection.
    ServerRequest noDate = GameServer::collectQuest(QuestData{0, 6, 1, std::nullopt});
    EXPECT_EQ(send(noDate)->responseCode(), 422);
    ServerRequest abandon = GameServer::abandonQuest(QuestData{0, 6, 1, std::nullopt});
    // Added by hand to an ordinary abandon request, to show that a reward cannot be claimed on the
    // way out of a quest.
    abandon.form.addField("currency", "5000");
    EXPECT_EQ(send(abandon)->responseCode(), 422);
    EXPECT_EQ(account().currency, 900);
    // Quest 6 is still open, so the refused abandon did not remove it either.
    EXPECT_EQ(readQuestList(*send(GameServer::questList())).record.size(), 1u);
}

// One match separates the two players' ratings, then the clock is moved past the season's end. The
// order matters: the history must hold the ratings and positions from before the new season began.
TEST_F(ServerFixture, ASeasonEndsWithAHistoryAndARewardTakenOnce) {
    const Player a = registerPlayer("sam");
    const Player b = registerPlayer("tia");
    for (const Player& p : {a, b}) saveParty(p, "MageHunter", 5);
    signIn(a);
    PlayerStatus::matchmakingRating = 1500;
    // The answer is not needed, but the request is: the server must have made this match before it
    // accepts its result.
    send(GameServer::findMatch(50));
    OpponentStatus::opponentId = b.id;
    OpponentStatus::matchmakingRating = 1484;
    PlayerStatus::matchmakingRating = 1516;
    ASSERT_EQ(send(GameServer::matchEnd({16, -16, clock.now()}))->responseCode(), 200);
    // No season has ended yet, so there is no history to return.
    EXPECT_EQ(send(GameServer::latestSeasonHistory())->responseCode(), 404);

    // 24 * 29 = 696 hours take the clock from 2 March to 31 March 2026, by which time the first
    // season is over.
    clock.advanceHours(24 * 29);
    auto game = readGameData(*send(GameServer::gameData()));
    EXPECT_EQ(game.record.season_number, 2);
    auto history = readSeasonHistory(*send(GameServer::latestSeasonHistory()));
    ASSERT_EQ(history.kind, Kind::Record);
    EXPECT_EQ(history.record.season, 1);
    EXPECT_EQ(history.record.matchmaking_rating, 1516);
    // First place at 1516, ahead of the opponent at 1484; both took part in the match and count as
    // active.
    EXPECT_EQ(history.record.final_position, 1);
    EXPECT_EQ(history.record.active_players_in_season, 2);
    EXPECT_FALSE(history.record.received_season_reward);
    EXPECT_EQ(readPlayerCount(*send(GameServer::userStats(true))).record, 2);
    // Marks the reward in the history entry, so a later load shows it as already taken.
    EXPECT_EQ(send(GameServer::seasonHistoryRewardReceived())->responseCode(), 200);
    EXPECT_TRUE(readSeasonHistory(*send(GameServer::latestSeasonHistory())).record.received_season_reward);
    EXPECT_EQ(send(GameServer::seasonRewardReceived())->responseCode(), 200);
    // The account stands at the starting rating again, while the history entry above kept the 1516
    // reached in the old season.
    EXPECT_EQ(account().matchmaking_rating, 1500);
}

// Sends each kind of secret at least once, on requests that succeed and on one that is refused,
// and then searches every logged line for them.
TEST_F(ServerFixture, NoSecretAppearsInTheServerLogOrTheGameLog) {
    const Player p = registerPlayer("uma");
    signIn(p);
    const std::string remembered = gwserver::newUuid4();
    send(GameServer::rememberToken(remembered));
    // This sign-in opens a new session, so its token is one more secret to look for.
    auto again = readSignIn(*send(GameServer::loginWithToken(p.id, remembered)));
    send(GameServer::login("uma", "Secret1!"));
    send(GameServer::loginWithGoogle("g-9", "Uma", "proof:g-9"));
    // Refusals are logged by the server: with their path only.
    signIn({p.id, "deadbeef-0000", ""});
    send(GameServer::accountData());
    signIn(p);
    send(GameServer::accountData());
    const auto server = serverLog.copy();
    // An empty log would pass the search below without proving anything.
    EXPECT_FALSE(server.empty());
    std::vector<std::string> all = server;
    // The game's own log is added to the server's lines, so one loop covers both sides.
    for (const auto& l : services.captureLog().lines) all.push_back(l);
    for (const auto& line : all) {
        for (const std::string& secret :
             {p.apiToken, again.record.api_token, remembered, std::string("Secret1!"),
              std::string("proof:g-9"), std::string("deadbeef-0000")}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

}  // namespace
}  // namespace servertest
