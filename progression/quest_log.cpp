// The main menu's half of the daily quests: the draw, the list, collecting and abandoning, the
// "+N" flashes and the quest requests. The battle's half (progress after a battle) is in
// quest_manager.cpp.
#include <algorithm>

#include "frontend/main_menu_manager.h"
#include "model/player_status.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "progression/quest_manager.h"

namespace {

constexpr int kFirstQuestLevel = 2;
constexpr int kLevelNoticeSize = 60;
constexpr int kAllDoneNoticeSize = 45;
// Without a container size: a notice's box when the list has none of its own.
constexpr float kNoticeHeight = 160;

std::vector<QuestData>& pending() {
    static std::vector<QuestData> collections;
    return collections;
}

std::vector<QuestData>::iterator activeRecordOf(int questId) {
    auto& active = PlayerStatus::activeQuests();
    return std::find_if(active.begin(), active.end(),
                        [&](const QuestData& q) { return q.quest_id == questId; });
}

bool isActive(int questId) {
    return activeRecordOf(questId) != PlayerStatus::activeQuests().end();
}

void logAnswer(const plat::WebRequest& r) {
    if (!r.transportFailure()) plat::debugLog("Received: " + r.text());
}

void showAgain(const plat::Ref<plat::SceneObject>& o) {
    if (!o) return;
    o->setActive(false);
    o->setActive(true);
}

void setFlashText(const plat::Ref<plat::SceneObject>& o, int amount) {
    if (!o) return;
    if (auto* text = o->getComponentInChildren<plat::Text>(true)) text->text = "+" + plat::formatInt(amount);
}

void bindClick(const plat::Ref<plat::SceneObject>& button, QuestItemButton* row,
               void (QuestItemButton::*fn)()) {
    auto* b = button ? button->getComponent<plat::Button>() : nullptr;
    if (!b) return;
    b->onClick.addListener([self = plat::Ref<QuestItemButton>(row), fn] {
        if (self) (self.get()->*fn)();
    });
}

}  // namespace

const Quest* QuestManager::questAt(int questId) const {
    if (questId < 0 || static_cast<std::size_t>(questId) >= allQuests.size()) return nullptr;
    return allQuests[static_cast<std::size_t>(questId)].get();
}

void QuestManager::start() {
    // A collection an earlier scene could not deliver goes out again.
    if (!pending().empty() && !sendingCollections_) startRoutine(sendCollections());
}

// ---------------------------------------------------------------- the draw

void QuestManager::checkQuestData() {
    const bool due = PlayerStatus::lastQuestReceivedDate.date() < plat::calendar().today() &&
                     static_cast<int>(PlayerStatus::activeQuests().size()) < allowedActiveQuestCount;
    if (!due || PlayerStatus::level < kFirstQuestLevel) return;
    getNewQuest();
}

void QuestManager::getNewQuest() {
    const int size = static_cast<int>(allQuests.size());
    bool anyFree = false;
    for (int i = 0; i < size && !anyFree; ++i) anyFree = !isActive(i);
    // Every entry active (a catalogue smaller than the allowed count): nothing to draw, and the
    // date stays so the draw comes as soon as one is free.
    if (!anyFree) {
        plat::debugLog("No quest left to draw");
        return;
    }
    int index = plat::random("quests").range(0, size);
    while (isActive(index)) index = plat::random("quests").range(0, size);
    QuestData quest;
    quest.quest_id = index;
    PlayerStatus::activeQuests().push_back(quest);
    PlayerStatus::lastQuestReceivedDate = plat::calendar().today();
    saveQuest(quest);
    updateDateReceived();
}

// ---------------------------------------------------------------- the list

void QuestManager::createQuestItems() {
    if (!questItemContainer) return;
    // Destruction waits for the end of the frame: hide the old rows at once so the layout and the
    // pointer see only the new ones.
    for (plat::SceneObject* child : std::vector(questItemContainer->children())) {
        child->setActive(false);
        world().destroy(child);
    }
    if (PlayerStatus::level < kFirstQuestLevel) {
        addNotice("Reach Level 2 to unlock daily quests!", kLevelNoticeSize);
        return;
    }
    if (PlayerStatus::activeQuests().empty()) {
        addNotice("You've completed all your daily quests! Nice job! Come back tomorrow for a new quest.",
                  kAllDoneNoticeSize);
        return;
    }
    if (!questItem) return;
    for (const QuestData& record : PlayerStatus::activeQuests()) {
        const Quest* quest = questOf(record);
        if (!quest) {
            // Only the server can send an index the catalogue lacks; such a record gets no row.
            plat::debugLog("No quest " + plat::formatInt(record.quest_id) + " in the catalogue");
            continue;
        }
        plat::SceneObject* row = world().instantiate(*questItem, questItemContainer.get());
        if (auto* item = row->getComponent<QuestItemButton>()) item->show(record, *quest);
    }
}

void QuestManager::addNotice(const std::string& text, int fontSize) {
    plat::SceneObject* notice = world().create("Text", questItemContainer.get());
    auto* rect = notice->addComponent<plat::RectTransform>();
    auto* parentRect = questItemContainer->getComponent<plat::RectTransform>();
    // The notice stands alone in the list: it takes the whole list, so its wrapped lines stay
    // inside the panel and off its title.
    rect->sizeDelta = parentRect ? parentRect->sizeDelta : plat::Vec2{600, kNoticeHeight};
    auto* label = notice->addComponent<plat::Text>();
    label->font = fontType;
    label->fontSize = fontSize;
    label->alignment = plat::TextAnchor::MiddleCenter;
    label->raycastTarget = false;
    label->text = text;
}

// ---------------------------------------------------------------- collecting and abandoning

bool QuestManager::collectQuest(int questId, MainMenuManager* mainMenu) {
    auto record = activeRecordOf(questId);
    const Quest* quest = questAt(questId);
    if (record == PlayerStatus::activeQuests().end() || !quest) {
        plat::debugLog("No active quest " + plat::formatInt(questId) + " to collect");
        return false;
    }
    // The button shows only at the goal, but a row can outlive the state it was made from.
    if (record->progress < quest->goal) {
        plat::debugLog("Quest " + plat::formatInt(questId) + " has not reached its goal");
        return false;
    }
    record->dateCompleted = plat::calendar().now();
    completeQuestAnimations(quest->reward, quest->runePowerReward);
    PlayerStatus::currency += quest->reward;
    PlayerStatus::competitivePoints += quest->runePowerReward;
    // The level-up's runes and unlock token are part of the account values the collection sends.
    if (mainMenu) {
        mainMenu->adjustProfileExperience(quest->experience);
    } else {
        PlayerStatus::experience += quest->experience;
    }
    pending().push_back(*record);
    PlayerStatus::activeQuests().erase(record);
    if (mainMenu) mainMenu->loadRunes();
    createQuestItems();
    saveRewards();
    return true;
}

bool QuestManager::abandonQuestOf(int questId) {
    auto record = activeRecordOf(questId);
    if (record == PlayerStatus::activeQuests().end()) return false;
    abandonQuest(*record);
    PlayerStatus::activeQuests().erase(record);
    createQuestItems();
    return true;
}

// ---------------------------------------------------------------- requests

void QuestManager::saveQuest(QuestData questData) {
    startRoutine(createData(GameServer::saveQuest(questData), "Save Quest"));
}

void QuestManager::abandonQuest(QuestData questData) {
    plat::debugLog("Abandon Quest");
    startRoutine(createData(GameServer::abandonQuest(questData), "Abandon Quest"));
}

void QuestManager::updateDateReceived() {
    startRoutine(updateData(GameServer::questDate(), "Update Date Received"));
}

void QuestManager::saveRewards() {
    plat::debugLog("Save Rewards");
    plat::debugLog("New Currency: " + plat::formatInt(PlayerStatus::currency));
    if (!sendingCollections_) startRoutine(sendCollections());
}

plat::Routine QuestManager::createData(ServerRequest request, std::string action) {
    request.method = plat::WebMethod::Post;
    co_await GameServer::updateAccountData(std::move(request), GameServer::UpdateLabel::action(action),
                                           logAnswer);
}

plat::Routine QuestManager::updateData(ServerRequest request, std::string action) {
    request.method = plat::WebMethod::Put;
    co_await GameServer::updateAccountData(std::move(request), GameServer::UpdateLabel::action(action),
                                           logAnswer);
}

plat::Routine QuestManager::sendCollections() {
    sendingCollections_ = true;
    while (!pending().empty()) {
        // Built at each send: the account values are those of now, never older ones.
        auto r = GameServer::start(GameServer::collectQuest(pending().front()));
        co_await plat::waitFor(r);
        if (!r->transportFailure() && !r->errorStatus()) {
            plat::debugLog("Received Account Update: Save Rewards");
            plat::debugLog("Received: " + r->text());
            pending().erase(pending().begin());
            continue;
        }
        plat::debugLog("Error: " + r->error());
        if (!GameServer::worthSendingAgain(*r)) {
            pending().erase(pending().begin());
            continue;
        }
        co_await plat::waitSeconds(kRetrySeconds);
    }
    sendingCollections_ = false;
}

const std::vector<QuestData>& QuestManager::pendingCollections() {
    return pending();
}

void QuestManager::clearPendingCollections() {
    pending().clear();
}

// ---------------------------------------------------------------- the "+N" flashes

void QuestManager::completeQuestAnimations(int currencyReward, int compCurrencyReward) {
    // The second parameter hides the field of the same name.
    const plat::Ref<plat::SceneObject>& compFlash = this->compCurrencyReward;
    setFlashText(curencyReward, currencyReward);
    setFlashText(compFlash, compCurrencyReward);
    showAgain(curencyReward);
    showAgain(compFlash);
    startRoutine(FadeOut());
}

plat::Routine QuestManager::FadeOut() {
    co_await plat::waitSeconds(1);
    co_await plat::waitSeconds(1);
    if (curencyReward) curencyReward->setActive(false);
    if (compCurrencyReward) compCurrencyReward->setActive(false);
}

// ---------------------------------------------------------------- a row

void QuestItemButton::describe(plat::ClassBuilder<QuestItemButton>& b) {
    GW_FIELDS(b, questManager, mainMenuManager, completeButton, abandonButton, progressText, questDescription,
              questReward, questExperience, questId);
    b.method("onClick", &QuestItemButton::onClick);
    b.method("abandonClick", &QuestItemButton::abandonClick);
}

void QuestItemButton::awake() {
    bindClick(completeButton, this, &QuestItemButton::onClick);
    bindClick(abandonButton, this, &QuestItemButton::abandonClick);
}

void QuestItemButton::start() {
    if (!questManager) {
        if (plat::SceneObject* o = world().find("QuestManager"))
            questManager = o->getComponent<QuestManager>();
    }
    if (!mainMenuManager) {
        if (plat::SceneObject* o = world().find("MainMenuManager"))
            mainMenuManager = o->getComponent<MainMenuManager>();
    }
}

void QuestItemButton::show(const QuestData& record, const Quest& quest) {
    questId = record.quest_id;
    if (questDescription) questDescription->text = quest.questName;
    if (questReward) questReward->text = plat::formatInt(quest.reward);
    if (questExperience) questExperience->text = plat::formatInt(quest.experience) + " XP";
    const bool reached = record.progress >= quest.goal;
    if (progressText) {
        progressText->text = plat::formatInt(record.progress) + "/" + plat::formatInt(quest.goal);
        progressText->gameObject().setActive(!reached);
    }
    if (completeButton) completeButton->setActive(reached);
}

void QuestItemButton::onClick() {
    plat::debugLog("Complete Quest");
    if (questManager) questManager->collectQuest(questId, mainMenuManager.get());
}

void QuestItemButton::abandonClick() {
    plat::debugLog("Abandon Quest");
    if (questManager) questManager->abandonQuestOf(questId);
}
