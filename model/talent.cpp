/*
 * Connects talent kinds with the talent names stored on a hero and finds what a learned talent is
 * worth. talentAmount drives the path: findStoredName picks the learned name that fits the kind,
 * findByName looks up that exact text in the tree, and the talent found supplies the amount. The
 * tree search reads allTalents, so setAllTalents must have filled it first.
 */
#include "model/talent.h"

#include <array>

#include "model/ability_effect.h"

namespace {

struct KindName {
    const char* name;
    Talent::TALENT kind;
};

// In value order; index == value.
constexpr std::array<KindName, 16> kKinds{{
    {"SavageStrikes", Talent::TALENT::SavageStrikes},
    {"Bolster", Talent::TALENT::Bolster},
    {"Invigorate", Talent::TALENT::Invigorate},
    {"Precision", Talent::TALENT::Precision},
    {"Resilience", Talent::TALENT::Resilience},
    {"Blessed", Talent::TALENT::Blessed},
    {"Flourish", Talent::TALENT::Flourish},
    {"Opportunist", Talent::TALENT::Opportunist},
    {"Momentum", Talent::TALENT::Momentum},
    {"RunicBlessing", Talent::TALENT::RunicBlessing},
    {"Rampage", Talent::TALENT::Rampage},
    {"Protector", Talent::TALENT::Protector},
    {"Swiftness", Talent::TALENT::Swiftness},
    {"RunicFury", Talent::TALENT::RunicFury},
    {"Provoke", Talent::TALENT::Provoke},
    {"Divinity", Talent::TALENT::Divinity},
}};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

const std::vector<std::pair<std::string, Talent::TALENT>>& plat::EnumNames<Talent::TALENT>::names() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<std::pair<std::string, Talent::TALENT>> list = [] {
        std::vector<std::pair<std::string, Talent::TALENT>> out;
        for (const auto& k : kKinds) out.emplace_back(k.name, k.kind);
        return out;
    }();
    return list;
}

void Talent::describe(plat::ClassBuilder<Talent>& b) {
    GW_FIELDS(b, talentCost, talent, talentName, description, requiredTalents, abilityEffect, iconImage,
              talentNodeTemplate, amount, buff);
    GW_RANGE(b, talentCost, 0, 100);
    GW_RANGE(b, amount, -1000, 1000);
}

// A value beyond the table, or a negative one turned huge by the cast, gives empty text.
std::string_view Talent::kindName(TALENT kind) {
    const auto i = static_cast<std::size_t>(kind);
    return i < kKinds.size() ? std::string_view(kKinds[i].name) : std::string_view();
}

bool Talent::nameMatchesKind(std::string_view name, TALENT kind) {
    const std::string_view want = kindName(kind);
    // Without this, a blank name would match an unknown kind, as both have nothing to compare.
    if (want.empty()) return false;
    std::size_t matched = 0;
    for (char c : name) {
        if (isBlank(c)) continue;
        // The length test comes first, so a longer name never reads past the end of want. "Savage
        // Strikes" matches SavageStrikes with its space skipped, while "Runic" stops at 5 of the 9
        // letters of RunicFury and fails the final test. Case counts.
        if (matched == want.size() || c != want[matched]) return false;
        ++matched;
    }
    return matched == want.size();
}

// Returns the name as stored, spaces included, because findByName compares without skipping
// blanks.
std::optional<std::string> Talent::findStoredName(const std::vector<std::string>& learned, TALENT kind) {
    for (const auto& name : learned) {
        if (nameMatchesKind(name, kind)) return name;
    }
    return std::nullopt;
}

// Appends the tiers in order without clearing, so call it once per tree.
void TalentTree::setAllTalents() {
    for (const auto* tier : {&tOneTalents, &tTwoTalents, &tThreeTalents, &tFourTalents, &tFiveTalents}) {
        allTalents.insert(allTalents.end(), tier->begin(), tier->end());
    }
}

Talent* TalentTree::findByName(std::string_view storedName) const {
    for (const auto& t : allTalents) {
        if (t && t->talentName == storedName) return t.get();
    }
    return nullptr;
}

// No value means there is no tree, the talent is not learned, or the tree lacks it; that differs
// from a learned talent whose amount is 0.
std::optional<int> talentAmount(const std::vector<std::string>& learned, const TalentTree* tree,
                                Talent::TALENT kind) {
    if (!tree) return std::nullopt;
    const std::optional<std::string> stored = Talent::findStoredName(learned, kind);
    if (!stored) return std::nullopt;
    const Talent* talent = tree->findByName(*stored);
    if (!talent) return std::nullopt;
    return talent->addTalentAmount();
}
