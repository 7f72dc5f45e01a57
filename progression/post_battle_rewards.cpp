// What a battle gives in experience and goods: the experience formula, the profile level-up (one
// level a battle at most) with its rune or token, the party heroes' level-ups (every level
// passed) with gold, runes, talent points and ability notices, and the gold and rune roll of long
// battles with the horde extras. Every granted amount also goes into the results' totals, which
// the reward icons show.
#include <algorithm>
#include <cmath>

#include "battle/battle_manager.h"
#include "model/glyphwright.h"
#include "model/level_manager.h"
#include "model/player_status.h"
#include "platform/services.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "progression/post_battle_manager.h"

namespace {

// An unset level is not practice; only a level that is set and equals 0 is.
bool isPractice() {
    return LevelManager::level && *LevelManager::level == 0;
}

bool isHorde() {
    return LevelManager::gameType == "horde";
}

// The tables are indexed by level, so the last index is the highest level that can be reached.
int topLevel(const ExperienceTable& table) {
    return static_cast<int>(table.size()) - 1;
}

// Clamping lets callers ask for level + 1 without a bounds check; past the end they get the top
// level's threshold. The table must hold at least one entry.
int entry(const ExperienceTable& table, int level) {
    return table[static_cast<std::size_t>(std::clamp(level, 0, topLevel(table)))];
}

// An experience bar: "<prefix>Image/Text" the level, "<prefix>Text" the gain (or "MAX XP" at the
// top level, full), "<prefix>Fill" the share of the level done (above 1 draws full).
void drawBar(const plat::SceneObject& root, const std::string& prefix, const ExperienceTable& table,
             int level, int experience, int gain) {
    plat::setTextAt(root, prefix + "Image/Text", plat::formatInt(level));
    plat::Image* fill = plat::imageAt(root, prefix + "Fill");
    // This return also keeps the division below away from the top level, where no next threshold
    // exists.
    if (level >= topLevel(table)) {
        plat::setTextAt(root, prefix + "Text", "MAX XP");
        if (fill) fill->setFillAmount(1);
        return;
    }
    plat::setTextAt(root, prefix + "Text", "+ " + plat::formatInt(gain) + " XP");
    // Experience is a running total that a level-up does not reset, so the fill is measured from
    // the current level's threshold. With thresholds 100 and 300 and 150 experience, it is 50 /
    // 200 = 0.25.
    const int from = entry(table, level);
    const int span = entry(table, level + 1) - from;
    if (fill)
        fill->setFillAmount(span > 0 ? static_cast<float>(experience - from) / static_cast<float>(span)
                                     : 1.0f);
}

}  // namespace

// A rune row: the counts, the totals and one reward line per rarity granted.
void PostBattleManager::grantRunes(int uncommon, int rare, int epic, int legendary) {
    RuneData& d = PlayerStatus::runeData;
    struct Part {
        int amount;
        const char* name;
        int* count;
        int* total;
    };
    // Each row ties an amount to the stored count and the results total it raises, so the two
    // cannot drift apart. Common runes have no row: they come only from the roll and the horde
    // extras.
    const Part parts[] = {{uncommon, "uncommon", &d.uncommonRunes, &totalUncommonEarned},
                          {rare, "rare", &d.rareRunes, &totalRareEarned},
                          {epic, "epic", &d.epicRunes, &totalEpicEarned},
                          {legendary, "legendary", &d.legendaryRunes, &totalLegendaryEarned}};
    for (const Part& p : parts) {
        // Level tables may hold 0 for a rarity; skipping it keeps "+0" lines out of the reward
        // list.
        if (p.amount <= 0) continue;
        *p.count += p.amount;
        *p.total += p.amount;
        appendReward(std::string("\n- ") + p.name + " rune: +" + plat::formatInt(p.amount));
    }
}

// Adds a campaign bonus to a base that grows with the turns played; horde replaces that base with
// one that grows with the waves. It changes nothing, so the profile and every hero can each ask
// for their own figure.
int PostBattleManager::calculateExperienceGain(bool profileXp) const {
    const int base = turnCount + 25;
    int bonus = 0;
    if (LevelManager::level && *LevelManager::level >= 1) {
        const double level = *LevelManager::level;
        // Campaign level 3 after 10 turns with a difficulty multiplier of 3: base 35, ceil(1.5) =
        // 2, 2 * 35 / 5 = 14, 14 * 3 / 3 = 14, so 49 in all. The halving rounds up, so levels 1
        // and 2 share a factor, and the result drops its fraction.
        bonus =
            static_cast<int>(std::ceil(level * 0.5) * base / 5.0 * LevelManager::difficultyMultiplier / 3.0);
    }
    if (isHorde()) {
        const int w = (battleManager ? battleManager->waveNumber : 0) * 15 + 25;
        const float multiplier = battleManager ? battleManager->hordeWaveMultiplier : 1.0f;
        // The profile ignores the wave multiplier and stops at 999, while heroes get the
        // multiplier and no cap. Wave 10 at 1.5 gives the profile 175 and a hero 262 (262.5 cut);
        // the cap first bites at wave 65, where w is 1000.
        return bonus + (profileXp ? std::min(w, 999) : static_cast<int>(multiplier * static_cast<float>(w)));
    }
    return bonus + base;
}

void PostBattleManager::adjustProfileExperience() {
    const ExperienceTable& table = PlayerStatus::profileLevelArray;
    const plat::SceneObject* bar = profileXPBar.get();
    auto redraw = [&](int gain) {
        if (bar) drawBar(*bar, "", table, PlayerStatus::level, PlayerStatus::experience, gain);
    };
    // At the top level no experience is stored and no reward line is written; the bar just shows
    // as full.
    if (PlayerStatus::level >= topLevel(table)) {
        redraw(0);
        return;
    }
    // Practice still runs the rest with a gain of 0, so the bar is drawn.
    const int gain = isPractice() ? 0 : calculateExperienceGain(true);
    PlayerStatus::experience += gain;
    appendReward("\n- Profile XP: " + plat::formatInt(gain));
    redraw(gain);
    // One level a battle at most: a gain past several thresholds raises the next one next time.
    if (PlayerStatus::level < 1 || PlayerStatus::experience < entry(table, PlayerStatus::level + 1)) return;
    ++PlayerStatus::level;
    appendReward("\n- Profile Level: +1");
    // The level is already raised here, so the reward read is that of the level just reached.
    const int tokens = PlayerStatus::profileLevelReward(PlayerStatus::level).unlockTokens;
    if (tokens > 0) {
        PlayerStatus::glyphwrightUnlockTokens += tokens;
        totalUnlockTokensEarned += tokens;
        appendReward("\n- Glyphwright Unlock Token" + (tokens > 1 ? " x" + plat::formatInt(tokens) : ""));
    }
    rewardRuneForProfileLevelUp();
    // The second draw is needed because the level has changed: the bar now starts from the new
    // threshold, or shows "MAX XP" if this was the last step.
    redraw(gain);
    if (bar && bar->parent()) plat::setChildActive(*bar->parent(), "LevelUpContainer", true);
}

// Reads the player's current level, so it must run after the level has been raised.
void PostBattleManager::rewardRuneForProfileLevelUp() {
    const ProfileLevelReward r = PlayerStatus::profileLevelReward(PlayerStatus::level);
    grantRunes(r.uncommonRunes, r.rareRunes, r.epicRunes, r.legendaryRunes);
}

// Takes the level as an argument because the hero's own level already holds the final value while
// the passed levels are paid one by one.
void PostBattleManager::rewardRuneForGlyphwrightLevelUp(int level) {
    const LevelReward r = PlayerStatus::glyphwrightLevelReward(level);
    grantRunes(r.uncommonRunes, r.rareRunes, r.epicRunes, r.legendaryRunes);
}

// Walks all hero records but handles only those in the deck. Experience and rewards are applied
// even when the card template is missing; everything drawn is guarded by the card.
void PostBattleManager::adjustGlyphwrightExperience() {
    const ExperienceTable& table = PlayerStatus::glyphwrightLevelArray;
    const int top = topLevel(table);
    for (GlyphwrightData& hero : PlayerStatus::allGlyphwrightData.allGlyphwrightData) {
        if (!hero.glyphwrightInDeck) continue;
        plat::SceneObject* card =
            glyphwrightReward ? plat::instantiate(*glyphwrightReward, glyphwrightRewardContainer.get())
                              : nullptr;
        if (card) {
            // The battle built the party from these records, so the hero stands among its units.
            for (plat::SceneObject* unit : plat::world().findAllWithTag("Glyphwright", true)) {
                // Units are matched to records by display name, and the first match supplies the
                // portrait.
                const Glyphwright* g = unit->getComponent<Glyphwright>();
                if (!g || g->displayName != hero.glyphwrightName) continue;
                if (plat::Image* portrait = plat::imageAt(*card, "Mask/Glyphwright"))
                    portrait->sprite = g->glyphwrightPortraitPixelImage;
                break;
            }
            plat::setTextAt(*card, "GlyphwrightName/Name", hero.glyphwrightName);
            plat::setChildActive(*card, "GlyphwrightName",
                                 true);  // the party's cards name their heroes
        }
        auto redraw = [&](int gain) {
            if (card) drawBar(*card, "XPBar/", table, hero.level, hero.experience, gain);
        };
        if (hero.level >= top) {
            redraw(0);
            continue;
        }
        const int gain = isPractice() ? 0 : calculateExperienceGain(false);
        hero.experience += gain;
        // Drawn before the level check, since a hero without a level-up leaves the loop below and
        // never reaches the later redraw.
        redraw(gain);
        appendReward("\n- " + hero.glyphwrightName + " XP: " + plat::formatInt(gain));

        // Every threshold reached counts; a level is never taken away.
        const int oldLevel = hero.level;
        // The table lookup is capped at the top level and floored at the old one. A hero at level
        // 3 whose experience reaches level 6 gains 3: the card shows "x3" and levels 4, 5 and 6
        // are paid in turn.
        const int newLevel =
            std::max(oldLevel, std::min(top, PlayerStatus::levelForExperience(table, hero.experience)));
        const int gained = newLevel - oldLevel;
        if (gained < 1) continue;
        hero.level = newLevel;
        plat::Text* talentText = card ? plat::textAt(*card, "LevelUpContainer/TalentPoint") : nullptr;
        if (card) {
            plat::setChildActive(*card, "LevelUpContainer", true);
            if (gained >= 2) {
                plat::setTextAt(*card, "LevelUpContainer/LevelUpImage/NumberOfLevelsGained",
                                "x" + plat::formatInt(gained));
                plat::setChildActive(*card, "LevelUpContainer/LevelUpImage/NumberOfLevelsGained", true);
            }
        }
        int talentPoints = 0;
        for (int level = oldLevel + 1; level <= newLevel; ++level) {
            // The same table the empower window pays from: gold, then runes, then talent points.
            const LevelReward reward = PlayerStatus::glyphwrightLevelReward(level);
            if (reward.currency > 0) {
                PlayerStatus::currency += reward.currency;
                totalCurrencyEarned += reward.currency;
                appendReward("\n- Currency: +" + plat::formatInt(reward.currency));
            }
            rewardRuneForGlyphwrightLevelUp(level);
            // Levels 4 and 8 show the text even without talent points, because their ability
            // notices are written into it.
            if (level == 4 || level == 8 || reward.talentPoints > 0) {
                if (card) plat::setChildActive(*card, "LevelUpContainer/TalentPoint", true);
            }
            if (level == 4 && talentText) talentText->text += "Level 4 Ability Unlocked!\n";
            if (level == 8 && talentText) talentText->text += "Level 8 Ability Unlocked!\n";
            hero.talentPoints += reward.talentPoints;
            talentPoints += reward.talentPoints;
        }
        // The points of all levels passed are summed and written once, after the loop, so they
        // stand below the ability notices.
        if (talentPoints > 0 && talentText)
            talentText->text += "+" + plat::formatInt(talentPoints) + " Talent Points";
        redraw(gain);
    }
}

void PostBattleManager::adjustCurrencyAndRunes() {
    const float mult = battleManager ? battleManager->hordeWaveMultiplier : 1.0f;
    // The fraction is cut: 13 turns at a multiplier of 1.5 give 65 * 1.5 = 97 gold.
    const int gold = static_cast<int>(mult * static_cast<float>(turnCount * 5));
    PlayerStatus::currency += gold;
    totalCurrencyEarned += gold;

    // The multiplier scales the drawn number, so better waves shift the same draw into higher
    // bands. A draw of 620 is a common rune at 1.0, a rare one at 1.5 (930) and an epic one at 3.0
    // (1860). The bands are tested from the top down and at most one rune is given; 500 or less
    // gives none.
    const int roll = static_cast<int>(static_cast<float>(plat::random("rewards").range(0, 1000)) * mult);
    RuneData& runes = PlayerStatus::runeData;
    if (roll > 1500) {
        // Only a horde multiplier of 2 or more reaches this band: one epic rune, named as such.
        ++runes.epicRunes;
        ++totalEpicEarned;
        appendReward("\n- Epic Rune x1");
    } else if (roll > 900) {
        ++runes.rareRunes;
        ++totalRareEarned;
        appendReward("\n- Rare Rune x1");
    } else if (roll > 700) {
        ++runes.uncommonRunes;
        ++totalUncommonEarned;
        appendReward("\n- Uncommon Rune x1");
    } else if (roll > 500) {
        ++runes.commonRunes;
        ++totalCommonEarned;
        appendReward("\n- Common Rune x1");
    }

    if (!isHorde()) return;
    const float m = mult;
    // Exact comparison works because multiples of 0.5 have exact float values. A multiplier not
    // listed here adds no extras.
    if (m == 3.5f) {
        setHordeRuneRewards(20, 15, 10, 5);
    } else if (m == 3.0f) {
        setHordeRuneRewards(15, 10, 5, 3);
    } else if (m == 2.5f) {
        setHordeRuneRewards(10, 5, 1, 0);
    } else if (m == 2.0f || m == 1.5f) {
        setHordeRuneRewards(10, 5, 0, 0);
    } else if (m == 1.0f) {
        setHordeRuneRewards(5, 3, 0, 0);
    }
}

// Adds to the counts and totals without a reward line, on top of whatever the roll gave.
void PostBattleManager::setHordeRuneRewards(int commonLimit, int uncommonLimit, int rareLimit,
                                            int epicLimit) {
    RuneData& runes = PlayerStatus::runeData;
    // A limit of 0 means the rarity is not offered, and no number is drawn for it. The draws share
    // the "rewards" generator with the roll, so their order decides which number each rarity gets.
    auto draw = [](int limit) { return limit > 0 ? plat::random("rewards").range(0, limit) : 0; };
    const int epic = draw(epicLimit);
    runes.epicRunes += epic;
    totalEpicEarned += epic;
    const int rare = draw(rareLimit);
    runes.rareRunes += rare;
    totalRareEarned += rare;
    const int uncommon = draw(uncommonLimit);
    runes.uncommonRunes += uncommon;
    totalUncommonEarned += uncommon;
    const int common = draw(commonLimit);
    runes.commonRunes += common;
    totalCommonEarned += common;
}
