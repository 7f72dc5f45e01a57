// Draws the game's pictures into the content folder:
//   - icons (abilities, effects, status flags, the battle banner) from the game-icons.net set
//     as installed by npm, each on a card of its colour, as listed in content/art/icons.json;
//   - the sprite sheets, portraits and skin portraits of every roster unit (hero_art.cpp);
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

#include "art_common.h"
#include "hero_art.h"
#include "platform/sdl/picture.h"

using nlohmann::json;
using namespace art;

namespace {

// ---------------------------------------------------------------- icons

std::string iconCard(const std::string& style, const std::string& color, const std::string& glyph) {
    std::string dark = shade(color, -0.55), light = shade(color, 0.35);
    std::string defs = fmt::format(
        R"~(<defs><radialGradient id="bg" cx="50%" cy="30%" r="75%"><stop offset="0" stop-color="{}"/>)~"
        R"~(<stop offset="1" stop-color="{}"/></radialGradient></defs>)~",
        light, shade(color, -0.25));
    // Cards are laid out on a 512-unit square. Scaling a 512-unit glyph by 0.6875 makes it 352
    // wide, and the shift of 80 leaves the same margin on both sides (80 + 352 + 80 = 512). The
    // other styles keep this balance, so scale and shift must change together.
    std::string card, glyphBox = "translate(80 80) scale(0.6875)";
    if (style == "ability") {
        // The raw strings need the ~ delimiter because SVG text such as url(#bg)" contains the two
        // characters that would end a plain raw string.
        card = fmt::format(
            R"~(<rect x="12" y="12" width="488" height="488" rx="72" fill="url(#bg)" stroke="{}" stroke-width="24"/>)~"
            R"~(<rect x="40" y="40" width="432" height="432" rx="52" fill="none" stroke="{}" stroke-width="6" opacity="0.6"/>)~",
            dark, light);
    } else if (style == "buff" || style == "debuff") {
        std::string rim = style == "buff" ? "#3ecf5a" : "#e0433a";
        card = fmt::format(
            R"~(<circle cx="256" cy="256" r="236" fill="url(#bg)" stroke="{}" stroke-width="28"/>)~", rim);
        // The round card leaves less room than the square one: 96 + 320 + 96 = 512.
        glyphBox = "translate(96 96) scale(0.625)";
    } else if (style == "status") {
        card = fmt::format(
            R"~(<circle cx="256" cy="256" r="240" fill="url(#bg)" stroke="#f4f0e0" stroke-width="20"/>)~");
        glyphBox = "translate(88 88) scale(0.65625)";
    } else {
        // Every other style, "glyph" among them, has no card behind it. The gradient is dropped
        // since nothing refers to it, and the glyph grows to 480 of the 512 units.
        defs.clear();
        glyphBox = "translate(16 16) scale(0.9375)";
    }
    // On a card the glyph is white and the entry's colour goes into the card; without a card the
    // glyph itself has to carry the colour.
    std::string fill = style == "glyph" ? color : "#ffffff";
    std::string shadow, mark;
    if (!glyph.empty()) {
        auto paint = [&](const std::string& c) {
            std::string g = glyph;
            // Each search starts again from the front, which ends only because the colour put in
            // never contains the searched word. The 12 is the length of "currentColor".
            for (std::size_t at; (at = g.find("currentColor")) != std::string::npos;) g.replace(at, 12, c);
            return g;
        };
        // The shadow is the same glyph in black. Its offset stands before glyphBox in the
        // transform, so it is measured in card units (10 right, 14 down) and not shrunk by the
        // glyph's scale.
        shadow = fmt::format(R"~(<g transform="translate(10 14) {}" opacity="0.45">{}</g>)~", glyphBox,
                             paint("#000000"));
        mark = fmt::format(R"~(<g transform="{}">{}</g>)~", glyphBox, paint(fill));
    } else if (style == "glyph") {
        mark = fmt::format(R"~(<circle cx="256" cy="256" r="200" fill="{}"/>)~", fill);
    }
    // The order of the parts is the painting order: card, then shadow, then mark on top.
    return svgDoc(128, 128, defs + card + shadow + mark, "0 0 512 512");
}

// Works through the list in art/icons.json under root. Without that list no icon can be drawn,
// which counts as one failure; the caller still goes on to the other pictures. An empty iconSet
// path means that no set was given.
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
        // A path that cannot be opened leaves set as JSON null, and contains() answers false on
        // null, so this case ends up the same as giving no path.
        if (in) set = json::parse(in);
    }
    const bool haveSet = set.contains("icons");
    if (!haveSet)
        std::printf(
            "art: the game-icons set is not installed (npm could not fetch it); missing icons become plain "
            "cards\n");
    const int size = list.value("size", 128);
    for (const json& e : list["icons"]) {
        // Every entry must have "path" and "icon"; style and colour fall back to an ability card
        // in grey.
        const std::string path = e["path"], name = e["icon"], style = e.value("style", "ability"),
                          color = e.value("color", "#808080");
        std::string glyph;
        if (haveSet) {
            const json* icon = set["icons"].contains(name) ? &set["icons"][name] : nullptr;
            // A name that is not an icon itself may be an alias. One step is followed: the parent
            // has to be found among the icons, and an alias of an alias counts as not found.
            if (!icon && set.contains("aliases") && set["aliases"].contains(name)) {
                std::string parent = set["aliases"][name]["parent"];
                icon = set["icons"].contains(parent) ? &set["icons"][parent] : nullptr;
            }
            if (!icon) {
                // With a set at hand an unknown name is an error, not a plain card: nothing is
                // written for it, and the failure makes the whole run return 1.
                std::fprintf(stderr, "art: icon \"%s\" is not in the set (%s)\n", name.c_str(), path.c_str());
                ++failures;
                continue;
            }
            // The body is a piece of SVG without its outer element, which is why iconCard can put
            // it inside its own groups.
            glyph = (*icon)["body"];
        } else if (fs::exists(root / path)) {
            // Without the set, a picture already in place is kept, so that a finished icon is
            // never replaced by a plain card. Only missing files fall through, with glyph still
            // empty.
            continue;
        }
        save(root, path, iconCard(style, color, glyph), size, size);
    }
}

// ---------------------------------------------------------------- effects

std::string radial(const std::string& id, const std::vector<std::pair<double, std::string>>& stops,
                   const std::vector<double>& opacities) {
    // The stops and opacities are matched by index, so opacities needs at least as many entries as
    // stops. The caller places the result inside <defs> and refers to it as url(#id). Short ids
    // such as "a" can be used again in other pictures, because each picture is a document of its
    // own.
    std::string s = fmt::format(R"~(<radialGradient id="{}" cx="50%" cy="50%" r="50%">)~", id);
    for (std::size_t i = 0; i < stops.size(); ++i)
        s += fmt::format(R"~(<stop offset="{}" stop-color="{}" stop-opacity="{}"/>)~", stops[i].first,
                         stops[i].second, opacities[i]);
    return s + "</radialGradient>";
}

// Builds a closed outline that alternates between the outer and inner radius, two corners for each
// point. With 12 points there are 24 corners, 15 degrees apart. The turn is in radians, clockwise
// on the screen.
std::string starPath(double cx, double cy, int points, double outer, double inner, double turn = 0) {
    std::string d;
    for (int i = 0; i < points * 2; ++i) {
        double a = turn + i * 3.14159265358979 / points;
        double r = i % 2 ? inner : outer;
        // Sine for x and minus cosine for y put angle 0 straight up, as y grows downwards in SVG.
        // A star at (64, 64) with outer radius 60 therefore starts at (64, 4).
        d += fmt::format("{}{:.1f} {:.1f} ", i ? "L" : "M", cx + r * std::sin(a), cy - r * std::cos(a));
    }
    return d + "Z";
}

void drawEffects(const fs::path& root) {
    // The opacity is almost nothing up to 0.55 of the radius, peaks at 0.85 and is gone at the
    // rim. That gives a glowing ring with an open middle, so whatever lies beneath stays visible.
    // The extra shapes are painted over it.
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
    // The four small stars sit on the ring at its top, right, bottom and left: with centre 64 and
    // radius 52 those are at 12 and 116. Changing the radius means moving them as well.
    aura(
        "effects/immuneToCC.png", "#ffd84a",
        fmt::format(
            R"~(<circle cx="64" cy="64" r="52" fill="none" stroke="#fff3b0" stroke-width="3" opacity="0.8"/><path d="{}" fill="#fff3b0" opacity="0.8"/>)~",
            starPath(64, 12, 5, 8, 3.5) + " " + starPath(116, 64, 5, 8, 3.5) + " " +
                starPath(64, 116, 5, 8, 3.5) + " " + starPath(12, 64, 5, 8, 3.5)));
    // Unlike the auras, this bubble is tinted across its middle and grows denser towards the rim,
    // from 0.05 to 0.7.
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
    // The last two stops share the edge colour and differ only in opacity, so the orb fades out
    // without shifting to another hue.
    auto orb = [&](const char* rel, const std::string& core, const std::string& mid,
                   const std::string& edge) {
        save(root, rel,
             svgDoc(64, 64,
                    "<defs>" + radial("o", {{0, core}, {0.35, mid}, {0.7, edge}, {1, edge}}, {1, 1, 0.6, 0}) +
                        "</defs>" + R"~(<circle cx="32" cy="32" r="31" fill="url(#o)"/>)~"),
             64, 64);
    };
    // The trail is clear at its pointed left end and strongest at the round right end, so its head
    // is on the right, the same way the arrow's tip points.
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
    // The inner star is turned by 0.35 radians, about 20 degrees. Nine points stand 40 degrees
    // apart, so its points fall halfway between those of the outer star.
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
        // Unsigned arithmetic wraps at 32 bits by definition, so a seed gives the same sequence on
        // every platform. Changing a factor or a seed moves everything scattered with it.
        s = s * 1664525u + 1013904223u;
        // The low 8 bits, the least random in a generator of this kind, are dropped. The 24 left
        // are divided by 2^24, which gives a value from 0 up to but not including 1.
        return (s >> 8) / 16777216.0;
    }
};

// Includes a rectangle over the whole 1280 x 720 picture, so it has to come first in a backdrop;
// anything put before it would be hidden.
std::string skyGradient(const std::string& top, const std::string& bottom) {
    return fmt::format(
        R"~(<defs><linearGradient id="sky" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="{}"/>)~"
        R"~(<stop offset="1" stop-color="{}"/></linearGradient></defs><rect width="1280" height="720" fill="url(#sky)"/>)~",
        top, bottom);
}

// Draws one ridge, filled down to the bottom of the picture. The base is its lowest level and the
// curve only rises from there: with base 330 and amp 60 the joints lie between y 270 and 330, and
// the control points reach up to 210 at most.
std::string hills(double base, double amp, const std::string& color, std::uint32_t seed, double opacity = 1) {
    Lcg r{seed};
    std::string d = fmt::format("M0 720 L0 {:.0f}", base);
    // The loop includes x = 1280, so the last curve runs on to 1360 and the ridge has no gap at
    // the right edge.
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
        // A single t sets both foot and height, so trees standing lower in the picture, and so
        // nearer, are also taller. In the front forest row (feet 440 to 500, heights 130 to 190) t
        // = 0.5 gives y = 470, h = 160 and w = 72.
        double x = r.next() * 1280, t = r.next(), y = y0 + (y1 - y0) * t, h = h0 + (h1 - h0) * t,
               w = h * 0.45;
        s += fmt::format(R"~(<path d="M{0:.0f} {1:.0f} L{2:.0f} {3:.0f} L{4:.0f} {3:.0f} Z" fill="{5}"/>)~",
                         x, y - h, x - w / 2, y, x + w / 2, color);
        // An empty snow colour means no cap. The cap reaches 0.34 of the way down and is a third
        // of the tree's width there, just inside the 0.34 that the tree itself has at that depth,
        // so no snow sticks out.
        if (!snow.empty())
            s += fmt::format(
                R"~(<path d="M{0:.0f} {1:.0f} L{2:.0f} {3:.0f} L{4:.0f} {3:.0f} Z" fill="{5}"/>)~", x, y - h,
                x - w / 6, y - h * 0.66, x + w / 6, snow);
        // The trunk hangs below y, so y is the foot of the branches: a tree of height 160 gets 20
        // more underneath.
        s += fmt::format(R"~(<rect x="{:.0f}" y="{:.0f}" width="{:.0f}" height="{:.0f}" fill="#2a1e14"/>)~",
                         x - w / 14, y, w / 7, h / 8);
    }
    return s;
}

void drawBackdrops(const fs::path& root) {
    // Each backdrop is put together from back to front, as later SVG shapes cover earlier ones.
    // The ground comes last and hides the trunks that reach below y = 500; the nearest pines end
    // as low as 500 + 190 / 8, about 524.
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
        // Columns start at least 100 apart (140 less up to 40 of scatter) and are at most 50 wide,
        // or 62 with their capstone, so they never touch. The last one starts before 1220 and
        // stays inside the picture.
        double x = 60 + i * 140 + r.next() * 40, h = 120 + r.next() * 160, w = 36 + r.next() * 14;
        ruins += fmt::format(
            R"~(<rect x="{:.0f}" y="{:.0f}" width="{:.0f}" height="{:.0f}" fill="#8a7a72" stroke="#4a3e3a" stroke-width="3"/>)~",
            x, 520 - h, w, h);
        ruins += fmt::format(R"~(<rect x="{:.0f}" y="{:.0f}" width="{:.0f}" height="14" fill="#a89890"/>)~",
                             x - 6, 520 - h, w + 12);
        // A broken top: the peak stands at a random place across the column's width, up to 20
        // above the capstone.
        ruins += fmt::format(
            R"~(<path d="M{0:.0f} {1:.0f} L{2:.0f} {3:.0f} L{4:.0f} {1:.0f} Z" fill="#6a5a54"/>)~", x,
            520 - h, x + w * r.next(), 520 - h - 20 * r.next(), x + w);
    }
    // The arch and the columns stand on y = 520 while the ground begins at 515, so it covers their
    // feet and no gap can show.
    ruins +=
        R"~(<path d="M520 520 L520 330 Q640 240 760 330 L760 520 L720 520 L720 350 Q640 290 560 350 L560 520 Z" fill="#7a6a64" stroke="#3e3230" stroke-width="3"/>)~"
        R"~(<rect y="515" width="1280" height="205" fill="#6a5a4a"/><rect y="600" width="1280" height="120" fill="#5a4a3e"/>)~";
    save(root, "backdrops/Ruins.png", svgDoc(1280, 720, ruins), 1280, 720);

    // The white caps repeat the coordinates of the four peaks in the ridge path before them, such
    // as (180, 220) and (480, 150). Moving a peak means moving its cap too.
    std::string snow =
        skyGradient("#9ab8d8", "#e8f0f8") +
        R"~(<path d="M0 420 L180 220 L300 330 L480 150 L660 360 L820 200 L1000 340 L1140 240 L1280 380 L1280 720 L0 720 Z" fill="#b8c8dc"/>)~"
        R"~(<path d="M180 220 L220 265 L150 255 Z M480 150 L535 212 L430 206 Z M820 200 L868 254 L780 246 Z M1140 240 L1180 285 L1105 280 Z" fill="#ffffff"/>)~" +
        hills(450, 30, "#e4ecf4", 31) + pines(30, 460, 520, 90, 150, "#2e4a4a", "#f4f8fc", 5) +
        R"~(<rect y="520" width="1280" height="200" fill="#eef4fa"/><rect y="620" width="1280" height="100" fill="#dfe8f2"/>)~";
    save(root, "backdrops/Snow.png", svgDoc(1280, 720, snow), 1280, 720);

    // The weather layers paint no background, so the backdrop shows through between the drops and
    // flakes. Each has its own seed, and a change to one leaves the other as it was.
    Lcg rain{41};
    std::string drops;
    for (int i = 0; i < 260; ++i) {
        // Drops lean left by 0.3 of their length, up to 12 units, so some start beyond the right
        // edge to fill the strip there: one at x = 1290 with length 40 ends at 1278.
        double x = rain.next() * 1320, y = rain.next() * 720, l = 18 + rain.next() * 22;
        // The path has no stroke of its own and would not be seen alone; the group wrapped around
        // the drops below gives colour, width and opacity.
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
    // An outline is painted half inside and half outside its rectangle. The inset of 2 with a
    // stroke of 4 makes the rim end exactly at the picture's edge (2 + 166 + 2 = 170); a wider
    // stroke needs a larger inset or it is cut off. The other frames follow the same rule.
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
    // Each pass adds one line of either slant, crossing 200 units sideways over the card's height.
    // Starting at -200 lets the first ones reach the lower left corner.
    for (int i = -200; i < 400; i += 24)
        lattice += fmt::format(R"~(<path d="M{} 0 L{} 200 M{} 0 L{} 200"/>)~", i, i + 200, i + 200, i);
    // The rim is drawn twice because the lattice runs across the first one; the second, without a
    // fill, covers the line ends.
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
    // Ten units wider and taller than the card pictures. The faint stroke of 10 under the solid
    // one of 4 gives the outline a soft glow on both sides.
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
    // Unlike the white frames above, this marker has its colours in the picture. The flat ellipses
    // look like a ring lying on the ground, and the four small triangles point outwards from it.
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
    // A missing second argument becomes an empty path, which drawIcons treats as having no icon
    // set.
    drawIcons(root, argc > 2 ? fs::path(argv[2]) : fs::path());
    drawHeroes(root);
    drawEffects(root);
    drawBackdrops(root);
    drawUiFrames(root);
    // Counts only pictures saved in this run; icons that were left alone are not in it.
    std::printf("art: %d pictures written under %s\n", written, root.string().c_str());
    // One failed picture is enough for a result of 1, so a build step notices it, although the
    // pictures that worked stay on disk. Wrong usage returns 2.
    return failures == 0 ? 0 : 1;
}
