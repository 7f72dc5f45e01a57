// Draws the frames of the intro clip: a rune circle that writes itself, three heroes of the
// roster stepping into its light, and the game's title, then a fade to black.
//
//     gw_intro <content folder> <frames folder>      (frames 000.png, 001.png, ...)
//
// tools/art/generate.sh encodes the frames into content/video/intro.mp4 with the ffmpeg tool.
// Every frame is a function of its number only, so the same frames come out on every run.
#include <SDL.h>
#include <SDL_ttf.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/picture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kFps = 24;
constexpr int kFrames = kFps * 9 / 2;  // 4.5 seconds
constexpr const char* kTitleFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kSubtitleFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
// 0 before a, 1 after b, smooth between.
double ramp(double t, double a, double b) {
    double x = clamp01((t - a) / (b - a));
    return x * x * (3 - 2 * x);
}

// Source over destination, with the source scaled (bilinear) and faded by alpha.
void blend(plat::Picture& dst, const plat::Picture& src, double cx, double cy, double scale, double alpha) {
    if (src.empty() || alpha <= 0 || scale <= 0) return;
    const double w = src.width * scale, h = src.height * scale;
    const int x0 = static_cast<int>(std::floor(cx - w / 2)), y0 = static_cast<int>(std::floor(cy - h / 2));
    for (int y = std::max(0, y0); y < std::min(dst.height, y0 + static_cast<int>(std::ceil(h)) + 1); ++y) {
        for (int x = std::max(0, x0); x < std::min(dst.width, x0 + static_cast<int>(std::ceil(w)) + 1); ++x) {
            double sx = (x + 0.5 - (cx - w / 2)) / scale - 0.5, sy = (y + 0.5 - (cy - h / 2)) / scale - 0.5;
            if (sx < -0.5 || sy < -0.5 || sx > src.width - 0.5 || sy > src.height - 0.5) continue;
            int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
            double fx = sx - ix, fy = sy - iy;
            double acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                int px = std::clamp(ix + (k & 1), 0, src.width - 1),
                    py = std::clamp(iy + (k >> 1), 0, src.height - 1);
                double wgt = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
                plat::Color32 c = src.at(px, py);
                double a = c.a / 255.0;
                acc[0] += c.r * a * wgt;
                acc[1] += c.g * a * wgt;
                acc[2] += c.b * a * wgt;
                acc[3] += a * wgt;
            }
            double a = acc[3] * alpha;
            if (a <= 0) continue;
            plat::Color32 d = dst.at(x, y);
            auto mix = [&](double premul, std::uint8_t under) {
                return static_cast<std::uint8_t>(std::lround(premul * alpha + under * (1 - a)));
            };
            dst.set(x, y, {mix(acc[0], d.r), mix(acc[1], d.g), mix(acc[2], d.b), 255});
        }
    }
}

std::optional<plat::Picture> textPicture(const char* fontFile, int px, const std::string& text,
                                         SDL_Color color) {
    TTF_Font* font = TTF_OpenFont(fontFile, px);
    if (!font) return std::nullopt;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), color);
    TTF_CloseFont(font);
    if (!s) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return std::nullopt;
    plat::Picture p(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < p.height; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        std::copy(row, row + static_cast<std::ptrdiff_t>(p.width) * 4,
                  &p.rgba[static_cast<std::size_t>(y) * p.width * 4]);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return p;
}

// The backdrop and the rune circle as SVG: the circle's strokes write themselves from t 0.2 to
// 1.6 s, its glyph marks light up one by one, and embers rise through the whole clip.
std::string backdropSvg(double t) {
    const double cx = kWidth / 2.0, cy = 150;
    const double write = ramp(t, 0.2, 1.6), glow = ramp(t, 1.2, 2.4);
    // Plain fills only: the SVG reader's gradients with transparent stops do not blend.
    std::string body = fmt::format(R"~(<rect width="{0}" height="{1}" fill="#0b0918"/>)~", kWidth, kHeight);
    for (int i = 0; i < 8; ++i)
        body += fmt::format(R"~(<circle cx="{0}" cy="{1}" r="{2}" fill="#2c2456" fill-opacity="0.16"/>)~", cx,
                            cy + 30, 360 - i * 40);
    for (int i = 0; i < 6; ++i)
        body += fmt::format(R"~(<circle cx="{0}" cy="{1}" r="{2}" fill="#ffe6a0" fill-opacity="{3:.3f}"/>)~",
                            cx, cy, 200 - i * 28, 0.06 * glow);
    body += fmt::format(R"~(<rect y="292" width="{0}" height="68" fill="#07060e"/>)~", kWidth);
    // The two rings write themselves as arcs from the top, clockwise.
    for (double r : {96.0, 80.0}) {
        const double end = std::min(write, 0.9999) * 2 * std::numbers::pi;
        if (write <= 0) break;
        const double turn = t * 0.2;
        body += fmt::format(
            R"~(<path d="M{0:.2f} {1:.2f} A{2} {2} 0 {3} 1 {4:.2f} {5:.2f}" fill="none" stroke="#f4d27a")~"
            R"~( stroke-width="{6}" stroke-opacity="{7:.3f}"/>)~",
            cx + r * std::sin(turn), cy - r * std::cos(turn), r, end > std::numbers::pi ? 1 : 0,
            cx + r * std::sin(turn + end), cy - r * std::cos(turn + end), r > 90 ? 3 : 2, 0.5 + 0.5 * glow);
    }
    // Six glyph marks on the ring: a triangle of strokes each, lit in turn.
    for (int i = 0; i < 6; ++i) {
        double on = ramp(t, 0.5 + i * 0.18, 0.8 + i * 0.18);
        if (on <= 0) continue;
        double a = i * std::numbers::pi / 3 + t * 0.2;
        double gx = cx + 88 * std::cos(a), gy = cy + 88 * std::sin(a);
        body += fmt::format(
            R"~(<g transform="translate({0:.2f} {1:.2f}) rotate({2:.2f})" stroke="#fff0c0" stroke-width="2" fill="none" opacity="{3:.3f}">)~"
            R"~(<path d="M0 -9 L8 6 L-8 6 Z"/><path d="M0 -4 L0 10"/></g>)~",
            gx, gy, a * 180 / std::numbers::pi + 90, on);
    }
    // A hexagram in the middle once the ring is closed.
    body += fmt::format(
        R"~(<g stroke="#f4d27a" stroke-width="2" fill="none" opacity="{0:.3f}" transform="rotate({3:.2f} {1} {2})">)~"
        R"~(<path d="M{1} {4} L{5:.2f} {6:.2f} L{7:.2f} {6:.2f} Z"/><path d="M{1} {8} L{5:.2f} {9:.2f} L{7:.2f} {9:.2f} Z"/></g>)~",
        ramp(t, 1.4, 2.0), cx, cy, -t * 20, cy - 70, cx + 60.6, cy + 35, cx - 60.6, cy + 70, cy - 35);
    // Embers: fixed seeds, each rising on its own loop.
    for (int i = 0; i < 40; ++i) {
        double seed = std::fmod(i * 0.6180339887, 1.0);
        double speed = 18 + 30 * std::fmod(i * 0.414, 1.0);
        double y = kHeight - std::fmod(seed * kHeight + t * speed, kHeight + 20.0);
        double x = std::fmod(seed * 977.0, kWidth) + 8 * std::sin(t * 2 + i);
        body +=
            fmt::format(R"~(<circle cx="{:.2f}" cy="{:.2f}" r="{:.2f}" fill="#ffb060" opacity="{:.3f}"/>)~",
                        x, y, 1 + std::fmod(i * 0.37, 1.0) * 1.5, 0.25 + 0.5 * std::fmod(i * 0.73, 1.0));
    }
    return fmt::format(R"~(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}">{2}</svg>)~",
                       kWidth, kHeight, body);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gw_intro <content folder> <frames folder>\n");
        return 2;
    }
    const fs::path content = argv[1], out = argv[2];
    fs::create_directories(out);
    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "intro: SDL_ttf does not start\n");
        return 1;
    }
    std::string error;
    std::vector<plat::Picture> heroes;
    for (const char* hero : {"SwordMaster", "Priest", "FlameBearer"}) {
        auto p = plat::loadPicture((content / "heroes" / hero / "Image.png").string(), &error);
        if (!p) {
            std::fprintf(stderr, "intro: %s\n", error.c_str());
            return 1;
        }
        heroes.push_back(std::move(*p));
    }
    auto title = textPicture(kTitleFont, 54, "GLYPHWRIGHTS", {255, 226, 150, 255});
    auto subtitle = textPicture(kSubtitleFont, 18, "Every rune is a promise", {220, 210, 240, 255});
    if (!title || !subtitle) {
        std::fprintf(stderr, "intro: the fonts of fonts-dejavu-core are missing\n");
        return 1;
    }
    int failures = 0;
    for (int f = 0; f < kFrames; ++f) {
        const double t = static_cast<double>(f) / kFps;
        auto frame = plat::rasterizeSvg(backdropSvg(t), kWidth, kHeight, &error);
        if (!frame) {
            std::fprintf(stderr, "intro: frame %d: %s\n", f, error.c_str());
            return 1;
        }
        // The heroes rise into the light one after another: the middle one first.
        const double xs[] = {kWidth / 2.0, kWidth / 2.0 - 150, kWidth / 2.0 + 150};
        const double starts[] = {1.3, 1.7, 2.0};
        for (int h = 0; h < 3; ++h) {
            double in = ramp(t, starts[h], starts[h] + 0.6);
            blend(*frame, heroes[h], xs[h], 228 + 24 * (1 - in) + (h == 0 ? -8 : 0), h == 0 ? 0.5 : 0.42, in);
        }
        blend(*frame, *title, kWidth / 2.0, 46 - 10 * (1 - ramp(t, 2.4, 3.0)), 1, ramp(t, 2.4, 3.0));
        blend(*frame, *subtitle, kWidth / 2.0, 330, 1, ramp(t, 2.9, 3.4));
        // The last half second fades to black.
        const double fade = 1 - ramp(t, 4.0, 4.5 - 1.0 / kFps);
        if (fade < 1) {
            for (std::size_t i = 0; i < frame->rgba.size(); i += 4)
                for (int c = 0; c < 3; ++c)
                    frame->rgba[i + c] = static_cast<std::uint8_t>(std::lround(frame->rgba[i + c] * fade));
        }
        if (!plat::savePng(*frame, (out / fmt::format("{:03d}.png", f)).string(), &error, true)) {
            std::fprintf(stderr, "intro: %s\n", error.c_str());
            ++failures;
        }
    }
    TTF_Quit();
    SDL_Quit();
    std::printf("intro: %d frames written under %s\n", kFrames, out.string().c_str());
    return failures == 0 ? 0 : 1;
}
