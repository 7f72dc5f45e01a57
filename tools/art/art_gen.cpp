// Draws the game's pictures into the content folder:
//   - icons (abilities, effects, status flags, the battle banner) from the game-icons.net set
//     as installed by npm, each on a card of its colour, as listed in content/art/icons.json;
//   - hero sprite sheets (4x4 cells: idle 0-3, attack 4-7, hit 8-9, death 10-15, facing right),
//     portraits and skin portraits, generated from the hero designs below;
//   - effect sprites, projectiles, battle backdrops, weather layers and card and frame borders,
//     generated.
// Everything is SVG text rasterised by SDL2_image, so the output is the same on every run.
// (Its SVG reader takes gradient positions as percentages; plain fractions would be pixels.)
//
//     gw_art <content folder> [<iconify game-icons icons.json>]
//
// Without the icon set (npm could not reach its registry) the icons that do not exist yet are
// drawn as plain coloured cards, and one line says so; existing icons are left alone.
#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdl/picture.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// ---------------------------------------------------------------- colours

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb parse(const std::string& hex) {
    unsigned v = 0;
    std::sscanf(hex.c_str() + (hex[0] == '#' ? 1 : 0), "%6x", &v);
    return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}

std::string hex(Rgb c) {
    auto ch = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return fmt::format("#{:02x}{:02x}{:02x}", ch(c.r), ch(c.g), ch(c.b));
}

std::string shade(const std::string& base, double k) {  // k < 0 darkens, k > 0 lightens
    Rgb c = parse(base);
    auto f = [k](double v) { return k < 0 ? v * (1 + k) : v + (1 - v) * k; };
    return hex({f(c.r), f(c.g), f(c.b)});
}

std::string svgDoc(int w, int h, const std::string& body, const std::string& viewBox = {}) {
    return fmt::format(
        R"~(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}" viewBox="{2}">{3}</svg>)~", w, h,
        viewBox.empty() ? fmt::format("0 0 {} {}", w, h) : viewBox, body);
}

int failures = 0;
int written = 0;

void save(const fs::path& root, const std::string& rel, const std::string& svg, int w, int h) {
    std::string error;
    std::optional<plat::Picture> p = plat::rasterizeSvg(svg, w, h, &error);
    if (!p) {
        std::fprintf(stderr, "art: %s: %s\n", rel.c_str(), error.c_str());
        ++failures;
        return;
    }
    if (!plat::savePng(*p, (root / rel).string(), &error)) {
        std::fprintf(stderr, "art: %s\n", error.c_str());
        ++failures;
        return;
    }
    ++written;
}

// ---------------------------------------------------------------- icons

std::string iconCard(const std::string& style, const std::string& color, const std::string& glyph) {
    std::string dark = shade(color, -0.55), light = shade(color, 0.35);
    std::string defs = fmt::format(
        R"~(<defs><radialGradient id="bg" cx="50%" cy="30%" r="75%"><stop offset="0" stop-color="{}"/>)~"
        R"~(<stop offset="1" stop-color="{}"/></radialGradient></defs>)~",
        light, shade(color, -0.25));
    std::string card, glyphBox = "translate(80 80) scale(0.6875)";
    if (style == "ability") {
        card = fmt::format(
            R"~(<rect x="12" y="12" width="488" height="488" rx="72" fill="url(#bg)" stroke="{}" stroke-width="24"/>)~"
            R"~(<rect x="40" y="40" width="432" height="432" rx="52" fill="none" stroke="{}" stroke-width="6" opacity="0.6"/>)~",
            dark, light);
    } else if (style == "buff" || style == "debuff") {
        std::string rim = style == "buff" ? "#3ecf5a" : "#e0433a";
        card = fmt::format(
            R"~(<circle cx="256" cy="256" r="236" fill="url(#bg)" stroke="{}" stroke-width="28"/>)~", rim);
        glyphBox = "translate(96 96) scale(0.625)";
    } else if (style == "status") {
        card = fmt::format(
            R"~(<circle cx="256" cy="256" r="240" fill="url(#bg)" stroke="#f4f0e0" stroke-width="20"/>)~");
        glyphBox = "translate(88 88) scale(0.65625)";
    } else {
        defs.clear();
        glyphBox = "translate(16 16) scale(0.9375)";
    }
    std::string fill = style == "glyph" ? color : "#ffffff";
    std::string shadow, mark;
    if (!glyph.empty()) {
        auto paint = [&](const std::string& c) {
            std::string g = glyph;
            for (std::size_t at; (at = g.find("currentColor")) != std::string::npos;) g.replace(at, 12, c);
            return g;
        };
        shadow = fmt::format(R"~(<g transform="translate(10 14) {}" opacity="0.45">{}</g>)~", glyphBox,
                             paint("#000000"));
        mark = fmt::format(R"~(<g transform="{}">{}</g>)~", glyphBox, paint(fill));
    } else if (style == "glyph") {
        mark = fmt::format(R"~(<circle cx="256" cy="256" r="200" fill="{}"/>)~", fill);
    }
    return svgDoc(128, 128, defs + card + shadow + mark, "0 0 512 512");
}

void drawIcons(const fs::path& root, const fs::path& iconSet) {
    std::ifstream listFile(root / "art" / "icons.json");
    if (!listFile) {
        std::fprintf(stderr, "art: no %s\n", (root / "art" / "icons.json").string().c_str());
        ++failures;
        return;
    }
    json list = json::parse(listFile);
    json set;
    if (!iconSet.empty()) {
        std::ifstream in(iconSet);
        if (in) set = json::parse(in);
    }
    const bool haveSet = set.contains("icons");
    if (!haveSet)
        std::printf(
            "art: the game-icons set is not installed (npm could not fetch it); missing icons become plain "
            "cards\n");
    const int size = list.value("size", 128);
    for (const json& e : list["icons"]) {
        const std::string path = e["path"], name = e["icon"], style = e.value("style", "ability"),
                          color = e.value("color", "#808080");
        std::string glyph;
        if (haveSet) {
            const json* icon = set["icons"].contains(name) ? &set["icons"][name] : nullptr;
            if (!icon && set.contains("aliases") && set["aliases"].contains(name)) {
                std::string parent = set["aliases"][name]["parent"];
                icon = set["icons"].contains(parent) ? &set["icons"][parent] : nullptr;
            }
            if (!icon) {
                std::fprintf(stderr, "art: icon \"%s\" is not in the set (%s)\n", name.c_str(), path.c_str());
                ++failures;
                continue;
            }
            glyph = (*icon)["body"];
        } else if (fs::exists(root / path)) {
            continue;
        }
        save(root, path, iconCard(style, color, glyph), size, size);
    }
}

// ---------------------------------------------------------------- heroes

enum class Head { Hood, Helm, WizardHat, HunterHat, Topknot, Halo, Mitre, Brute, Horned };
enum class Weapon { Daggers, Greatsword, Katana, FlameStaff, HolyStaff, Crossbow, Cleaver };
enum class Body { Armor, Robe, Cloak, Hulk };

struct Design {
    Head head;
    Weapon weapon;
    Body body;
    std::string main, trim, cape, skin, legs, metal, glow;
    double scale = 1;
};

struct Hero {
    std::string name;
    std::vector<std::pair<std::string, Design>> skins;  // "Default" first
};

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
    };
}

struct Pose {
    double dx = 0, dy = 0;  // whole figure
    double tilt = 0;        // degrees about the feet
    double arm = 0;         // weapon arm, degrees about the shoulder
    double fall = 0;        // 0 standing .. 1 lying
    double opacity = 1;
    double glow = 0;  // staff and bolt glow 0..1
    bool hit = false;
    bool flash = false;  // crossbow shot
};

Pose poseFor(int frame, Weapon w) {
    Pose p;
    const bool caster = w == Weapon::FlameStaff || w == Weapon::HolyStaff;
    const bool ranged = w == Weapon::Crossbow;
    if (frame < 4) {
        const double bob[4] = {0, -1.5, -2.5, -1.5};
        p.dy = bob[frame];
        p.arm = bob[frame] * 2;
        p.glow = caster ? 0.25 + 0.1 * (frame % 2) : 0;
    } else if (frame < 8) {
        int i = frame - 4;
        if (caster) {
            const double arm[4] = {10, 30, 35, 8}, glow[4] = {0.4, 0.9, 1.0, 0.3}, dx[4] = {-2, 2, 4, 1};
            p.arm = arm[i];
            p.glow = glow[i];
            p.dx = dx[i];
        } else if (ranged) {
            const double dx[4] = {0, -4, -2, 0}, arm[4] = {-4, -8, -4, 0};
            p.dx = dx[i];
            p.arm = arm[i];
            p.flash = i == 1;
        } else {
            const double arm[4] = {-75, -20, 55, 15}, dx[4] = {-4, 8, 14, 4}, tilt[4] = {-6, 4, 10, 2};
            p.arm = arm[i];
            p.dx = dx[i];
            p.tilt = tilt[i];
        }
    } else if (frame < 10) {
        p.hit = true;
        p.dx = frame == 8 ? -7 : -3;
        p.tilt = frame == 8 ? -12 : -5;
        p.arm = 20;
    } else {
        int i = frame - 10;
        const double fall[6] = {0.12, 0.35, 0.62, 0.85, 1.0, 1.0}, op[6] = {1, 1, 1, 0.95, 0.85, 0.7};
        p.fall = fall[i];
        p.opacity = op[i];
        p.arm = 40 * fall[i];
    }
    return p;
}

std::string weaponSvg(const Design& d, const Pose& pose) {
    switch (d.weapon) {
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
        case Weapon::FlameStaff:
        case Weapon::HolyStaff: {
            bool fire = d.weapon == Weapon::FlameStaff;
            std::string top =
                fire ? fmt::format(R"~(<path d="M88 22 Q80 14 86 4 Q88 12 92 10 Q96 16 90 22 Z" fill="{}"/>)~"
                                   R"~(<circle cx="88" cy="24" r="5" fill="{}"/>)~",
                                   d.glow, d.trim)
                     : fmt::format(
                           R"~(<circle cx="88" cy="20" r="7" fill="none" stroke="{0}" stroke-width="3"/>)~"
                           R"~(<path d="M88 8 L88 32 M76 20 L100 20" stroke="{0}" stroke-width="2.5"/>)~",
                           d.trim);
            double g = pose.glow;
            std::string halo =
                g > 0 ? fmt::format(R"~(<circle cx="88" cy="20" r="{:.1f}" fill="{}" opacity="{:.2f}"/>)~",
                                    8 + 10 * g, d.glow, 0.25 + 0.45 * g)
                      : "";
            return fmt::format(
                R"~(<path d="M84 104 L88 22" stroke="{0}" stroke-width="4" stroke-linecap="round"/>{1}{2})~",
                d.metal, halo, top);
        }
    }
    return {};
}

std::string headSvg(const Design& d) {
    std::string face = fmt::format(
        R"~(<circle cx="64" cy="44" r="11" fill="{0}"/><rect x="68" y="41" width="3.5" height="3" fill="#1a1a1a"/>)~",
        d.skin);
    switch (d.head) {
        case Head::Hood:
            return face +
                   fmt::format(
                       R"~(<path d="M51 48 Q49 29 64 28 Q80 28 78 44 L72 40 Q62 34 57 44 L57 54 Z" fill="{0}"/>)~"
                       R"~(<path d="M60 48 L77 48 L75 55 L60 55 Z" fill="{1}"/>)~",
                       d.cape, shade(d.main, -0.3));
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
        case Head::WizardHat:
            return face +
                   fmt::format(
                       R"~(<path d="M48 37 L84 35 L62 6 Q58 20 48 37 Z" fill="{0}"/>)~"
                       R"~(<path d="M46 37 L86 35" stroke="{1}" stroke-width="3" stroke-linecap="round"/>)~"
                       R"~(<path d="M56 50 Q64 62 74 50 L72 56 Q64 64 58 56 Z" fill="#e8e0d8"/>)~",
                       d.main, d.trim);
        case Head::HunterHat:
            return face + fmt::format(R"~(<ellipse cx="64" cy="35" rx="19" ry="4" fill="{0}"/>)~"
                                      R"~(<path d="M54 35 Q55 22 65 22 Q75 22 74 35 Z" fill="{0}"/>)~"
                                      R"~(<path d="M55 31 L74 31" stroke="{1}" stroke-width="2"/>)~"
                                      R"~(<path d="M73 26 Q82 18 86 22 Q80 22 75 30 Z" fill="{1}"/>)~",
                                      d.cape, d.trim);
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
        case Head::Brute:
            return fmt::format(
                R"~(<circle cx="68" cy="46" r="13" fill="{0}"/>)~"
                R"~(<rect x="72" y="42" width="4" height="3" fill="{1}"/>)~"
                R"~(<path d="M66 52 L80 53 L79 58 L67 58 Z" fill="{2}"/>)~"
                R"~(<path d="M70 55 L71 58 M74 55 L75 58" stroke="#f0ead0" stroke-width="1.5"/>)~"
                R"~(<path d="M58 38 L66 36 M60 36 L61 40 M63 35 L64 39" stroke="#2a2a1a" stroke-width="1.2"/>)~",
                d.skin, d.glow, shade(d.skin, -0.5));
    }
    return face;
}

std::string bodySvg(const Design& d) {
    std::string dark = shade(d.main, -0.35);
    switch (d.body) {
        case Body::Armor:
            return fmt::format(
                R"~(<path d="M48 58 Q64 50 80 58 L78 94 L50 94 Z" fill="{0}" stroke="{1}" stroke-width="1.5"/>)~"
                R"~(<path d="M56 62 Q64 58 72 62 L70 80 L58 80 Z" fill="{2}" opacity="0.55"/>)~"
                R"~(<rect x="49" y="86" width="30" height="5" fill="{3}"/>)~"
                R"~(<circle cx="49" cy="60" r="6" fill="{4}"/><circle cx="78" cy="60" r="6" fill="{4}"/>)~",
                d.main, dark, shade(d.main, 0.35), d.trim, d.metal);
        case Body::Robe:
            return fmt::format(
                R"~(<path d="M50 58 Q64 50 78 58 L86 117 L42 117 Z" fill="{0}" stroke="{1}" stroke-width="1.5"/>)~"
                R"~(<path d="M64 58 L64 117" stroke="{2}" stroke-width="4"/>)~"
                R"~(<path d="M43 112 L85 112" stroke="{2}" stroke-width="3"/>)~"
                R"~(<rect x="51" y="80" width="26" height="4" fill="{2}"/>)~",
                d.main, dark, d.trim);
        case Body::Cloak:
            return fmt::format(
                R"~(<path d="M52 58 L36 110 L58 104 Z" fill="{0}"/>)~"
                R"~(<path d="M49 58 Q64 51 79 58 L77 94 L51 94 Z" fill="{1}" stroke="{2}" stroke-width="1.5"/>)~"
                R"~(<path d="M52 64 L76 84" stroke="{3}" stroke-width="3"/>)~"
                R"~(<rect x="50" y="86" width="28" height="4" fill="{3}"/>)~",
                d.cape, d.main, dark, d.trim);
        case Body::Hulk:
            return fmt::format(
                R"~(<path d="M40 62 Q62 44 86 60 Q94 80 84 98 L46 98 Q34 82 40 62 Z" fill="{0}" stroke="{1}" stroke-width="1.5"/>)~"
                R"~(<path d="M50 70 Q60 66 70 72 M56 80 L70 86" stroke="{2}" stroke-width="2" fill="none"/>)~"
                R"~(<path d="M58 66 L58 92 M55 70 L61 70 M55 76 L61 76 M55 82 L61 82 M55 88 L61 88" stroke="#2a2a1a" stroke-width="1.2"/>)~"
                R"~(<rect x="44" y="90" width="40" height="6" fill="{3}"/>)~",
                d.skin, shade(d.skin, -0.45), shade(d.skin, -0.25), d.main);
    }
    return {};
}

// One cell: the figure in a 128x128 box, standing on y = 118.
std::string figure(const Design& d, const Pose& pose, double ox, double oy) {
    const bool hulk = d.body == Body::Hulk;
    std::string legs =
        d.body == Body::Robe
            ? std::string()
            : fmt::format(
                  R"~(<path d="M55 92 L51 118 L60 118 L63 92 Z" fill="{0}"/><path d="M66 92 L70 118 L79 118 L74 92 Z" fill="{0}"/>)~"
                  R"~(<rect x="49" y="114" width="12" height="5" rx="2" fill="#1a1612"/><rect x="69" y="114" width="12" height="5" rx="2" fill="#1a1612"/>)~",
                  d.legs);
    std::string backArm =
        fmt::format(R"~(<path d="M{} 62 L{} 84" stroke="{}" stroke-width="{}" stroke-linecap="round"/>)~",
                    hulk ? 44 : 52, hulk ? 40 : 48, hulk ? d.skin : shade(d.main, -0.2), hulk ? 11 : 7);
    std::string frontArm = fmt::format(
        R"~(<g transform="rotate({:.1f} 74 62)"><path d="M74 62 L82 80" stroke="{}" stroke-width="{}" stroke-linecap="round"/>{}</g>)~",
        pose.arm, hulk ? d.skin : d.main, hulk ? 11 : 7, weaponSvg(d, pose));
    std::string hitMarks =
        pose.hit
            ? R"~(<path d="M56 58 L76 80 M74 56 L58 78" stroke="#ffffff" stroke-width="3" opacity="0.9"/>)~"
              R"~(<circle cx="66" cy="68" r="16" fill="#ff2a2a" opacity="0.35"/>)~"
            : "";
    // A falling figure turns about its feet and slides back to stay in its cell.
    double fallAngle = 90 * pose.fall;
    std::string transform = fmt::format(
        "translate({:.1f} {:.1f}) translate({:.1f} {:.1f}) rotate({:.1f} 64 118) rotate({:.1f} 64 118)", ox,
        oy, pose.dx - 42 * pose.fall, pose.dy - 12 * pose.fall, pose.tilt, fallAngle);
    if (d.scale != 1) transform += fmt::format(" translate(64 118) scale({0}) translate(-64 -118)", d.scale);
    std::string shadow =
        fmt::format(R"~(<ellipse cx="{:.1f}" cy="{:.1f}" rx="{}" ry="5" fill="#000000" opacity="0.35"/>)~",
                    ox + 64 + pose.dx, oy + 119, hulk ? 32 : 24);
    return shadow + fmt::format(R"~(<g transform="{}" opacity="{:.2f}">{}{}{}{}{}{}</g>)~", transform,
                                pose.opacity, backArm, legs, bodySvg(d), headSvg(d), frontArm, hitMarks);
}

// Each cell is drawn on its own, so a long weapon never reaches into the next cell.
std::optional<plat::Picture> sheet(const Design& d, std::string* error) {
    plat::Picture out(512, 512);
    for (int f = 0; f < 16; ++f) {
        std::optional<plat::Picture> cell =
            plat::rasterizeSvg(svgDoc(128, 128, figure(d, poseFor(f, d.weapon), 0, 0)), 128, 128, error);
        if (!cell) return std::nullopt;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) out.set((f % 4) * 128 + x, (f / 4) * 128 + y, cell->at(x, y));
    }
    return out;
}

// A framed bust: the standing figure enlarged about its head, on a backdrop of its colours.
std::string portrait(const Design& d, bool framed) {
    std::string card =
        framed
            ? fmt::format(
                  R"~(<defs><radialGradient id="p" cx="50%" cy="35%" r="80%"><stop offset="0" stop-color="{}"/>)~"
                  R"~(<stop offset="1" stop-color="{}"/></radialGradient></defs>)~"
                  R"~(<rect x="2" y="2" width="124" height="124" rx="14" fill="url(#p)" stroke="{}" stroke-width="4"/>)~",
                  shade(d.glow, 0.2), shade(d.cape, -0.5), d.trim)
            : "";
    Pose rest;
    return svgDoc(128, 128,
                  card + fmt::format(R"~(<g transform="translate(-74 -36) scale(2.15)">{}</g>)~",
                                     figure(d, rest, 0, 0)));
}

void drawHeroes(const fs::path& root) {
    for (const Hero& h : heroes()) {
        for (const auto& [skin, design] : h.skins) {
            std::string error;
            std::optional<plat::Picture> s = sheet(design, &error);
            // Battle units swap to the attack and death sheets by name; they share the cell layout.
            for (const char* variant : {"", "Attack", "Death"}) {
                std::string rel = fmt::format("Skins/{}/{}{}.png", h.name, skin, variant);
                if (!s || !plat::savePng(*s, (root / rel).string(), &error)) {
                    std::fprintf(stderr, "art: %s: %s\n", rel.c_str(), error.c_str());
                    ++failures;
                } else {
                    ++written;
                }
            }
            save(root, fmt::format("heroes/{}/{}Portrait.png", h.name, skin), portrait(design, true), 128,
                 128);
        }
        const Design& d = h.skins.front().second;
        save(root, fmt::format("heroes/{}/Image.png", h.name), portrait(d, true), 256, 256);
        save(root, fmt::format("heroes/{}/PortraitPixelImage.png", h.name), portrait(d, true), 128, 128);
        save(root, fmt::format("heroes/{}/PixelImage.png", h.name), svgDoc(128, 128, figure(d, Pose{}, 0, 0)),
             128, 128);
    }
}

// ---------------------------------------------------------------- effects

std::string radial(const std::string& id, const std::vector<std::pair<double, std::string>>& stops,
                   const std::vector<double>& opacities) {
    std::string s = fmt::format(R"~(<radialGradient id="{}" cx="50%" cy="50%" r="50%">)~", id);
    for (std::size_t i = 0; i < stops.size(); ++i)
        s += fmt::format(R"~(<stop offset="{}" stop-color="{}" stop-opacity="{}"/>)~", stops[i].first,
                         stops[i].second, opacities[i]);
    return s + "</radialGradient>";
}

std::string starPath(double cx, double cy, int points, double outer, double inner, double turn = 0) {
    std::string d;
    for (int i = 0; i < points * 2; ++i) {
        double a = turn + i * 3.14159265358979 / points;
        double r = i % 2 ? inner : outer;
        d += fmt::format("{}{:.1f} {:.1f} ", i ? "L" : "M", cx + r * std::sin(a), cy - r * std::cos(a));
    }
    return d + "Z";
}

void drawEffects(const fs::path& root) {
    auto aura = [&](const char* rel, const std::string& c, const std::string& extra) {
        std::string body = "<defs>" +
                           radial("a", {{0, c}, {0.55, c}, {0.85, c}, {1, c}}, {0, 0.05, 0.55, 0}) +
                           "</defs>" + R"~(<circle cx="64" cy="64" r="62" fill="url(#a)"/>)~" + extra;
        save(root, rel, svgDoc(128, 128, body), 128, 128);
    };
    aura(
        "effects/enhance.png", "#ffcc33",
        R"~(<path d="M30 100 L36 84 L42 100 Z M86 100 L92 80 L98 100 Z M58 30 L64 14 L70 30 Z" fill="#ffe27a" opacity="0.8"/>)~");
    aura("effects/taunt.png", "#ff3b2f",
         fmt::format(R"~(<path d="{}" fill="none" stroke="#ff5a4a" stroke-width="3" opacity="0.7"/>)~",
                     starPath(64, 64, 12, 60, 50)));
    aura(
        "effects/immuneToCC.png", "#ffd84a",
        fmt::format(
            R"~(<circle cx="64" cy="64" r="52" fill="none" stroke="#fff3b0" stroke-width="3" opacity="0.8"/><path d="{}" fill="#fff3b0" opacity="0.8"/>)~",
            starPath(64, 12, 5, 8, 3.5) + " " + starPath(116, 64, 5, 8, 3.5) + " " +
                starPath(64, 116, 5, 8, 3.5) + " " + starPath(12, 64, 5, 8, 3.5)));
    save(
        root, "effects/protect.png",
        svgDoc(
            128, 128,
            "<defs>" + radial("b", {{0, "#9fd8ff"}, {0.8, "#6ab8ff"}, {1, "#e0f4ff"}}, {0.05, 0.25, 0.7}) +
                "</defs>" +
                R"~(<circle cx="64" cy="64" r="60" fill="url(#b)"/><path d="M34 44 Q48 24 70 22" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.7"/>)~"),
        128, 128);
    save(
        root, "effects/guard.png",
        svgDoc(
            128, 128,
            R"~(<path d="M64 6 L112 22 Q112 86 64 122 Q16 86 16 22 Z" fill="#5a8ad8" fill-opacity="0.25" stroke="#b8d4ff" stroke-width="5" stroke-opacity="0.85"/>)~"
            R"~(<path d="M64 22 L64 104 M36 44 L92 44" stroke="#d8e8ff" stroke-width="4" opacity="0.6"/>)~"),
        128, 128);
    auto orb = [&](const char* rel, const std::string& core, const std::string& mid,
                   const std::string& edge) {
        save(root, rel,
             svgDoc(64, 64,
                    "<defs>" + radial("o", {{0, core}, {0.35, mid}, {0.7, edge}, {1, edge}}, {1, 1, 0.6, 0}) +
                        "</defs>" + R"~(<circle cx="32" cy="32" r="31" fill="url(#o)"/>)~"),
             64, 64);
    };
    auto trail = [&](const char* rel, const std::string& c) {
        save(
            root, rel,
            svgDoc(
                128, 32,
                fmt::format(
                    R"~(<defs><linearGradient id="t" x1="0%" y1="0%" x2="100%" y2="0%"><stop offset="0" stop-color="{0}" stop-opacity="0"/>)~"
                    R"~(<stop offset="1" stop-color="{0}" stop-opacity="0.8"/></linearGradient></defs>)~"
                    R"~(<path d="M0 16 L120 4 Q128 16 120 28 Z" fill="url(#t)"/>)~",
                    c)),
            128, 32);
    };
    orb("effects/Fireball.png", "#fff6c0", "#ffb030", "#e0401a");
    orb("effects/HolyBolt.png", "#ffffff", "#fff0a0", "#ffd040");
    trail("effects/FireballTrail.png", "#ff7a1a");
    trail("effects/HolyBoltTrail.png", "#ffe680");
    save(
        root, "effects/Arrow.png",
        svgDoc(
            128, 32,
            R"~(<path d="M10 16 L108 16" stroke="#8a5a2a" stroke-width="4"/><path d="M104 8 L126 16 L104 24 Z" fill="#c8ccd4" stroke="#3a3a3a" stroke-width="1"/>)~"
            R"~(<path d="M2 8 L18 16 L2 24 L10 16 Z" fill="#e8e0d0"/><path d="M10 8 L24 16 L10 24" fill="none" stroke="#c83a3a" stroke-width="2"/>)~"),
        128, 32);
    auto burst = [&](const char* rel, const std::string& a, const std::string& b) {
        save(root, rel,
             svgDoc(128, 128,
                    "<defs>" + radial("g", {{0, "#ffffff"}, {0.4, a}, {1, b}}, {1, 0.8, 0}) + "</defs>" +
                        R"~(<circle cx="64" cy="64" r="62" fill="url(#g)"/>)~" +
                        fmt::format(R"~(<path d="{}" fill="{}" opacity="0.85"/>)~",
                                    starPath(64, 64, 9, 58, 22), a) +
                        fmt::format(R"~(<path d="{}" fill="#ffffff" opacity="0.7"/>)~",
                                    starPath(64, 64, 9, 30, 12, 0.35))),
             128, 128);
    };
    burst("effects/FireImpact.png", "#ff8a1a", "#c0200a");
    burst("effects/HolyImpact.png", "#ffe060", "#ffffff");
}

// ---------------------------------------------------------------- backdrops and weather

// A fixed sequence of numbers, so scattered trees and flakes land in the same places every run.
struct Lcg {
    std::uint32_t s;
    double next() {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / 16777216.0;
    }
};

std::string skyGradient(const std::string& top, const std::string& bottom) {
    return fmt::format(
        R"~(<defs><linearGradient id="sky" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="{}"/>)~"
        R"~(<stop offset="1" stop-color="{}"/></linearGradient></defs><rect width="1280" height="720" fill="url(#sky)"/>)~",
        top, bottom);
}

std::string hills(double base, double amp, const std::string& color, std::uint32_t seed, double opacity = 1) {
    Lcg r{seed};
    std::string d = fmt::format("M0 720 L0 {:.0f}", base);
    for (int x = 0; x <= 1280; x += 80)
        d += fmt::format(" Q{} {:.0f} {} {:.0f}", x + 40, base - amp * r.next() * 2, x + 80,
                         base - amp * r.next());
    return fmt::format(R"~(<path d="{} L1280 720 Z" fill="{}" opacity="{}"/>)~", d, color, opacity);
}

std::string pines(int count, double y0, double y1, double h0, double h1, const std::string& color,
                  const std::string& snow, std::uint32_t seed) {
    Lcg r{seed};
    std::string s;
    for (int i = 0; i < count; ++i) {
        double x = r.next() * 1280, t = r.next(), y = y0 + (y1 - y0) * t, h = h0 + (h1 - h0) * t,
               w = h * 0.45;
        s += fmt::format(R"~(<path d="M{0:.0f} {1:.0f} L{2:.0f} {3:.0f} L{4:.0f} {3:.0f} Z" fill="{5}"/>)~",
                         x, y - h, x - w / 2, y, x + w / 2, color);
        if (!snow.empty())
            s += fmt::format(
                R"~(<path d="M{0:.0f} {1:.0f} L{2:.0f} {3:.0f} L{4:.0f} {3:.0f} Z" fill="{5}"/>)~", x, y - h,
                x - w / 6, y - h * 0.66, x + w / 6, snow);
        s += fmt::format(R"~(<rect x="{:.0f}" y="{:.0f}" width="{:.0f}" height="{:.0f}" fill="#2a1e14"/>)~",
                         x - w / 14, y, w / 7, h / 8);
    }
    return s;
}

void drawBackdrops(const fs::path& root) {
    std::string forest =
        skyGradient("#6fb0e0", "#d8ecd0") +
        R"~(<circle cx="1040" cy="130" r="54" fill="#fff6c8" opacity="0.9"/>)~" +
        hills(330, 60, "#7aa27a", 11, 0.7) + pines(40, 360, 420, 70, 110, "#3f6a4a", "", 3) +
        hills(430, 30, "#4f8a4a", 12) + pines(22, 440, 500, 130, 190, "#2a4a32", "", 4) +
        R"~(<rect y="500" width="1280" height="220" fill="#5a8a3a"/><rect y="600" width="1280" height="120" fill="#4a7a32"/>)~";
    save(root, "backdrops/Forest.png", svgDoc(1280, 720, forest), 1280, 720);

    std::string ruins = skyGradient("#3a2a5a", "#e89a6a") +
                        R"~(<circle cx="300" cy="300" r="80" fill="#ffcf8a" opacity="0.8"/>)~" +
                        hills(420, 40, "#5a4a5a", 21, 0.8);
    Lcg r{7};
    for (int i = 0; i < 9; ++i) {
        double x = 60 + i * 140 + r.next() * 40, h = 120 + r.next() * 160, w = 36 + r.next() * 14;
        ruins += fmt::format(
            R"~(<rect x="{:.0f}" y="{:.0f}" width="{:.0f}" height="{:.0f}" fill="#8a7a72" stroke="#4a3e3a" stroke-width="3"/>)~",
            x, 520 - h, w, h);
        ruins += fmt::format(R"~(<rect x="{:.0f}" y="{:.0f}" width="{:.0f}" height="14" fill="#a89890"/>)~",
                             x - 6, 520 - h, w + 12);
        ruins += fmt::format(
            R"~(<path d="M{0:.0f} {1:.0f} L{2:.0f} {3:.0f} L{4:.0f} {1:.0f} Z" fill="#6a5a54"/>)~", x,
            520 - h, x + w * r.next(), 520 - h - 20 * r.next(), x + w);
    }
    ruins +=
        R"~(<path d="M520 520 L520 330 Q640 240 760 330 L760 520 L720 520 L720 350 Q640 290 560 350 L560 520 Z" fill="#7a6a64" stroke="#3e3230" stroke-width="3"/>)~"
        R"~(<rect y="515" width="1280" height="205" fill="#6a5a4a"/><rect y="600" width="1280" height="120" fill="#5a4a3e"/>)~";
    save(root, "backdrops/Ruins.png", svgDoc(1280, 720, ruins), 1280, 720);

    std::string snow =
        skyGradient("#9ab8d8", "#e8f0f8") +
        R"~(<path d="M0 420 L180 220 L300 330 L480 150 L660 360 L820 200 L1000 340 L1140 240 L1280 380 L1280 720 L0 720 Z" fill="#b8c8dc"/>)~"
        R"~(<path d="M180 220 L220 265 L150 255 Z M480 150 L535 212 L430 206 Z M820 200 L868 254 L780 246 Z M1140 240 L1180 285 L1105 280 Z" fill="#ffffff"/>)~" +
        hills(450, 30, "#e4ecf4", 31) + pines(30, 460, 520, 90, 150, "#2e4a4a", "#f4f8fc", 5) +
        R"~(<rect y="520" width="1280" height="200" fill="#eef4fa"/><rect y="620" width="1280" height="100" fill="#dfe8f2"/>)~";
    save(root, "backdrops/Snow.png", svgDoc(1280, 720, snow), 1280, 720);

    Lcg rain{41};
    std::string drops;
    for (int i = 0; i < 260; ++i) {
        double x = rain.next() * 1320, y = rain.next() * 720, l = 18 + rain.next() * 22;
        drops += fmt::format(R"~(<path d="M{:.0f} {:.0f} L{:.0f} {:.0f}"/>)~", x, y, x - l * 0.3, y + l);
    }
    save(root, "weather/Rain.png",
         svgDoc(1280, 720,
                R"~(<g stroke="#c8d8f0" stroke-width="2" stroke-opacity="0.55" stroke-linecap="round">)~" +
                    drops + "</g>"),
         1280, 720);
    Lcg flake{43};
    std::string flakes;
    for (int i = 0; i < 220; ++i)
        flakes += fmt::format(R"~(<circle cx="{:.0f}" cy="{:.0f}" r="{:.1f}"/>)~", flake.next() * 1280,
                              flake.next() * 720, 1.5 + flake.next() * 3.5);
    save(root, "weather/Snow.png",
         svgDoc(1280, 720, R"~(<g fill="#ffffff" fill-opacity="0.85">)~" + flakes + "</g>"), 1280, 720);
}

// ---------------------------------------------------------------- screen frames

// Light and neutral, because the screen's Images tint them (a card's colour, a red target border).
void drawUiFrames(const fs::path& root) {
    save(
        root, "ui/cards/CardFront.png",
        svgDoc(
            170, 200,
            R"~(<defs><linearGradient id="c" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#ffffff"/>)~"
            R"~(<stop offset="1" stop-color="#b8b8c0"/></linearGradient></defs>)~"
            R"~(<rect x="2" y="2" width="166" height="196" rx="14" fill="url(#c)" stroke="#e8d8a0" stroke-width="4"/>)~"
            R"~(<rect x="10" y="10" width="150" height="180" rx="9" fill="none" stroke="#ffffff" stroke-width="2" opacity="0.7"/>)~"),
        170, 200);
    std::string lattice;
    for (int i = -200; i < 400; i += 24)
        lattice += fmt::format(R"~(<path d="M{} 0 L{} 200 M{} 0 L{} 200"/>)~", i, i + 200, i + 200, i);
    save(
        root, "ui/cards/CardBack.png",
        svgDoc(
            170, 200,
            R"~(<rect x="2" y="2" width="166" height="196" rx="14" fill="#d8d8e0" stroke="#f0e0a8" stroke-width="4"/>)~"
            R"~(<g stroke="#ffffff" stroke-width="3" opacity="0.55">)~" +
                lattice +
                R"~(</g><rect x="2" y="2" width="166" height="196" rx="14" fill="none" stroke="#f0e0a8" stroke-width="4"/>)~"
                R"~(<circle cx="85" cy="100" r="30" fill="#ffffff" stroke="#f0e0a8" stroke-width="4"/>)~"
                R"~(<path d="M85 78 L97 100 L85 122 L73 100 Z" fill="#c8b070"/>)~"),
        170, 200);
    save(
        root, "ui/cards/Selected.png",
        svgDoc(
            180, 210,
            R"~(<rect x="5" y="5" width="170" height="200" rx="16" fill="none" stroke="#ffffff" stroke-width="10" stroke-opacity="0.35"/>)~"
            R"~(<rect x="5" y="5" width="170" height="200" rx="16" fill="none" stroke="#ffffff" stroke-width="4"/>)~"),
        180, 210);
    save(
        root, "ui/RedBorder.png",
        svgDoc(
            284, 80,
            R"~(<rect x="3" y="3" width="278" height="74" rx="8" fill="none" stroke="#ffffff" stroke-width="6"/>)~"
            R"~(<rect x="8" y="8" width="268" height="64" rx="5" fill="none" stroke="#ffffff" stroke-width="2" stroke-opacity="0.5"/>)~"),
        284, 80);
    save(
        root, "effects/targetMarker.png",
        svgDoc(
            128, 64,
            R"~(<ellipse cx="64" cy="32" rx="60" ry="28" fill="#ff4030" fill-opacity="0.18" stroke="#ff5a40" stroke-width="5"/>)~"
            R"~(<ellipse cx="64" cy="32" rx="44" ry="19" fill="none" stroke="#ffd0a0" stroke-width="2" stroke-dasharray="8 6"/>)~"
            R"~(<path d="M64 2 L70 12 L58 12 Z M64 62 L70 52 L58 52 Z M2 32 L14 26 L14 38 Z M126 32 L114 26 L114 38 Z" fill="#ffd0a0"/>)~"),
        128, 64);  // Over the acting unit: a gold arrow pointing down at it.
    save(
        root, "ui/markers/Acting.png",
        svgDoc(
            64, 64,
            R"~(<path d="M10 8 L54 8 L32 56 Z" fill="#f0c040" stroke="#5a3a08" stroke-width="4" stroke-linejoin="round"/>)~"
            R"~(<path d="M20 14 L44 14 L32 40 Z" fill="#fff0b0" opacity="0.6"/>)~"),
        64, 64);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gw_art <content folder> [<game-icons icons.json>]\n");
        return 2;
    }
    const fs::path root = argv[1];
    drawIcons(root, argc > 2 ? fs::path(argv[2]) : fs::path());
    drawHeroes(root);
    drawEffects(root);
    drawBackdrops(root);
    drawUiFrames(root);
    std::printf("art: %d pictures written under %s\n", written, root.string().c_str());
    return failures == 0 ? 0 : 1;
}
