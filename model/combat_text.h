// Battle feedback: floating combat text over the units, and the combat log window.
//
// Floating text. Every ability, effect and combat rule shows its numbers and status words with
//     CombatTextManager::CreateText(unit.gameObject().position(), plat::formatInt(12), false);
// Damage is passed as the positive amount and shown as its negation ("-12 HP"); a heal is passed
// as a negative amount with heal true and shown as "+ 12 HP"; words ("Dodge") are shown as they
// are. Numbers rise, words sink, and both fade out over the template's lifetime. Where the scene
// has no CombatTextManager (a headless battle) nothing is shown and nothing fails.
//
// The combat log. CombatLog::inputCombatLogEntryString appends one line to the plain log text;
// the tabbed entry list (inputCombatLogEntry) is there for scenes that give the log tabs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/asset.h"
#include "platform/field.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/ui.h"

class CombatText : public plat::Component {
    GW_COMPONENT(CombatText, plat::Component)
  public:
    float speed = 0;     // canvas units per second
    float lifetime = 0;  // seconds of the fade
    plat::Ref<plat::Text> text;
    std::string originalText;  // as passed to CreateText, before formatting
    bool isNumber = false;

    static void describe(plat::ClassBuilder<CombatText>& b);

    void start() override;
    void update() override;

    // Numbers rise, words sink.
    void Move();
    // Destroys the text once its fade is over; until then each frame's update sets the alpha
    // from the time since the fade began, so a run that jumps over frames ends it on time.
    plat::Routine FadeOut();

    // An optional sign and decimal digits that fit a whole number.
    static std::optional<int> parseWholeNumber(std::string_view text);
    // "-12 HP" for 12, "+ 12 HP" for -12 with heal; any other text unchanged.
    static std::string displayText(std::string_view text, bool heal);

  private:
    std::int64_t fadeStart_ = 0;  // clock at the fade's start, nanoseconds
    float startAlpha_ = 1;
};

class CombatTextManager : public plat::Component {
    GW_COMPONENT(CombatTextManager, plat::Component)
  public:
    plat::Color32 damageColor;
    plat::Color32 damageCritColor;
    plat::Color32 healColor;
    plat::Color32 healCritColor;
    plat::Ref<plat::SceneObject> combatTextTemplate;

    // The cached manager of the scene; refreshed once the cached one is gone (a scene change).
    static plat::Ref<CombatTextManager> instance;

    static void describe(plat::ClassBuilder<CombatTextManager>& b);

    // The scene's manager, or null when the scene has none.
    static CombatTextManager* MyInstance();

    // One floating text at a unit's world position; returns the new text object, or null when
    // the scene has no manager or its manager is disabled (a battle played without its screen).
    static plat::SceneObject* CreateText(plat::Vec3 position, const std::string& text, bool heal);
    // The same in the critical colours.
    static plat::SceneObject* CreateCritText(plat::Vec3 position, const std::string& text, bool heal);

    // Where inside this manager's rectangle a text for that world position goes: numbers 2.5 to
    // 3.5 units above it, words 2.5 above, and up to 1 unit to either side (cosmetic draws).
    plat::Vec2 getSCTPosition(plat::Vec3 position, const std::string& text);

  private:
    plat::SceneObject* create(plat::Vec3 position, const std::string& text, bool heal, plat::Color32 color);
};

class CombatLog : public plat::Component {
    GW_COMPONENT(CombatLog, plat::Component)
  public:
    enum class TextEffect { None = 0, Shadow = 1, Outline = 2 };

    struct TabInfo {
        int id = 0;
        plat::Ref<plat::Toggle> button;
        plat::Ref<plat::SceneObject> content;
        plat::Ref<plat::ScrollView> scrollRect;
        GW_RECORD(TabInfo, id, button, content, scrollRect)
    };

    plat::Ref<plat::Text> combatText;
    std::vector<TabInfo> m_Tabs;
    plat::Font m_TextFont;    // empty: the platform's default font
    int m_TextFontSize = 14;  // the platform's default text size; entries use 36
    float m_TextLineSpacing = 1;
    plat::Color m_TextColor{0, 0, 0, 1};
    TextEffect m_TextEffect = TextEffect::None;
    plat::Color m_TextEffectColor{0, 0, 0, 1};
    plat::Vec2 m_TextEffectDistance{1, -1};
    // The tab whose toggle is on, or none; worked out at creation and on every toggle change,
    // so it is state of the live window rather than a value of the template.
    std::optional<TabInfo> m_ActiveTabInfo;

    static void describe(plat::ClassBuilder<CombatLog>& b);

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // Appends `text` and a line break to the plain log; the tab id is not used.
    void inputCombatLogEntryString(int tabId, const std::string& text);
    // Adds one entry object to the tab with that id and scrolls the active tab to the bottom.
    void inputCombatLogEntry(int tabId, const std::string& text);
    // Destroys the entries of the tab at list position `tabID` (its place, not its id).
    void clearWindow(int tabID);
    void OnScrollToBottomClick();
    void OnTabStateChange(bool state);
    std::optional<TabInfo> FindActiveTab() const;
    std::optional<TabInfo> GetTabInfo(int tabId) const;

  private:
    // Toggles already carrying our listener: a listener stays on its toggle for the toggle's
    // life and only acts while this log is enabled.
    std::vector<plat::Ref<plat::Toggle>> subscribed_;
    bool listening_ = false;
};

template <>
struct plat::EnumNames<CombatLog::TextEffect> {
    static constexpr bool defined = true;
    static const std::vector<std::pair<std::string_view, CombatLog::TextEffect>>& names() {
        static const std::vector<std::pair<std::string_view, CombatLog::TextEffect>> n{
            {"None", CombatLog::TextEffect::None},
            {"Shadow", CombatLog::TextEffect::Shadow},
            {"Outline", CombatLog::TextEffect::Outline},
        };
        return n;
    }
};
