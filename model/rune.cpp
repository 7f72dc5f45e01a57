/*
 * Gives a rune's multiplier, title, colour and rank text from its rarity, and loads the five rune
 * templates. The attribute getters share one lookup that turns rarity into index rarity - 1 and
 * reports a miss, and each getter then supplies its own neutral value. loadTemplates is stricter:
 * it throws on the first fault, so a list it returns has no gaps.
 */
#include "model/rune.h"

#include "platform/log.h"
#include "platform/templates.h"
#include "platform/text.h"

// Both lists run in rarity order and must stay the same length: rarity 3 reads index 2, "Rare" and
// 1.6.
Rune::Rune()
    : titles{"Common", "Uncommon", "Rare", "Epic", "Legendary"}, multipliers{1.2, 1.4, 1.6, 1.8, 2.0} {}

namespace {

// The list entry of the rune's rarity, or null when the rarity names none: a rune is only ever
// made with rarity 1..5, so anything else is a fault to report, not to index with.
template <class T>
const T* entryForRarity(const std::vector<T>& list, int rarity, const char* what) {
    // Testing for at least 1 first keeps a negative rarity from becoming a huge unsigned number in
    // the cast. The pointer returned points into the list and holds only while the list is
    // unchanged.
    if (rarity >= 1 && static_cast<std::size_t>(rarity) <= list.size())
        return &list[static_cast<std::size_t>(rarity - 1)];
    plat::debugLog(std::string("Rune: no ") + what + " for rarity " + plat::formatInt(rarity));
    return nullptr;
}

}  // namespace

double Rune::getMultiplierAttribute() const {
    const double* m = entryForRarity(multipliers, rarityLevel, "multiplier");
    return m ? *m : 1.0;
}

std::string Rune::getTitleAttribute() const {
    const std::string* t = entryForRarity(titles, rarityLevel, "title");
    return t ? *t : std::string();
}

plat::Color32 Rune::getColorAttribute() const {
    const plat::Color32* c = entryForRarity(rarityColors, rarityLevel, "colour");
    return c ? *c : plat::Color32{};
}

// Reads no list and logs nothing; an invalid rarity gives the same text as rarity 1.
std::string Rune::getRankValueStringAttribute() const {
    const int rank = isValidRarity(rarityLevel) ? rarityLevel + 1 : 2;
    return "Rank " + plat::formatInt(rank);
}

void Rune::logMissingRarity(int rarity) {
    plat::debugLog("Rune: no rune template of rarity " + plat::formatInt(rarity));
}

std::vector<plat::SceneObject*> Rune::loadTemplates(plat::TemplateLibrary& library) {
    // Null marks a rarity not yet seen, which is how both duplicates and gaps are found.
    std::vector<plat::SceneObject*> byRarity(5, nullptr);
    for (plat::SceneObject* o : library.loadFolder("runes")) {
        const std::string file = library.contentRoot() + "/" + library.keyOf(o) + ".json";
        const Rune* rune = o->getComponent<Rune>();
        if (!rune) throw plat::ContentError(file + ": components: no Rune");
        // The declared field range admits 0, so it is refused here, before the rarity is used as
        // an index below.
        if (!isValidRarity(rune->rarityLevel))
            throw plat::ContentError(file + ": rarityLevel: " + plat::formatInt(rune->rarityLevel) +
                                     " is not a rarity 1 to 5");
        if (rune->rarityColors.size() != 5)
            throw plat::ContentError(file + ": rarityColors: expected 5 colours, found " +
                                     plat::formatInt(static_cast<long long>(rune->rarityColors.size())));
        plat::SceneObject*& slot = byRarity[static_cast<std::size_t>(rune->rarityLevel - 1)];
        if (slot)
            throw plat::ContentError(file + ": rarityLevel: rarity " + plat::formatInt(rune->rarityLevel) +
                                     " is already held by \"" + library.keyOf(slot) + "\"");
        slot = o;
    }
    // Duplicates were refused above, so an empty slot means a missing rarity; the lowest one is
    // named.
    for (std::size_t i = 0; i < byRarity.size(); ++i) {
        if (!byRarity[i])
            throw plat::ContentError(library.contentRoot() + "/runes: rarityLevel: no rune of rarity " +
                                     plat::formatInt(static_cast<long long>(i + 1)));
    }
    return byRarity;
}
