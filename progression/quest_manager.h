// The daily quests: a fixed catalogue of quest templates (Quest components, content/quests/
// Catalogue.json), the player's quest records (PlayerStatus::activeQuests, each pointing into the
// catalogue by index) and the quest manager on the object "QuestManager", one in the main menu
// and one in every battle scene, both holding the same catalogue in the same order.
//
// After a battle of two turns or more the results advance every active record by the kind of its
// quest (PostBattleManager::adjustQuests) and send each record, advanced or not.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/glyphwright.h"
#include "model/records.h"
#include "platform/asset.h"
#include "platform/field.h"
#include "platform/object.h"
#include "platform/ref.h"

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
    }

    // The catalogue entry of a record, or null for an index the catalogue does not have.
    const Quest* questOf(const QuestData& record) const;

    // Sends one quest record ("Save Quest").
    void saveQuest(QuestData questData);
};
