// The roster's pictures, drawn from a design per unit and skin: a head, a weapon and a body
// shape in the unit's palette. Humanoids share one figure; the mushrooms stand on a stem under a
// cap, the imps are small winged figures, and the griffin is drawn whole on four legs.
#include "hero_art.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "art_common.h"
#include "platform/sdl/picture.h"

namespace art {

namespace {

// Turns a table of unit designs into PNG files: animation sheets, framed portraits and a standing
// picture. drawHeroes walks the table and, for each skin, has sheet draw sixteen frames, each
// going from poseFor through figure to a rasterized cell. figure stacks SVG fragments for back,
// arms, legs, body, head and weapon, which fit together because they share one 128x128 coordinate
// space, with feet at (64, 118) and the front shoulder at (74, 62). portrait reuses the same
// figure at rest and enlarges it. Moving a shared point such as the shoulder or the feet means
// changing every fragment that relies on it.
enum class Head {
    Hood,
    Helm,
    WizardHat,
    HunterHat,
    Topknot,
    Halo,
    Mitre,
    Brute,
    Horned,
    Goggles,
    Antlers,
    Mohawk,
    Slick,
    Cowl,
    Visor,
    MushroomCap,
    ImpHorns
};
// The weapon decides more than the drawing: poseFor also picks the attack motion from it. A new
// value gets the melee swing unless it is added to the caster or ranged test there.
enum class Weapon {
    Daggers,
    Greatsword,
    Katana,
    FlameStaff,
    HolyStaff,
    Crossbow,
    Cleaver,
    Flask,
    Bow,
    Axe,
    Hammer,
    Scythe,
    Spear,
    Orb,
    Branch,
    Claws,
    None
};
// The body shape also steers figure and portrait: whether legs are drawn, the colour and width of
// the arms, the size of the shadow, how the figure falls and how its bust is cropped.
enum class Body { Armor, Robe, Cloak, Hulk, Bare, Stem, Imp, Griffin };

// Filled by position in heroes(), so the field order is part of the table's format. The seven
// colours are all strings, so swapping two of them still compiles and simply paints the wrong
// parts.
struct Design {
    Head head;
    Weapon weapon;
    Body body;
    // Colours are roles that each part borrows as it needs. The cape colour, for example, paints a
    // hood, a hunter's hat, a beard under the mohawk or an imp's wings, and it also darkens the
    // portrait backdrop. Check every part a design uses before changing one of its colours.
    std::string main, trim, cape, skin, legs, metal, glow;
    // Applied about the feet, so a smaller figure still stands on the same ground line. portrait
    // has to allow for it when it looks for the head.
    double scale = 1;
};

// skins must hold at least one entry, because drawHeroes takes the front one for the unit's own
// pictures. Leaving out the folder in a table row keeps the default.
struct Hero {
    // Becomes a directory name in the output paths, so two units sharing a name and folder would
    // overwrite each other's pictures.
    std::string name;
    std::vector<std::pair<std::string, Design>> skins;  // "Default" first
    // Where its portraits go: heroes/, creatures/ for a campaign creature, summons/ for a unit an
    // ability raises.
    const char* folder = "heroes";
};

// Adding a row here is enough to get a unit's full set of pictures. The griffin's Head value is
// not drawn, since figure takes its parts from griffinSvg alone, but its Weapon::None still
// matters: it selects the melee poses, whose arm angles beat the wing.
std::vector<Hero> heroes() {
    return {
        {"Assassin",
         {{"Default",
           {Head::Hood, Weapon::Daggers, Body::Cloak, "#3b3552", "#9b8bd0", "#262238", "#e0b48f", "#1f1c2b",
            "#d8dde6", "#a78bfa"}},
          {"ShadowStalker",
           {Head::Hood, Weapon::Daggers, Body::Cloak, "#1c2730", "#3fd0b0", "#10181e", "#c9a27f", "#0d1317",
            "#9fe8d8", "#3fd0b0"}}}},
        {"BloodKnight",
         {{"Default",
           {Head::Helm, Weapon::Greatsword, Body::Armor, "#7a1f24", "#d4b15a", "#4a0f12", "#d9a98a",
            "#3a3036", "#b8bec8", "#ff5a4f"}},
          {"CrimsonGuard",
           {Head::Horned, Weapon::Greatsword, Body::Armor, "#b3222b", "#f0d27a", "#5c0a10", "#d9a98a",
            "#2a1c20", "#e6d3a0", "#ff8a3d"}}}},
        {"FlameBearer",
         {{"Default",
           {Head::WizardHat, Weapon::FlameStaff, Body::Robe, "#b5461e", "#f2c14e", "#7a2a10", "#eab58f",
            "#4a2a1a", "#7a5230", "#ff9b2f"}},
          {"EmberLord",
           {Head::WizardHat, Weapon::FlameStaff, Body::Robe, "#2b2b2b", "#ff6a1a", "#4a1408", "#d9a07f",
            "#1a1a1a", "#3a2a20", "#ff4a1a"}}}},
        {"MageHunter",
         {{"Default",
           {Head::HunterHat, Weapon::Crossbow, Body::Cloak, "#4f6b3a", "#c9a66b", "#33452a", "#e2b692",
            "#3b2f22", "#8a6a42", "#d8f06a"}},
          {"FrostWarden",
           {Head::HunterHat, Weapon::Crossbow, Body::Cloak, "#3a6a8f", "#d8f0ff", "#22405a", "#f0cfb4",
            "#2a3440", "#c8d8e8", "#8fd8ff"}}}},
        {"Priest",
         {{"Default",
           {Head::Halo, Weapon::HolyStaff, Body::Robe, "#ece6d6", "#d9a628", "#b9b0a0", "#eec3a0", "#8a8070",
            "#d9a628", "#ffe98a"}},
          {"HighCleric",
           {Head::Mitre, Weapon::HolyStaff, Body::Robe, "#f6f2ff", "#7a5cd6", "#c8bce8", "#e6b896", "#706090",
            "#c9b2ff", "#d8c8ff"}}}},
        {"SwordMaster",
         {{"Default",
           {Head::Topknot, Weapon::Katana, Body::Armor, "#2f4f7f", "#e8e0d0", "#1c2f4f", "#e6b48e", "#262a33",
            "#e8eef6", "#9ad0ff"}},
          {"Ronin",
           {Head::Topknot, Weapon::Katana, Body::Armor, "#5a4632", "#c83a3a", "#3a2c1e", "#d8a47e", "#2a221a",
            "#dfe4ea", "#ff7a6a"}}}},
        {"Abomination",
         {{"Default",
           {Head::Brute, Weapon::Cleaver, Body::Hulk, "#6f8a4a", "#a83a3a", "#4a5a32", "#93b06a", "#3f4a2e",
            "#9aa0a8", "#c8ff6a", 1.0}},
          {"PlagueHulk",
           {Head::Brute, Weapon::Cleaver, Body::Hulk, "#5a4a6a", "#8acf3a", "#3a2e48", "#9a8ab0", "#2e2638",
            "#7a8a6a", "#9aff3a", 1.0}}}},
        {"Alchemist",
         {{"Default",
           {Head::Goggles, Weapon::Flask, Body::Robe, "#6a4a2a", "#c9a43a", "#3a2a1a", "#e6b894", "#3a2a1a",
            "#8a7a5a", "#7aff6a"}},
          {"Apothecary",
           {Head::Goggles, Weapon::Flask, Body::Robe, "#2a5a5a", "#e0d0a0", "#1a3a3a", "#d8a888", "#1a2a2a",
            "#b8c8c0", "#ff6ad0"}}}},
        {"Arbalist",
         {{"Default",
           {Head::HunterHat, Weapon::Crossbow, Body::Armor, "#5a4a3a", "#b08a4a", "#3a2e22", "#d9a98a",
            "#2e261e", "#9aa0a8", "#ffd86a"}},
          {"Siegebreaker",
           {Head::Helm, Weapon::Crossbow, Body::Armor, "#3a4a5a", "#d0d8e0", "#222e3a", "#d9a98a", "#1e242c",
            "#c8d0d8", "#8ad0ff"}}}},
        {"Berserker",
         {{"Default",
           {Head::Mohawk, Weapon::Axe, Body::Bare, "#5a3a22", "#c83a3a", "#8a4a2a", "#e0a880", "#4a3a2a",
            "#b8bec8", "#ff5a3a"}},
          {"Frostborn",
           {Head::Mohawk, Weapon::Axe, Body::Bare, "#3a5a7a", "#e8f4ff", "#c8d8e8", "#c8d8e8", "#2a3a4a",
            "#e0f0ff", "#6ad8ff"}}}},
        {"BloodChampion",
         {{"Default",
           {Head::Visor, Weapon::Greatsword, Body::Armor, "#5c0a1a", "#c0a060", "#2a0508", "#d9a98a",
            "#2a1a1c", "#8a8e98", "#ff2a3a"}},
          {"SanguineLord",
           {Head::Visor, Weapon::Greatsword, Body::Armor, "#2a0a2a", "#e04a6a", "#14040e", "#d9a98a",
            "#1a0a14", "#5a4a5a", "#ff4a8a"}}}},
        {"Captain",
         {{"Default",
           {Head::Helm, Weapon::Spear, Body::Armor, "#2f5f9f", "#e0c060", "#1c2f5f", "#e2b692", "#2a2e3a",
            "#c8ced8", "#ffe080"}},
          {"Admiral",
           {Head::Helm, Weapon::Spear, Body::Armor, "#1a3a3a", "#e8e0d0", "#0e2424", "#e2b692", "#1a2424",
            "#e0e4ea", "#a8f0e0"}}}},
        {"Cleric",
         {{"Default",
           {Head::Hood, Weapon::Hammer, Body::Robe, "#e8e0c8", "#3a7abf", "#c8c0a8", "#e6b896", "#8a8070",
            "#b8c0c8", "#8ad8ff"}},
          {"Lightbringer",
           {Head::Hood, Weapon::Hammer, Body::Robe, "#fff4d0", "#e0a020", "#e8d8a0", "#e6b896", "#a08a50",
            "#f0d890", "#fff0a0"}}}},
        {"Cultist",
         {{"Default",
           {Head::Cowl, Weapon::Daggers, Body::Robe, "#5a0a14", "#1a1a1a", "#3a0508", "#d9a98a", "#1a0a0a",
            "#c8c0c0", "#ff3a3a"}},
          {"Ashen",
           {Head::Cowl, Weapon::Daggers, Body::Robe, "#4a4a4a", "#d0c8b8", "#2a2a2a", "#c8b8a8", "#1a1a1a",
            "#e0d8c8", "#ffa040"}}}},
        {"Druid",
         {{"Default",
           {Head::Antlers, Weapon::Branch, Body::Robe, "#3f6a2a", "#c8a060", "#2a4a1a", "#e2b692", "#2a3a1a",
            "#8a6a42", "#8aff6a"}},
          {"Autumn",
           {Head::Antlers, Weapon::Branch, Body::Robe, "#8a4a1a", "#e8c060", "#5a2a0a", "#e2b692", "#3a2a1a",
            "#8a6a42", "#ffb040"}}}},
        {"EnragedMushroom",
         {{"Default",
           {Head::MushroomCap, Weapon::None, Body::Stem, "#c8322a", "#f4ece0", "#8a2a1a", "#efe4cc",
            "#efe4cc", "#9aa0a8", "#ff4a2a", 0.9}}},
         "creatures"},
        {"GlowingMushroom",
         {{"Default",
           {Head::MushroomCap, Weapon::None, Body::Stem, "#6a3aa0", "#c8ffea", "#3a1a6a", "#e0dcf0",
            "#e0dcf0", "#9aa0a8", "#b88aff", 0.9}}},
         "creatures"},
        {"GreenImp",
         {{"Default",
           {Head::ImpHorns, Weapon::Orb, Body::Imp, "#3a2a1a", "#e0ffc0", "#2a5a1a", "#5aa03a", "#3a6a22",
            "#9aa0a8", "#9aff6a", 0.75}}},
         "creatures"},
        {"Griffin",
         {{"Default",
           {Head::Hood, Weapon::None, Body::Griffin, "#c8a060", "#f0c030", "#8a6a3a", "#f0ece0", "#a07a40",
            "#3a2a0a", "#ffe080"}}},
         "creatures"},
        {"Imp",
         {{"Default",
           {Head::ImpHorns, Weapon::Claws, Body::Imp, "#2a1a14", "#ffd040", "#6a1a10", "#c0402a", "#7a2418",
            "#e8e0d0", "#ffd040", 0.75}}},
         "creatures"},
        // Raise Dead's summon: a rotting brute in rags, bare-handed.
        {"Zombie",
         {{"Default",
           {Head::Brute, Weapon::Claws, Body::Bare, "#5a5a48", "#8a7a5a", "#3a3a2e", "#8aa07a", "#4a4a3a",
            "#c8c0a8", "#b8ff7a", 0.95}}},
         "summons"},
        {"Necromancer",
         {{"Default",
           {Head::Cowl, Weapon::Scythe, Body::Robe, "#2a2a3a", "#8aff9a", "#15151f", "#c8c0b0", "#101018",
            "#9aa0a8", "#6aff8a"}},
          {"Lich",
           {Head::Cowl, Weapon::Scythe, Body::Robe, "#3a2a5a", "#8ad8ff", "#1e1430", "#c8c0b0", "#140e20",
            "#c8d8e8", "#8ad8ff"}}}},
        {"Ranger",
         {{"Default",
           {Head::Hood, Weapon::Bow, Body::Cloak, "#3a5a2a", "#a08050", "#2a3a1a", "#e2b692", "#2e2a1a",
            "#b8bec8", "#d8f06a"}},
          {"Nightstalker",
           {Head::Hood, Weapon::Bow, Body::Cloak, "#1e2a3a", "#8a9ab0", "#10161e", "#d8a888", "#10141a",
            "#c8d0d8", "#a8c8ff"}}}},
        {"RiftWalker",
         {{"Default",
           {Head::Horned, Weapon::Greatsword, Body::Armor, "#3a2a6a", "#b08aff", "#1e1438", "#d9a98a",
            "#1a1428", "#9a8ac8", "#c08aff"}},
          {"VoidKnight",
           {Head::Horned, Weapon::Greatsword, Body::Armor, "#101018", "#40e0d0", "#08080c", "#d9a98a",
            "#0a0a10", "#4a5a6a", "#40e0d0"}}}},
        {"ShadowPriest",
         {{"Default",
           {Head::Hood, Weapon::Orb, Body::Robe, "#3a2a5a", "#a07ad8", "#22183a", "#d8b898", "#1a1428",
            "#8a7aa0", "#b07aff"}},
          {"Voidcaller",
           {Head::Hood, Weapon::Orb, Body::Robe, "#101a2a", "#40c0e0", "#0a101a", "#d8b898", "#0a0e18",
            "#6a8aa0", "#40e0ff"}}}},
        {"Stormcaller",
         {{"Default",
           {Head::WizardHat, Weapon::Orb, Body::Robe, "#2a4a8a", "#e0e8ff", "#1a2a5a", "#e6b894", "#1a2040",
            "#b8c8e0", "#8ad8ff"}},
          {"Tempest",
           {Head::WizardHat, Weapon::Orb, Body::Robe, "#3a3a4a", "#ffe040", "#22222e", "#e6b894", "#1a1a24",
            "#c8c8d8", "#ffe860"}}}},
        {"Templar",
         {{"Default",
           {Head::Visor, Weapon::Hammer, Body::Armor, "#e8e0c8", "#d4a020", "#b8b098", "#e2b692", "#5a5a60",
            "#c8ced8", "#ffe080"}},
          {"Crusader",
           {Head::Visor, Weapon::Hammer, Body::Armor, "#f0f0f0", "#c82a2a", "#c0c0c0", "#e2b692", "#4a4a50",
            "#d8dce4", "#ff6a5a"}}}},
        {"Vampire",
         {{"Default",
           {Head::Slick, Weapon::Claws, Body::Cloak, "#2a1a2a", "#c83a4a", "#5a0a1a", "#e8dcd8", "#1a101a",
            "#e8e0e8", "#ff3a5a"}},
          {"Nosferatu",
           {Head::Slick, Weapon::Claws, Body::Cloak, "#1a1a1a", "#8aff8a", "#2a3a2a", "#c8d8c8", "#101010",
            "#d0e0d0", "#8aff6a"}}}},
    };
}

// The default values are the resting pose, which portrait and the standing picture use as it is.
// Angles follow SVG, where positive turns clockwise on screen, and figures face right, so a
// positive tilt leans forward and a negative one leans back.
struct Pose {
    // Positive dx moves toward the side the figure faces and negative dy lifts it. The shadow
    // follows dx but not dy, so a bobbing figure seems to rise off the ground.
    double dx = 0, dy = 0;  // whole figure
    double tilt = 0;        // degrees about the feet
    double arm = 0;         // weapon arm (the griffin's wing), degrees about the shoulder
    // Scales the turn, the backward slide and the lift together in figure, so the three stay in
    // step through the death frames.
    double fall = 0;        // 0 standing .. 1 lying
    double opacity = 1;
    double glow = 0;  // staff, orb and bolt glow 0..1
    bool hit = false;
    bool flash = false;  // crossbow or bow shot
};

// Splits the sixteen frames into idle 0-3, attack 4-7, hit 8-9 and death 10-15. The frame must lie
// in 0..15, because it indexes the small tables below without a check; sheet passes exactly that
// range.
Pose poseFor(int frame, Weapon w) {
    Pose p;
    // Casters get a glow while idle and a raised staff or orb when they attack, in place of a
    // swing.
    const bool caster =
        w == Weapon::FlameStaff || w == Weapon::HolyStaff || w == Weapon::Orb || w == Weapon::Branch;
    // Weapons in neither group, including the flask, the claws and None, use the melee swing.
    const bool ranged = w == Weapon::Crossbow || w == Weapon::Bow;
    if (frame < 4) {
        // Rises and sinks back so that frame 3 leads smoothly into frame 0 when the row loops.
        const double bob[4] = {0, -1.5, -2.5, -1.5};
        p.dy = bob[frame];
        // The arm sways with the bob: 0, -3, -5 and -3 degrees over the four frames.
        p.arm = bob[frame] * 2;
        // Casters flicker between 0.25 and 0.35 on even and odd frames. Others stay at 0.
        p.glow = caster ? 0.25 + 0.1 * (frame % 2) : 0;
    } else if (frame < 8) {
        // Rebases frames 4..7 to 0..3 for the four-entry attack tables.
        int i = frame - 4;
        if (caster) {
            // The caster leans back by 2 first, then steps forward as the arm lifts. The glow
            // peaks at 1.0 on frame 6, together with the highest arm angle and the furthest step,
            // then fades.
            const double arm[4] = {10, 30, 35, 8}, glow[4] = {0.4, 0.9, 1.0, 0.3}, dx[4] = {-2, 2, 4, 1};
            p.arm = arm[i];
            p.glow = glow[i];
            p.dx = dx[i];
        } else if (ranged) {
            // A shooter does not lunge. Frame 5 kicks the figure back by 4 and tips the weapon up
            // by 8 degrees, and the next two frames settle it again.
            const double dx[4] = {0, -4, -2, 0}, arm[4] = {-4, -8, -4, 0};
            p.dx = dx[i];
            p.arm = arm[i];
            // The flash falls on frame 5, the same frame as the strongest recoil, so shot and kick
            // read as one event.
            p.flash = i == 1;
        } else {
            // Wind-up, swing, strike, recovery. Frame 4 pulls the arm to -75 degrees with the
            // weight back, and frame 6 brings it down to 55 while the figure lunges 14 forward and
            // tilts 10 degrees.
            const double arm[4] = {-75, -20, 55, 15}, dx[4] = {-4, 8, 14, 4}, tilt[4] = {-6, 4, 10, 2};
            p.arm = arm[i];
            p.dx = dx[i];
            p.tilt = tilt[i];
        }
    } else if (frame < 10) {
        p.hit = true;
        // Knocked back by 7 on frame 8, then partly recovered to 3 on frame 9; the tilt below
        // eases from -12 to -5 in the same way. Glow stays at 0, so a staff loses its halo while
        // its bearer is struck.
        p.dx = frame == 8 ? -7 : -3;
        p.tilt = frame == 8 ? -12 : -5;
        p.arm = 20;
    } else {
        int i = frame - 10;
        // The fall is complete by frame 14. Frame 15 keeps the same position and differs just in
        // opacity, going from 0.85 to 0.7, so the body fades where it lies.
        const double fall[6] = {0.12, 0.35, 0.62, 0.85, 1.0, 1.0}, op[6] = {1, 1, 1, 0.95, 0.85, 0.7};
        p.fall = fall[i];
        p.opacity = op[i];
        // The arm drops in proportion to the fall: 4.8 degrees on frame 10 and the full 40 once
        // the body is down.
        p.arm = 40 * fall[i];
    }
    return p;
}

// Each weapon is drawn as held by the resting arm, whose hand is at (82, 80). figure places the
// result inside the arm's rotated group, so nothing here applies pose.arm; from the pose, just
// glow and flash are read. The raw strings use a ~ delimiter because SVG text such as rotate(20 97
// 45)" contains the sequence that would end a plain raw string.
std::string weaponSvg(const Design& d, const Pose& pose) {
    switch (d.weapon) {
        // A single blade in the front hand, since the back arm in figure carries nothing.
        case Weapon::Daggers:
            return fmt::format(
                R"~(<path d="M82 80 L102 70 L104 73 L85 84 Z" fill="{0}" stroke="#1a1a22" stroke-width="1"/>)~"
                R"~(<rect x="79" y="78" width="7" height="7" rx="2" fill="{1}"/>)~",
                d.metal, d.trim);
        case Weapon::Greatsword:
            return fmt::format(
                R"~(<path d="M80 84 L104 36 L110 38 L86 86 Z" fill="{0}" stroke="#1a1a22" stroke-width="1.2"/>)~"
                R"~(<path d="M74 80 L90 88" stroke="{1}" stroke-width="5" stroke-linecap="round"/>)~"
                R"~(<path d="M78 86 L74 94" stroke="#3a2a1a" stroke-width="4" stroke-linecap="round"/>)~",
                d.metal, d.trim);
        case Weapon::Katana:
            return fmt::format(
                R"~(<path d="M83 80 Q100 58 112 40 L114 42 Q104 62 86 84 Z" fill="{0}" stroke="#20242c" stroke-width="1"/>)~"
                R"~(<ellipse cx="84" cy="82" rx="5" ry="2.5" fill="{1}"/>)~"
                R"~(<path d="M84 82 L79 90" stroke="#20242c" stroke-width="4" stroke-linecap="round"/>)~",
                d.metal, d.trim);
        case Weapon::Cleaver:
            return fmt::format(
                R"~(<path d="M84 82 L92 58" stroke="#4a3424" stroke-width="5" stroke-linecap="round"/>)~"
                R"~(<path d="M88 64 L112 52 L118 70 L96 80 Z" fill="{0}" stroke="#1e1e1e" stroke-width="1.5"/>)~"
                R"~(<path d="M104 62 L110 66" stroke="{1}" stroke-width="2"/>)~",
                d.metal, d.trim);
        // The bolt ends at x = 114 and the flash is centred just past it at x = 118. Without a
        // shot the last placeholder receives an empty string, which leaves the rest of the drawing
        // unchanged.
        case Weapon::Crossbow:
            return fmt::format(
                R"~(<rect x="76" y="76" width="32" height="6" rx="2" fill="{0}" stroke="#1e1a14" stroke-width="1"/>)~"
                R"~(<path d="M102 62 Q110 79 102 96" fill="none" stroke="{1}" stroke-width="3"/>)~"
                R"~(<path d="M102 63 L96 79 L102 95" fill="none" stroke="#e8e0c8" stroke-width="1"/>)~"
                R"~(<path d="M96 79 L114 79" stroke="#e8e0c8" stroke-width="2"/>{2})~",
                d.metal, d.trim,
                pose.flash
                    ? fmt::format(R"~(<circle cx="118" cy="79" r="7" fill="{}" opacity="0.85"/>)~", d.glow)
                    : "");
        // Both staffs share the shaft and the halo and differ in the top piece, which is centred
        // near (88, 20). The shaft takes the metal colour, so a wooden staff needs a wood tone
        // there.
        case Weapon::FlameStaff:
        case Weapon::HolyStaff: {
            bool fire = d.weapon == Weapon::FlameStaff;
            // The two formats number their arguments differently because the holy top uses the
            // trim colour for both ring and cross. fmt does not allow automatic and numbered
            // placeholders to be mixed within one format string.
            std::string top =
                fire ? fmt::format(R"~(<path d="M88 22 Q80 14 86 4 Q88 12 92 10 Q96 16 90 22 Z" fill="{}"/>)~"
                                   R"~(<circle cx="88" cy="24" r="5" fill="{}"/>)~",
                                   d.glow, d.trim)
                     : fmt::format(
                           R"~(<circle cx="88" cy="20" r="7" fill="none" stroke="{0}" stroke-width="3"/>)~"
                           R"~(<path d="M88 8 L88 32 M76 20 L100 20" stroke="{0}" stroke-width="2.5"/>)~",
                           d.trim);
            double g = pose.glow;
            // No halo at zero glow, so the hit, death and portrait poses show a bare staff. An
            // idle glow of 0.25 gives a radius of 10.5, and the peak of 1.0 gives radius 18 at
            // opacity 0.70.
            std::string halo =
                g > 0 ? fmt::format(R"~(<circle cx="88" cy="20" r="{:.1f}" fill="{}" opacity="{:.2f}"/>)~",
                                    8 + 10 * g, d.glow, 0.25 + 0.45 * g)
                      : "";
            // The halo comes before the top so that the flame or cross is painted over its own
            // light instead of being tinted by it.
            return fmt::format(
                R"~(<path d="M84 104 L88 22" stroke="{0}" stroke-width="4" stroke-linecap="round"/>{1}{2})~",
                d.metal, halo, top);
        }
        // The liquid takes the design's glow colour but does not react to pose.glow, as a flask is
        // swung like a melee weapon.
        case Weapon::Flask:
            return fmt::format(
                R"~(<circle cx="88" cy="89" r="7.5" fill="{0}" stroke="#1e1e1e" stroke-width="1.2"/>)~"
                R"~(<rect x="85" y="76" width="6" height="7" fill="#d8e8f0" stroke="#1e1e1e" stroke-width="1"/>)~"
                R"~(<rect x="84.5" y="73" width="7" height="3" fill="#8a5a2a"/>)~"
                R"~(<circle cx="85.5" cy="86.5" r="2" fill="#ffffff" opacity="0.7"/>)~",
                d.glow);
        // Argument 2 is the x of the string's midpoint and the arrow's tail. It is 84 while drawn
        // and 90 on the flash frame, closer to the stave tips at x = 92, so the string looks
        // released. The arrowhead stays put and the flash sits just beyond it.
        case Weapon::Bow:
            return fmt::format(
                R"~(<path d="M92 52 Q112 82 92 112" fill="none" stroke="{0}" stroke-width="3.5" stroke-linecap="round"/>)~"
                R"~(<path d="M92 53 L{2} 82 L92 111" fill="none" stroke="#e8e0c8" stroke-width="1"/>)~"
                R"~(<path d="M{2} 82 L114 82" stroke="#8a5a2a" stroke-width="2"/>)~"
                R"~(<path d="M113 78.5 L119 82 L113 85.5 Z" fill="{1}"/>{3})~",
                d.trim, d.metal, pose.flash ? 90 : 84,
                pose.flash
                    ? fmt::format(R"~(<circle cx="120" cy="82" r="6" fill="{}" opacity="0.8"/>)~", d.glow)
                    : "");
        case Weapon::Axe:
            return fmt::format(
                R"~(<path d="M82 92 L98 42" stroke="#4a3424" stroke-width="4.5" stroke-linecap="round"/>)~"
                R"~(<path d="M93 50 Q110 36 116 56 Q104 56 96 63 Z" fill="{0}" stroke="#1e1e1e" stroke-width="1.2"/>)~"
                R"~(<path d="M95 48 Q86 32 76 42 Q86 47 92 57 Z" fill="{0}" stroke="#1e1e1e" stroke-width="1.2"/>)~"
                R"~(<path d="M91 60 L95 48" stroke="{1}" stroke-width="3"/>)~",
                d.metal, d.trim);
        // The head is laid out upright and then turned 20 degrees about its own centre, close to
        // the slope of the handle, so it sits square on it. This rotation nests inside the arm's,
        // so both apply during a swing.
        case Weapon::Hammer:
            return fmt::format(
                R"~(<path d="M82 92 L96 50" stroke="#4a3424" stroke-width="4" stroke-linecap="round"/>)~"
                R"~(<g transform="rotate(20 97 45)"><rect x="85" y="37" width="24" height="15" rx="2" fill="{0}" stroke="#1e1e1e" stroke-width="1.2"/>)~"
                R"~(<rect x="95" y="37" width="4" height="15" fill="{1}"/></g>)~",
                d.metal, d.trim);
        // The coloured line along the blade is a fixed accent in the glow colour and ignores
        // pose.glow. The tip already reaches x = 126 at rest, so a longer blade would be cut off
        // at the edge of the cell.
        case Weapon::Scythe:
            return fmt::format(
                R"~(<path d="M78 112 L96 18" stroke="#3a2a22" stroke-width="3.5" stroke-linecap="round"/>)~"
                R"~(<path d="M95 20 Q122 20 126 46 Q114 30 94 29 Z" fill="{0}" stroke="#1e1e1e" stroke-width="1"/>)~"
                R"~(<path d="M98 23 Q118 24 123 40" fill="none" stroke="{1}" stroke-width="1.5" opacity="0.8"/>)~",
                d.metal, d.glow);
        case Weapon::Spear:
            return fmt::format(
                R"~(<path d="M76 108 L103 26" stroke="#5a4030" stroke-width="3.5" stroke-linecap="round"/>)~"
                R"~(<path d="M99.5 31 L108 11 L107 33 Z" fill="{0}" stroke="#1e1e1e" stroke-width="1"/>)~"
                R"~(<path d="M98.5 37 L106 35" stroke="{1}" stroke-width="3"/>)~",
                d.metal, d.trim);
        // Unlike a staff, the orb keeps a faint aura even at zero glow: radius 9 at opacity 0.20,
        // growing to radius 17 at 0.60 at full glow. The aura is drawn first so the ball stays
        // crisp on top.
        case Weapon::Orb: {
            const double g = pose.glow;
            return fmt::format(
                R"~(<circle cx="90" cy="72" r="{2:.1f}" fill="{0}" opacity="{3:.2f}"/>)~"
                R"~(<circle cx="90" cy="72" r="6.5" fill="{0}" stroke="{1}" stroke-width="1.5"/>)~"
                R"~(<circle cx="88" cy="70" r="2" fill="#ffffff" opacity="0.8"/>)~",
                d.glow, d.trim, 9 + 8 * g, 0.2 + 0.4 * g);
        }
        // The wood has a fixed colour, so skins differ here just in the glow colour of leaves and
        // light. The light runs from radius 6 at opacity 0.15 to radius 14 at 0.55.
        case Weapon::Branch: {
            const double g = pose.glow;
            return fmt::format(
                R"~(<path d="M84 104 Q82 62 88 22" fill="none" stroke="#5a3a1a" stroke-width="4.5" stroke-linecap="round"/>)~"
                R"~(<path d="M88 30 Q78 26 80 18 Q88 20 88 30 Z M88 24 Q96 16 100 22 Q94 28 88 24 Z" fill="{0}"/>)~"
                R"~(<circle cx="88" cy="22" r="{1:.1f}" fill="{0}" opacity="{2:.2f}"/>)~",
                d.glow, 6 + 8 * g, 0.15 + 0.4 * g);
        }
        // Three strokes starting at the hand, so they turn with the arm like any held weapon.
        case Weapon::Claws:
            return fmt::format(
                R"~(<path d="M83 81 Q92 74 98 73 M84 84 Q94 80 100 81 M83 87 Q92 88 97 92" fill="none" stroke="{0}" stroke-width="2.2" stroke-linecap="round"/>)~",
                d.metal);
        // figure still draws the front arm around this empty fragment.
        case Weapon::None:
            return {};
    }
    // Reached just for a value outside the enumerators. The switch has no default, which lets a
    // compiler warn when a newly added weapon has no case.
    return {};
}

// Places a head on the shared neck position. Open-faced heads put their hair or hat after the
// common face so that it paints over it, while closed helms, the cowl and the creature heads
// replace the face altogether, and with it the skin colour it would have shown.
std::string headSvg(const Design& d) {
    // Centred at (64, 44) with a single eye on the right, which makes every figure look right.
    // portrait aims its enlargement at this same point.
    std::string face = fmt::format(
        R"~(<circle cx="64" cy="44" r="11" fill="{0}"/><rect x="68" y="41" width="3.5" height="3" fill="#1a1a1a"/>)~",
        d.skin);
    switch (d.head) {
        // The second path masks the lower face, so skin shows just between the hood's edge and the
        // mask.
        case Head::Hood:
            return face +
                   fmt::format(
                       R"~(<path d="M51 48 Q49 29 64 28 Q80 28 78 44 L72 40 Q62 34 57 44 L57 54 Z" fill="{0}"/>)~"
                       R"~(<path d="M60 48 L77 48 L75 55 L60 55 Z" fill="{1}"/>)~",
                       d.cape, shade(d.main, -0.3));
        // Uses the same shell and eye slit as the horned helm below, with a plume in place of
        // horns. Change the outline in both if they are to stay a match.
        case Head::Helm:
            return fmt::format(
                R"~(<path d="M52 50 Q51 31 64 30 Q78 31 77 50 L77 55 L52 55 Z" fill="{0}" stroke="#1e1e24" stroke-width="1.2"/>)~"
                R"~(<path d="M64 43 L77 43" stroke="#141418" stroke-width="3"/>)~"
                R"~(<path d="M60 31 Q52 18 40 22 Q50 26 56 34 Z" fill="{1}"/>)~",
                d.metal, d.trim);
        case Head::Horned:
            return fmt::format(
                R"~(<path d="M52 50 Q51 31 64 30 Q78 31 77 50 L77 55 L52 55 Z" fill="{0}" stroke="#1e1e24" stroke-width="1.2"/>)~"
                R"~(<path d="M64 43 L77 43" stroke="#141418" stroke-width="3"/>)~"
                R"~(<path d="M55 34 Q44 28 46 16 Q50 26 60 31 Z M73 34 Q84 28 82 16 Q78 26 69 31 Z" fill="{1}"/>)~",
                d.metal, d.trim);
        // The beard has a fixed colour and belongs to this head, so every wearer of the hat is
        // bearded.
        case Head::WizardHat:
            return face +
                   fmt::format(
                       R"~(<path d="M48 37 L84 35 L62 6 Q58 20 48 37 Z" fill="{0}"/>)~"
                       R"~(<path d="M46 37 L86 35" stroke="{1}" stroke-width="3" stroke-linecap="round"/>)~"
                       R"~(<path d="M56 50 Q64 62 74 50 L72 56 Q64 64 58 56 Z" fill="#e8e0d8"/>)~",
                       d.main, d.trim);
        // Brim and crown take the cape colour, so the hat matches the cloak when the body has one.
        case Head::HunterHat:
            return face + fmt::format(R"~(<ellipse cx="64" cy="35" rx="19" ry="4" fill="{0}"/>)~"
                                      R"~(<path d="M54 35 Q55 22 65 22 Q75 22 74 35 Z" fill="{0}"/>)~"
                                      R"~(<path d="M55 31 L74 31" stroke="{1}" stroke-width="2"/>)~"
                                      R"~(<path d="M73 26 Q82 18 86 22 Q80 22 75 30 Z" fill="{1}"/>)~",
                                      d.cape, d.trim);
        // Hair is a fixed dark tone. The trim colour paints the headband and its loose end, which
        // trails to the left, behind the face.
        case Head::Topknot:
            return face +
                   fmt::format(
                       R"~(<path d="M53 44 Q52 31 64 31 Q75 31 75 40 L66 37 Q58 37 56 48 Z" fill="#1a1614"/>)~"
                       R"~(<circle cx="58" cy="29" r="5" fill="#1a1614"/>)~"
                       R"~(<path d="M53 38 L76 37" stroke="{0}" stroke-width="2.5"/>)~"
                       R"~(<path d="M53 38 L44 42" stroke="{0}" stroke-width="2"/>)~",
                       d.trim);
        case Head::Halo:
            return face +
                   fmt::format(
                       R"~(<path d="M53 42 Q53 31 64 31 Q74 31 75 38 Q66 34 57 40 Z" fill="#8a6a4a"/>)~"
                       R"~(<ellipse cx="64" cy="25" rx="12" ry="3.5" fill="none" stroke="{0}" stroke-width="2.5"/>)~",
                       d.glow);
        case Head::Mitre:
            return face +
                   fmt::format(
                       R"~(<path d="M54 36 L56 18 L64 10 L72 18 L74 36 Z" fill="{0}" stroke="{1}" stroke-width="2"/>)~"
                       R"~(<path d="M64 14 L64 34 M58 24 L70 24" stroke="{1}" stroke-width="2"/>)~",
                       d.main, d.trim);
        // Larger than the common face and set 4 further right and 2 lower, so the brute juts
        // forward over its chest. It draws its own eye in the glow colour.
        case Head::Brute:
            return fmt::format(
                R"~(<circle cx="68" cy="46" r="13" fill="{0}"/>)~"
                R"~(<rect x="72" y="42" width="4" height="3" fill="{1}"/>)~"
                R"~(<path d="M66 52 L80 53 L79 58 L67 58 Z" fill="{2}"/>)~"
                R"~(<path d="M70 55 L71 58 M74 55 L75 58" stroke="#f0ead0" stroke-width="1.5"/>)~"
                R"~(<path d="M58 38 L66 36 M60 36 L61 40 M63 35 L64 39" stroke="#2a2a1a" stroke-width="1.2"/>)~",
                d.skin, d.glow, shade(d.skin, -0.5));
        // The lens is placed to cover the eye of the common face completely, so it must stay after
        // the face and keep its position.
        case Head::Goggles:
            return face +
                   fmt::format(
                       R"~(<path d="M52 42 Q52 29 64 29 Q76 29 76 41 Z" fill="{0}"/>)~"
                       R"~(<rect x="52" y="38" width="25" height="4" fill="#3a2a1a"/>)~"
                       R"~(<circle cx="70" cy="41" r="4.5" fill="{1}" stroke="{2}" stroke-width="2"/>)~"
                       R"~(<path d="M57 50 Q64 58 75 50 L73 55 Q64 60 59 55 Z" fill="{3}"/>)~",
                       d.cape, d.glow, d.metal, shade(d.main, -0.3));
        // The antler element is split across two string literals. The space left at the end of the
        // first one separates the path data from the fill attribute; without it the SVG would be
        // malformed.
        case Head::Antlers:
            return face +
                   fmt::format(
                       R"~(<path d="M53 42 Q53 31 64 31 Q75 31 75 38 Q66 35 57 41 Z" fill="#5a3a1a"/>)~"
                       R"~(<path d="M58 32 Q52 20 46 14 M51 21 L43 21 M54 26 L47 30 M70 32 Q76 20 82 14 M77 21 L85 21 M74 26 L81 30" )~"
                       R"~(fill="none" stroke="{0}" stroke-width="2.5" stroke-linecap="round"/>)~"
                       R"~(<path d="M56 34 Q60 28 64 33 Q68 28 72 34" fill="none" stroke="{1}" stroke-width="3"/>)~",
                       d.trim, d.glow);
        // The beard takes the cape colour, which the bare body leaves free, so hair and beard can
        // be coloured separately.
        case Head::Mohawk:
            return face +
                   fmt::format(
                       R"~(<path d="M57 33 Q61 16 66 20 Q71 17 73 33 Q65 30 57 33 Z" fill="{0}"/>)~"
                       R"~(<path d="M57 48 Q59 61 68 59 Q77 57 76 47 L70 50 Q63 52 60 48 Z" fill="{1}"/>)~"
                       R"~(<path d="M66 38 L76 40" stroke="{2}" stroke-width="2"/>)~",
                       d.trim, d.cape, d.glow);
        // Repaints the eye in the glow colour with exactly the rectangle used by the common face,
        // so moving one means moving the other. The pointed collar is part of the head so that it
        // lies over the cloak's shoulders.
        case Head::Slick:
            return face +
                   fmt::format(
                       R"~(<path d="M52 44 Q51 30 64 30 Q77 30 76 40 L70 37 L66 41 L60 36 Q56 38 55 46 Z" fill="#1a1014"/>)~"
                       R"~(<rect x="68" y="41" width="3.5" height="3" fill="{0}"/>)~"
                       R"~(<path d="M50 60 L45 38 L57 51 Z M79 60 L83 38 L72 51 Z" fill="{1}" stroke="{2}" stroke-width="1"/>)~",
                       d.glow, d.cape, d.trim);
        // A dark opening with two glowing eyes stands in for the face, so a wearer's skin colour
        // has no effect on the head.
        case Head::Cowl:
            return fmt::format(
                R"~(<path d="M50 56 Q46 27 64 26 Q82 27 79 56 Z" fill="{0}" stroke="{1}" stroke-width="1.2"/>)~"
                R"~(<path d="M57 54 Q57 36 67 36 Q77 38 76 54 Z" fill="#0c0a10"/>)~"
                R"~(<circle cx="67" cy="44" r="1.8" fill="{2}"/><circle cx="73" cy="44" r="1.8" fill="{2}"/>)~",
                d.cape, shade(d.cape, -0.4), d.glow);
        // The glowing bar must follow the dark slit, as it lies within it and would be covered in
        // the opposite order.
        case Head::Visor:
            return fmt::format(
                R"~(<path d="M52 55 L52 37 Q52 28 64 28 Q76 28 77 37 L77 55 Z" fill="{0}" stroke="#1e1e24" stroke-width="1.2"/>)~"
                R"~(<path d="M59 42 L77 42" stroke="#101014" stroke-width="3"/>)~"
                R"~(<path d="M64 29 L64 55" stroke="{1}" stroke-width="2"/>)~"
                R"~(<rect x="68" y="41" width="8" height="2" fill="{2}" opacity="0.9"/>)~"
                R"~(<path d="M60 29 Q56 16 64 10 Q64 20 68 28 Z" fill="{1}"/>)~",
                d.metal, d.trim, d.glow);
        // No eyes here: a mushroom's face is on its stem, drawn by bodySvg. The faint ellipse
        // behind the cap is a constant aura, not tied to the pose.
        case Head::MushroomCap:
            return fmt::format(
                R"~(<ellipse cx="64" cy="36" rx="40" ry="28" fill="{0}" opacity="0.2"/>)~"
                R"~(<path d="M32 53 Q32 15 64 13 Q96 15 96 53 Q64 60 32 53 Z" fill="{1}" stroke="{2}" stroke-width="1.5"/>)~"
                R"~(<circle cx="50" cy="30" r="6" fill="{3}"/><circle cx="70" cy="22" r="5" fill="{3}"/>)~"
                R"~(<circle cx="82" cy="38" r="5.5" fill="{3}"/><circle cx="58" cy="44" r="4" fill="{3}"/>)~"
                R"~(<path d="M38 53 Q64 61 90 53" fill="none" stroke="{4}" stroke-width="2"/>)~",
                d.glow, d.main, shade(d.main, -0.45), d.trim, d.cape);
        // The ear is drawn first, so the round head overlaps its base. The horns come after the
        // head and seem to grow out of its top.
        case Head::ImpHorns:
            return fmt::format(
                R"~(<path d="M56 46 L45 39 L57 51 Z" fill="{0}"/>)~"
                R"~(<circle cx="66" cy="46" r="12" fill="{0}" stroke="{1}" stroke-width="1"/>)~"
                R"~(<path d="M58 38 Q51 28 56 21 Q58 30 63 35 Z M72 36 Q79 26 76 19 Q72 28 68 34 Z" fill="#2a1a14"/>)~"
                R"~(<circle cx="71" cy="44" r="2.4" fill="{2}"/>)~"
                R"~(<path d="M66 52 Q71 56 77 51" stroke="#1a0a08" stroke-width="1.5" fill="none"/>)~",
                d.skin, shade(d.skin, -0.4), d.glow);
    }
    // Falls back to the plain face for a value outside the enumerators, so the figure would still
    // have a head.
    return face;
}

// Drawn over the back arm and legs and under the head and front arm. Each torso has to cover the
// shoulder and hip joints that figure places at fixed points, so a narrower shape would expose the
// limb ends.
std::string bodySvg(const Design& d) {
    // Outline colour for clothed bodies. Bodies made of bare flesh derive their outlines from the
    // skin colour instead.
    std::string dark = shade(d.main, -0.35);
    switch (d.body) {
        // The round shoulder plates sit on top of the back arm's upper end and hide the joint. The
        // front arm is drawn later and lies over its own plate.
        case Body::Armor:
            return fmt::format(
                R"~(<path d="M48 58 Q64 50 80 58 L78 94 L50 94 Z" fill="{0}" stroke="{1}" stroke-width="1.5"/>)~"
                R"~(<path d="M56 62 Q64 58 72 62 L70 80 L58 80 Z" fill="{2}" opacity="0.55"/>)~"
                R"~(<rect x="49" y="86" width="30" height="5" fill="{3}"/>)~"
                R"~(<circle cx="49" cy="60" r="6" fill="{4}"/><circle cx="78" cy="60" r="6" fill="{4}"/>)~",
                d.main, dark, shade(d.main, 0.35), d.trim, d.metal);
        // The hem reaches y = 117, almost the ground line. figure draws no legs for a robe, so a
        // shorter one would leave the figure floating.
        case Body::Robe:
            return fmt::format(
                R"~(<path d="M50 58 Q64 50 78 58 L86 117 L42 117 Z" fill="{0}" stroke="{1}" stroke-width="1.5"/>)~"
                R"~(<path d="M64 58 L64 117" stroke="{2}" stroke-width="4"/>)~"
                R"~(<path d="M43 112 L85 112" stroke="{2}" stroke-width="3"/>)~"
                R"~(<rect x="51" y="80" width="26" height="4" fill="{2}"/>)~",
                d.main, dark, d.trim);
        // The cape's tail comes first and spreads to the left, so it shows behind the torso and
        // not across it.
        case Body::Cloak:
            return fmt::format(
                R"~(<path d="M52 58 L36 110 L58 104 Z" fill="{0}"/>)~"
                R"~(<path d="M49 58 Q64 51 79 58 L77 94 L51 94 Z" fill="{1}" stroke="{2}" stroke-width="1.5"/>)~"
                R"~(<path d="M52 64 L76 84" stroke="{3}" stroke-width="3"/>)~"
                R"~(<rect x="50" y="86" width="28" height="4" fill="{3}"/>)~",
                d.cape, d.main, dark, d.trim);
        // The torso is flesh, so the skin colour dominates and the main colour is left for the
        // belt. It is wider than the others, and figure moves the back arm 8 to the left to match.
        case Body::Hulk:
            return fmt::format(
                R"~(<path d="M40 62 Q62 44 86 60 Q94 80 84 98 L46 98 Q34 82 40 62 Z" fill="{0}" stroke="{1}" stroke-width="1.5"/>)~"
                R"~(<path d="M50 70 Q60 66 70 72 M56 80 L70 86" stroke="{2}" stroke-width="2" fill="none"/>)~"
                R"~(<path d="M58 66 L58 92 M55 70 L61 70 M55 76 L61 76 M55 82 L61 82 M55 88 L61 88" stroke="#2a2a1a" stroke-width="1.2"/>)~"
                R"~(<rect x="44" y="90" width="40" height="6" fill="{3}"/>)~",
                d.skin, shade(d.skin, -0.45), shade(d.skin, -0.25), d.main);
        // The main colour paints the strap and belt, and trim is the buckle; the chest itself is
        // skin.
        case Body::Bare:
            return fmt::format(
                R"~(<path d="M46 58 Q64 48 82 58 L80 94 L48 94 Z" fill="{0}" stroke="{1}" stroke-width="1.5"/>)~"
                R"~(<path d="M54 66 Q59 71 64 66 Q69 71 74 66 M60 76 L68 76 M60 82 L68 82" fill="none" stroke="{1}" stroke-width="1.2"/>)~"
                R"~(<path d="M50 58 L78 88" stroke="{2}" stroke-width="5"/>)~"
                R"~(<rect x="47" y="86" width="34" height="7" fill="{2}"/><rect x="60" y="86" width="8" height="7" fill="{3}"/>)~",
                d.skin, shade(d.skin, -0.35), d.main, d.trim);
        // Carries the mushroom's face, with the eyes off centre so that it looks right like the
        // other figures. It widens down to y = 118 because no legs are drawn under it.
        case Body::Stem:
            return fmt::format(
                R"~(<path d="M52 58 Q50 90 45 118 L83 118 Q78 90 76 58 Z" fill="{0}" stroke="{1}" stroke-width="1.5"/>)~"
                R"~(<ellipse cx="67" cy="75" rx="2.5" ry="3.5" fill="#1a1a1a"/><ellipse cx="76" cy="75" rx="2.5" ry="3.5" fill="#1a1a1a"/>)~"
                R"~(<path d="M63 68 L70 71 M80 68 L73 71" stroke="#3a2a1a" stroke-width="2" stroke-linecap="round"/>)~"
                R"~(<path d="M67 85 Q72 81 78 85" stroke="#3a2a1a" stroke-width="1.8" fill="none"/>)~",
                d.skin, shade(d.skin, -0.3));
        // A small torso on the same joints as the others. The imp's lesser size comes mostly from
        // the design's scale, not from these coordinates.
        case Body::Imp:
            return fmt::format(
                R"~(<path d="M54 60 Q64 54 76 60 L74 90 L56 90 Z" fill="{0}" stroke="{1}" stroke-width="1.2"/>)~"
                R"~(<path d="M59 66 Q65 70 72 66" fill="none" stroke="{1}" stroke-width="1.2"/>)~"
                R"~(<rect x="55" y="84" width="20" height="6" rx="1" fill="{2}"/>)~",
                d.skin, shade(d.skin, -0.35), d.main);
        case Body::Griffin:
            return {};  // drawn whole by griffinSvg
    }
    return {};
}

// What stands behind the figure: an imp's wings and tail.
std::string backSvg(const Design& d) {
    // figure puts this fragment before all others, so the wings spread from behind both arms and
    // the torso. Other bodies add nothing at this layer.
    if (d.body != Body::Imp) return {};
    return fmt::format(
        R"~(<path d="M56 62 Q32 38 20 50 Q29 55 27 64 Q36 61 40 72 Q46 65 55 72 Z" fill="{0}" stroke="{1}" stroke-width="1"/>)~"
        R"~(<path d="M74 62 Q92 36 106 44 Q98 50 100 58 Q92 56 88 66 Q82 62 76 70 Z" fill="{0}" stroke="{1}" stroke-width="1"/>)~"
        R"~(<path d="M58 88 Q40 96 38 112" fill="none" stroke="{2}" stroke-width="3" stroke-linecap="round"/>)~"
        R"~(<path d="M34 108 L38 114 L42 108 Z" fill="{2}"/>)~",
        d.cape, shade(d.cape, -0.4), d.skin);
}

// The griffin, whole: a lion's hind half, an eagle's head, talons and wings; the pose's arm
// angle raises the near wing.
std::string griffinSvg(const Design& d, const Pose& pose) {
    // wingDark fills the far wing and outlines the near one, which keeps the two apart where they
    // overlap and makes the far wing look further back.
    const std::string dark = shade(d.main, -0.4), wingDark = shade(d.cape, -0.35);
    // Painted from back to front: far wing, hind legs, tail, body, forelegs, breast, head and last
    // the near wing, which turns about its root at (64, 68). The negative factor makes a raised
    // arm lift the wing: the wind-up's -75 degrees becomes +45, and the strike's 55 becomes -33.
    // The far wing does not move.
    return fmt::format(
        R"~(<path d="M58 64 Q40 30 16 26 Q28 40 26 50 Q36 48 40 60 Q48 56 54 70 Z" fill="{0}"/>)~"
        R"~(<path d="M40 88 L35 116 L44 116 L49 90 Z M53 90 L53 116 L61 116 L59 90 Z" fill="{1}"/>)~"
        R"~(<path d="M32 80 Q16 74 14 90 Q20 86 25 88" fill="none" stroke="{2}" stroke-width="4" stroke-linecap="round"/>)~"
        R"~(<circle cx="14" cy="91" r="4.5" fill="{3}"/>)~"
        R"~(<ellipse cx="58" cy="82" rx="29" ry="15" fill="{2}" stroke="{4}" stroke-width="1.5"/>)~"
        R"~(<path d="M73 90 L75 116 L81 116 L81 90 Z M81 90 L87 114 L93 114 L87 88 Z" fill="{5}"/>)~"
        R"~(<path d="M74 116 L72 119 M78 116 L78 119 M86 114 L84 118 M91 114 L93 118" stroke="{6}" stroke-width="2" stroke-linecap="round"/>)~"
        R"~(<path d="M69 72 Q78 56 86 52 L95 60 Q92 80 81 93 Q71 90 69 72 Z" fill="{5}"/>)~"
        R"~(<path d="M83 44 L73 37 L84 49 Z" fill="{5}"/>)~"
        R"~(<circle cx="90" cy="50" r="10.5" fill="{5}" stroke="{7}" stroke-width="1"/>)~"
        R"~(<path d="M98 45 L111 52 L100 57 Z" fill="{6}" stroke="#3a2a0a" stroke-width="1"/>)~"
        R"~(<circle cx="93" cy="47" r="2" fill="#1a1a1a"/>)~"
        R"~(<g transform="rotate({8:.1f} 64 68)"><path d="M62 68 Q50 24 24 16 Q38 33 36 44 Q47 44 49 56 Q56 54 60 72 Z" fill="{3}" stroke="{9}" stroke-width="1.2"/>)~"
        R"~(<path d="M56 62 Q48 40 34 28 M52 56 Q44 44 40 40" fill="none" stroke="{9}" stroke-width="1"/></g>)~",
        wingDark, d.legs, d.main, d.cape, dark, d.skin, d.trim, shade(d.skin, -0.3), -0.6 * pose.arm,
        wingDark);
}

// One cell: the figure in a 128x128 box, standing on y = 118.
std::string figure(const Design& d, const Pose& pose, double ox, double oy) {
    const bool hulk = d.body == Body::Hulk;
    // These bodies have skin-coloured arms; clothed ones take the main colour as a sleeve.
    const bool bareArms = hulk || d.body == Body::Bare || d.body == Body::Stem || d.body == Body::Imp;
    // Gives 11 for the hulk, 9 for a bare torso, 6 for mushrooms and imps, and 7 for a sleeved
    // arm.
    const int armWidth = hulk ? 11 : d.body == Body::Bare ? 9 : bareArms ? 6 : 7;
    std::string parts;
    // The griffin skips limbs, head and weapon, so of the arm settings above none reaches its
    // drawing.
    if (d.body == Body::Griffin) {
        parts = griffinSvg(d, pose);
    } else {
        // Robes and mushroom stems reach the ground themselves, and legs would show through at the
        // hem.
        std::string legs =
            d.body == Body::Robe || d.body == Body::Stem
                ? std::string()
                : fmt::format(
                      R"~(<path d="M55 92 L51 118 L60 118 L63 92 Z" fill="{0}"/><path d="M66 92 L70 118 L79 118 L74 92 Z" fill="{0}"/>)~"
                      R"~(<rect x="49" y="114" width="12" height="5" rx="2" fill="#1a1612"/><rect x="69" y="114" width="12" height="5" rx="2" fill="#1a1612"/>)~",
                      d.legs);
        // Stays still in every pose, as pose.arm turns the front arm alone. The darker sleeve sets
        // it back from the body.
        std::string backArm =
            fmt::format(R"~(<path d="M{} 62 L{} 84" stroke="{}" stroke-width="{}" stroke-linecap="round"/>)~",
                        hulk ? 44 : 52, hulk ? 40 : 48, bareArms ? d.skin : shade(d.main, -0.2), armWidth);
        // Arm and weapon share one group turned about the shoulder at (74, 62), so the weapon
        // stays in the hand at any angle.
        std::string frontArm = fmt::format(
            R"~(<g transform="rotate({:.1f} 74 62)"><path d="M74 62 L82 80" stroke="{}" stroke-width="{}" stroke-linecap="round"/>{}</g>)~",
            pose.arm, bareArms ? d.skin : d.main, armWidth, weaponSvg(d, pose));
        // SVG paints in order, so this sequence is the depth order. The front arm comes last so a
        // swung weapon passes over the face, and the back arm comes before the body so its
        // shoulder is hidden.
        parts = backSvg(d) + backArm + legs + bodySvg(d) + headSvg(d) + frontArm;
    }
    // Added inside the figure's group, so the slash marks and red tint move and tilt with the
    // body.
    std::string hitMarks =
        pose.hit
            ? R"~(<path d="M56 58 L76 80 M74 56 L58 78" stroke="#ffffff" stroke-width="3" opacity="0.9"/>)~"
              R"~(<circle cx="66" cy="68" r="16" fill="#ff2a2a" opacity="0.35"/>)~"
            : "";
    // A falling figure turns about its feet and slides back to stay in its cell.
    // The griffin slumps forward onto its breast instead.
    const bool griffin = d.body == Body::Griffin;
    // Most figures end flat on their side at 90 degrees; the griffin stops at 20.
    const double fallAngle = (griffin ? 20 : 90) * pose.fall;
    // A flat figure would run out of its cell: a head 74 above the feet lands at x = 138, and
    // sliding back by 42 brings it to 96. Mushrooms need 52 because the cap stands taller: its
    // top, scaled by 0.9, lands near x = 158 and slides to about 106.
    const double slide = griffin ? 0 : d.body == Body::Stem ? 52 : 42;
    // SVG applies the list from right to left, so the body turns about its feet before it is
    // moved. The vertical term lifts a lying body by up to 12, since half its thickness would
    // otherwise sink below the ground, while the griffin is lowered by 4.
    std::string transform = fmt::format(
        "translate({:.1f} {:.1f}) translate({:.1f} {:.1f}) rotate({:.1f} 64 118) rotate({:.1f} 64 118)", ox,
        oy, pose.dx - slide * pose.fall, pose.dy - (griffin ? -4 : 12) * pose.fall, pose.tilt, fallAngle);
    // Appended last and so applied first, which keeps the feet at (64, 118) for the rotations. At
    // 0.75 an imp's head centre moves from y = 46 to y = 64.
    if (d.scale != 1) transform += fmt::format(" translate(64 118) scale({0}) translate(-64 -118)", d.scale);
    // Kept outside the figure's group so it stays flat on the ground and does not fade with a
    // dying figure. It ignores tilt, fall and the backward slide.
    std::string shadow =
        fmt::format(R"~(<ellipse cx="{:.1f}" cy="{:.1f}" rx="{}" ry="5" fill="#000000" opacity="0.35"/>)~",
                    ox + 64 + pose.dx, oy + 119, hulk || d.body == Body::Griffin ? 32 : 24 * d.scale);
    // Opacity on the group fades the assembled figure as one picture, so hidden layers do not show
    // through where parts overlap.
    return shadow + fmt::format(R"~(<g transform="{}" opacity="{:.2f}">{}{}</g>)~", transform, pose.opacity,
                                parts, hitMarks);
}

// Each cell is drawn on its own, so a long weapon never reaches into the next cell.
std::optional<plat::Picture> sheet(const Design& d, std::string* error) {
    // Four by four cells of 128 pixels, filled row by row in frame order.
    plat::Picture out(512, 512);
    for (int f = 0; f < 16; ++f) {
        // The cell's own document is 128x128, so anything drawn past its edge is cut there.
        std::optional<plat::Picture> cell =
            plat::rasterizeSvg(svgDoc(128, 128, figure(d, poseFor(f, d.weapon), 0, 0)), 128, 128, error);
        // One failed frame discards the whole sheet, so callers never get one with blank cells;
        // the reason is left in error.
        if (!cell) return std::nullopt;
        // Frame 6, for example, is column 2 of row 1, so its pixels start at (256, 128).
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) out.set((f % 4) * 128 + x, (f / 4) * 128 + y, cell->at(x, y));
    }
    return out;
}

// A framed bust: the standing figure enlarged about its head (the griffin's whole front half),
// on a backdrop of its colours.
std::string portrait(const Design& d, bool framed) {
    // Drawn before the figure, which therefore overlaps the border where the bust reaches it. The
    // rectangle is inset by 2 with a stroke of 4, so the border runs exactly to the picture's
    // edge.
    std::string card =
        framed
            ? fmt::format(
                  R"~(<defs><radialGradient id="p" cx="50%" cy="35%" r="80%"><stop offset="0" stop-color="{}"/>)~"
                  R"~(<stop offset="1" stop-color="{}"/></radialGradient></defs>)~"
                  R"~(<rect x="2" y="2" width="124" height="124" rx="14" fill="url(#p)" stroke="{}" stroke-width="4"/>)~",
                  shade(d.glow, 0.2), shade(d.cape, -0.5), d.trim)
            : "";
    // The point of the standing figure that lands at the bust's centre, and the enlargement.
    double fx = 64, fy = 44, zoom = 2.15;
    // The griffin's head is far to the right of its body, so the focus lies between them and the
    // zoom is lower, showing about 88 units of width where the usual bust shows about 60.
    if (d.body == Body::Griffin) {
        fx = 76, fy = 58, zoom = 1.45;
    } else if (d.body == Body::Stem) {
        // A cap 64 wide at scale 0.9 would fill nearly 124 of 128 pixels at the usual zoom. At 1.7
        // it takes about 98 and leaves a margin.
        fy = 52, zoom = 1.7;
    }
    // Moves the focus to where the scaled figure really has its head: for an imp, 118 - 74 * 0.75
    // = 62.5 in place of 44. fx gets no such correction, which holds because it is either 64, the
    // centre of scaling, or belongs to the griffin at scale 1.
    fy = 118 - (118 - fy) * d.scale;
    Pose rest;
    // The offsets place the focus at (63.6, 58.6) whatever the zoom. For the usual bust they come
    // to -74.0 and -36.0, so the head at (64, 44) lands on that point.
    return svgDoc(128, 128,
                  card + fmt::format(R"~(<g transform="translate({:.2f} {:.2f}) scale({})">{}</g>)~",
                                     63.6 - zoom * fx, 58.6 - zoom * fy, zoom, figure(d, rest, 0, 0)));
}

}  // namespace

// Writes three sheets and a portrait for each skin, then three more pictures for the unit from its
// first skin. Failed sheets are reported and counted, and the loop goes on to the next picture.
void drawHeroes(const fs::path& root) {
    for (const Hero& h : heroes()) {
        const char* folder = h.folder;
        for (const auto& [skin, design] : h.skins) {
            // Shared by the drawing and saving steps of one skin. If the sheet could not be drawn,
            // its message is printed for each of the three variants and counted three times.
            std::string error;
            // Drawn once and saved under three names, so the variants have identical pixels.
            std::optional<plat::Picture> s = sheet(design, &error);
            // Battle units swap to the attack and death sheets by name; they share the cell layout.
            for (const char* variant : {"", "Attack", "Death"}) {
                // The empty variant gives Default.png and the others DefaultAttack.png and
                // DefaultDeath.png. Sheets go under Skins for every unit; the unit's folder
                // applies just to the pictures below.
                std::string rel = fmt::format("Skins/{}/{}{}.png", h.name, skin, variant);
                // Must come before saving, as a new unit's directory may not exist yet. An
                // existing directory is fine.
                fs::create_directories((root / rel).parent_path());
                // The test of s comes first, so a missing sheet is never dereferenced and goes
                // straight to the error branch.
                if (!s || !plat::savePng(*s, (root / rel).string(), &error)) {
                    std::fprintf(stderr, "art: %s: %s\n", rel.c_str(), error.c_str());
                    ++failures;
                } else {
                    ++written;
                }
            }
            // Drawn from the design and not cut from the sheet, so a portrait is still attempted
            // when the sheet fails.
            save(root, fmt::format("{}/{}/{}Portrait.png", folder, h.name, skin), portrait(design, true), 128,
                 128);
        }
        // The table's order matters here: the first skin stands for the whole unit.
        const Design& d = h.skins.front().second;
        // The same bust as the pictures at 128, asked for at twice the size; coming from SVG, it
        // gains detail instead of being stretched.
        save(root, fmt::format("{}/{}/Image.png", folder, h.name), portrait(d, true), 256, 256);
        save(root, fmt::format("{}/{}/PortraitPixelImage.png", folder, h.name), portrait(d, true), 128, 128);
        // The whole standing figure at rest, with no card behind it, unlike the two busts above.
        save(root, fmt::format("{}/{}/PixelImage.png", folder, h.name),
             svgDoc(128, 128, figure(d, Pose{}, 0, 0)), 128, 128);
    }
}

}  // namespace art
