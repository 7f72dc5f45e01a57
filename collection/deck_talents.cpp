// The talent tab of the hero information window: the hero's tree in five tiers, the info panel
// of a talent, learning with talent points and the free reset.
#include <algorithm>
#include <cctype>

#include "collection/deck_manager.h"
#include "collection/screen_parts.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/world.h"

using screen_parts::setText;
using screen_parts::show;

namespace {

// The refund in relearnTalentTree is derived from this number too. Two messages below spell out
// "level 6" as text and have to change along with it.
constexpr int kTalentLevel = 6;  // talents open from this hero level

// A talent is known by its name, since allTalents stores names and not objects. Two talents with
// the same talentName therefore count as one.
bool knows(const Glyphwright& hero, const Talent& talent) {
    return std::find(hero.allTalents.begin(), hero.allTalents.end(), talent.talentName) !=
           hero.allTalents.end();
}

// Points into the tree itself, so nothing is copied. Callers loop over tiers 1 to 5 and
// dereference the result unchecked; a wider loop would meet the null of the default case.
const std::vector<plat::Ref<Talent>>* tierList(const TalentTree& tree, int tier) {
    switch (tier) {
        case 1:
            return &tree.tOneTalents;
        case 2:
            return &tree.tTwoTalents;
        case 3:
            return &tree.tThreeTalents;
        case 4:
            return &tree.tFourTalents;
        case 5:
            return &tree.tFiveTalents;
        default:
            return nullptr;
    }
}

std::string lowerCase(std::string s) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "Requirement A or B".
std::string requirementLine(const Talent& talent) {
    std::string line = "Requirement ";
    for (std::size_t i = 0; i < talent.requiredTalents.size(); ++i) {
        if (talent.requiredTalents[i]) line += talent.requiredTalents[i]->talentName;
        // The separator goes in only while another entry follows. With two entries, i = 0 gives 1
        // < 2 and adds " or ", while i = 1 gives 2 < 2 and adds nothing.
        if (i + 1 < talent.requiredTalents.size()) line += " or ";
    }
    return line;
}

}  // namespace

// Searches the selected hero's tree from tier 1 upward and returns the first match. 0 stands for
// no hero, no tree or a talent outside this tree; talentIsOpen treats it as closed and learnTalent
// gives it a message of its own.
int DeckManager::tierOf(const Talent& talent) const {
    const Glyphwright* hero = selectedGlyphwright.get();
    if (!hero || !hero->talentTree) return 0;
    for (int tier = 1; tier <= 5; ++tier) {
        for (const auto& t : *tierList(*hero->talentTree, tier)) {
            // The name comparison also finds a talent that is a different object from the one in
            // the tree.
            if (t.get() == &talent || (t && t->talentName == talent.talentName)) return tier;
        }
    }
    return 0;
}

// One known talent from the list is enough. An empty list gives false here, which is why
// talentIsOpen tests for emptiness before calling this.
bool DeckManager::glyphwrightHasRequiredTalents(const std::vector<plat::Ref<Talent>>& requiredTalents) const {
    const Glyphwright* hero = selectedGlyphwright.get();
    if (!hero) return false;
    return std::any_of(requiredTalents.begin(), requiredTalents.end(),
                       [&](const plat::Ref<Talent>& t) { return t && knows(*hero, *t); });
}

// The one rule for whether a talent may be learned, shared by the tree, the info panel and
// learnTalent. A level 5 hero gets false even in tier 1. At level 6, a tier 3 talent that requires
// A or B opens as soon as either is known.
bool DeckManager::talentIsOpen(const Talent& talent, int tier) const {
    const Glyphwright* hero = selectedGlyphwright.get();
    if (!hero || hero->level < kTalentLevel || tier < 1) return false;
    return tier == 1 || talent.requiredTalents.empty() ||
           glyphwrightHasRequiredTalents(talent.requiredTalents);
}

// Rebuilds all five tiers from the hero's current state, so it has to run after allTalents or
// talentPoints change.
void DeckManager::createTalentTree() {
    Glyphwright* hero = selectedGlyphwright.get();
    if (!hero) return;
    show(reSpecButton, !hero->allTalents.empty());
    setText(talentPoints, "available: " + plat::formatInt(hero->talentPoints));
    const plat::Ref<plat::SceneObject>* containers[] = {&tOneContainer, &tTwoContainer, &tThreeContainer,
                                                        &tFourContainer, &tFiveContainer};
    for (int tier = 1; tier <= 5; ++tier) {
        const plat::Ref<plat::SceneObject>& container = *containers[tier - 1];
        if (!container) continue;
        // Old nodes go before the tree is tested, so a hero without a tree shows empty tiers and
        // not those of the hero shown before.
        for (plat::SceneObject* old : container->children()) plat::destroy(old);
        if (!hero->talentTree) continue;
        for (const auto& talentRef : *tierList(*hero->talentTree, tier)) {
            Talent* talent = talentRef.get();
            if (!talent) continue;
            // A talent's own template wins over the shared talentButton. With neither set, the
            // talent gets no node.
            const plat::Ref<plat::SceneObject>& buttonTemplate =
                talent->talentNodeTemplate ? talent->talentNodeTemplate : talentButton;
            if (!buttonTemplate) continue;
            plat::SceneObject* node = world().instantiate(*buttonTemplate, container.get());
            if (plat::SceneObject* icon = node->findChild("TalentImage")) {
                if (auto* image = icon->getComponent<plat::Image>()) image->sprite = talent->iconImage;
            }
            if (plat::SceneObject* name = node->findChild("Name")) {
                if (auto* t = name->getComponent<plat::Text>()) t->text = talent->talentName;
            }
            auto* button = node->getComponent<plat::Button>();
            // A template without a button gets one here, because the click listener below needs
            // it.
            if (!button) button = node->addComponent<plat::Button>();
            // The listener keeps its own copies of both references and tests them at the click,
            // which can come long after this loop has ended.
            button->onClick.addListener([screen = plat::Ref<DeckManager>(this), talentRef] {
                if (screen && talentRef) screen->showTalentInfo(*talentRef);
            });
            // An open talent loses only the lock image. The backdrop around it stays until
            // checkForTalent finds the talent learned, so closed, open and learned nodes look
            // different.
            if (talentIsOpen(*talent, tier)) {
                if (plat::SceneObject* lock = node->findChild("LockedImageBackground/LockedImage"))
                    lock->setActive(false);
            }
            checkForTalent(*node, *talent);
        }
    }
}

void DeckManager::checkForTalent(plat::SceneObject& node, const Talent& talent) {
    const Glyphwright* hero = selectedGlyphwright.get();
    if (!hero || !knows(*hero, talent)) return;
    if (plat::SceneObject* backdrop = node.findChild("LockedImageBackground")) backdrop->setActive(false);
    if (plat::SceneObject* purchased = node.findChild("PurchasedText")) {
        if (auto* t = purchased->getComponent<plat::Text>()) t->text = "1/1";
    }
}

// Also makes this the selected talent, the one learnTalent will act on. After the common texts,
// exactly one of three states is shown: level too low, open, or requirements not met.
void DeckManager::showTalentInfo(Talent& talent) {
    selectedTalent = plat::Ref<Talent>(&talent);
    setText(talentName, lowerCase(talent.talentName));
    setText(talentCost, "cost: " + plat::formatInt(talent.talentCost));
    setText(talentDescription, talent.description);
    setText(talentRequirements, "Requirement ");
    const Glyphwright* hero = selectedGlyphwright.get();
    if (!hero) return;
    auto showRequirement = [this](bool on) {
        if (talentRequirements) talentRequirements->gameObject().setActive(on);
    };
    if (hero->level < kTalentLevel) {
        setText(talentRequirements, "Reach level 6 to unlock Talents");
        showRequirement(true);
        show(learnTalentButton, false);
        return;
    }
    // A talent outside the hero's tree has tier 0, so it is not open and falls through to the
    // requirement line.
    if (talentIsOpen(talent, tierOf(talent))) {
        showRequirement(false);
        if (knows(*hero, talent)) {
            // Replaces the "cost: " text set above, as a learned talent has nothing left to pay.
            setText(talentCost, "Points: " + plat::formatInt(talent.talentCost));
            show(learnTalentButton, false);
        } else {
            show(learnTalentButton, true);
        }
        return;
    }
    setText(talentRequirements, requirementLine(talent));
    showRequirement(true);
    show(learnTalentButton, false);
}

// Every refusal returns before anything changes, so a failed attempt costs no points and queues no
// save.
void DeckManager::learnTalent() {
    Glyphwright* hero = selectedGlyphwright.get();
    Talent* talent = selectedTalent.get();
    if (!hero || !talent) return;
    plat::debugLog("learn Talent");
    plat::debugLog(talent->talentName);
    if (knows(*hero, *talent)) {
        showNotificationBanner("talent already known");
        return;
    }
    // The same rule the tree and the info panel show, whatever button asks.
    const int tier = tierOf(*talent);
    // talentIsOpen would refuse a low level as well. Testing it first lets the banner name the
    // level and not a required talent.
    if (hero->level < kTalentLevel) {
        showNotificationBanner("Reach level 6 to unlock Talents");
        return;
    }
    if (!talentIsOpen(*talent, tier)) {
        showNotificationBanner(tier == 0 ? "talent is not in this tree" : requirementLine(*talent));
        return;
    }
    if (hero->talentPoints < talent->talentCost) {
        showNotificationBanner("need more resources");
        return;
    }
    // Points and name are updated before the redraw, since createTalentTree and showTalentInfo
    // read both. A cost equal to the points left is allowed and leaves 0.
    hero->talentPoints -= talent->talentCost;
    hero->allTalents.push_back(talent->talentName);
    createTalentTree();
    showTalentInfo(*talent);
    saveDeck();
}

void DeckManager::relearnTalentTree() {
    Glyphwright* hero = selectedGlyphwright.get();
    if (!hero) return;
    plat::debugLog("Re-spec talent tree");
    // The points of every level from 6 on; a hero below level 6 has none to give back.
    hero->talentPoints = std::max(0, hero->level - (kTalentLevel - 1));
    hero->allTalents.clear();
    createTalentTree();
    // The panel may still show a talent as learned, so it is drawn again from the emptied list.
    if (selectedTalent) showTalentInfo(*selectedTalent);
    saveDeck();
    showNotificationBanner("Talent Tree Reset");
}
