// The stored records of the player's lasting progress: the hero collection, the rune inventory,
// the campaign progress and the daily quests. They travel to and from the game server as compact
// JSON (plat::toJson / plat::fromJson), keys in declaration order; reading ignores unknown keys
// and leaves missing ones at 0, false, empty text or an empty list.
//
// Numbers that arrive from outside are checked before anything indexes with them; see the
// "Range checks" section below for the one rule every check follows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/calendar.h"
#include "platform/field.h"

struct AbilityData {
    std::string abilityName;
    int runeRarity = 0;          // 1..5, 0 without rune
    int orderInGlyphwright = 0;  // 1-based equipped slot, 0 when not equipped
    bool abilityLocked = false;
    bool selectedAbility = false;
    GW_RECORD(AbilityData, abilityName, runeRarity, orderInGlyphwright, abilityLocked, selectedAbility)
};

struct SkinData {
    std::string skinName;  // the skin's display name; "Default" for the base skin
    bool skinLocked = false;
    GW_RECORD(SkinData, skinName, skinLocked)
};

struct GlyphwrightData {
    std::string glyphwrightName;
    int runeRarity = 0;  // 1..5, 0 without rune
    int level = 0;       // 1..20
    int talentPoints = 0;
    int experience = 0;
    int skinId = 0;  // index into the hero's skin list, 0 is the base skin
    bool glyphwrightLocked = false;
    bool glyphwrightInDeck = false;
    int orderInDeck = 0;               // 1..3 in the party, 0 outside it
    std::vector<std::string> talents;  // learned talent names with spaces, in learning order
    std::vector<AbilityData> allAbilities;
    std::vector<SkinData> allSkins;
    GW_RECORD(GlyphwrightData, glyphwrightName, runeRarity, level, talentPoints, experience, skinId,
              glyphwrightLocked, glyphwrightInDeck, orderInDeck, talents, allAbilities, allSkins)
};

struct AllGlyphwrightData {
    std::vector<GlyphwrightData> allGlyphwrightData;
    GW_RECORD(AllGlyphwrightData, allGlyphwrightData)
};

struct RuneData {
    int commonRunes = 0;
    int uncommonRunes = 0;
    int rareRunes = 0;
    int epicRunes = 0;
    int legendaryRunes = 0;
    int currency = 0;  // gold as the forge last saw it; the player's gold travels elsewhere
    GW_RECORD(RuneData, commonRunes, uncommonRunes, rareRunes, epicRunes, legendaryRunes, currency)
};

struct LevelData {
    int id = 0;                // campaign level number
    int starRating = 0;        // 0..3
    int difficultyRating = 0;  // highest prestige step cleared, 0..10
    GW_RECORD(LevelData, id, starRating, difficultyRating)
};

struct AllLevelData {
    std::vector<LevelData> allLevelData;  // one per cleared level, in order of first clears
    GW_RECORD(AllLevelData, allLevelData)
};

// The completion date is ours alone: it is not part of the JSON form, so a quest read from the
// server never has one.
struct QuestData {
    int id = 0;        // the server's id of the quest record
    int quest_id = 0;  // index into the quest catalogue
    int progress = 0;
    std::optional<plat::DateTime> dateCompleted;
    GW_RECORD(QuestData, id, quest_id, progress)
};

namespace records {

// ---------------------------------------------------------------- reading and writing

// The form fields (and account record fields) whose JSON texts carry the records.
inline constexpr const char* kAllGlyphwrightDataField = "all_glyphwright_data";
inline constexpr const char* kRuneDataField = "rune_data";
inline constexpr const char* kAllLevelDataField = "all_level_data";

// The campaign record as the account record carries it: a new player's field is empty text,
// which reads as "{}" (and logs "No Level Info"). Text that does not read logs "Error: " with
// the reason and gives the empty record.
AllLevelData readAllLevelData(std::string_view text);

// The quest-list answer: a JSON array of quest records; "[]" means no quests. The array is
// read through a one-field wrapper object with the key "Items". Returns false (and logs
// "Error: " with the reason) when the text is not such an array; out is then empty.
bool readQuestList(std::string_view jsonArray, std::vector<QuestData>& out);

// The form fields that send a quest back, in order: "account_id", "quest_id", "progress",
// "date_completed" (the short-date text, or empty text without a date).
std::vector<std::pair<std::string, std::string>> questFormFields(const QuestData& quest, int accountId);

// ---------------------------------------------------------------- range checks
//
// The rule: a number read from outside that lies outside its range is refused, never clamped
// to the nearest bound. It is replaced by the value a fresh hero or record has (no rune, the
// base skin, level 1, outside the party, not equipped, no prestige), and one log line says
// which record, which field and which value was refused. Clamping would hand out things the
// player never earned (rarity 9 becoming a Legendary rune, skin 7 the last, maybe locked, skin).

constexpr int kMaxRuneRarity = 5;
constexpr int kMinLevel = 1;
constexpr int kMaxLevel = 20;
constexpr int kPartySize = 3;
constexpr int kMaxStars = 3;  // 0 stars is a record the campaign map shows as not cleared
constexpr int kMaxDifficulty = 10;

// value when it lies in lo..hi, else fallback with the log line
// "Stored record <owner>: <field> <value> is outside <lo>..<hi>; using <fallback>".
int checkedInRange(int value, int lo, int hi, int fallback, std::string_view field, std::string_view owner);

// 0..5, else 0 (no rune).
int checkedRuneRarity(int rarity, std::string_view owner);
// 1..20, else 1.
int checkedLevel(int level, std::string_view owner);
// An index into a hero's skin list of skinCount skins: skinId when it lies in 0..skinCount-1,
// else 0 (the base skin). None when the hero has no skin at all, so nothing can be indexed.
std::optional<std::size_t> checkedSkinId(int skinId, std::size_t skinCount, std::string_view owner);

// Applies the checks that need no outside knowledge to a hero record in place: the hero's and
// every ability's runeRarity, level, orderInDeck (1..3 for a party member, which otherwise
// leaves the party; 0 outside it) and a negative orderInGlyphwright (0). The skin index and
// the upper bound of an ability slot need the hero's template: use checkedSkinId and
// checkedInRange where those are known.
void checkRecord(GlyphwrightData& hero);
void checkRecord(AllGlyphwrightData& collection);
// starRating 0..3 (else 0) and difficultyRating 0..10 (else 0) of every level; a level whose
// id is below 1 names no campaign level and is dropped.
void checkRecord(AllLevelData& campaign);

}  // namespace records
