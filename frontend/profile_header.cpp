/*
 * Turns the player state into the texts and bars of a profile header and of the profile window.
 * The numbers are first worked out as plain strings and a fill share, and only then written into
 * scene objects, so several screens can draw from the same results. drawProfileHeader and
 * UserProfileDisplay::drawProfile read PlayerStatus anew at each call and keep no copy, so a
 * change in the player state shows only after another draw.
 */
#include "frontend/profile_header.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "frontend/game_status.h"
#include "model/player_status.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace {

// The rating and the day's games are hidden at level 2 and appear at level 3.
constexpr int kFirstRankedLevel = 3;

// A null text is skipped, so callers can pass optional handles without checking them.
void say(plat::Text* t, const std::string& s) {
    if (t) t->text = s;
}

// What a profile level grants, as a reward row says it: each part of its reward, in this order.
std::string profileRewardLine(int level) {
    const ProfileLevelReward r = PlayerStatus::profileLevelReward(level);
    std::string line;
    // The separator goes in front of each part but the first: 2 tokens and 1 rare rune give "2
    // Hero Unlock Tokens, 1 Rare Rune".
    auto add = [&](const std::string& part) { line += (line.empty() ? "" : ", ") + part; };
    if (r.unlockTokens > 0)
        add(plat::formatInt(r.unlockTokens) +
            (r.unlockTokens == 1 ? " Hero Unlock Token" : " Hero Unlock Tokens"));
    const std::pair<int, const char*> runes[] = {{r.uncommonRunes, "Uncommon"},
                                                 {r.rareRunes, "Rare"},
                                                 {r.epicRunes, "Epic"},
                                                 {r.legendaryRunes, "Legendary"}};
    // Counts of zero are left out, so a level that grants nothing gives an empty line.
    for (const auto& [count, rarity] : runes)
        if (count > 0) add(plat::formatInt(count) + " " + rarity + (count == 1 ? " Rune" : " Runes"));
    return line;
}

// Switches the text's whole object on or off and leaves its string as it was.
void showText(plat::Text* t, bool on) {
    if (t) t->gameObject().setActive(on);
}

}  // namespace

// The table is indexed by level and holds the total experience at which each level starts. If
// level 4 starts at 1000 and level 5 at 1600, a total of 1350 at level 4 gives "350/600" and a
// fill of about 0.58.
ExperienceBar experienceBar(const ExperienceTable& table, int level, int experience) {
    // Both early returns must stay ahead of the table reads: past them, level is at least 1 and
    // level + 1 is at most the last index.
    const int top = static_cast<int>(table.size()) - 1;
    if (level >= top) return {"MAX", 1};
    // The level was checked at load; a level the table does not hold shows an empty bar.
    if (level < 1) return {"0/0", 0};
    const int from = table[static_cast<std::size_t>(level)];
    const int span = table[static_cast<std::size_t>(level + 1)] - from;
    const int gained = experience - from;
    // Two levels with the same threshold give a span of 0; the bar then counts as full instead of
    // dividing by zero.
    const float fill = span > 0 ? static_cast<float>(gained) / static_cast<float>(span) : 1.0f;
    // Only the fill is clamped. The text keeps the raw difference, so a total below the level's
    // own threshold reads as a negative gain.
    return {plat::formatInt(gained) + "/" + plat::formatInt(span), std::clamp(fill, 0.0f, 1.0f)};
}

ExperienceBar profileExperienceBar(int level, int experience) {
    return experienceBar(PlayerStatus::profileLevelArray, level, experience);
}

// The fill is passed on as it comes; experienceBar has already kept it within 0..1.
void drawExperienceBar(plat::SceneObject& bar, const ExperienceBar& drawn) {
    plat::setTextAt(bar, "Text", drawn.text);
    if (plat::Image* fill = plat::imageAt(bar, "Fill")) fill->setFillAmount(drawn.fill);
}

// Counts from zero experience, where the bar counts from the start of the level. The top level has
// no next threshold, and the caller chooses what to show instead.
std::optional<std::string> profileExperienceTotal(int level, int experience) {
    const std::optional<int> next =
        PlayerStatus::experienceForLevel(PlayerStatus::profileLevelArray, level + 1);
    if (!next) return std::nullopt;
    return plat::formatInt(experience) + "/" + plat::formatInt(*next);
}

std::string profileDisplayName() {
    return PlayerStatus::userName.empty() ? "Guest" : PlayerStatus::userName;
}

void colourReachedLevelRewards(const plat::SceneObject& container, int level) {
    // The level comes from the row's position alone: at level 3 the first two rows are coloured as
    // reached and the third, for level 4, is not.
    int rowLevel = 2;
    for (plat::SceneObject* row : container.children()) {
        plat::SceneObject* label = row->findChild("Text (2)");
        if (auto* text = label ? label->getComponent<plat::Text>() : nullptr) {
            text->color = rowLevel <= level ? plat::Color32{217, 193, 181, 255}.toColor()
                                            : plat::Color32{74, 67, 67, 255}.toColor();
        }
        // Advances for a row without a label too, so the rows after it keep their levels.
        ++rowLevel;
    }
}

void drawProfileHeader(const ProfileHeaderParts& parts, const std::string& name, bool clampDailyGames) {
    say(parts.profileName, name);
    // Below the ranked level the two texts are only hidden, not rewritten.
    const bool ranked = PlayerStatus::level >= kFirstRankedLevel;
    showText(parts.mmr, ranked);
    showText(parts.compGames, ranked);
    if (ranked) {
        const int allowed = GameStatus::numberOfCompGamesAllowedPerDay;
        // With a limit of 10 and 12 games played, the clamped text is "10/10" and the unclamped
        // one "12/10".
        const int played = clampDailyGames ? std::min(PlayerStatus::dailyCompetitiveGames, allowed)
                                           : PlayerStatus::dailyCompetitiveGames;
        say(parts.mmr, plat::formatInt(PlayerStatus::matchmakingRating));
        say(parts.compGames, plat::formatInt(played) + "/" + plat::formatInt(allowed));
    }
    // Without a panel the name, rating and games are still drawn; only the level and its bar are
    // left out.
    if (!parts.panel) return;
    plat::setTextAt(*parts.panel, "LevelBackground/Text", plat::formatInt(PlayerStatus::level));
    if (plat::SceneObject* bar = parts.panel->findChild("XPBar"))
        drawExperienceBar(*bar, profileExperienceBar(PlayerStatus::level, PlayerStatus::experience));
}

void ProfileManager::describe(plat::ClassBuilder<ProfileManager>& b) {
    GW_FIELDS(b, profileName, compGames, mmr, profile);
}

void ProfileManager::start() {
    // Passes the stored name as it is, not profileDisplayName(), so a guest's name stays empty
    // here, and the day's count may exceed the limit.
    drawProfileHeader({profileName.get(), compGames.get(), mmr.get(), profile.get()}, PlayerStatus::userName,
                      false);
}

void UserProfileDisplay::describe(plat::ClassBuilder<UserProfileDisplay>& b) {
    GW_FIELDS(b, levelRewardsContainer, profileExperience, profileContainer, profileXP, profileNameOuter,
              profileNameInner, profileNameGradient, profileLevel);
    b.method("profileOnClick", &UserProfileDisplay::profileOnClick);
}

void UserProfileDisplay::start() {
    drawProfile();
}

void UserProfileDisplay::profileOnClick() {
    plat::debugLog("Clicked Profile");
    // Drawn before the window is switched on, so it opens with current values.
    drawProfile();
    if (profileContainer) profileContainer->setActive(true);
}

void UserProfileDisplay::drawProfile() {
    const std::string name = profileDisplayName();
    for (plat::Text* t : {profileNameOuter.get(), profileNameInner.get(), profileNameGradient.get()})
        say(t, name);
    const int level = PlayerStatus::level;
    say(profileLevel.get(), plat::formatInt(level));
    // At the top level the experience line shows the level itself.
    say(profileXP.get(),
        profileExperienceTotal(level, PlayerStatus::experience).value_or(plat::formatInt(level)));
    if (profileExperience)
        drawExperienceBar(*profileExperience, profileExperienceBar(level, PlayerStatus::experience));
    if (!levelRewardsContainer) return;
    // Must start at the same level as the count in colourReachedLevelRewards, or a row's text and
    // colour would stand for different levels.
    int rowLevel = 2;
    for (plat::SceneObject* row : levelRewardsContainer->children()) {
        plat::setTextAt(*row, "Level", "Level " + plat::formatInt(rowLevel));
        // The count advances here, after both texts of the row have used the same level, so this
        // line must stay the last use in the loop.
        plat::setTextAt(*row, "Text (2)", profileRewardLine(rowLevel++));
    }
    colourReachedLevelRewards(*levelRewardsContainer, level);
}
