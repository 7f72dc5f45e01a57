/*
 * Makes the model's component classes known to the platform, one registerComponent call per class.
 * It has to run before a template that names one of these classes is loaded. A new component class
 * in this folder needs its header included above and a line in the function below, or templates
 * cannot name it.
 */
#include "model/register.h"

#include "model/ability.h"
#include "model/ability_effect.h"
#include "model/ability_effect_icon.h"
#include "model/combat_manager.h"
#include "model/combat_text.h"
#include "model/destroy_on_death.h"
#include "model/glyphwright.h"
#include "model/glyphwright_skin.h"
#include "model/player_status.h"
#include "model/projectile.h"
#include "model/rune.h"
#include "model/spell_effect.h"
#include "model/talent.h"
#include "platform/object.h"

// One line per component class of the model folder.
void registerModelComponents() {
    plat::registerComponent<Rune>();
    plat::registerComponent<Talent>();
    plat::registerComponent<TalentTree>();
    plat::registerComponent<PlayerTables>();
    plat::registerComponent<Glyphwright>();
    plat::registerComponent<Ability>();
    plat::registerComponent<GlyphwrightSkin>();
    plat::registerComponent<SkinSheet>();
    plat::registerComponent<ReSkinAnimation>();
    plat::registerComponent<rangedScript>();
    plat::registerComponent<projectileScript>();
    plat::registerComponent<ImpactProjectile>();
    // Has no fields to fill, but needs its line all the same, since a template can carry it as a
    // marker.
    plat::registerComponent<ProjectileTrigger>();
    // From here on come the components for deaths, effects, combat text and the combat itself.
    plat::registerComponent<DestroyOnDeath>();
    plat::registerComponent<SpellEffect>();
    plat::registerComponent<AbilityEffect>();
    plat::registerComponent<DamageOverTime>();
    plat::registerComponent<HealOverTime>();
    plat::registerComponent<DamageShield>();
    plat::registerComponent<Evasion>();
    plat::registerComponent<BonusDamage>();
    plat::registerComponent<DamageAttackerOnHit>();
    plat::registerComponent<HealAttackerOnHit>();
    plat::registerComponent<AbilityEffectIcon>();
    plat::registerComponent<CombatText>();
    plat::registerComponent<CombatTextManager>();
    plat::registerComponent<CombatLog>();
    plat::registerComponent<CombatManager>();
}
