#include "frontend/profile_header.h"

#include <algorithm>

#include "frontend/game_status.h"
#include "model/player_status.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace {

constexpr int kFirstRankedLevel = 3;

void say(plat::Text* t, const std::string& s) {
    if (t) t->text = s;
}

void showText(plat::Text* t, bool on) {
    if (t) t->gameObject().setActive(on);
}

}  // namespace

ProfileExperienceBar profileExperienceBar(int level, int experience) {
    const ExperienceTable& table = PlayerStatus::profileLevelArray;
    const int top = static_cast<int>(table.size()) - 1;
    if (level >= top) return {"MAX", 1};
    // The level was checked at load; a level the table does not hold shows an empty bar.
    if (level < 1) return {"0/0", 0};
    const int from = table[static_cast<std::size_t>(level)];
    const int span = table[static_cast<std::size_t>(level + 1)] - from;
    const int gained = experience - from;
    const float fill = span > 0 ? static_cast<float>(gained) / static_cast<float>(span) : 1.0f;
    return {plat::formatInt(gained) + "/" + plat::formatInt(span), std::clamp(fill, 0.0f, 1.0f)};
}

void drawProfileHeader(const ProfileHeaderParts& parts, const std::string& name, bool clampDailyGames) {
    say(parts.profileName, name);
    const bool ranked = PlayerStatus::level >= kFirstRankedLevel;
    showText(parts.mmr, ranked);
    showText(parts.compGames, ranked);
    if (ranked) {
        const int allowed = GameStatus::numberOfCompGamesAllowedPerDay;
        const int played = clampDailyGames ? std::min(PlayerStatus::dailyCompetitiveGames, allowed)
                                           : PlayerStatus::dailyCompetitiveGames;
        say(parts.mmr, plat::formatInt(PlayerStatus::matchmakingRating));
        say(parts.compGames, plat::formatInt(played) + "/" + plat::formatInt(allowed));
    }
    if (!parts.panel) return;
    plat::setTextAt(*parts.panel, "LevelBackground/Text", plat::formatInt(PlayerStatus::level));
    const ProfileExperienceBar bar = profileExperienceBar(PlayerStatus::level, PlayerStatus::experience);
    plat::setTextAt(*parts.panel, "XPBar/Text", bar.text);
    if (plat::Image* fill = plat::imageAt(*parts.panel, "XPBar/Fill")) fill->setFillAmount(bar.fill);
}

void ProfileManager::describe(plat::ClassBuilder<ProfileManager>& b) {
    GW_FIELDS(b, profileName, compGames, mmr, profile);
}

void ProfileManager::start() {
    drawProfileHeader({profileName.get(), compGames.get(), mmr.get(), profile.get()}, PlayerStatus::userName,
                      false);
}
