// The battle unit: one on every hero and enemy template, one live copy per combatant.
//
// A plain bag of public fields that the resolver, the hit pipeline, the abilities, the turn
// engine and the screens read and write directly, plus the maximum-health formula, a few
// queries and the conversion to the stored hero record.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/asset.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/sprite.h"

class Ability;
class BattleController;
class GlyphwrightSkin;
class CombatManager;
class Rune;
class TalentTree;
struct GlyphwrightData;

namespace plat {
class Animator;
class Camera;
class ProgressBar;
class SpriteRenderer;
class Text;
class TemplateLibrary;
}  // namespace plat

// The drop target a unit makes from its cardDropAreaTemplate when it first runs (the battle
// screen's CardDropArea answers it): the unit hands it its own object to aim cards at.
class UnitDropTarget {
  public:
    virtual ~UnitDropTarget() = default;
    virtual void setGlyphwright(const plat::Ref<plat::SceneObject>& unit) = 0;
};

// The pointer callbacks (plat::MouseHandler) pick the unit as the target of the chosen ability.
class Glyphwright : public plat::Component, public plat::MouseHandler {
    GW_COMPONENT(Glyphwright, plat::Component)
  public:
    enum class ROLETYPE { Damage = 0, Tank = 1, Healer = 2 };

    // base and battle numbers
    int initiative = 0;
    int nextActivationNumber = 0;
    int originalHealth = 0;
    int maxHealth = 0;
    int currentHealth = 0;
    int teamNumber = 0;
    int evasion = 0;
    int bonusDamage = 0;
    int bonusDamageTurns = 0;
    // The part of bonusDamage that the weapon abilities added: bonusDamageTurns counts the unit's
    // hits on enemies down, and at 0 this much is taken off bonusDamage again.
    int weaponBonusDamage = 0;
    int protectedTurns = 0;
    int enhancedTurns = 0;
    int stealthedTurns = 0;
    int hasteAmount = 0;
    int hastedTurns = 0;
    int immuneToCCTurns = 0;
    int healingDebuffTurns = 0;
    int tauntTurns = 0;
    int bonusEvasion = 0;
    int expereince = 0;
    int level = 0;
    int skinId = 0;
    int orderInDeck = 0;
    int markedBonusDamage = 0;
    int markedTurns = 0;
    int singleAttackBonusDamage = 0;
    int healOnHitNumberOfHitsRemaining = 0;
    int healOnHitAmount = 0;
    int healAttackerOnHitAmount = 0;
    int damageAttackerOnHitAmount = 0;
    int talentPoints = 0;
    int runePowerCost = 0;
    std::string displayName;
    std::string skinName;
    ROLETYPE role = ROLETYPE::Damage;

    // flags
    bool isCharacterSelect = false;
    bool inactive = false;
    bool casting = false;
    bool stunned = false;
    bool isGuarded = false;
    bool isProtected = false;
    bool isEnhanced = false;
    bool isStealthed = false;
    bool isHasted = false;
    bool immuneToCC = false;
    bool healingDebuff = false;
    bool glyphwrightLocked = false;
    bool glyphwrightInDeck = false;
    bool isMarked = false;
    bool isImmune = false;
    bool taunt = false;
    bool isMelee = false;

    // links, cast and equipment
    plat::Ref<BattleController> battleManager;
    plat::Ref<CombatManager> combatManager;
    plat::Ref<Glyphwright> guardedBy;
    plat::Ref<Ability> castingAbility;
    plat::Ref<plat::SceneObject> savedTargetGlyphwright;
    plat::Ref<plat::SceneObject> healthBar;
    plat::Ref<plat::SceneObject> runeGO;
    plat::Ref<plat::SceneObject> viableTargetGraphic;

    // overlays shown while a flag is set
    plat::Ref<plat::SceneObject> enhanceEffect;
    plat::Ref<plat::SceneObject> guardEffect;
    plat::Ref<plat::SceneObject> protectEffect;
    plat::Ref<plat::SceneObject> tauntEffect;
    plat::Ref<plat::SceneObject> immuneToCCEffect;

    // flag icons: the template and the live ones
    plat::Ref<plat::SceneObject> abilityEffectIcon;
    plat::Ref<plat::SceneObject> enhancedAbilityIcon;
    plat::Ref<plat::SceneObject> hasteAbilityIcon;
    plat::Ref<plat::SceneObject> protectAbilityIcon;
    plat::Ref<plat::SceneObject> guardAbilityIcon;
    plat::Ref<plat::SceneObject> stealthAbilityIcon;
    plat::Ref<plat::SceneObject> healingDebuffAbilityIcon;
    plat::Ref<plat::SceneObject> tauntAbilityIcon;
    plat::Ref<plat::SceneObject> markedAbilityIcon;
    plat::Ref<plat::SceneObject> immuneAbilityIcon;
    plat::Ref<plat::SceneObject> weaponBonusAbilityIcon;  // while bonusDamageTurns is above 0
    plat::Ref<plat::SceneObject> healOnHitAbilityIcon;    // while healOnHitNumberOfHitsRemaining is

    plat::Ref<plat::SceneObject> cardDropAreaTemplate;
    plat::Ref<plat::SceneObject> cardDropArea;
    plat::Ref<plat::SceneObject> buffPanelTemplate;
    plat::Ref<plat::SceneObject> buffPanel;

    // object lists
    std::vector<plat::Ref<plat::SceneObject>> buffs;
    std::vector<plat::Ref<plat::SceneObject>> debuffs;
    std::vector<plat::Ref<plat::SceneObject>> selectedAbilities;
    std::vector<plat::Ref<plat::SceneObject>> allAbilities;
    std::vector<plat::Ref<plat::SceneObject>> defaultAbilities;

    // pictures
    plat::Sprite glyphwrightImage;
    plat::Sprite glyphwrightPixelImage;
    plat::Sprite glyphwrightPortraitPixelImage;
    plat::Sprite enhanceIcon;
    plat::Sprite hasteIcon;
    plat::Sprite protectIcon;
    plat::Sprite guardIcon;
    plat::Sprite stealthIcon;
    plat::Sprite healingDebuffIcon;
    plat::Sprite tauntIcon;
    plat::Sprite markedIcon;
    plat::Sprite immuneIcon;
    plat::Sprite weaponBonusIcon;
    plat::Sprite healOnHitIcon;

    plat::Ref<Rune> rune;
    plat::Ref<plat::Animator> animator;
    std::vector<plat::Ref<plat::SceneObject>> skins;  // index 0 is the base skin

    plat::Color32 debuffColor;
    plat::Color32 enemyTargetColor;
    plat::Color32 friendlyTargetColor;
    plat::Color32 enemyTargetColorStart;
    plat::Color32 friendlyTargetColorStart;

    plat::Ref<plat::SpriteRenderer> spriteRenderer;
    plat::Ref<TalentTree> talentTree;
    std::vector<std::string> allTalents;  // learned talent names, with spaces
    plat::Ref<plat::Camera> cam;
    plat::Vec2 screenPos;
    plat::Color lerpedColor{1, 1, 1, 1};  // opaque white from construction

    // the card piles of a battle
    std::vector<plat::Ref<plat::SceneObject>> abilitiesInHand;
    std::vector<plat::Ref<plat::SceneObject>> abilityDeck;
    std::vector<plat::Ref<plat::SceneObject>> discardDeck;

    // Defined with the class so the field types need not be complete for every includer.
    static void describe(plat::ClassBuilder<Glyphwright>& b);

    // Maximum health before rounding; also stores the rune component of runeGO in `rune`.
    float getGlyphwrightMaxHealth();
    int getTotalEvasion() const;
    // 100 while stunned, else 100 - evasion - bonusEvasion, never below 0.
    int getChanceToHit() const;
    // "Very Slow", "Slow", "Normal", "Fast" or "Very Fast" for the initiative.
    std::string getInitiativeString() const;
    // A new stored hero record filled from this unit.
    GlyphwrightData getSerializableData() const;
    // The skin at skinId. A skinId outside `skins` (a stored record from another version of the
    // hero, a hand-edited save) falls back to the base skin with a log line instead of reading
    // past the list; null only when the hero has no skin at all.
    GlyphwrightSkin* wornSkin() const;

    // ---- in a battle scene (glyphwright_play.cpp)
    // First run: health with the campaign difficulty and the battle talents, then the drop target.
    // A unit flagged isCharacterSelect only takes the camera and its sprite colour.
    void start() override;
    // The unit frame: drop-target place and visibility, health text and bar, stealth tint,
    // overlays and flag icons.
    void update() override;

    void onMouseEnter() override;  // shows the frame's "Red Border"
    void onMouseExit() override;   // hides it and removes the target overlay
    void onMouseDown() override;   // createTargetOverlay
    void onMouseUp() override;     // destroyTargetOverlay
    // Makes the unit the current target of the chosen ability when the rules of the pick allow.
    void createTargetOverlay();
    // While a target is being selected, removes the first object tagged "CurrentTargetIdentifier".
    void destroyTargetOverlay();
    // The hit-chance tooltip over the unit, then the unit becomes the current target.
    void setEnemyTarget();
    // The current-target marker at the unit, then the unit becomes the current target.
    void setFriendlyTarget();
    // Kept for the card row's drop routing; nothing calls it and it only logs.
    void onDrop();
    // Ends stealth: the flag and its counter cleared, the sprite on the animator's object opaque
    // again (its colour otherwise kept).
    void breakStealth();
    // Starts stealth for that many turns (a second stealth replaces the count): the sprite on
    // the animator's object is drawn at alpha 0.6 until it ends.
    void enterStealth(int turns);
    // A weapon bonus: `amount` more on each hit on an enemy, added to what is there, for `hits`
    // hits (the count is replaced, not added to).
    void addWeaponBonus(int amount, int hits);
    // One hit on an enemy with the weapon bonus: at the last one the weapons' whole amount is
    // taken off bonusDamage again.
    void spendWeaponHit();

  private:
    // The skin's same-named sprite in place of the shown one: at the first run and whenever the
    // animator shows a new cell, so the skin always has the last word before drawing.
    void swapSkin();
    void updateFlagIcons();
    void showHealth();
    // What the drop target's place on screen depends on, as it stood after it was last placed.
    struct DropAreaPlace {
        const plat::SceneObject* area = nullptr;
        const plat::SceneObject* parent = nullptr;
        plat::Vec2 at, screen, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        plat::Vec3 local;
        friend bool operator==(const DropAreaPlace&, const DropAreaPlace&) = default;
    };
    static DropAreaPlace dropAreaPlace(const plat::SceneObject& area, plat::Vec2 at);
    DropAreaPlace dropAreaPlaced_;
    // The skin's sheets (plain, "Attack", "Death"), each looked up once per hero and skin name.
    struct SkinSheets {
        std::string hero, skin;
        bool looked[3] = {false, false, false};
        std::optional<plat::SpriteSheet> sheet[3];
    };
    SkinSheets skinSheets_;
    // The health display as last written, and where it was found, so a frame only writes what
    // changed.
    plat::Ref<plat::SceneObject> shownBar_;
    plat::Ref<plat::Text> healthText_;
    plat::Ref<plat::ProgressBar> healthFill_;
    std::string shownHealth_;
    int shownCurrent_ = 0;
    int shownMax_ = 0;
};

// Every hero template of content/heroes (or another folder of hero templates), in file-name
// order, each checked: a Glyphwright with a
// display name, skins that are GlyphwrightSkins with the base skin "Default" first, and ability
// entries that are Abilities with names. A problem throws plat::ContentError naming the hero and
// the entry (an ability file that does not exist is named with the hero's key that refers to it),
// and the same text goes to the log.
std::vector<plat::SceneObject*> loadHeroRoster(plat::TemplateLibrary& templates,
                                               std::string_view folder = "heroes");
// The whole roster: the collectable heroes of content/heroes, then the campaign creatures of
// content/creatures (which never enter the collection or a random party), each checked the same way.
std::vector<plat::SceneObject*> loadUnitRoster(plat::TemplateLibrary& templates);

// The abilities a stored hero takes into battle: the hero template's abilities that its record
// equips (selectedAbility), in ascending slot order, each named once; a record that equips none
// of them takes the template's default abilities. So a swap on the party screen is what battles use.
std::vector<plat::Ref<plat::SceneObject>> equippedAbilities(const Glyphwright& heroTemplate,
                                                            const GlyphwrightData& record);

// Content writes roles by name ("Tank") as well as by number.
template <>
struct plat::EnumNames<Glyphwright::ROLETYPE> {
    static constexpr bool defined = true;
    static const std::array<std::pair<std::string_view, Glyphwright::ROLETYPE>, 3>& names() {
        static const std::array<std::pair<std::string_view, Glyphwright::ROLETYPE>, 3> n{{
            {"Damage", Glyphwright::ROLETYPE::Damage},
            {"Tank", Glyphwright::ROLETYPE::Tank},
            {"Healer", Glyphwright::ROLETYPE::Healer},
        }};
        return n;
    }
};

// The unit on an object (a handle or a plain pointer), or null for none or a non-unit.
inline Glyphwright* glyphwrightOf(const plat::SceneObject* o) {
    return o ? o->getComponent<Glyphwright>() : nullptr;
}
inline Glyphwright* glyphwrightOf(const plat::Ref<plat::SceneObject>& o) {
    return glyphwrightOf(o.get());
}
