/*
 * Draws a World into an SDL window, either with an accelerated renderer or with a software one
 * that paints into a surface of its own. draw() fits that surface to the window, tells the world
 * the output size, draws the sprites through the camera and then the UI items under their clip
 * rectangles, and last drops cached texts that have gone unused; present() puts the result on the
 * window. Pictures, fonts and text blocks are made at first use and kept in maps, and the textures
 * among them live no longer than the renderer they were made with.
 */
#include "platform/sdl/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/sdl/scaled_pictures.h"
#include "platform/sdl/text_layout.h"
#include "platform/sprite.h"
#include "platform/templates.h"
#include "platform/ui.h"
#include "platform/video.h"

namespace plat {

// ---------------------------------------------------------------- session

namespace {
// One count for the whole process: the first session that succeeds starts SDL and the last one to
// end shuts it down. It is a plain int, so sessions belong on one thread.
int& sessionCount() {
    static int n = 0;
    return n;
}
}  // namespace

SdlSession::SdlSession() {
    if (sessionCount() > 0) {
        ++sessionCount();
        ok_ = true;
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("SDL could not start video: ") + SDL_GetError();
        return;
    }
    if (TTF_Init() != 0) {
        error_ = std::string("SDL_ttf could not start: ") + TTF_GetError();
        // Takes back the video start. The count is still zero, so a later session tries again from
        // the beginning.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return;
    }
    IMG_Init(IMG_INIT_PNG);  // SVG needs no init; a missing codec shows up when a file loads
    ++sessionCount();
    ok_ = true;
}

SdlSession::~SdlSession() {
    // A session that failed was never counted, so it must not lower the count of the others.
    if (!ok_) return;
    if (--sessionCount() > 0) return;
    IMG_Quit();
    TTF_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // SDL_Quit ends every SDL subsystem, whoever started it, so other users of SDL have to be
    // finished before the last session goes.
    SDL_Quit();
}

std::string SdlSession::videoDriver() const {
    const char* d = ok_ ? SDL_GetCurrentVideoDriver() : nullptr;
    return d ? d : "";
}

// ---------------------------------------------------------------- renderer

namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDefaultBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kDefaultItalicFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";

SDL_Color toSdl(Color c) {
    Color32 k = Color32::fromColor(c);
    return {k.r, k.g, k.b, k.a};
}

// Rounds to the nearest step: 0.5 gives 128, and anything below about 0.002 gives 0, which the
// drawing methods take as nothing to draw.
Uint8 alphaByte(float a) {
    return static_cast<Uint8>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
}

// A stable colour for a missing picture, so the same path always draws the same box.
Color hashColor(const std::string& s) {
    // FNV-1a over the bytes of the path. The cast to unsigned char keeps the result the same
    // whether or not char is signed.
    std::uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    // The hue runs from 0 up to 6, one unit per case below. A remainder of 90 gives hue 1.5 and f
    // 0.5, so case 1 with q = 0.3 + 0.45 * 0.5 = 0.525: red 0.525, green 0.75, blue 0.3.
    float hue = static_cast<float>(h % 360) / 60.0f;
    float f = hue - std::floor(hue);
    float v = 0.75f, p = 0.3f, q = p + (v - p) * (1 - f), t = p + (v - p) * f;
    switch (static_cast<int>(hue) % 6) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

// Gives "hero" for "ui/hero.png#3". Without a '#', find() returns npos and substr() keeps the
// whole path.
std::string stemOf(const std::string& path) {
    std::string base = path.substr(0, path.find('#'));
    return std::filesystem::path(base).stem().string();
}

// The share of the free width that goes to the left of the text: 0 for left, 0.5 for centred, 1
// for right aligned. Callers multiply it by the box width minus the text width.
float anchorX(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::MiddleLeft:
        case TextAnchor::LowerLeft:
            return 0;
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            return 0.5f;
        default:
            return 1;
    }
}

// The same for the free height above the text; 0 is the top, since screen y grows downward.
float anchorY(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::UpperCenter:
        case TextAnchor::UpperRight:
            return 0;
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            return 0.5f;
        default:
            return 1;
    }
}

SDL_Rect toClip(const Rect& r) {
    // The near edges round down and the far edges round up, so a partly covered pixel stays inside
    // the clip: x 10.4 with width 5.2 covers 10 to 16, a width of 6.
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::ceil(r.x + r.w)), y1 = static_cast<int>(std::ceil(r.y + r.h));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

// The maps below hold raw SDL pointers that nothing frees by itself. An entry may only be dropped
// together with what it points to, as releaseDrawing(), liveTexture() and sweepTexts() do.
struct SdlRenderer::Impl {
    RendererOptions options;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* target = nullptr;  // software mode: what the renderer draws into
    // Can be true while target is null, when SDL_CreateRenderer itself hands back a software
    // renderer. Ask target, not this flag, whether present() has to copy a surface to the window.
    bool software = false;
    bool vsync = false;
    // Set by release(); from then on drawing, presenting and window changes do nothing.
    bool closed = false;
    std::string root;
    // Counted up by draw(). It is the clock for dropping unused texts and for the caret's
    // blinking, so both follow the frame rate.
    long long frame = 0;

    struct Texture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        bool opaque = false;            // no see-through texel: drawn untinted it needs no blending
        // Owned by this entry and freed with its texture. Null with an accelerated renderer or
        // when the scaledCopies option is off.
        SDL_Surface* pixels = nullptr;  // software drawing: the picture, to scale copies from
    };
    ScaledPictures scaled;
    // Blending a full-screen picture costs a software renderer several milliseconds; an opaque
    // picture drawn at full alpha is copied instead, which looks the same.
    static void setTint(const Texture& t, SDL_Color c) {
        // These three settings stay on a texture between draws, so all of them are set each time
        // and none is left over from the last use.
        SDL_SetTextureColorMod(t.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(t.texture, c.a);
        SDL_SetTextureBlendMode(t.texture, t.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    std::unordered_map<std::string, Texture> textures;  // by path without the cell suffix; null: missing
    // Pictures made at run time (video frames): uploaded again when their version changes.
    struct LiveTexture {
        Texture texture;
        std::uint64_t version = 0;
    };
    std::unordered_map<std::string, LiveTexture> live;
    // Not cleared by releaseDrawing(): after a resize a missing picture is looked for again, but
    // not logged again.
    std::set<std::string> reportedMissing;

    // The face belongs to the key because a style is set on the opened font itself, so one
    // TTF_Font cannot serve as regular and bold at once.
    struct FontKey {
        std::string file;
        int px;
        int face;  // 0 regular, 1 bold, 2 italic
        friend bool operator<(const FontKey& a, const FontKey& b) {
            return std::tie(a.file, a.px, a.face) < std::tie(b.file, b.px, b.face);
        }
    };
    std::map<FontKey, TTF_Font*> fonts;
    std::set<std::string> reportedFonts;

    // The size is at least 1 x 1 even when there is nothing to see. A null texture is cached too,
    // so a text that comes out with no width is not laid out again while it stays in use.
    struct TextBlock {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        int lastLineEnd = 0;  // x of the end of the last line, inside the block
        int lastLineX = 0;    // where the last line starts inside the block
        int lastLineY = 0;
        int lineHeight = 0;
        long long lastUsed = 0;
    };
    std::unordered_map<std::string, TextBlock> texts;

    ~Impl() { release(); }

    // Drops everything tied to the current renderer. Textures go first, because SDL frees a
    // renderer's textures along with it and a later destroy would touch freed memory; the surface
    // goes last, because the renderer draws into it. Fonts stay, as they do not depend on a
    // renderer.
    void releaseDrawing() {
        for (auto& [_, t] : textures) {
            if (t.texture) SDL_DestroyTexture(t.texture);
            if (t.pixels) SDL_FreeSurface(t.pixels);
        }
        textures.clear();
        scaled.clear();
        for (auto& [_, t] : live)
            if (t.texture.texture) SDL_DestroyTexture(t.texture.texture);
        live.clear();
        for (auto& [_, t] : texts)
            if (t.texture) SDL_DestroyTexture(t.texture);
        texts.clear();
        if (renderer) SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        if (target) SDL_FreeSurface(target);
        target = nullptr;
    }

    // May run twice, from close() and again from the destructor: pointers are reset and maps
    // emptied, so the second run finds nothing to free.
    void release() {
        releaseDrawing();
        for (auto& [_, f] : fonts) TTF_CloseFont(f);
        fonts.clear();
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        closed = true;
    }

    bool makeSoftware(std::string* error) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        // The size is raised to at least 1 x 1, since a window can report zero. If the renderer
        // then fails, this surface stays in target until releaseDrawing() frees it.
        target =
            SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
        if (!renderer) {
            if (error) *error = std::string("no software renderer: ") + SDL_GetError();
            return false;
        }
        software = true;
        vsync = false;
        return true;
    }

    bool makeRenderer(std::string* error) {
        if (!options.software) {
            Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
            renderer = SDL_CreateRenderer(window, -1, flags);
            if (renderer) {
                SDL_RendererInfo info;
                SDL_GetRendererInfo(renderer, &info);
                // Reads back what SDL really gave, which may differ from what was asked for: vsync
                // is a request that a driver can turn down.
                software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
                vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
                return true;
            }
            debugLog(std::string("Renderer: no accelerated renderer (") + SDL_GetError() +
                     "), drawing in software");
        }
        return makeSoftware(error);
    }

    // Software drawing follows the window's size; a resize makes a new surface and renderer.
    void followWindowSize() {
        if (!target || !window) return;
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        // A window that reports no size, as a minimised one may, keeps its old surface.
        if (w <= 0 || h <= 0 || (w == target->w && h == target->h)) return;
        // Every cached texture belongs to the old renderer and is lost with it; each is made again
        // at its next use.
        releaseDrawing();
        // No error text is wanted here. A failure leaves renderer null, which is why draw() tests
        // it again after this call.
        makeSoftware(nullptr);
    }

    // In pixels, which can be more than the window's own size on a high-density display;
    // windowToScreen() converts between the two.
    int outputWidth() const {
        if (target) return target->w;
        int w = 0, h = 0;
        if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
        return w;
    }
    int outputHeight() const {
        if (target) return target->h;
        int w = 0, h = 0;
        if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
        return h;
    }

    // ---- pictures

    const Texture* liveTexture(const std::string& name) {
        const LivePicture* p = LivePictures::find(name);
        auto it = live.find(name);
        // A texture's size is fixed when it is made, so a picture that changed its size needs a
        // new one. One that has gone gives its texture up as well.
        if (it != live.end() &&
            (!p || it->second.texture.w != p->width || it->second.texture.h != p->height)) {
            SDL_DestroyTexture(it->second.texture.texture);
            live.erase(it);
            it = live.end();
        }
        // Null also means no frame has come yet; drawImage() then fills the area with the image's
        // colour.
        if (!p || p->width <= 0 || p->height <= 0) return nullptr;
        if (it == live.end()) {
            LiveTexture t;
            t.texture.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                                  SDL_TEXTUREACCESS_STREAMING, p->width, p->height);
            if (!t.texture.texture) return nullptr;
            t.texture.w = p->width;
            t.texture.h = p->height;
            // Taken as opaque without a look at the alpha bytes, so at full alpha a live picture
            // is copied and not blended.
            t.texture.opaque = true;
            it = live.emplace(name, t).first;
        }
        // Pixels are uploaded only when the version has changed, so a video drawn more often than
        // it gets new frames costs no extra uploads.
        if (it->second.version != p->version) {
            SDL_UpdateTexture(it->second.texture.texture, nullptr, p->rgba.data(), p->width * 4);
            it->second.version = p->version;
        }
        return &it->second.texture;
    }

    const Texture* texture(const std::string& spritePath) {
        if (LivePictures::isLive(spritePath)) return liveTexture(spritePath);
        // All cells of a sheet share one texture: "a.png#1" and "a.png#2" both look up "a.png",
        // and cellOf() picks the part to show.
        std::string path = spritePath.substr(0, spritePath.find('#'));
        auto it = textures.find(path);
        // A path that failed before is in the map with a null texture, so a missing file is not
        // read from disk every frame. The pointer returned stays good while other pictures are
        // added, because unordered_map does not move its elements.
        if (it != textures.end()) return it->second.texture ? &it->second : nullptr;
        Texture t;
        std::string file = (std::filesystem::path(root) / path).string();
        if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
            t.opaque = isOpaque(loaded);
            // Software drawing keeps pictures in the target's own format: copied and blended
            // without converting each pixel, and the scaled copies blend the way SDL does.
            SDL_Surface* own =
                software ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
            t.texture = SDL_CreateTextureFromSurface(renderer, own ? own : loaded);
            // The converted surface is kept only when scaled copies will be made from it.
            // Otherwise it is freed at once, as the texture has its own copy of the pixels.
            if (own && options.scaledCopies && t.texture)
                t.pixels = own;
            else if (own)
                SDL_FreeSurface(own);
            SDL_FreeSurface(loaded);
        }
        if (t.texture) {
            SDL_QueryTexture(t.texture, nullptr, nullptr, &t.w, &t.h);
            SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        } else if (reportedMissing.insert(path).second) {
            debugLog("Renderer: no picture " + path + " (" + IMG_GetError() + "), drawing a box");
        }
        // Stored even when loading failed, which is what makes the early return above work for
        // missing pictures.
        auto& slot = textures[path] = t;
        return slot.texture ? &slot : nullptr;
    }

    static bool isOpaque(SDL_Surface* surface) {
        // Without an alpha channel only a colour key can make texels see-through.
        if (!SDL_ISPIXELFORMAT_ALPHA(surface->format->format)) return !SDL_HasColorKey(surface);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        // When in doubt the answer is no: blending an opaque picture looks the same and is only
        // slower, while copying a see-through one would show its hidden colours.
        if (!rgba) return false;
        bool opaque = true;
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h && opaque; ++y) {
            const auto* row =
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) {
                // RGBA32 means the byte order red, green, blue, alpha on every machine, so byte 3
                // is the alpha.
                if (row[x * 4 + 3] != 255) {
                    opaque = false;
                    break;
                }
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        return opaque;
    }

    // The part of the texture a sprite shows: a sheet cell for "path#i", else all of it.
    static SDL_Rect cellOf(const Texture& t, const std::string& spritePath, const SpriteSheet* sheet) {
        SDL_Rect all{0, 0, t.w, t.h};
        std::size_t hash = spritePath.find('#');
        if (hash == std::string::npos) return all;
        // atoi gives 0 when no number follows the '#', which selects the first cell.
        int index = std::atoi(spritePath.c_str() + hash + 1);
        int columns = 1, rows = 1;
        // The sheet counts only if it describes this very picture; a sprite can be switched to
        // another path while its renderer still holds the old sheet.
        if (sheet && sheet->path == spritePath.substr(0, hash) && sheet->columns > 0 &&
            sheet->frameCount > 0) {
            columns = sheet->columns;
            rows = sheet->rows();
        } else {
            // No sheet describes it: square cells in one row, the way strips are cut.
            columns = t.h > 0 ? std::max(1, t.w / t.h) : 1;
        }
        // A 256 x 64 strip without a sheet has 256 / 64 = 4 columns and one row, so cells are 64 x
        // 64 and "#2" starts at x 128.
        int cw = t.w / columns, ch = t.h / rows;
        // An index outside the sheet shows the whole picture, so the source never reaches past the
        // texture.
        if (index < 0 || index >= columns * rows) return all;
        // Cells count along the rows: with 4 columns, index 5 is column 1 of row 1.
        return {(index % columns) * cw, (index / columns) * ch, cw, ch};
    }

    // Draws the cell `src` of a picture into `dst`, tinted, mirrored by `flip` and turned by
    // `angle` degrees. A software renderer draws an unturned scaled or mirrored copy from a copy
    // scaled once (ScaledPictures), at the whole pixels it would have covered itself.
    void copyPicture(const Texture& t, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color tint, int flip,
                     double angle) {
        if (tint.a == 0) return;  // nothing to see
        if (software && t.pixels && angle == 0) {
            // The software renderer cuts a copy's corner and size to whole pixels toward zero.
            const int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y);
            const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
            // Less than one whole pixel in either direction covers nothing.
            if (w <= 0 || h <= 0) return;
            // A copy at its own size and unmirrored gains nothing from a prepared one and takes
            // the plain path below, as does one that draw() turns down.
            if ((w != src.w || h != src.h || flip) &&
                scaled.draw(renderer, target, t.texture, t.pixels, src, x, y, w, h, flip, tint, frame))
                return;
        }
        setTint(t, tint);
        // The plain copy can neither turn nor mirror. The null centre makes the picture turn about
        // the middle of dst.
        if (flip || angle != 0) {
            SDL_RenderCopyExF(renderer, t.texture, &src, &dst, angle, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        } else {
            SDL_RenderCopyF(renderer, t.texture, &src, &dst);
        }
    }

    void fillRect(const SDL_FRect& r, Color c) {
        SDL_Color k = toSdl(c);
        if (k.a == 0) return;
        // An opaque fill needs no blending, and a software renderer fills it far faster.
        SDL_SetRenderDrawBlendMode(renderer, k.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, k.r, k.g, k.b, k.a);
        SDL_RenderFillRectF(renderer, &r);
    }

    void drawMissing(const SDL_FRect& r, const std::string& path, Color tint, float alpha) {
        Color c = hashColor(path);
        c.a = tint.a * alpha;
        if (alphaByte(c.a) == 0) return;
        fillRect(r, c);
        // The outline has half the fill's brightness and the same alpha, so the blend mode
        // fillRect() has just set suits it as well.
        SDL_Color edge = toSdl({c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a});
        SDL_SetRenderDrawColor(renderer, edge.r, edge.g, edge.b, edge.a);
        SDL_RenderDrawRectF(renderer, &r);
        // A fifth of the box's height, kept between 8 and 16: a box 60 high gets a caption of 12
        // pixels.
        int px = std::clamp(static_cast<int>(r.h / 5), 8, 16);
        SDL_Rect oldClip;
        SDL_RenderGetClipRect(renderer, &oldClip);
        // With clipping off SDL reports an empty rectangle, so the flag is read too. It decides at
        // the end whether the old clip comes back or clipping is turned off.
        bool clipped = SDL_RenderIsClipEnabled(renderer);
        SDL_Rect inner = toClip({r.x, r.y, r.w, r.h});
        // The caption stays inside the box and also inside the clip of the UI item being drawn.
        if (clipped) SDL_IntersectRect(&inner, &oldClip, &inner);
        SDL_RenderSetClipRect(renderer, &inner);
        drawTextBlock(stemOf(path), "", px, static_cast<int>(r.w), TextAnchor::MiddleCenter, {1, 1, 1, 1},
                      alpha * tint.a, Rect{r.x, r.y, r.w, r.h});
        SDL_RenderSetClipRect(renderer, clipped ? &oldClip : nullptr);
    }

    // ---- fonts and text

    TTF_Font* font(const std::string& fontPath, int px, int face) {
        // Opens each file once per size and face, and gives null only when the default font cannot
        // be opened either.
        std::string file;
        if (!fontPath.empty()) {
            // A content font has one face; bold and italic come from its style (below).
            file = (std::filesystem::path(root) / fontPath).string();
        } else {
            file = face == 1 ? kDefaultBoldFont : face == 2 ? kDefaultItalicFont : kDefaultFont;
        }
        FontKey key{file, px, face};
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(file.c_str(), px);
        if (!f && !fontPath.empty()) {
            if (reportedFonts.insert(fontPath).second)
                debugLog("Renderer: no font " + fontPath + " (" + TTF_GetError() + "), using DejaVu Sans");
            // Recursion goes one level deep at most: with an empty path this branch is not taken
            // again.
            return font("", px, face);
        }
        if (!f) {
            if (reportedFonts.insert(file).second)
                debugLog("Renderer: no font " + file + " (" + TTF_GetError() + ")");
            return nullptr;
        }
        // The default font has separate files for bold and italic, so only content fonts have
        // their style made by SDL_ttf.
        if (!fontPath.empty() && face != 0)
            TTF_SetFontStyle(f, face == 1 ? TTF_STYLE_BOLD : TTF_STYLE_ITALIC);
        fonts[key] = f;
        return f;
    }

    TTF_Font* fontFor(const std::string& fontPath, int px, const sdltext::Style& s) {
        // Bold wins where a piece is both bold and italic, since a font has one face here.
        return font(fontPath, px, s.bold ? 1 : s.italic ? 2 : 0);
    }

    // Lays out, renders and caches a text block; null when nothing can be drawn.
    const TextBlock* textBlock(const std::string& text, const std::string& fontPath, int px, int wrapWidth,
                               TextAnchor align, Color32 base, bool rich) {
        // The key holds everything that changes the pixels, so a new input to the rendering has to
        // be added to it. Alpha is left out on purpose: drawTextBlock() applies it to the finished
        // texture, and a fading text keeps using one block. The control characters keep the text
        // and the font path apart.
        std::string key = text;
        key += rich ? '\x1e' : '\x1d';
        key += '\x1f';
        key += fontPath;
        key += '\x1f';
        key += std::to_string(px) + ':' + std::to_string(wrapWidth) + ':' +
               std::to_string(static_cast<int>(align)) + ':' + std::to_string(base.r) + ',' +
               std::to_string(base.g) + ',' + std::to_string(base.b);
        if (auto it = texts.find(key); it != texts.end()) {
            // Renewed on each hit; sweepTexts() drops blocks by this number.
            it->second.lastUsed = frame;
            return it->second.texture ? &it->second : nullptr;
        }
        TextBlock block;
        block.lastUsed = frame;
        TTF_Font* regular = font(fontPath, px, 0);
        if (!regular) return nullptr;
        // Layout measures with the same fonts that render the pieces below, so line breaks and
        // piece positions match the pixels. A face that cannot be opened measures as 0.
        auto measure = [&](const std::string& t, const sdltext::Style& s) {
            int w = 0, h = 0;
            if (TTF_Font* f = fontFor(fontPath, px, s)) TTF_SizeUTF8(f, t.c_str(), &w, &h);
            return w;
        };
        std::vector<sdltext::Line> lines = sdltext::layoutLines(
            rich ? sdltext::parseRichText(text) : std::vector<sdltext::Run>{{text, {}}}, wrapWidth, measure);
        int lineHeight = TTF_FontLineSkip(regular);
        int w = 0;
        for (const auto& l : lines) w = std::max(w, l.width);
        int h = lineHeight * static_cast<int>(lines.size());
        block.lineHeight = lineHeight;
        block.w = std::max(w, 1);
        block.h = std::max(h, 1);
        float ax = anchorX(align);
        // Counts on layoutLines() giving at least one line.
        const sdltext::Line& last = lines.back();
        // In a centred block 100 wide with a last line of 60, that line starts at (100 - 60) * 0.5
        // = 20 and ends at 80, where drawText() puts the caret.
        block.lastLineX = static_cast<int>(std::lround((block.w - last.width) * ax));
        block.lastLineEnd = block.lastLineX + last.width;
        block.lastLineY = lineHeight * static_cast<int>(lines.size() - 1);
        // Without width there is nothing to render, and the block is cached with no texture.
        if (w > 0) {
            SDL_Surface* surface =
                SDL_CreateRGBSurfaceWithFormat(0, block.w, block.h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (surface) {
                // Filled with the text's colour at zero alpha, not with black, so texels mixed at
                // the glyphs' edges bring in no foreign colour.
                SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, base.r, base.g, base.b, 0));
                for (std::size_t li = 0; li < lines.size(); ++li) {
                    const auto& line = lines[li];
                    int lx = static_cast<int>(std::lround((block.w - line.width) * ax));
                    for (const auto& piece : line.pieces) {
                        TTF_Font* f = fontFor(fontPath, px, piece.style);
                        if (!f || piece.text.empty()) continue;
                        // A colour from a tag wins over the text's own. Only red, green and blue
                        // are used; pieces are rendered at full alpha, which is scaled when the
                        // block is drawn.
                        Color32 c = piece.style.colored ? piece.style.color : base;
                        SDL_Surface* run =
                            TTF_RenderUTF8_Blended(f, piece.text.c_str(), SDL_Color{c.r, c.g, c.b, 255});
                        // A piece that fails to render leaves a gap; the rest of the line keeps
                        // its place, because positions come from the layout.
                        if (!run) continue;
                        // Pieces never overlap, so copying keeps each glyph's own alpha.
                        SDL_SetSurfaceBlendMode(run, SDL_BLENDMODE_NONE);
                        SDL_Rect at{lx + piece.x, lineHeight * static_cast<int>(li), run->w, run->h};
                        SDL_BlitSurface(run, nullptr, surface, &at);
                        SDL_FreeSurface(run);
                    }
                }
                block.texture = SDL_CreateTextureFromSurface(renderer, surface);
                if (block.texture) SDL_SetTextureBlendMode(block.texture, SDL_BLENDMODE_BLEND);
                SDL_FreeSurface(surface);
            }
        }
        auto& slot = texts[key] = block;
        return slot.texture ? &slot : nullptr;
    }

    // Draws text inside rect; returns the block used (for the caret), or null.
    const TextBlock* drawTextBlock(const std::string& text, const std::string& fontPath, int px,
                                   int wrapWidth, TextAnchor align, Color color, float alpha, Rect rect,
                                   bool rich = true) {
        // Tested before the lookup, so invisible text is neither laid out nor kept in the cache.
        // An empty input field also ends here, and drawText() then places the caret without a
        // block.
        if (text.empty() || px <= 0 || alphaByte(color.a * alpha) == 0) return nullptr;
        const TextBlock* b = textBlock(text, fontPath, px, wrapWidth, align, Color32::fromColor(color), rich);
        if (!b) return nullptr;
        // Rounded to whole pixels so the glyphs are drawn one to one and stay sharp: a block 41
        // wide, centred in a box 100 wide at x 10, lands at 39.5 and is moved to 40.
        SDL_FRect dst{std::round(rect.x + (rect.w - b->w) * anchorX(align)),
                      std::round(rect.y + (rect.h - b->h) * anchorY(align)), static_cast<float>(b->w),
                      static_cast<float>(b->h)};
        // Set at every draw, since texts that differ only in alpha share a block.
        SDL_SetTextureAlphaMod(b->texture, alphaByte(color.a * alpha));
        SDL_RenderCopyF(renderer, b->texture, nullptr, &dst);
        return b;
    }

    // Text blocks not drawn for a few seconds go, so changing texts (timers, logs) do not pile up.
    void sweepTexts() {
        // Runs on every 120th frame and drops what has gone unused for more than 240, so a block
        // disappears between 241 and 360 frames after its last use.
        if (frame % 120 != 0) return;
        scaled.sweep(frame);
        for (auto it = texts.begin(); it != texts.end();) {
            if (frame - it->second.lastUsed > 240) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }

    // ---- world sprites

    void drawSprites(World& world) {
        Camera* cam = Camera::main(world);
        // Without a camera the screen is cleared to black and no sprite is drawn, but the UI still
        // follows.
        Color bg = cam ? cam->backgroundColor : Color{0, 0, 0, 1};
        SDL_Color k = toSdl(bg);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, k.r, k.g, k.b, 255);
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_RenderClear(renderer);
        if (!cam) return;
        for (SpriteRenderer* sr : spriteDrawList(world)) {
            SceneObject& o = sr->gameObject();
            Vec3 pos = o.position();
            Vec3 scale = o.lossyScale();
            // Half the size in world units. The sign of the scale is dropped here and comes back
            // below as mirroring, since a negative size would be skipped.
            float hw = sr->size.x * std::abs(scale.x) / 2, hh = sr->size.y * std::abs(scale.y) / 2;
            // World y points up and screen y down, so the top left corner on screen is the one
            // with +hh. Converting two opposite corners gives position and size at once.
            Vec2 a = cam->worldToScreenPoint({pos.x - hw, pos.y + hh, pos.z});
            Vec2 b = cam->worldToScreenPoint({pos.x + hw, pos.y - hh, pos.z});
            SDL_FRect dst{a.x, a.y, b.x - a.x, b.y - a.y};
            if (dst.w <= 0 || dst.h <= 0) continue;
            float rotation = 0;
            // The angle on screen is the sum of the object's own rotation and those of its
            // parents.
            for (const SceneObject* p = &o; p; p = p->parent()) rotation += p->transform.localRotation;
            // A flip flag and a negative scale cancel each other: flipX with scale.x of -1 is
            // drawn unmirrored.
            bool fx = sr->flipX != (scale.x < 0), fy = sr->flipY != (scale.y < 0);
            // Nothing to show: an empty renderer draws nothing, like an unset sprite, and a fully
            // transparent one costs nothing either.
            if (!sr->sprite.valid() || alphaByte(sr->color.a) == 0) continue;
            const Texture* t = texture(sr->sprite.path);
            if (!t) {
                drawMissing(dst, sr->sprite.path, sr->color, 1);
                continue;
            }
            SDL_Rect src = cellOf(*t, sr->sprite.path, &sr->sheet);
            int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
            // World angles turn anticlockwise; the screen's y points down.
            copyPicture(*t, src, dst, toSdl(sr->color), flip, -rotation);
        }
    }

    // ---- screen UI

    // A switched-off control looks it: its own image, and the caption inside it.
    static Color switchedOffLook(Color color, const Selectable* control) {
        // Darkens to 55 percent and leaves alpha alone, so a switched-off control does not turn
        // see-through. A null control means the graphic belongs to none.
        if (control && !control->isInteractable()) {
            color.r *= 0.55f;
            color.g *= 0.55f;
            color.b *= 0.55f;
        }
        return color;
    }

    void drawImage(const Image& img, const UIDrawItem& item) {
        // Only a Selectable on the image's own object counts, while drawText() also searches the
        // parents, so a button's caption darkens along with it.
        const Color color = switchedOffLook(img.color, img.gameObject().getComponent<Selectable>());
        SDL_FRect dst{item.rect.x, item.rect.y, item.rect.w, item.rect.h};
        // A see-through image (an input blocker) is only a target for presses.
        if (dst.w <= 0 || dst.h <= 0 || alphaByte(color.a * item.alpha) == 0) return;
        const Texture* t = img.sprite.valid() ? texture(img.sprite.path) : nullptr;
        // A live picture with no frame yet shows the image's colour, not a missing-picture box.
        if (img.sprite.valid() && !t && !LivePictures::isLive(img.sprite.path)) {
            drawMissing(dst, img.sprite.path, color, item.alpha);
            return;
        }
        SDL_Rect src{0, 0, 1, 1};
        // An image brings no sheet, so a "#i" suffix picks from square cells in one row.
        if (t) src = cellOf(*t, img.sprite.path, nullptr);
        if (t && img.preserveAspect && src.w > 0 && src.h > 0) {
            // The smaller ratio makes the whole cell fit: 200 x 100 in a box of 100 x 100 gives s
            // = 0.5, so 100 x 50, moved down by 25 to the middle.
            float s = std::min(dst.w / src.w, dst.h / src.h);
            float w = src.w * s, h = src.h * s;
            dst = {dst.x + (dst.w - w) / 2, dst.y + (dst.h - h) / 2, w, h};
        }
        Color tinted{color.r, color.g, color.b, color.a * item.alpha};
        float fill = img.type == ImageType::Filled ? img.fillAmount() : 1.0f;
        // Has to come before the cut below, which keeps at least one texel and would leave a
        // sliver of an empty bar.
        if (fill <= 0) return;
        // A full dial needs no triangles and is drawn like a plain image.
        if (img.type == ImageType::Filled && fill < 1 && img.fillMethod == FillMethod::Radial360) {
            drawRadial(t, src, dst, tinted, fill);
            return;
        }
        SDL_FRect srcF{static_cast<float>(src.x), static_cast<float>(src.y), static_cast<float>(src.w),
                       static_cast<float>(src.h)};
        // Destination and source are cut by the same share, so the picture is uncovered and not
        // squeezed: at 0.25 a bar 100 wide shows the first quarter of its picture in 25 pixels.
        if (img.type == ImageType::Filled && fill < 1) {
            if (img.fillMethod == FillMethod::Horizontal) {
                // from the left edge
                dst.w *= fill;
                srcF.w *= fill;
            } else {
                // from the bottom edge
                dst.y += dst.h * (1 - fill);
                // Comes after the move of dst.y, which needs the full height: at 0.25 a bar 100
                // high starts 75 lower and is 25 high. The source is cut in the same order.
                dst.h *= fill;
                srcF.y += srcF.h * (1 - fill);
                srcF.h *= fill;
            }
        }
        if (!t) {
            fillRect(dst, tinted);
            return;
        }
        // Whole texels: a partly filled bar cuts its picture at the nearest one.
        SDL_Rect cut{static_cast<int>(std::lround(srcF.x)), static_cast<int>(std::lround(srcF.y)),
                     std::max(1, static_cast<int>(std::lround(srcF.w))),
                     std::max(1, static_cast<int>(std::lround(srcF.h)))};
        copyPicture(*t, cut, dst, toSdl(tinted), 0, 0);
    }

    // A clockwise sweep from the top, as cooldown and timer dials fill.
    void drawRadial(const Texture* t, const SDL_Rect& src, const SDL_FRect& dst, Color tinted, float fill) {
        // The dial is a fan of triangles around the centre, with points on the rectangle's edge at
        // the start, at each corner the sweep has passed and at its end. Without the corner points
        // a triangle would cut straight across a corner.
        float end = fill * 2 * std::numbers::pi_v<float>;
        std::vector<float> angles{0};
        for (float corner : {0.25f, 0.75f, 1.25f, 1.75f}) {
            float a = corner * std::numbers::pi_v<float>;
            if (a < end) angles.push_back(a);
        }
        // At fill 0.5 the end is pi, so the angles are 0, 0.25 pi, 0.75 pi and pi: four edge
        // points and three triangles.
        angles.push_back(end);
        auto edge = [](float a) {
            float dx = std::sin(a), dy = -std::cos(a);
            // Dividing by the larger part pushes a point from the circle out to the edge of the
            // unit square: at 45 degrees both are about 0.707, giving (1, 0), the top right
            // corner. The larger part is at least 0.7, so this never divides by zero.
            float m = std::max(std::abs(dx), std::abs(dy));
            return SDL_FPoint{0.5f + dx * 0.5f / m, 0.5f + dy * 0.5f / m};
        };
        SDL_Color c = toSdl(tinted);
        auto vertex = [&](SDL_FPoint uv) {
            SDL_Vertex v;
            v.position = {dst.x + uv.x * dst.w, dst.y + uv.y * dst.h};
            v.color = c;
            if (t)
                v.tex_coord = {(src.x + uv.x * src.w) / t->w, (src.y + uv.y * src.h) / t->h};
            else
                v.tex_coord = {0, 0};
            return v;
        };
        std::vector<SDL_Vertex> verts{vertex({0.5f, 0.5f})};
        for (float a : angles) verts.push_back(vertex(edge(a)));
        std::vector<int> idx;
        // Vertex 0 is the centre; each triangle joins it to two neighbouring edge points.
        for (std::size_t i = 1; i + 1 < verts.size(); ++i) {
            idx.push_back(0);
            idx.push_back(static_cast<int>(i));
            idx.push_back(static_cast<int>(i + 1));
        }
        if (t) {
            // SDL multiplies these with the vertex colours, so anything left from an earlier draw
            // of the same picture would tint the dial twice.
            SDL_SetTextureColorMod(t->texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(t->texture, 255);
            SDL_SetTextureBlendMode(t->texture, SDL_BLENDMODE_BLEND);  // the vertices carry the tint's alpha
        }
        // Used when there is no texture; a textured dial blends by the texture's own mode.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer, t ? t->texture : nullptr, verts.data(), static_cast<int>(verts.size()),
                           idx.data(), static_cast<int>(idx.size()));
    }

    void drawText(const Text& text, const UIDrawItem& item) {
        float unit = 1;
        if (const auto* rt = text.gameObject().getComponent<RectTransform>())
            unit = rt->frame().unit.y;
        else if (const auto* c = text.gameObject().getComponentInParent<Canvas>())
            unit = c->scaleFactor();
        // Size 20 at a unit of 1.5 gives 30 pixels. The limits keep a tiny text at a size that can
        // be opened and a huge one from making enormous surfaces.
        int px = std::clamp(static_cast<int>(std::lround(text.fontSize * std::abs(unit))), 1, 400);
        const InputField* field = text.gameObject().getComponentInParent<InputField>();
        // Only the text the field edits gets a caret, not another text below the same field.
        bool caret = field && field->isFocused() && field->textComponent.get() == &text;
        // What a player types, or a name another player chose, is shown as it is, never as tags.
        const bool rich = text.richText && !field;
        const Color color = switchedOffLook(text.color, text.gameObject().getComponentInParent<Selectable>());
        const TextBlock* b = drawTextBlock(text.text, text.font.path, px, static_cast<int>(item.rect.w),
                                           text.alignment, color, item.alpha, item.rect, rich);
        // A focused field shows a blinking caret after its text.
        if (caret && (frame / 30) % 2 == 0) {
            // The caret shows for 30 frames and hides for 30. The font is needed for the line
            // height when the field is empty and there is no block.
            TTF_Font* f = font(text.font.path, px, 0);
            int lh = b ? b->lineHeight : (f ? TTF_FontLineSkip(f) : px);
            float x, y;
            if (b) {
                // Repeats the placement in drawTextBlock(), rounding included, so that the caret
                // stands right behind the glyphs; the two have to change together.
                x = std::round(item.rect.x + (item.rect.w - b->w) * anchorX(text.alignment)) + b->lastLineEnd;
                y = std::round(item.rect.y + (item.rect.h - b->h) * anchorY(text.alignment)) + b->lastLineY;
            } else {
                // With no text the caret stands where the alignment would put the first character.
                x = item.rect.x + item.rect.w * anchorX(text.alignment);
                y = item.rect.y + (item.rect.h - lh) * anchorY(text.alignment);
            }
            fillRect({x + 1, y + lh * 0.1f, std::max(1.0f, px / 12.0f), lh * 0.8f},
                     {color.r, color.g, color.b, color.a * item.alpha});
        }
    }

    void drawUI(World& world) {
        for (const UIDrawItem& item : uiDrawList(world)) {
            // Skips items that are clipped away or fully faded before any text is laid out or
            // picture loaded for them.
            if (item.clip.w <= 0 || item.clip.h <= 0 || item.alpha <= 0) continue;
            SDL_Rect clip = toClip(item.clip);
            SDL_RenderSetClipRect(renderer, &clip);
            if (const auto* img = dynamic_cast<const Image*>(item.graphic)) {
                drawImage(*img, item);
            } else if (const auto* txt = dynamic_cast<const Text*>(item.graphic)) {
                drawText(*txt, item);
            }
            // Any other Graphic is only a raycast target (an invisible press area).
        }
        // Clipping must not stay on after the last item, or it would limit whatever is drawn next.
        SDL_RenderSetClipRect(renderer, nullptr);
    }
};

SdlRenderer::SdlRenderer() : impl_(std::make_unique<Impl>()) {}

// Defined here because destroying the unique_ptr needs the complete Impl.
SdlRenderer::~SdlRenderer() = default;

std::shared_ptr<SdlRenderer> SdlRenderer::create(const RendererOptions& options, std::string* error) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (error) *error = "SDL video is not started (make an SdlSession first)";
        return nullptr;
    }
    std::shared_ptr<SdlRenderer> r(new SdlRenderer());
    Impl& m = *r->impl_;
    m.options = options;
    m.root = options.contentRoot.empty() ? defaultContentRoot() : options.contentRoot;
    // Software drawing copies its surface 1:1 into the window, so it keeps one pixel per point.
    Uint32 flags = options.software ? 0 : SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(1, options.width), std::max(1, options.height), flags);
    if (!m.window) {
        if (error) *error = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(m.window, 320, 180);
    // Leaving here also frees the window: r is the only owner, and ending it runs release().
    if (!m.makeRenderer(error)) return nullptr;
    m.closed = false;
    return r;
}

void SdlRenderer::render(World& world) {
    if (impl_->closed) return;
    draw(world);
    present();
}

void SdlRenderer::draw(World& world) {
    Impl& m = *impl_;
    if (m.closed || !m.renderer) return;
    // Must come first, as it can replace the renderer and drop all textures.
    m.followWindowSize();
    if (!m.renderer) return;
    // The world gets this frame's size before anything is drawn, and never less than 1, so that
    // dividing by it stays possible.
    world.screen.width = std::max(1, m.outputWidth());
    world.screen.height = std::max(1, m.outputHeight());
    // Counted up before drawing, so blocks used in this frame have age 0 when sweepTexts() looks
    // at them.
    ++m.frame;
    m.drawSprites(world);
    m.drawUI(world);
    m.sweepTexts();
}

void SdlRenderer::present() {
    Impl& m = *impl_;
    if (m.closed || !m.renderer) return;
    if (!m.target) {
        SDL_RenderPresent(m.renderer);
        return;
    }
    SDL_RenderPresent(m.renderer);  // flushes the software renderer into its surface
    // Fetched anew each time, because SDL invalidates a window's surface when the window is
    // resized.
    if (SDL_Surface* ws = SDL_GetWindowSurface(m.window)) {
        SDL_BlitSurface(m.target, nullptr, ws, nullptr);
        SDL_UpdateWindowSurface(m.window);
    }
}

Picture SdlRenderer::capture() const {
    const Impl& m = *impl_;
    if (m.closed || !m.renderer) return {};
    Picture p(m.outputWidth(), m.outputHeight());
    if (p.empty()) return {};
    // Reads the back buffer, whose content SDL does not promise after a present; with an
    // accelerated renderer capture between draw() and present().
    if (SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, p.rgba.data(), p.width * 4) != 0)
        return {};
    // The output's alpha bytes say nothing about the picture, so every fourth byte, starting with
    // byte 3, is made opaque.
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
    return p;
}

bool SdlRenderer::saveScreenshot(const std::string& path, std::string* error) const {
    Picture p = capture();
    if (p.empty()) {
        if (error) *error = "nothing drawn to save";
        return false;
    }
    return savePng(p, path, error, true);
}

int SdlRenderer::width() const {
    return impl_->closed ? 0 : impl_->outputWidth();
}
int SdlRenderer::height() const {
    return impl_->closed ? 0 : impl_->outputHeight();
}

Vec2 SdlRenderer::windowToScreen(float x, float y) const {
    const Impl& m = *impl_;
    if (m.closed || !m.window) return {x, y};
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m.window, &ww, &wh);
    if (ww <= 0 || wh <= 0) return {x, y};
    // A window 800 wide with an output of 1600 pixels turns x 100 into 200.
    return {x * m.outputWidth() / ww, y * m.outputHeight() / wh};
}

std::uint32_t SdlRenderer::windowId() const {
    return impl_->window ? SDL_GetWindowID(impl_->window) : 0;
}
void SdlRenderer::setWindowSize(int width, int height) {
    // The software surface follows at the next draw(), through followWindowSize().
    if (!impl_->closed && impl_->window)
        SDL_SetWindowSize(impl_->window, std::max(1, width), std::max(1, height));
}

void SdlRenderer::setFullScreen(bool on) {
    // Desktop full screen keeps the display's current mode and fits the window to it, so no mode
    // switch is needed.
    if (!impl_->closed && impl_->window)
        SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool SdlRenderer::software() const {
    return impl_->software;
}
bool SdlRenderer::vsync() const {
    return impl_->vsync;
}

void SdlRenderer::close() {
    // The object stays usable as an empty shell: sizes and the window id read 0, and capture()
    // gives an empty picture.
    impl_->release();
}

}  // namespace plat
