// The daily quests: a fixed catalogue of quest templates (Quest components, content/quests/
// Catalogue.json), the player's quest records (PlayerStatus::activeQuests, each pointing into the
// catalogue by index) and the quest manager on the object "QuestManager", one in the main menu
// and one in every battle scene, both holding the same catalogue in the same order (a record
// stores only the index, so entries are only ever appended).
//
// In the main menu (quest_log.cpp): after the account load, checkQuestData draws one quest when
// one is due (profile level 2 or more, fewer active quests than allowed, the last draw before
// today) and createQuestItems lists the records as rows (QuestItemButton) or shows a notice.
// A row whose goal is reached shows its collect button; collecting pays currency, arena points
// and profile experience; abandoning pays nothing. Neither draws a new quest.
//
// After a battle of two turns or more the results advance every active record by the kind of its
// quest (PostBattleManager::adjustQuests, quest_manager.cpp) and send each record, advanced or
// not.
//
// A collected quest travels as one request carrying both the completed record and the account
// values its reward changed (GameServer::collectQuest), so the server stores both or neither. A
// collection the server did not take is kept and sent again (with the account values of that
// moment, so it never puts back older ones) until it is taken or refused for good: while the
// scene lives every kRetrySeconds, and at the start of the next quest manager.
//
// Tests: tests/progression/test_quests.cpp, the battle progress in test_rewards.cpp.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/game_server.h"
#include "model/glyphwright.h"
#include "model/records.h"
#include "platform/asset.h"
#include "platform/field.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"

class MainMenuManager;

namespace plat {
class Text;
}

class Quest : public plat::Component {
    GW_COMPONENT(Quest, plat::Component)
  public:
    // How a finished battle advances the quest.
    enum class QUESTTYPE {
        Glyphwright = 0,  // a unit of team 1 is the named hero
        Role = 1,         // a unit of team 1 has the role
        WithoutRole = 2,  // no unit of team 1 has the role
        Win = 3,          // the battle was won
        Games = 4,        // any battle
        Waves = 5,        // a horde run, by the wave reached
    };

    int goal = 1;  // progress never exceeds it
    int reward = 0;
    int runePowerReward = 0;
    int experience = 0;
    std::string questName;
    QUESTTYPE questType = QUESTTYPE::Games;
    Glyphwright::ROLETYPE role = Glyphwright::ROLETYPE::Damage;
    std::string glyphwrightName;

    static void describe(plat::ClassBuilder<Quest>& b) {
        GW_FIELDS(b, goal, reward, runePowerReward, experience, questName, questType, role, glyphwrightName);
    }
};

template <>
struct plat::EnumNames<Quest::QUESTTYPE> {
    static constexpr bool defined = true;
    static const std::array<std::pair<std::string_view, Quest::QUESTTYPE>, 6>& names() {
        static const std::array<std::pair<std::string_view, Quest::QUESTTYPE>, 6> n{{
            {"Glyphwright", Quest::QUESTTYPE::Glyphwright},
            {"Role", Quest::QUESTTYPE::Role},
            {"WithoutRole", Quest::QUESTTYPE::WithoutRole},
            {"Win", Quest::QUESTTYPE::Win},
            {"Games", Quest::QUESTTYPE::Games},
            {"Waves", Quest::QUESTTYPE::Waves},
        }};
        return n;
    }
};

class QuestManager : public plat::Component {
    GW_COMPONENT(QuestManager, plat::Component)
  public:
    int allowedActiveQuestCount = 3;
    std::vector<plat::Ref<Quest>> allQuests;  // the catalogue: a quest is known by its index
    plat::Ref<plat::SceneObject> questItem;   // template: one row of the list
    plat::Ref<plat::SceneObject> questItemContainer;
    plat::Ref<plat::SceneObject> curencyReward;
    plat::Ref<plat::SceneObject> compCurrencyReward;
    plat::Font fontType;

    static void describe(plat::ClassBuilder<QuestManager>& b) {
        GW_FIELDS(b, allowedActiveQuestCount, allQuests, questItem, questItemContainer, curencyReward,
                  compCurrencyReward, fontType);
        // The main menu calls these two by message after the account load.
        b.method("checkQuestData", &QuestManager::checkQuestData);
        b.method("createQuestItems", &QuestManager::createQuestItems);
    }

    // The catalogue entry of a record, or null for an index the catalogue does not have.
    const Quest* questOf(const QuestData& record) const;
    const Quest* questAt(int questId) const;

    void start() override;

    // ---- drawing and listing (quest_log.cpp)
    // Draws a quest when one is due (see above); at most one per call.
    void checkQuestData();
    void getNewQuest();
    // Rebuilds the rows under questItemContainer from PlayerStatus::activeQuests, or a notice.
    void createQuestItems();

    // ---- collecting and abandoning (quest_log.cpp)
    // Collects the first active record of the catalogue index: only when the record exists and
    // its progress has reached the goal; otherwise nothing happens. Returns whether it did. The
    // main menu's controller pays the profile experience (with its level-up and popup) and
    // refreshes the counters; without one (a test) the experience is only added.
    bool collectQuest(int questId, MainMenuManager* mainMenu = nullptr);
    // Abandons the first active record of the catalogue index; nothing without one.
    bool abandonQuestOf(int questId);

    // ---- requests
    // Sends one quest record ("Save Quest").
    void saveQuest(QuestData questData);
    // Tells the server that the quest is abandoned ("Abandon Quest").
    void abandonQuest(QuestData questData);
    // Sends the collections not yet taken by the server, each with the account values of now
    // ("Save Rewards").
    void saveRewards();
    // Sends today as the date of the last draw ("Update Date Received").
    void updateDateReceived();
    // The two send routines of the quest requests: createData for a POST, updateData for a PUT.
    plat::Routine createData(ServerRequest request, std::string action);
    plat::Routine updateData(ServerRequest request, std::string action);

    // ---- the "+N" flashes
    void completeQuestAnimations(int currencyReward, int compCurrencyReward);
    plat::Routine FadeOut();

    // Collections not yet taken by the server (process-wide: the menu scene does not outlive
    // them). For tests: clearPendingCollections forgets them.
    static const std::vector<QuestData>& pendingCollections();
    static void clearPendingCollections();

    static constexpr double kRetrySeconds = 10.0;

  private:
    plat::Routine sendCollections();
    void addNotice(const std::string& text, int fontSize);

    bool sendingCollections_ = false;
};

// One row of the quest list, made from QuestManager::questItem; it holds nothing but its quest's
// catalogue index and the texts it shows.
class QuestItemButton : public plat::Component {
    GW_COMPONENT(QuestItemButton, plat::Component)
  public:
    plat::Ref<QuestManager> questManager;         // found at start: "QuestManager"
    plat::Ref<MainMenuManager> mainMenuManager;   // found at start: "MainMenuManager"
    plat::Ref<plat::SceneObject> completeButton;  // the collect button, shown at the goal
    plat::Ref<plat::SceneObject> abandonButton;
    plat::Ref<plat::Text> progressText;
    plat::Ref<plat::Text> questDescription;
    plat::Ref<plat::Text> questReward;
    plat::Ref<plat::Text> questExperience;
    int questId = 0;

    static void describe(plat::ClassBuilder<QuestItemButton>& b);

    // Binds the two buttons (listeners are not copied with a row).
    void awake() override;
    void start() override;

    // Fills the row for a record of the catalogue entry.
    void show(const QuestData& record, const Quest& quest);

    void onClick();
    void abandonClick();
};
