// Talents: learnable perks of a hero. Each hero template carries a TalentTree of five tiers of
// Talent templates (content/talents/); a hero's learned talents are stored by name with spaces.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/asset.h"
#include "platform/field.h"
#include "platform/object.h"

class AbilityEffect;

class Talent : public plat::Component {
    GW_COMPONENT(Talent, plat::Component)
  public:
    enum class TALENT {
        SavageStrikes = 0,
        Bolster = 1,
        Invigorate = 2,
        Precision = 3,
        Resilience = 4,
        Blessed = 5,
        Flourish = 6,
        Opportunist = 7,
        Momentum = 8,
        RunicBlessing = 9,
        Rampage = 10,
        Protector = 11,
        Swiftness = 12,
        RunicFury = 13,
        Provoke = 14,
        Divinity = 15,
    };

    int talentCost = 0;
    TALENT talent = TALENT::SavageStrikes;
    std::string talentName;  // with spaces: "Runic Blessing"
    std::string description;
    std::vector<plat::Ref<Talent>> requiredTalents;  // learned first
    plat::Ref<AbilityEffect> abilityEffect;          // template value only
    plat::Sprite iconImage;
    plat::Ref<plat::SceneObject> talentNodeTemplate;
    int amount = 0;  // the number the talent's effect uses
    std::string buff;

    static void describe(plat::ClassBuilder<Talent>& b);

    int addTalentAmount() const { return amount; }
    std::string addTalentBuff() const { return buff; }

    // The name of a kind as written in code ("RunicBlessing").
    static std::string_view kindName(TALENT kind);
    // True when name, with every blank removed, equals the kind's name exactly (case counts).
    static bool nameMatchesKind(std::string_view name, TALENT kind);
    // The first stored name that matches the kind, or none.
    static std::optional<std::string> findStoredName(const std::vector<std::string>& learned, TALENT kind);
};

template <>
struct plat::EnumNames<Talent::TALENT> {
    static constexpr bool defined = true;
    static const std::vector<std::pair<std::string, Talent::TALENT>>& names();
};

// One tree per role lives in content/talents/trees/ (Damage, Tank, Healer); tier k of each holds
// the k-th default talent of that role. A hero template takes its role's tree as a child and
// points its talentTree there, so every unit flattens its own copy, never the shared template:
//     "children": [ { "instance": "@talents/trees/Tank", "name": "TalentTree" } ]
//     ... "talentTree": "/TalentTree"
class TalentTree : public plat::Component {
    GW_COMPONENT(TalentTree, plat::Component)
  public:
    int talentPoints = 0;                          // template value; a unit keeps its own points
    std::vector<std::vector<std::string>> myList;  // unused
    std::vector<plat::Ref<Talent>> allTalents;     // the five tiers flattened, tier 1 first
    std::vector<plat::Ref<Talent>> tOneTalents;
    std::vector<plat::Ref<Talent>> tTwoTalents;
    std::vector<plat::Ref<Talent>> tThreeTalents;
    std::vector<plat::Ref<Talent>> tFourTalents;
    std::vector<plat::Ref<Talent>> tFiveTalents;

    static void describe(plat::ClassBuilder<TalentTree>& b) {
        GW_FIELDS(b, talentPoints, myList, allTalents, tOneTalents, tTwoTalents, tThreeTalents, tFourTalents,
                  tFiveTalents);
    }

    // Appends the five tiers in order to allTalents. It does not clear allTalents first: callers
    // call it while allTalents is empty.
    void setAllTalents();

    // The first talent of allTalents whose talentName equals storedName, or null.
    Talent* findByName(std::string_view storedName) const;
};

// The talent lookup shared by every rule that asks whether a unit has a talent kind: the first
// learned name matching the kind picks the talent of that name in the tree; its amount is the
// strength. Empty when the unit lacks the kind, the tree is missing or has no such talent.
std::optional<int> talentAmount(const std::vector<std::string>& learned, const TalentTree* tree,
                                Talent::TALENT kind);
