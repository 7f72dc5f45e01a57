// The daily quests of the main menu on the real catalogue and row template: the draw (level gate,
// once a calendar day, the cap, never an active index) on the scripted "quests" stream and the
// test calendar; the list and its notices; collecting and abandoning, with failing requests
// answered by the fake transport.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/game_status.h"
#include "frontend/main_menu_manager.h"
#include "frontend/menu_fixture.h"
#include "model/player_status.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/ui.h"
#include "platform/web_fake.h"
#include "platform/world.h"
#include "progression/quest_manager.h"

namespace {

using plat::FakeWeb;

// Runs the quest catalogue in a headless world where the calendar, the random draws and the
// server's answers are all set by the test. A quest is known by its index in the catalogue, and
// the player's active records, with index and progress, live in the static PlayerStatus.
// QuestManager adds a record when it draws, builds rows from the records, and removes them on
// collecting or abandoning, sending a request each time. A collection that the server did not take
// waits in a static list and is sent again, even by a later manager. Tests step frames before they
// read the list or the sent requests.
class Quests : public ::testing::Test {
  protected:
    Quests() {
        PlayerStatus::reset();
        GameStatus::reset();
        // The waiting collections are static like the player's state, so one left over from
        // another test would be sent here and spoil the request counts.
        QuestManager::clearPendingCollections();
        GameStatus::apiUrl = "http://127.0.0.1:9/api";
        PlayerStatus::playerId = 7;
        PlayerStatus::apiToken = "token-1";
        PlayerStatus::level = 4;
        PlayerStatus::experience = 1700;
        PlayerStatus::currency = 1000;
        PlayerStatus::competitivePoints = 20;
        // It is 15:00, and the last quest came at 23:00 the day before. Only sixteen hours have
        // passed, but the calendar day is a new one, so a draw is allowed.
        calendar().set(today.addHours(15));
        PlayerStatus::lastQuestReceivedDate = today.addDays(-1).addHours(23);
        // The answer for any request that has none queued, so requests succeed unless a test
        // arranges a failure.
        services.fakeWeb().setHandler([](const plat::WebRequest&) { return FakeWeb::Answer::text("{}"); });

        plat::SceneObject* canvas = w.create("Canvas");
        canvas->addComponent<plat::Canvas>();
        canvas->addComponent<plat::RectTransform>();
        container = w.create("Quests", canvas);
        container->addComponent<plat::RectTransform>()->sizeDelta = {600, 330};
        flash = w.create("CurrencyFlash", canvas);
        flash->addComponent<plat::RectTransform>();
        flash->addComponent<plat::Text>();
        // The flash starts hidden, so finding it active later shows that a collection turned it
        // on.
        flash->setActive(false);
        compFlash = w.create("CompFlash", canvas);
        compFlash->addComponent<plat::RectTransform>();
        compFlash->addComponent<plat::Text>();
        compFlash->setActive(false);

        plat::SceneObject* o = w.instantiate(*w.templates().get("quests/Catalogue"));
        manager = o->getComponent<QuestManager>();
        // The references are set before the first step, so the manager already has them when it
        // starts.
        manager->questItem = plat::Ref<plat::SceneObject>(w.templates().get("quests/QuestItem"));
        manager->questItemContainer = plat::Ref<plat::SceneObject>(container);
        manager->curencyReward = plat::Ref<plat::SceneObject>(flash);
        manager->compCurrencyReward = plat::Ref<plat::SceneObject>(compFlash);
        run.step();
    }
    ~Quests() override {
        QuestManager::clearPendingCollections();
        PlayerStatus::reset();
    }

    plat::FixedCalendar& calendar() { return services.fixedCalendar(); }
    // Draws take the values pushed here in order. A draw with nothing left in the script is
    // counted as a fallback, which is how tests prove that no unplanned draw took place.
    plat::ScriptedRandomStream& draws() { return services.randomService().script("quests"); }
    FakeWeb& web() { return services.fakeWeb(); }

    // Looks the index up by name, so tests do not depend on the catalogue's order. An unknown name
    // fails the test and gives -1.
    int indexOf(const std::string& questName) {
        for (std::size_t i = 0; i < manager->allQuests.size(); ++i) {
            if (manager->allQuests[i]->questName == questName) return static_cast<int>(i);
        }
        ADD_FAILURE() << questName;
        return -1;
    }
    const Quest& quest(const std::string& questName) { return *manager->questAt(indexOf(questName)); }
    // Adds an active record directly, without a draw or a request, and with no completion date.
    void hold(const std::string& questName, int progress) {
        PlayerStatus::activeQuests().push_back(QuestData{0, indexOf(questName), progress, std::nullopt});
    }
    std::vector<int> activeIds() {
        std::vector<int> out;
        for (const auto& q : PlayerStatus::activeQuests()) out.push_back(q.quest_id);
        return out;
    }

    // The rows and notices standing after the frame's destroys.
    std::vector<plat::SceneObject*> listed() {
        std::vector<plat::SceneObject*> out;
        for (plat::SceneObject* c : container->children()) {
            // Counts active children only. Rows replaced in this frame may still be among them, so
            // step a frame before relying on the list.
            if (c->activeSelf()) out.push_back(c);
        }
        return out;
    }
    // The k-th listed child has to be a quest row; a notice carries no QuestItemButton. An index
    // past the end throws.
    QuestItemButton& row(std::size_t k) { return *listed().at(k)->getComponent<QuestItemButton>(); }

    // "name=value" lines of the k-th sent request whose address holds the path.
    std::vector<FakeWeb::Sent> sentTo(const std::string& path) {
        std::vector<FakeWeb::Sent> out;
        for (const auto& s : web().sent()) {
            if (s.url.find(path) != std::string::npos) out.push_back(s);
        }
        return out;
    }
    static std::string field(const FakeWeb::Sent& s, const std::string& name) {
        for (const auto& [k, v] : s.form) {
            if (k == name) return v;
        }
        // The marker keeps a missing field apart from one that was sent empty, as date_completed
        // is for a fresh quest.
        return "<none>";
    }

    const plat::DateTime today{2026, 5, 12, 0, 0, 0};
    plat::TestServices services;
    plat::World w;
    plat::HeadlessRunner run{w};
    plat::SceneObject* container = nullptr;
    plat::SceneObject* flash = nullptr;
    plat::SceneObject* compFlash = nullptr;
    QuestManager* manager = nullptr;
};

// ---------------------------------------------------------------- the draw

TEST_F(Quests, TheCatalogueHasSeveralQuestsOfEveryKindAndRoomForTheCap) {
    int perKind[6] = {};
    for (const auto& q : manager->allQuests) {
        // The pointer is used on the next lines, so an empty catalogue slot must end the test
        // here.
        ASSERT_TRUE(q);
        ++perKind[static_cast<int>(q->questType)];
        EXPECT_GE(q->goal, 1) << q->questName;
        EXPECT_GT(q->reward, 0) << q->questName;
        EXPECT_GT(q->experience, 0) << q->questName;
    }
    for (int kind = 0; kind < 6; ++kind) EXPECT_GE(perKind[kind], 2) << "kind " << kind;
    // With no more allowed quests than catalogue entries, there is an unused index left for as
    // long as the cap is not reached.
    EXPECT_LE(manager->allowedActiveQuestCount, static_cast<int>(manager->allQuests.size()));
}

TEST_F(Quests, DrawRules) {
    struct Case {
        const char* name;
        int level;
        plat::DateTime lastDraw;
        std::vector<int> active;
        std::vector<int> script;  // the "quests" stream's draws
        int drawn;                // -1: none
    };
    // One minute before midnight. At 15:00 today this is less than a day ago, but it counts as
    // yesterday.
    const plat::DateTime lateYesterday = today.addDays(-1).addHours(23).addMinutes(59);
    // The cap is three, so three active quests stop the draw. In the last case indexes 4 and 7 are
    // active: the script gives 4, 7 and 4, which are refused, and then 9, which is taken.
    const Case cases[] = {
        {"level 1 draws nothing", 1, lateYesterday, {}, {}, -1},
        {"level 2 draws", 2, lateYesterday, {}, {4}, 4},
        {"drawn today already", 5, today.addMinutes(1), {}, {}, -1},
        {"a week ago", 5, today.addDays(-7), {}, {11}, 11},
        {"the cap is reached", 5, lateYesterday, {1, 2, 3}, {}, -1},
        {"an active index is drawn again", 5, lateYesterday, {4, 7}, {4, 7, 4, 9}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All that decides a draw is set again in each case, because the fixture and its manager
        // serve them all.
        PlayerStatus::level = c.level;
        PlayerStatus::lastQuestReceivedDate = c.lastDraw;
        PlayerStatus::activeQuests().clear();
        for (int id : c.active) PlayerStatus::activeQuests().push_back(QuestData{0, id, 0, std::nullopt});
        web().clearSent();
        auto& s = draws();
        for (int v : c.script) s.pushInts({v});
        manager->checkQuestData();
        run.step();
        run.step();
        EXPECT_TRUE(s.errors().empty());
        // No draw went beyond the script. In the cases with an empty script this means that the
        // stream was not touched.
        EXPECT_EQ(s.fallbackDraws(), 0);
        std::vector<int> expected = c.active;
        if (c.drawn >= 0) expected.push_back(c.drawn);
        EXPECT_EQ(activeIds(), expected);
        // A draw stores today's midnight, not the hour of the draw. Without a draw the earlier
        // date stays as it was.
        EXPECT_EQ(PlayerStatus::lastQuestReceivedDate, c.drawn >= 0 ? today : c.lastDraw);
        const auto saved = sentTo("/quest-data/");
        const auto dated = sentTo("/account-data/");
        if (c.drawn < 0) {
            // When nothing is drawn, neither the quest nor the date is saved.
            EXPECT_TRUE(web().sent().empty());
            continue;
        }
        // A draw sends two requests: the new record with no progress, and the account's new draw
        // date.
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_EQ(field(saved[0], "quest_id"), std::to_string(c.drawn));
        EXPECT_EQ(field(saved[0], "progress"), "0");
        EXPECT_EQ(field(saved[0], "date_completed"), "");
        ASSERT_EQ(dated.size(), 1u);
        EXPECT_EQ(dated[0].method, plat::WebMethod::Put);
        // The month comes first, so 12 May is sent as 05/12.
        EXPECT_EQ(field(dated[0], "last_quest_received_date"), "05/12/2026");
    }
}

TEST_F(Quests, OneQuestADayEvenAfterAnAbandon) {
    // One value for each day. A second draw on the first day would use up the 5 too early and fail
    // the checks below.
    draws().pushInts({2, 5});
    manager->checkQuestData();
    manager->checkQuestData();  // the menu loaded again on the same day
    EXPECT_EQ(activeIds(), std::vector<int>{2});
    manager->abandonQuestOf(2);  // room again, but the day's quest has come
    manager->checkQuestData();
    EXPECT_TRUE(activeIds().empty());
    // One minute past midnight, about nine hours after the first draw, and a new quest is due.
    calendar().set(today.addDays(1).addMinutes(1));
    manager->checkQuestData();
    EXPECT_EQ(activeIds(), std::vector<int>{5});
}

TEST_F(Quests, AFullCatalogueDrawsNothing) {
    // The cap is set one above the catalogue's size so that it cannot be what stops the draw. With
    // every index active, drawing until an unused one appears would never end, so the manager has
    // to notice this first.
    manager->allowedActiveQuestCount = static_cast<int>(manager->allQuests.size()) + 1;
    for (int i = 0; i < static_cast<int>(manager->allQuests.size()); ++i)
        PlayerStatus::activeQuests().push_back(QuestData{0, i, 0, std::nullopt});
    manager->checkQuestData();
    EXPECT_EQ(PlayerStatus::activeQuests().size(), manager->allQuests.size());
    EXPECT_EQ(draws().fallbackDraws(), 0) << "no draw at all";
    // The day is not marked as used when nothing was drawn.
    EXPECT_LT(PlayerStatus::lastQuestReceivedDate, today);
}

// ---------------------------------------------------------------- the list

TEST_F(Quests, TheListShowsRowsOrANotice) {
    PlayerStatus::level = 1;
    hold("Win 3 battles", 1);  // a level-1 player cannot have any, but the notice wins anyway
    manager->createQuestItems();
    run.step();
    ASSERT_EQ(listed().size(), 1u);
    auto* notice = listed()[0]->getComponent<plat::Text>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(listed()[0]->name, "Text");
    EXPECT_EQ(notice->text, "Reach Level 2 to unlock daily quests!");
    // The level notice is set at size 60, while the longer text for a finished list is set at 45.
    EXPECT_EQ(notice->fontSize, 60);

    PlayerStatus::level = 2;
    PlayerStatus::activeQuests().clear();
    manager->createQuestItems();
    run.step();
    ASSERT_EQ(listed().size(), 1u);
    EXPECT_EQ(listed()[0]->getComponent<plat::Text>()->text,
              "You've completed all your daily quests! Nice job! Come back tomorrow for a new quest.");
    EXPECT_EQ(listed()[0]->getComponent<plat::Text>()->fontSize, 45);

    hold("Win 3 battles", 1);
    // Index 999 is not in the catalogue. The record is skipped and the rows on either side of it
    // are still built.
    PlayerStatus::activeQuests().push_back(QuestData{0, 999, 1, std::nullopt});  // unknown: no row
    hold("Reach 8 waves in Horde", 8);
    manager->createQuestItems();
    run.step();
    // Three records give two rows, in the order of the records.
    ASSERT_EQ(listed().size(), 2u);
    const QuestItemButton& win = row(0);
    EXPECT_EQ(win.questId, indexOf("Win 3 battles"));
    EXPECT_EQ(win.questDescription->text, "Win 3 battles");
    EXPECT_EQ(win.questReward->text, std::to_string(quest("Win 3 battles").reward));
    EXPECT_EQ(win.questExperience->text, std::to_string(quest("Win 3 battles").experience) + " XP");
    // Progress is shown against the goal, here 1 of 3, until the goal is reached. Then the text
    // gives way to the collect button, as in the second row with 8 of 8.
    EXPECT_EQ(win.progressText->text, "1/3");
    EXPECT_TRUE(win.progressText->gameObject().activeSelf());
    EXPECT_FALSE(win.completeButton->activeSelf());
    const QuestItemButton& waves = row(1);
    EXPECT_FALSE(waves.progressText->gameObject().activeSelf()) << "at its goal";
    EXPECT_TRUE(waves.completeButton->activeSelf());
}

// ---------------------------------------------------------------- collecting and abandoning

TEST_F(Quests, CollectingPaysOnceAndSavesRewardAndCompletionInOneRequest) {
    // One quest stands at its goal and one does not. The second shows that collecting touches only
    // its own record.
    hold("Win 3 battles", 3);
    hold("Play 5 battles", 2);
    manager->createQuestItems();
    run.step();
    const Quest& win = quest("Win 3 battles");
    row(0).completeButton->getComponent<plat::Button>()->onClick.invoke();  // the row's own button
    // The first press has already removed the record, so this one finds nothing to collect and the
    // reward is not paid again.
    row(0).onClick();  // a second press before the list is rebuilt on screen
    EXPECT_EQ(PlayerStatus::currency, 1000 + win.reward);
    // The fixture starts with 1000 currency and 20 competitive points, and each must grow by this
    // quest's amount exactly once.
    EXPECT_EQ(PlayerStatus::competitivePoints, 20 + win.runePowerReward);
    EXPECT_EQ(activeIds(), std::vector<int>{indexOf("Play 5 battles")});
    EXPECT_EQ(flash->getComponent<plat::Text>()->text, "+" + std::to_string(win.reward));
    EXPECT_EQ(compFlash->getComponent<plat::Text>()->text, "+" + std::to_string(win.runePowerReward));
    // Both the pay and the flash come at once, before the server has answered.
    EXPECT_TRUE(flash->activeSelf());
    EXPECT_TRUE(services.captureLog().contains("New Currency: " + std::to_string(1000 + win.reward)));
    run.step();
    ASSERT_EQ(listed().size(), 1u);
    EXPECT_EQ(row(0).questId, indexOf("Play 5 battles"));

    const auto sent = sentTo("/quest-data/");
    ASSERT_EQ(sent.size(), 1u) << "one request, sent once";
    EXPECT_EQ(sent[0].method, plat::WebMethod::Post);
    EXPECT_EQ(field(sent[0], "quest_id"), std::to_string(indexOf("Win 3 battles")));
    EXPECT_EQ(field(sent[0], "date_completed"), "05/12/2026");
    // The request carries the new totals, not the amounts gained.
    EXPECT_EQ(field(sent[0], "currency"), std::to_string(1000 + win.reward));
    EXPECT_EQ(field(sent[0], "competitive_currency"), std::to_string(20 + win.runePowerReward));
    EXPECT_TRUE(sentTo("/account-data/").empty()) << "no separate reward save";
    // The answer has cleared the collection from the waiting list, so no later manager will send
    // it again.
    EXPECT_TRUE(QuestManager::pendingCollections().empty());

    // The flashes must have hidden themselves by 2.1 seconds.
    run.runFor(2.1);
    EXPECT_FALSE(flash->activeSelf());
    EXPECT_FALSE(compFlash->activeSelf());
}

// The menu pays the experience with its level-up; the collection sends what the level-up gave.
TEST_F(Quests, ALevelUpFromAQuestTravelsWithTheCollection) {
    // The level-up needs the thresholds and the reward rows, which the fixture itself does not
    // load.
    PlayerStatus::loadTables(w.templates());
    PlayerStatus::level = 2;
    // One point short of level 3, so any quest experience is enough to raise the level.
    PlayerStatus::experience = PlayerStatus::profileLevelArray[3] - 1;
    plat::SceneObject* menuObject = w.create("MainMenuManager");
    menuObject->setActive(false);  // its sign-in start is not wanted here
    auto* menu = menuObject->addComponent<MainMenuManager>();
    hold("Win 3 battles", 3);
    // The menu is passed in because it is the one that adds the experience and grants the level's
    // reward. Both happen before the request is put together, so the request can carry them.
    ASSERT_TRUE(manager->collectQuest(indexOf("Win 3 battles"), menu));
    EXPECT_EQ(PlayerStatus::level, 3);
    // Experience is a running total: the level-up takes nothing from it.
    EXPECT_EQ(PlayerStatus::experience,
              PlayerStatus::profileLevelArray[3] - 1 + quest("Win 3 battles").experience);
    run.step();
    run.step();
    const auto sent = sentTo("/quest-data/");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(field(sent[0], "level"), "3");
    EXPECT_EQ(field(sent[0], "experience"), std::to_string(PlayerStatus::experience));
    // All the rune counts travel as one JSON value, after the level reward has been added.
    EXPECT_EQ(field(sent[0], "rune_data"), plat::toJson(PlayerStatus::runeData));
    EXPECT_GT(PlayerStatus::runeData.uncommonRunes, 0) << "the level-3 reward";
}

TEST_F(Quests, NothingIsCollectedBelowTheGoalOrWithoutARecord) {
    // Two wins of the three needed.
    hold("Win 3 battles", 2);
    EXPECT_FALSE(manager->collectQuest(indexOf("Win 3 battles")));
    EXPECT_FALSE(manager->collectQuest(indexOf("Play 5 battles")));  // not active
    // An index outside the catalogue is refused in the same way as a quest that is not active.
    EXPECT_FALSE(manager->collectQuest(999));
    run.step();
    EXPECT_EQ(PlayerStatus::currency, 1000);
    EXPECT_EQ(PlayerStatus::activeQuests().size(), 1u);
    // The refused record stays in the list without a completion date and can still be finished
    // later.
    EXPECT_FALSE(PlayerStatus::activeQuests()[0].dateCompleted);
    EXPECT_TRUE(web().sent().empty());
}

TEST_F(Quests, ACollectionTheServerDidNotTakeIsSentAgainWithTheValuesOfNow) {
    struct Case {
        const char* name;
        FakeWeb::Answer first;
        bool sentAgain;
    };
    // A lost connection and a 503 may pass, so the collection is kept for another try. A 422 means
    // that the server rejects the content, and sending the same thing again would not help.
    const Case cases[] = {
        {"no answer", FakeWeb::Answer::failure("Could not connect"), true},
        {"a server error", FakeWeb::Answer::text("down", 503), true},
        {"refused for good", FakeWeb::Answer::text("The field level is not a whole number in range.", 422),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerStatus::currency = 1000;
        PlayerStatus::activeQuests().clear();
        web().clearSent();
        hold("Win 3 battles", 3);
        // Used for the first request only; the retry gets the fixture's normal answer and
        // succeeds.
        web().queue(c.first);
        ASSERT_TRUE(manager->collectQuest(indexOf("Win 3 battles")));
        run.step();
        run.step();
        // The refused collection is dropped as soon as the answer arrives, while the other two
        // wait for the retry.
        EXPECT_EQ(QuestManager::pendingCollections().size(), c.sentAgain ? 1u : 0u);
        EXPECT_TRUE(services.captureLog().contains("Error: "));
        PlayerStatus::currency += 50;  // a later change, made before the retry
        // Half a second past the retry delay: long enough for the second request to go out and be
        // answered.
        run.runFor(QuestManager::kRetrySeconds + 0.5);
        const auto sent = sentTo("/quest-data/");
        ASSERT_EQ(sent.size(), c.sentAgain ? 2u : 1u);
        if (c.sentAgain) {
            // The retry reads the player's currency when it is sent. Sending the amount from the
            // time of collection would undo the 50 gained since then.
            EXPECT_EQ(field(sent[1], "currency"), std::to_string(PlayerStatus::currency));
            EXPECT_EQ(field(sent[1], "date_completed"), "05/12/2026");
        }
        EXPECT_TRUE(QuestManager::pendingCollections().empty());
        // The player keeps the reward whatever the server answered, and the retry does not pay it
        // a second time.
        EXPECT_EQ(PlayerStatus::currency, 1000 + quest("Win 3 battles").reward + 50) << "paid once";
        // The next case looks for its own "Error: " line, so this one's must not remain.
        services.captureLog().clear();
    }
}

TEST_F(Quests, APendingCollectionGoesOutFromTheNextScenesQuestManager) {
    hold("Win 3 battles", 3);
    web().queue(FakeWeb::Answer::failure("Could not connect"));
    manager->collectQuest(indexOf("Win 3 battles"));
    run.step();
    run.step();
    // Makes sure that the first try has failed before the manager goes away.
    ASSERT_EQ(QuestManager::pendingCollections().size(), 1u);
    w.destroy(&manager->gameObject());  // the menu is left before the retry
    run.step();
    // The waiting list is static, so it survives the old manager. The new one takes it up soon
    // after it starts and needs no list container or flash for that, as none is set here.
    w.instantiate(*w.templates().get("quests/Catalogue"));
    run.step();
    run.step();
    // The failed request and the one sent by the new manager.
    EXPECT_EQ(sentTo("/quest-data/").size(), 2u);
    EXPECT_TRUE(QuestManager::pendingCollections().empty());
}

TEST_F(Quests, AbandoningPaysNothingAndTellsTheServer) {
    // This quest is finished but not collected. It has to stay, because abandoning removes only
    // the quest it is called for.
    hold("Win 3 battles", 3);
    hold("Play 5 battles", 1);
    manager->createQuestItems();
    run.step();
    row(1).abandonButton->getComponent<plat::Button>()->onClick.invoke();
    EXPECT_EQ(activeIds(), std::vector<int>{indexOf("Win 3 battles")});
    EXPECT_EQ(PlayerStatus::currency, 1000);
    // With the record gone the call returns false, and the count below shows that it sends no
    // second request.
    EXPECT_FALSE(manager->abandonQuestOf(indexOf("Play 5 battles"))) << "already gone";
    run.step();
    run.step();
    ASSERT_EQ(listed().size(), 1u);
    const auto sent = sentTo("/quest-data/");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(field(sent[0], "quest_id"), std::to_string(indexOf("Play 5 battles")));
    // Collecting and abandoning post to the same path; this field marks the request as an abandon.
    EXPECT_EQ(field(sent[0], "abandon"), "1");
    EXPECT_EQ(services.captureLog().count("Abandon Quest"), 3u) << "the row, the request and its answer";
}

// ---------------------------------------------------------------- on the main menu

namespace menu_quests {

// Signs a player in through the real menu, with the account and the stored quests taken from
// canned answers. These must be set before openMenu(), because loading the account is what fetches
// the quests and starts the day's draw.
struct MenuQuests : menutest::MenuFixture {
    void signIn(int level, const std::string& quests) {
        answers["POST /loginWithToken"] = text(menutest::profileJson(5, "ada"));
        answers["GET /account-data/5"] =
            text(menutest::accountJson(5, level, menutest::partyJson({"Priest"})));
        answers["GET /quest-data/5"] = text(quests);
        answers["POST /quest-data/"] = text("{}");
        rememberPlayer(5, "old-token");
        openMenu();
    }
    std::vector<plat::SceneObject*> rows() {
        std::vector<plat::SceneObject*> out;
        for (plat::SceneObject* c : obj("Canvas/QuestLog/Quests")->children())
            if (c->activeSelf() && c->getComponent<QuestItemButton>()) out.push_back(c);
        return out;
    }
};

TEST_F(MenuQuests, TheAccountLoadDrawsTheDaysQuestAndTheLogCollectsIt) {
    // Pushed before signing in, as the draw takes place while the account loads.
    services.randomService().script("quests").pushInts({6});
    // The stored record is for catalogue index 0 with a progress of 3, enough for it to be
    // collected below.
    signIn(4, R"([{"id":3,"account_id":5,"quest_id":0,"progress":3}])");
    ASSERT_EQ(PlayerStatus::activeQuests().size(), 2u) << "the stored quest and the day's draw";
    // The day's draw is added after the records that came from the server.
    EXPECT_EQ(PlayerStatus::activeQuests()[1].quest_id, 6);
    EXPECT_TRUE(sent("POST /quest-data/"));

    press("Canvas/Menu/MainMenuContainer/Column/Quests");
    ASSERT_TRUE(shown("Canvas/QuestLog"));
    ASSERT_EQ(rows().size(), 2u);
    // Read after the sign-in, so the expected total starts from the account's own currency.
    const int gold = PlayerStatus::currency;
    const auto& win = *world.find("QuestManager")->getComponent<QuestManager>()->questAt(0);
    // Presses the button by its full path, built from the name of the first row, which belongs to
    // the stored quest.
    press("Canvas/QuestLog/Quests/" + rows()[0]->name + "/Collect");
    EXPECT_EQ(PlayerStatus::currency, gold + win.reward);
    EXPECT_EQ(menu()->currency->text, std::to_string(gold + win.reward)) << "the counter follows";
    EXPECT_TRUE(shown("Canvas/Menu/MainMenuContainer/Counters/GoldCounter/QuestFlash"));
    EXPECT_EQ(rows().size(), 1u);
    // The day's draw was posted to the same path earlier, so the last request is the one to check.
    const auto* collected = lastSent("POST /quest-data/");
    ASSERT_NE(collected, nullptr);
    EXPECT_EQ(formValue(*collected, "quest_id"), "0");
    EXPECT_EQ(formValue(*collected, "currency"), std::to_string(gold + win.reward));
}

TEST_F(MenuQuests, ALevelOnePlayerSeesTheLevelNotice) {
    signIn(1, "[]");
    EXPECT_TRUE(PlayerStatus::activeQuests().empty());
    plat::SceneObject* list = obj("Canvas/QuestLog/Quests");
    // The notice is the only child: a level 1 player gets no draw, and so no row.
    ASSERT_EQ(list->children().size(), 1u);
    EXPECT_EQ(list->children()[0]->getComponent<plat::Text>()->text, "Reach Level 2 to unlock daily quests!");
    // Its three wrapped lines at size 60 need the list's whole height, or they run onto the title.
    EXPECT_EQ(list->children()[0]->getComponent<plat::RectTransform>()->sizeDelta,
              list->getComponent<plat::RectTransform>()->sizeDelta);
}

}  // namespace menu_quests

}  // namespace
