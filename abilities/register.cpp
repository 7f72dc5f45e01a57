#include "abilities/register.h"

#include "abilities/passive_abilities.h"
#include "abilities/plain_abilities.h"
#include "platform/object.h"

// One line per ability class of the catalogue.
void registerAbilityComponents() {
    // plain
    plat::registerComponent<AbominationAttack>();
    plat::registerComponent<AssassinAttack>();
    plat::registerComponent<BattleVeteran>();
    plat::registerComponent<Blizzard>();
    plat::registerComponent<BloodKnightAttack>();
    plat::registerComponent<BoneSpike>();
    plat::registerComponent<CauterizeWounds>();
    plat::registerComponent<CircleOfHealing>();
    plat::registerComponent<FanOfBlades>();
    plat::registerComponent<FlameBearerAttack>();
    plat::registerComponent<FlashHeal>();
    plat::registerComponent<FocusedStrike>();
    plat::registerComponent<HealingVapors>();
    plat::registerComponent<Immolate>();
    plat::registerComponent<ImpenetrableDefenses>();
    plat::registerComponent<MageHunterAttack>();
    plat::registerComponent<MendFlesh>();
    plat::registerComponent<PrecisionShot>();
    plat::registerComponent<PriestHeal>();
    plat::registerComponent<PurgingSlash>();
    plat::registerComponent<Reap>();
    plat::registerComponent<ShadyTactics>();
    plat::registerComponent<ThunderousStrike>();
    plat::registerComponent<WallOfFire>();
    // passive
    plat::registerComponent<AxeSpecialist>();
    plat::registerComponent<HolyAura>();
    plat::registerComponent<ShadowForm>();
    plat::registerComponent<Stalwart>();
}
