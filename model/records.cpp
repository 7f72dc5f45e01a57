/*
 * Turns stored JSON text into records and replaces numbers that lie outside their ranges. Reading
 * and checking are separate steps: the read functions do not call checkRecord, so a caller runs it
 * on the result before using the numbers as indexes. The checkRecord overloads work in place and
 * send their replacements through checkedInRange, which does the logging. Failures are logged and
 * answered with an empty result or a fallback, not with an exception thrown here.
 */
#include "model/records.h"

#include "platform/log.h"
#include "platform/text.h"

namespace {

// The quest list arrives as a bare array; the record mapping reads objects only.
struct QuestList {
    std::vector<QuestData> Items;
    GW_RECORD(QuestList, Items)
};

// Used for log lines alone; the record keeps its empty name.
std::string ownerName(const GlyphwrightData& hero) {
    return hero.glyphwrightName.empty() ? std::string("(unnamed hero)") : hero.glyphwrightName;
}

}  // namespace

namespace records {

AllLevelData readAllLevelData(std::string_view text) {
    std::string_view source = text;
    if (source.empty()) {
        plat::debugLog("No Level Info");
        source = "{}";
    }
    AllLevelData out;
    std::string error;
    if (!plat::fromJson(source, out, &error)) {
        plat::debugLog("Error: " + error);
        // Returns a fresh record instead of out, which a failed read may have filled in part.
        return AllLevelData{};
    }
    return out;
}

bool readQuestList(std::string_view jsonArray, std::vector<QuestData>& out) {
    // Cleared first, so a failed read leaves no quests from an earlier call behind.
    out.clear();
    // The text is parsed on its own, as the array it must be: pasted into a wrapper object, a
    // text like `[],"Items":[...]` would become a second key and inject records of its own.
    std::string error;
    const plat::JsonValue array = plat::JsonValue::parse(jsonArray, &error);
    // This and the next step run only while error is empty, so the first failure is the one
    // logged, and a value that is not an array never reaches the reader.
    if (error.empty() && !array.isArray())
        error = "the quest list is " + array.describeType() + ", not a list";
    QuestList list;
    plat::ReadContext ctx;
    if (error.empty() && !plat::FieldTraits<std::vector<QuestData>>::read(array, list.Items, ctx))
        error = "Items" + ctx.error;  // the key the wrapped form would name
    if (!error.empty()) {
        plat::debugLog("Error: " + error);
        return false;
    }
    // The date is never part of the JSON form, whatever the wrapper held before.
    for (auto& q : list.Items) q.dateCompleted.reset();
    out = std::move(list.Items);
    return true;
}

// Sends quest_id, the catalogue index; the record's own id is not among the fields.
std::vector<std::pair<std::string, std::string>> questFormFields(const QuestData& quest, int accountId) {
    return {
        {"account_id", plat::formatInt(accountId)},
        {"quest_id", plat::formatInt(quest.quest_id)},
        {"progress", plat::formatInt(quest.progress)},
        {"date_completed", quest.dateCompleted ? quest.dateCompleted->toShortDate() : std::string()},
    };
}

// Both bounds are inclusive. The fallback itself is not tested against them, which lets a caller
// pass a value outside the range as a sign of refusal, as the deck check does with 0 for 1..3.
int checkedInRange(int value, int lo, int hi, int fallback, std::string_view field, std::string_view owner) {
    if (value >= lo && value <= hi) return value;
    plat::debugLog("Stored record " + std::string(owner) + ": " + std::string(field) + " " +
                   plat::formatInt(value) + " is outside " + plat::formatInt(lo) + ".." +
                   plat::formatInt(hi) + "; using " + plat::formatInt(fallback));
    return fallback;
}

int checkedRuneRarity(int rarity, std::string_view owner) {
    return checkedInRange(rarity, 0, kMaxRuneRarity, 0, "runeRarity", owner);
}

// A level missing from the JSON reads as 0, so it too is logged and becomes 1.
int checkedLevel(int level, std::string_view owner) {
    return checkedInRange(level, kMinLevel, kMaxLevel, kMinLevel, "level", owner);
}

std::optional<std::size_t> checkedSkinId(int skinId, std::size_t skinCount, std::string_view owner) {
    // Must come before the range check: with no skins, last would be -1 and the fallback 0 would
    // index an empty list.
    if (skinCount == 0) {
        plat::debugLog("Stored record " + std::string(owner) + ": skinId " + plat::formatInt(skinId) +
                       " names a skin of a hero without skins");
        return std::nullopt;
    }
    // With 3 skins last is 2, so skinId 2 passes and 7 becomes 0. The result is never negative,
    // which keeps the cast below exact.
    const int last = static_cast<int>(skinCount) - 1;
    return static_cast<std::size_t>(checkedInRange(skinId, 0, last, 0, "skinId", owner));
}

void checkRecord(GlyphwrightData& hero) {
    const std::string owner = ownerName(hero);
    hero.runeRarity = checkedRuneRarity(hero.runeRarity, owner);
    hero.level = checkedLevel(hero.level, owner);
    if (hero.glyphwrightInDeck) {
        // A party member with place 5 gets 0 here, outside 1..3, and the next step takes it out of
        // the party.
        hero.orderInDeck = checkedInRange(hero.orderInDeck, 1, kPartySize, 0, "orderInDeck", owner);
        // A party member without a place is no party member.
        if (hero.orderInDeck == 0) hero.glyphwrightInDeck = false;
    } else {
        // The range 0..0 accepts nothing but 0, so a leftover place 2 on a hero outside the party
        // is logged and cleared.
        hero.orderInDeck = checkedInRange(hero.orderInDeck, 0, 0, 0, "orderInDeck", owner);
    }
    for (auto& ability : hero.allAbilities) {
        const std::string abilityOwner = owner + " / " + ability.abilityName;
        ability.runeRarity = checkedRuneRarity(ability.runeRarity, abilityOwner);
        // The guard lets positive slots through unchecked; without it the range 0..0 would unequip
        // every equipped ability.
        if (ability.orderInGlyphwright < 0) {
            ability.orderInGlyphwright =
                checkedInRange(ability.orderInGlyphwright, 0, 0, 0, "orderInGlyphwright", abilityOwner);
        }
    }
}

// Each hero is checked on its own; deck places are not compared between heroes.
void checkRecord(AllGlyphwrightData& collection) {
    for (auto& hero : collection.allGlyphwrightData) checkRecord(hero);
}

void checkRecord(AllLevelData& campaign) {
    // Builds a second list rather than erasing during the loop; the kept levels stay in their
    // order.
    std::vector<LevelData> kept;
    kept.reserve(campaign.allLevelData.size());
    for (auto& level : campaign.allLevelData) {
        const std::string owner = "campaign level " + plat::formatInt(level.id);
        if (level.id < 1) {
            plat::debugLog("Stored record " + owner + ": id " + plat::formatInt(level.id) +
                           " names no campaign level; dropped");
            continue;
        }
        level.starRating = checkedInRange(level.starRating, 0, kMaxStars, 0, "starRating", owner);
        level.difficultyRating =
            checkedInRange(level.difficultyRating, 0, kMaxDifficulty, 0, "difficultyRating", owner);
        kept.push_back(level);
    }
    campaign.allLevelData = std::move(kept);
}

}  // namespace records
