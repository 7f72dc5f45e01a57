// A rune: an item of one of five rarities that sits on a hero (multiplying its health) or on an
// ability (multiplying its numbers). One template per rarity lives in content/runes/.
#pragma once

#include <string>
#include <vector>

#include "model/records.h"
#include "platform/math.h"
#include "platform/object.h"

namespace plat {
class TemplateLibrary;
}

class Rune : public plat::Component {
    GW_COMPONENT(Rune, plat::Component)
  public:
    Rune();

    int rarityLevel = 0;                      // 1 to 5 on a real rune
    int requiredGlyphwrightLevel = 0;         // level a hero (or the profile, for the forge) needs
    std::vector<plat::Color32> rarityColors;  // one per rarity, index rarity - 1
    std::vector<std::string> titles;          // "Common" .. "Legendary", set at construction
    std::vector<double> multipliers;          // 1.2 .. 2.0, set at construction

    static void describe(plat::ClassBuilder<Rune>& b) {
        GW_FIELDS(b, rarityLevel, requiredGlyphwrightLevel, rarityColors, titles, multipliers);
        GW_RANGE(b, rarityLevel, 0, records::kMaxRuneRarity);
        GW_RANGE(b, requiredGlyphwrightLevel, 0, records::kMaxLevel);
    }

    // A rarity outside 1..5 (or outside the lists) has no entry to read: the multiplier reads 1.0
    // (no change), the title empty text and the colour opaque white, and a log line says so.
    double getMultiplierAttribute() const;
    std::string getTitleAttribute() const;
    plat::Color32 getColorAttribute() const;
    // "Rank 2" .. "Rank 6" for rarity 1 to 5; "Rank 2" for any other rarity.
    std::string getRankValueStringAttribute() const;

    // True when r names one of the five rune templates.
    static bool isValidRarity(int r) { return r >= 1 && r <= 5; }

    // The five rune templates of the folder "runes" in rarity order (index r - 1 holds rarity
    // r). Throws plat::ContentError naming the file and the key unless the folder holds exactly
    // one Rune of each rarity 1..5, each with five colours.
    static std::vector<plat::SceneObject*> loadTemplates(plat::TemplateLibrary& library);

    // The template of a stored rarity r in a list of the five templates in rarity order: none for
    // 0 (no rune) and, with a log line, for a rarity the list does not hold.
    template <class List>
    static auto templateForRarity(const List& runesInRarityOrder, int rarity) -> typename List::value_type {
        if (rarity == 0) return {};
        if (rarity < 0 || static_cast<std::size_t>(rarity) > runesInRarityOrder.size()) {
            logMissingRarity(rarity);
            return {};
        }
        return runesInRarityOrder[static_cast<std::size_t>(rarity - 1)];
    }

  private:
    static void logMissingRarity(int rarity);
};
