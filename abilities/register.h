#pragma once

// Registers every ability class of the catalogue by its class name, so ability templates can
// name it ("component": "AssassinAttack"). Call it with the other folders' registrations before
// any hero or ability template is loaded.
void registerAbilityComponents();
