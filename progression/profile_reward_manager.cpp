/*
 * Fills the level-up screen with the two level numbers and a card for each kind of reward, then
 * shows it. The levels come in as arguments, but the amounts on the cards are looked up for the
 * player's current level, so that level must be raised before showLevelUpRewards is called.
 * Nothing is granted here; the code only displays.
 */
#include "progression/profile_reward_manager.h"

#include <algorithm>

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
    // The cards show what the level the player now has granted, by the one profile table.
    const ProfileLevelReward reward = PlayerStatus::profileLevelReward(PlayerStatus::level);
    const std::pair<int, plat::Color> cards[] = {{reward.uncommonRunes, uncommonRuneColor},
                                                 {reward.rareRunes, rareRuneColor},
                                                 {reward.epicRunes, epicRuneColor},
                                                 {reward.legendaryRunes, legendaryRuneColor}};
    for (const auto& [count, color] : cards)
        if (count > 0) spawnRuneReward(count, color);
    // Shown last, once the texts and cards are in place.
    if (ProfileRewardScreen) ProfileRewardScreen->setActive(true);
}

void ProfileRewardManager::spawnGlyphwrightReward() {
    if (!glyphwrightUnlockReward || !rewardListContainer) return;
    plat::SceneObject* card = plat::instantiate(*glyphwrightUnlockReward, rewardListContainer.get());
    // The caller has already said a token was earned, so the card shows at least 1 even if the
    // table lists none for this level.
    const int tokens = PlayerStatus::profileLevelReward(PlayerStatus::level).unlockTokens;
    plat::setTextAt(*card, "AmountBackground/Amount", plat::formatInt(std::max(tokens, 1)));
}

void ProfileRewardManager::spawnRuneReward(int numberOfRunes, plat::Color color) {
    // Without a template or a container the card is skipped, and the rest of the popup still
    // appears.
    if (!runeReward || !rewardListContainer) return;
    plat::SceneObject* card = plat::instantiate(*runeReward, rewardListContainer.get());
    plat::setTextAt(*card, "AmountBackground/Amount", plat::formatInt(numberOfRunes));
    // One template serves every rarity; only the tint tells them apart.
    if (plat::Image* rune = plat::imageAt(*card, "Mask/Rune")) rune->color = color;
}
