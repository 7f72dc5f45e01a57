/*
 * Turns combat numbers and words into short-lived texts over the units, and keeps the written
 * combat log. The static calls find the running world's manager, which copies its template,
 * converts a world position to its own rectangle and hands the raw string to the copy. From then
 * on the copy moves itself, fades and destroys its object. The log works separately: it appends to
 * one plain text or adds entry objects under a tab, and follows the tab toggles to know which view
 * to scroll.
 */
#include "model/combat_text.h"

#include <charconv>

#include "platform/camera.h"
#include "platform/services.h"
#include "platform/text.h"
#include "platform/world.h"

// ---------------------------------------------------------------- one floating text

void CombatText::describe(plat::ClassBuilder<CombatText>& b) {
    GW_FIELDS(b, speed, lifetime, text, originalText, isNumber);
}

// Accepts the whole string or nothing: "+7" gives 7, while "", "-", "7 HP" and " 7" give none. The
// sign is stripped by hand because from_chars does not accept a leading plus.
std::optional<int> CombatText::parseWholeNumber(std::string_view s) {
    std::string_view digits = s;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    long long value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Digits too long even for long long are reported through ec, so they too end as plain text.
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (negative) value = -value;
    // A number that does not fit is shown as the text it is.
    if (value < -2147483647LL || value > 2147483647LL) return std::nullopt;
    return static_cast<int>(value);
}

// The sign shown is the reverse of the one passed: "5" becomes "-5 HP", and "-5" with heal becomes
// "+ 5 HP". The heal flag only adds the "+ " prefix; it does not change the number.
std::string CombatText::displayText(std::string_view s, bool heal) {
    std::optional<int> n = parseWholeNumber(s);
    if (!n) return std::string(s);
    return (heal ? "+ " : "") + plat::formatInt(-static_cast<long long>(*n)) + " HP";
}

// Reads originalText once, so the creator must have set it before this runs; a later change would
// not alter the direction of movement. The start alpha is kept because update computes each alpha
// from it, not from the previous frame's value.
void CombatText::start() {
    isNumber = parseWholeNumber(originalText).has_value();
    fadeStart_ = plat::world().timeNanos();
    startAlpha_ = text ? text->color.a : 1.0f;
    startRoutine(FadeOut());
}

void CombatText::update() {
    Move();
    // A lifetime of 0 or less is left out here, which also keeps it out of the division below;
    // FadeOut then destroys the object without waiting.
    if (!text || lifetime <= 0) return;
    // The first frame shows the start alpha; the text is gone on the frame progress reaches 1.
    const double elapsed =
        static_cast<double>(plat::world().timeNanos() - fadeStart_) / plat::World::kNanosPerSecond;
    const float progress = static_cast<float>(elapsed) / lifetime;
    // With a lifetime of 2 s and a start alpha of 1, the alpha is 0.75 after 0.5 s.
    if (progress < 1) text->color.a = startAlpha_ + (0.0f - startAlpha_) * progress;
}

void CombatText::Move() {
    // Screen layout has y growing downwards, so rising is a smaller y.
    auto* rect = gameObject().getComponent<plat::RectTransform>();
    if (!rect) return;
    const float step = speed * plat::deltaTime();
    rect->anchoredPosition.y += isNumber ? -step : step;
}

plat::Routine CombatText::FadeOut() {
    if (lifetime > 0) co_await plat::waitSeconds(lifetime);
    plat::destroy(&gameObject());
}

// ---------------------------------------------------------------- the manager

plat::Ref<CombatTextManager> CombatTextManager::instance;

void CombatTextManager::describe(plat::ClassBuilder<CombatTextManager>& b) {
    GW_FIELDS(b, damageColor, damageCritColor, healColor, healCritColor, combatTextTemplate);
}

CombatTextManager* CombatTextManager::MyInstance() {
    // Must come first, since the checks below ask for the current world.
    if (!plat::World::hasCurrent()) return nullptr;
    // The cache must belong to the running world: a scene change or a second world replaces it.
    CombatTextManager* cached = instance.get();
    // An object already marked for destruction can still be reached through the cache, so it is
    // refused here and the search runs again.
    if (cached && &cached->world() == &plat::world() && !cached->gameObject().pendingDestroy()) return cached;
    instance = plat::world().findObjectOfType<CombatTextManager>();
    return instance.get();
}

plat::SceneObject* CombatTextManager::CreateText(plat::Vec3 position, const std::string& text, bool heal) {
    CombatTextManager* m = MyInstance();
    return m ? m->create(position, text, heal, heal ? m->healColor : m->damageColor) : nullptr;
}

plat::SceneObject* CombatTextManager::CreateCritText(plat::Vec3 position, const std::string& text,
                                                     bool heal) {
    CombatTextManager* m = MyInstance();
    return m ? m->create(position, text, heal, heal ? m->healCritColor : m->damageCritColor) : nullptr;
}

// The offset is added in world space, where up is a larger y, before the projection. For a unit at
// x 4, y 1, a number lands at x 3 to 5 and y 3.5 to 4.5, a word at y 3.5. A number takes two draws
// from the stream, a word one.
plat::Vec2 CombatTextManager::getSCTPosition(plat::Vec3 position, const std::string& text) {
    // Cosmetic stream: a floating text must never shift the combat rolls that tests script.
    plat::RandomStream& cosmetic = plat::random("cosmetic");
    const float up = CombatText::parseWholeNumber(text) ? cosmetic.rangeFloat(2.5f, 3.5f) : 2.5f;
    const float side = cosmetic.rangeFloat(-1.0f, 1.0f);
    const plat::Vec3 point{position.x + side, position.y + up, position.z};

    // Without a main camera (a headless scene) the world point's x and y stand for the screen.
    plat::Camera* cam = plat::Camera::main();
    const plat::Vec2 screen = cam ? cam->worldToScreenPoint(point) : point.xy();
    auto* rect = gameObject().getComponent<plat::RectTransform>();
    return rect ? rect->localPointFromScreen(screen) : screen;
}

plat::SceneObject* CombatTextManager::create(plat::Vec3 position, const std::string& text, bool heal,
                                             plat::Color32 color) {
    // Leaves before any random draw or copy is made.
    if (!combatTextTemplate || !enabled) return nullptr;
    const plat::Vec2 local = getSCTPosition(position, text);

    plat::SceneObject* made = plat::instantiate(*combatTextTemplate, &gameObject());
    made->transform.localRotation = 0;  // the manager's own orientation
    auto* floating = made->getComponent<CombatText>();
    if (floating) floating->originalText = text;
    // Prefers the text the template's CombatText refers to; a template without that reference
    // falls back to a Text on the copied object itself.
    plat::Text* shown = floating && floating->text ? floating->text.get() : made->getComponent<plat::Text>();
    if (shown) {
        shown->color = color.toColor();
        shown->text = CombatText::displayText(text, heal);
    }
    // Anchored at the manager's pivot, so the local point is where the text stands.
    if (auto* rect = made->getComponent<plat::RectTransform>()) {
        auto* parentRect = gameObject().getComponent<plat::RectTransform>();
        const plat::Vec2 pivot = parentRect ? parentRect->pivot : plat::Vec2{0.5f, 0.5f};
        // Both anchors are set to the same point, so anchoredPosition is an offset from the
        // parent's pivot, the origin that the local point is taken to be measured from.
        rect->anchorMin = pivot;
        rect->anchorMax = pivot;
        rect->anchoredPosition = local;
    }
    return made;
}

// ---------------------------------------------------------------- the combat log

void CombatLog::describe(plat::ClassBuilder<CombatLog>& b) {
    GW_FIELDS(b, combatText, m_Tabs, m_TextFont, m_TextFontSize, m_TextLineSpacing, m_TextColor, m_TextEffect,
              m_TextEffectColor, m_TextEffectDistance);
}

void CombatLog::awake() {
    m_ActiveTabInfo = FindActiveTab();
}

// Can run many times in a log's life, so toggles already in subscribed_ are passed over; otherwise
// one click would be handled once per enabling. Two tabs sharing a toggle also get a single
// listener.
void CombatLog::onEnable() {
    listening_ = true;
    plat::Ref<CombatLog> self(this);
    for (const TabInfo& tab : m_Tabs) {
        if (!tab.button) continue;
        bool already = false;
        for (const auto& t : subscribed_) already = already || t == tab.button;
        if (already) continue;
        subscribed_.push_back(tab.button);
        // The listener holds a Ref instead of a bare this, because the toggle may outlive the log;
        // get() is tested before each use.
        tab.button->onValueChanged.addListener([self](bool state) {
            if (CombatLog* log = self.get(); log && log->listening_) log->OnTabStateChange(state);
        });
    }
}

void CombatLog::onDisable() {
    listening_ = false;
}

void CombatLog::inputCombatLogEntryString(int, const std::string& text) {
    if (!combatText) return;
    combatText->text += text + "\n";
}

// An unknown id, or a tab without content, drops the entry silently.
void CombatLog::inputCombatLogEntry(int tabId, const std::string& text) {
    std::optional<TabInfo> tab = GetTabInfo(tabId);
    if (!tab || !tab->content) return;
    plat::SceneObject& content = *tab->content;

    plat::SceneObject* entry =
        plat::world().create("Text " + plat::formatInt(static_cast<long long>(content.childCount())));
    entry->setParent(&content, false);
    entry->transform.localScale = {1, 1, 1};
    // Pinned at the top-left corner of the list, which is (0, 0) in screen layout.
    auto* rect = entry->addComponent<plat::RectTransform>();
    rect->pivot = {0, 0};
    rect->anchorMin = {0, 0};
    rect->anchorMax = {0, 0};
    auto* label = entry->addComponent<plat::Text>();
    label->font = m_TextFont;
    label->fontSize = 36;
    label->color = m_TextColor;
    label->text = text;

    if (auto* layout = content.getComponent<plat::LayoutGroup>()) layout->rebuildLayout();
    // Runs after the layout is rebuilt, so the new entry already has its place. It moves the
    // active tab's view, which need not be the tab that received the entry.
    OnScrollToBottomClick();
}

void CombatLog::clearWindow(int tabID) {
    if (tabID < 0 || static_cast<std::size_t>(tabID) >= m_Tabs.size()) return;
    const TabInfo& tab = m_Tabs[static_cast<std::size_t>(tabID)];
    if (!tab.content) return;
    // Destroying waits for the end of the frame, so walking the live child list is safe.
    for (plat::SceneObject* child : tab.content->children()) plat::destroy(child);
}

void CombatLog::OnScrollToBottomClick() {
    if (!m_ActiveTabInfo || !m_ActiveTabInfo->scrollRect) return;
    plat::ScrollView& view = *m_ActiveTabInfo->scrollRect;
    view.setScrollPosition({view.scrollPosition().x, 1});  // 1 is the bottom of the content
}

// Only a toggle switching on triggers a new search. When one switches off, the previous tab stays
// active until another comes on.
void CombatLog::OnTabStateChange(bool state) {
    if (state) m_ActiveTabInfo = FindActiveTab();
}

// With several toggles on, the first in list order wins. The result is a copy, so later edits to
// m_Tabs do not reach m_ActiveTabInfo until the next search.
std::optional<CombatLog::TabInfo> CombatLog::FindActiveTab() const {
    for (const TabInfo& tab : m_Tabs) {
        if (tab.button && tab.button->isOn()) return tab;
    }
    return std::nullopt;
}

// Looks up by the tab's id, not its place in the list; on duplicate ids the first one is used.
std::optional<CombatLog::TabInfo> CombatLog::GetTabInfo(int tabId) const {
    for (const TabInfo& tab : m_Tabs) {
        if (tab.id == tabId) return tab;
    }
    return std::nullopt;
}
