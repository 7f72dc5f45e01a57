#include "progression/profile_reward_manager.h"

#include "model/player_status.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/world.h"

void ProfileRewardManager::describe(plat::ClassBuilder<ProfileRewardManager>& b) {
    GW_FIELDS(b, previousLevel, newLevel, ProfileRewardScreen, runeReward, glyphwrightUnlockReward,
              rewardListContainer, commonRuneColor, uncommonRuneColor, rareRuneColor, epicRuneColor,
              legendaryRuneColor);
}

void ProfileRewardManager::showLevelUpRewards(int previous, int next, bool earnedGlyphwrightToken) {
    if (previousLevel) previousLevel->text = plat::formatInt(previous);
    if (newLevel) newLevel->text = plat::formatInt(next);
    if (earnedGlyphwrightToken) spawnGlyphwrightReward();
    // The card shows what the level the player now has granted, by the one profile rule.
    const RuneData runes = PlayerStatus::profileLevelReward(PlayerStatus::level).runes;
    const std::pair<int, plat::Color> cards[] = {{runes.uncommonRunes, uncommonRuneColor},
                                                 {runes.rareRunes, rareRuneColor},
                                                 {runes.epicRunes, epicRuneColor},
                                                 {runes.legendaryRunes, legendaryRuneColor}};
    for (const auto& [count, color] : cards)
        if (count > 0) spawnRuneReward(count, color);
    if (ProfileRewardScreen) ProfileRewardScreen->setActive(true);
}

void ProfileRewardManager::spawnGlyphwrightReward() {
    if (!glyphwrightUnlockReward || !rewardListContainer) return;
    plat::SceneObject* card = plat::instantiate(*glyphwrightUnlockReward, rewardListContainer.get());
    plat::setTextAt(*card, "AmountBackground/Amount", "1");
}

void ProfileRewardManager::spawnRuneReward(int numberOfRunes, plat::Color color) {
    if (!runeReward || !rewardListContainer) return;
    plat::SceneObject* card = plat::instantiate(*runeReward, rewardListContainer.get());
    plat::setTextAt(*card, "AmountBackground/Amount", plat::formatInt(numberOfRunes));
    if (plat::Image* rune = plat::imageAt(*card, "Mask/Rune")) rune->color = color;
}
