// What a unit does by itself in a battle scene: its first-run set-up, the per-frame upkeep of its
// unit frame, the skin swap and the pointer handling that picks it as a target.
#include <cmath>

#include "model/ability.h"
#include "model/ability_effect_icon.h"
#include "model/battle_controller.h"
#include "model/combat_manager.h"
#include "model/glyphwright.h"
#include "model/glyphwright_skin.h"
#include "model/level_manager.h"
#include "model/talent.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

// UI objects are placed through their rect; anything else takes the point as its position.
void placeAtScreenPoint(plat::SceneObject& o, plat::Vec2 screenPoint) {
    if (auto* rect = o.getComponent<plat::RectTransform>()) {
        rect->setScreenPosition(screenPoint);
    } else {
        o.setPosition({screenPoint.x, screenPoint.y, 0});
    }
}

}  // namespace

Glyphwright::DropAreaPlace Glyphwright::dropAreaPlace(const plat::SceneObject& area, plat::Vec2 at) {
    DropAreaPlace p;
    p.area = &area;
    p.parent = area.parent();
    p.at = at;
    p.screen = {static_cast<float>(area.world().screen.width),
                static_cast<float>(area.world().screen.height)};
    p.local = area.transform.localPosition;
    if (const auto* rect = area.getComponent<plat::RectTransform>()) {
        p.anchorMin = rect->anchorMin;
        p.anchorMax = rect->anchorMax;
        p.pivot = rect->pivot;
        p.anchoredPosition = rect->anchoredPosition;
        p.sizeDelta = rect->sizeDelta;
    }
    return p;
}

namespace {

void setChildActive(const plat::Ref<plat::SceneObject>& parent, const char* childName, bool active) {
    if (!parent) return;
    if (plat::SceneObject* c = parent->findChild(childName)) c->setActive(active);
}

// One status flag's icon on the unit frame, in the order the frame shows them.
struct FlagIcon {
    enum class Count { One, Guard, Counter };
    bool Glyphwright::*flag;                             // null: the icon stands while its counter is above 0
    plat::Ref<plat::SceneObject> Glyphwright::*overlay;  // null for a plain flag
    plat::Sprite Glyphwright::*picture;
    plat::Ref<plat::SceneObject> Glyphwright::*icon;
    const char* grid;
    Count count;
    int Glyphwright::*turns;  // for Count::Counter
    bool tinted;              // the icon's own image takes debuffColor
};

const FlagIcon kFlagIcons[] = {
    {&Glyphwright::isImmune, nullptr, &Glyphwright::immuneIcon, &Glyphwright::immuneAbilityIcon, "BuffsGrid",
     FlagIcon::Count::One, nullptr, false},
    {&Glyphwright::isGuarded, &Glyphwright::guardEffect, &Glyphwright::guardIcon,
     &Glyphwright::guardAbilityIcon, "BuffsGrid", FlagIcon::Count::Guard, nullptr, false},
    {&Glyphwright::isEnhanced, &Glyphwright::enhanceEffect, &Glyphwright::enhanceIcon,
     &Glyphwright::enhancedAbilityIcon, "BuffsGrid", FlagIcon::Count::Counter, &Glyphwright::enhancedTurns,
     false},
    {&Glyphwright::isProtected, &Glyphwright::protectEffect, &Glyphwright::protectIcon,
     &Glyphwright::protectAbilityIcon, "BuffsGrid", FlagIcon::Count::Counter, &Glyphwright::protectedTurns,
     false},
    {&Glyphwright::taunt, &Glyphwright::tauntEffect, &Glyphwright::tauntIcon, &Glyphwright::tauntAbilityIcon,
     "BuffsGrid", FlagIcon::Count::Counter, &Glyphwright::tauntTurns, false},
    {&Glyphwright::isHasted, nullptr, &Glyphwright::hasteIcon, &Glyphwright::hasteAbilityIcon, "BuffsGrid",
     FlagIcon::Count::Counter, &Glyphwright::hastedTurns, false},
    {&Glyphwright::isStealthed, nullptr, &Glyphwright::stealthIcon, &Glyphwright::stealthAbilityIcon,
     "BuffsGrid", FlagIcon::Count::Counter, &Glyphwright::stealthedTurns, false},
    {&Glyphwright::healingDebuff, nullptr, &Glyphwright::healingDebuffIcon,
     &Glyphwright::healingDebuffAbilityIcon, "DebuffGrid", FlagIcon::Count::Counter,
     &Glyphwright::healingDebuffTurns, true},
    {&Glyphwright::isMarked, nullptr, &Glyphwright::markedIcon, &Glyphwright::markedAbilityIcon, "DebuffGrid",
     FlagIcon::Count::Counter, &Glyphwright::markedTurns, true},
    // The weapon bonus counts the hits it has left, heal on hit the hits that still heal.
    {nullptr, nullptr, &Glyphwright::weaponBonusIcon, &Glyphwright::weaponBonusAbilityIcon, "BuffsGrid",
     FlagIcon::Count::Counter, &Glyphwright::bonusDamageTurns, false},
    {nullptr, nullptr, &Glyphwright::healOnHitIcon, &Glyphwright::healOnHitAbilityIcon, "BuffsGrid",
     FlagIcon::Count::Counter, &Glyphwright::healOnHitNumberOfHitsRemaining, false},
};

}  // namespace

// ---------------------------------------------------------------- first run

void Glyphwright::start() {
    cam = plat::Camera::main();
    if (!isCharacterSelect) {
        battleManager = BattleController::find();
        combatManager = CombatManager::find();

        if (talentTree && talentTree->allTalents.empty()) talentTree->setAllTalents();

        maxHealth = plat::roundHalfEven(getGlyphwrightMaxHealth());
        currentHealth = maxHealth;
        if (LevelManager::level.value_or(0) >= 1 && teamNumber == 2) {
            // The product in double precision, narrowed to single precision, then floored.
            const float product = static_cast<float>(LevelManager::DifficultyMultiplier() * maxHealth);
            const int extra = static_cast<int>(std::floor(product));
            maxHealth += extra;
            currentHealth = maxHealth;
        }
        if (battleManager) battleManager->applyBattleTalents(gameObject());

        if (cam) screenPos = cam->worldToScreenPoint(gameObject().position());
        if (cardDropAreaTemplate) {
            plat::SceneObject* canvas = combatManager ? combatManager->UICanvas.get() : nullptr;
            plat::SceneObject* area = plat::instantiate(*cardDropAreaTemplate, canvas);
            if (auto* drop = area->getComponent<UnitDropTarget>()) drop->setGlyphwright(gameObject());
            placeAtScreenPoint(*area, screenPos);
            cardDropArea = area;
        } else {
            plat::debugLog(displayName + " has no drop target template");
        }
    }
    if (spriteRenderer) {
        spriteRenderer->color = lerpedColor;
        // Here rather than in awake: the party assembly dresses the unit before it first runs.
        swapSkin();
        if (animator) {
            animator->onCellShown.push_back([self = plat::Ref<Glyphwright>(this)] {
                if (self) self->swapSkin();
            });
        }
    }
}

void Glyphwright::breakStealth() {
    isStealthed = false;
    stealthedTurns = 0;
    if (animator) {
        if (auto* sprite = animator->gameObject().getComponent<plat::SpriteRenderer>()) sprite->color.a = 1;
    }
}

void Glyphwright::enterStealth(int turns) {
    isStealthed = true;
    stealthedTurns = turns;
    if (animator) {
        if (auto* sprite = animator->gameObject().getComponent<plat::SpriteRenderer>())
            sprite->color.a = 0.6f;
    }
}

void Glyphwright::addWeaponBonus(int amount, int hits) {
    bonusDamage += amount;
    weaponBonusDamage += amount;
    bonusDamageTurns = hits;
}

void Glyphwright::spendWeaponHit() {
    if (bonusDamageTurns <= 0) return;
    if (--bonusDamageTurns > 0) return;
    bonusDamage -= weaponBonusDamage;
    weaponBonusDamage = 0;
}

// ---------------------------------------------------------------- every frame

void Glyphwright::update() {
    // The frame upkeep needs the battle scene's resolver and frames; a hero outside a battle shows none.
    if (isCharacterSelect) return;

    if (cardDropArea && cam) {
        const plat::Vec2 at = cam->worldToScreenPoint(gameObject().position() + plat::Vec3{0, 1.5f, 0});
        // Placing costs two walks up the screen layout: done again only when anything it depends
        // on moved since the last time (the point, the screen, the target's own place).
        const DropAreaPlace now = dropAreaPlace(*cardDropArea, at);
        if (!(now == dropAreaPlaced_)) {
            placeAtScreenPoint(*cardDropArea, at);
            dropAreaPlaced_ = dropAreaPlace(*cardDropArea, at);
        }
    }

    showHealth();

    if (combatManager && battleManager) {
        const Ability* selected = combatManager->selectedAbility.get();
        const bool valid = combatManager->validTarget(*this);
        const Glyphwright* acting = battleManager->currentCharacter
                                        ? battleManager->currentCharacter->getComponent<Glyphwright>()
                                        : nullptr;
        if (selected && !selected->disabled && valid && combatManager->selectTarget && acting &&
            acting->teamNumber == 1) {
            if (cardDropArea) cardDropArea->setActive(true);
        } else if (!valid || !combatManager->selectTarget) {
            if (cardDropArea) cardDropArea->setActive(false);
            if (spriteRenderer) spriteRenderer->color = plat::Color{1, 1, 1, 1};
            if (isStealthed && animator) {
                if (auto* sprite = animator->gameObject().getComponent<plat::SpriteRenderer>()) {
                    sprite->color.a = 0.6f;
                }
            }
        }
    }

    if (immuneToCCEffect) immuneToCCEffect->setActive(immuneToCC);

    updateFlagIcons();
}

void Glyphwright::showHealth() {
    if (!healthBar) return;
    if (shownBar_ != healthBar || !healthText_ || !healthFill_) {
        // A new frame, or parts of it gone: look its parts up again.
        shownBar_ = healthBar;
        plat::SceneObject* bar = healthBar->findChild("HealthBar");
        healthText_ = bar ? bar->getComponentInChildren<plat::Text>(true) : nullptr;
        healthFill_ = bar ? bar->getComponentInChildren<plat::ProgressBar>(true) : nullptr;
        shownHealth_.clear();
    }
    if (healthText_) {
        if (shownHealth_.empty() || currentHealth != shownCurrent_ || maxHealth != shownMax_) {
            shownHealth_ = plat::formatInt(currentHealth) + "/" + plat::formatInt(maxHealth);
            shownCurrent_ = currentHealth;
            shownMax_ = maxHealth;
        }
        // Written again if anything else wrote over it (the frame's own first text).
        if (healthText_->text != shownHealth_) healthText_->text = shownHealth_;
    }
    if (healthFill_) {
        // A unit whose maximum is not set yet shows an empty bar rather than a division by zero.
        healthFill_->setFill(maxHealth > 0 ? static_cast<float>(currentHealth) / static_cast<float>(maxHealth)
                                           : 0.0f);
    }
}

void Glyphwright::updateFlagIcons() {
    for (const FlagIcon& f : kFlagIcons) {
        plat::Ref<plat::SceneObject>& icon = this->*f.icon;
        const bool on = f.flag ? this->*f.flag : this->*f.turns > 0;

        auto makeIcon = [&] {
            plat::SceneObject* grid = healthBar ? healthBar->findChild(f.grid) : nullptr;
            if (!abilityEffectIcon || !grid) return;
            plat::SceneObject* made =
                plat::instantiate(*abilityEffectIcon, grid);  // keeps its local placement
            if (plat::SceneObject* picture = made->findChild("Icon")) {
                if (auto* image = picture->getComponent<plat::Image>()) image->sprite = this->*f.picture;
            }
            if (f.tinted) {
                if (auto* image = made->getComponent<plat::Image>()) image->color = debuffColor.toColor();
            }
            if (f.count == FlagIcon::Count::Guard) {
                // A guard lasts until it is spent: a count the turn engine never runs down, not shown.
                if (auto* counter = made->getComponent<AbilityEffectIcon>()) counter->setTurnCount(1000);
                if (plat::SceneObject* text = made->findChild("Text")) text->setActive(false);
            }
            icon = made;
        };
        auto dropIcon = [&] {
            if (icon) plat::destroy(icon.get());
            icon.reset();
        };

        if (f.overlay) {
            const plat::Ref<plat::SceneObject>& overlay = this->*f.overlay;
            if (!overlay) continue;
            if (on && !overlay->activeSelf()) {
                overlay->setActive(true);
                if (!icon) makeIcon();
            } else if (!on && overlay->activeSelf()) {
                overlay->setActive(false);
                dropIcon();
            }
        } else if (on) {
            if (!icon) makeIcon();
        } else {
            dropIcon();
        }

        if (!icon) continue;
        auto* counter = icon->getComponent<AbilityEffectIcon>();
        if (!counter) continue;
        switch (f.count) {
            case FlagIcon::Count::One:
                counter->setTurnCount(1);
                break;
            case FlagIcon::Count::Guard:
                break;
            case FlagIcon::Count::Counter:
                counter->setTurnCount(this->*f.turns);
                break;
        }
    }
}

// ---------------------------------------------------------------- skin swap

void Glyphwright::swapSkin() {
    if (!spriteRenderer) return;
    const plat::Sprite& shown = spriteRenderer->sprite;
    // A cell's name is its number in its sheet; the sheet it was cut from tells attack and death
    // frames from the rest.
    static const char* const kVariants[] = {"", "Attack", "Death"};
    std::size_t v = 0;
    if (shown.path.find("Attack") != std::string::npos) {
        v = 1;
    } else if (shown.path.find("Death") != std::string::npos) {
        v = 2;
    }
    // The sheets are looked up once per skin, not once per cell.
    if (skinSheets_.hero != displayName || skinSheets_.skin != skinName) {
        skinSheets_ = {};
        skinSheets_.hero = displayName;
        skinSheets_.skin = skinName;
    }
    if (!skinSheets_.looked[v]) {
        skinSheets_.looked[v] = true;
        skinSheets_.sheet[v] =
            GlyphwrightSkin::loadSheet(GlyphwrightSkin::sheetPath(displayName, skinName, kVariants[v]));
    }
    const std::optional<plat::SpriteSheet>& sheet = skinSheets_.sheet[v];
    if (!sheet) return;
    // A cell already cut from the skin's own sheet (the unit wears that sheet) stays as it is.
    const plat::SpriteSheet& worn = spriteRenderer->sheet;
    if (worn.path == sheet->path && worn.frameCount == sheet->frameCount && worn.columns == sheet->columns &&
        shown.path.size() > worn.path.size() && shown.path[worn.path.size()] == '#' &&
        shown.path.compare(0, worn.path.size(), worn.path) == 0)
        return;
    if (auto replacement = GlyphwrightSkin::findSameNamedSprite(*sheet, shown)) {
        spriteRenderer->sprite = *replacement;
        spriteRenderer->sheet = *sheet;
    }
}

// ---------------------------------------------------------------- picking a target

void Glyphwright::onMouseEnter() {
    setChildActive(healthBar, "Red Border", true);
}

void Glyphwright::onMouseExit() {
    destroyTargetOverlay();
    setChildActive(healthBar, "Red Border", false);
}

void Glyphwright::onMouseDown() {
    createTargetOverlay();
}

void Glyphwright::onMouseUp() {
    destroyTargetOverlay();
}

void Glyphwright::createTargetOverlay() {
    if (!combatManager || !battleManager) return;
    if (!combatManager->selectTarget || combatManager->currentTarget) return;
    const Glyphwright* acting = battleManager->currentCharacter
                                    ? battleManager->currentCharacter->getComponent<Glyphwright>()
                                    : nullptr;
    const Ability* selected = combatManager->selectedAbility.get();
    if (!acting || !selected) return;

    const int casterTeam = acting->teamNumber;
    int taunters = 0;
    for (const auto& o : battleManager->activeGlyphwrights) {
        const Glyphwright* u = o ? o->getComponent<Glyphwright>() : nullptr;
        if (u && u->taunt && u->teamNumber == teamNumber) ++taunters;
    }
    const std::string& type = selected->type;

    if (teamNumber != casterTeam && type == "offense" && !inactive && !isStealthed) {
        if (taunters == 0 || taunt) setEnemyTarget();
        return;
    }
    if ((teamNumber == casterTeam && type == "defense" && !inactive) ||
        (type == "selfcast" && acting == this)) {
        setFriendlyTarget();
    }
}

void Glyphwright::destroyTargetOverlay() {
    if (!combatManager || !combatManager->selectTarget) return;
    if (plat::SceneObject* overlay = plat::findWithTag("CurrentTargetIdentifier")) plat::destroy(overlay);
}

void Glyphwright::setEnemyTarget() {
    if (!combatManager) return;
    if (combatManager->tooltipComponent) {
        plat::SceneObject* tooltip =
            plat::instantiate(*combatManager->tooltipComponent, combatManager->UICanvas.get());
        if (auto* text = tooltip->getComponentInChildren<plat::Text>(true)) {
            text->text = "Chance to hit: " + plat::formatInt(getChanceToHit()) + "%";
        }
        if (cam) {
            const plat::Vec3 p = gameObject().position();
            placeAtScreenPoint(*tooltip, cam->worldToScreenPoint({p.x + 1, p.y + 3.5f, p.z}));
        }
    }
    combatManager->currentTarget = gameObject();
}

void Glyphwright::setFriendlyTarget() {
    if (!combatManager) return;
    if (combatManager->currentTargetIdentifier) {
        // Over the unit where it stands: its local x is its offset from its spawn point (0 once
        // it has walked in), and the rows of a side stand at different heights.
        const plat::Vec3 p = gameObject().position();
        const plat::Vec3 at{p.x, p.y + 1.4f, p.z};
        plat::world().instantiate(*combatManager->currentTargetIdentifier, at, nullptr);
    }
    combatManager->currentTarget = gameObject();
}

void Glyphwright::onDrop() {
    plat::debugLog("Dropped on Glyphwright");
}
