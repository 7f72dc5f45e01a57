#include "platform/sdl/scaled_pictures.h"

#include <algorithm>
#include <functional>

namespace plat {

namespace {

constexpr long long kKeepFrames = 240;  // a copy unused this long is dropped
// Pixels kept in all copies (4 bytes each): a camera zooming gives each frame new sizes, and
// copies of those must not pile up. Past it, copies not drawn in this frame go first.
constexpr long long kPixelBudget = 16LL * 1024 * 1024;

std::uint32_t* rowOf(SDL_Surface* s, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                            static_cast<std::ptrdiff_t>(y) * s->pitch);
}

// SDL's faster blend of an untinted ARGB8888 copy of the same size onto an ARGB8888 target: each
// channel of the copy weighted by its alpha, the target's by the rest, both in 256ths rounded down
// (the copy's alpha counts whole).
std::uint32_t blendPlain(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sc = (s >> shift) & 255, dc = (d >> shift) & 255;
        const std::uint32_t weight = shift == 24 ? 255 : a;
        out |= (((sc * weight) >> 8) + ((dc * (255 - a)) >> 8)) << shift;
    }
    return out;
}

// SDL's exact blend, tinted or not: the copy's colour and alpha scaled by the tint, then its
// colour by its alpha, and the target's share added, in exact division by 255.
std::uint32_t blendExact(std::uint32_t s, std::uint32_t d, SDL_Color m) {
    std::uint32_t sA = s >> 24, sR = (s >> 16) & 255, sG = (s >> 8) & 255, sB = s & 255;
    std::uint32_t dA = d >> 24, dR = (d >> 16) & 255, dG = (d >> 8) & 255, dB = d & 255;
    sR = sR * m.r / 255;
    sG = sG * m.g / 255;
    sB = sB * m.b / 255;
    sA = sA * m.a / 255;
    if (sA < 255) {
        sR = sR * sA / 255;
        sG = sG * sA / 255;
        sB = sB * sA / 255;
    }
    dR = sR + (255 - sA) * dR / 255;
    dG = sG + (255 - sA) * dG / 255;
    dB = sB + (255 - sA) * dB / 255;
    dA = sA + (255 - sA) * dA / 255;
    return (dA << 24) | (dR << 16) | (dG << 8) | dB;
}

}  // namespace

std::size_t ScaledPictures::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.id);
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h, k.flip}) h = h * 1000003u ^ static_cast<std::size_t>(v);
    return h;
}

ScaledPictures::Copy ScaledPictures::make(SDL_Renderer* renderer, bool ownTarget, SDL_Surface* picture,
                                          const SDL_Rect& src, int w, int h, int flip) {
    Copy c;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return c;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(picture, &mode);
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);  // the texels as they are, alpha included
    SDL_BlitScaled(picture, &src, s, nullptr);
    SDL_SetSurfaceBlendMode(picture, mode);

    long long visible = 0;
    c.opaque = true;
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = rowOf(s, y);
        if (flip & SDL_FLIP_HORIZONTAL) std::reverse(row, row + w);
        for (int x = 0; x < w;) {
            if ((row[x] >> 24) == 0) {
                c.opaque = false;
                ++x;
                continue;
            }
            const int start = x;
            while (x < w && (row[x] >> 24) != 0) {
                if ((row[x] >> 24) != 255) c.opaque = false;
                ++x;
            }
            c.spans.push_back({y, start, x});
            visible += x - start;
        }
    }
    if (flip & SDL_FLIP_VERTICAL) {
        for (int y = 0; y < h / 2; ++y) std::swap_ranges(rowOf(s, y), rowOf(s, y) + w, rowOf(s, h - 1 - y));
        for (Span& span : c.spans) span.y = h - 1 - span.y;
    }
    if (visible == 0) {
        c.empty = true;
        c.spans.clear();
        SDL_FreeSurface(s);
        return c;
    }
    if (ownTarget && !c.opaque) {
        c.pixels = s;
        return c;
    }
    c.spans.clear();
    c.texture = SDL_CreateTextureFromSurface(renderer, s);
    if (c.texture) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(s);
    return c;
}

void ScaledPictures::blendSpans(const Copy& c, SDL_Surface* target, SDL_Renderer* renderer, int x, int y,
                                int flip, SDL_Color tint) {
    // Everything queued so far must be in the target before these pixels go on top of it.
    SDL_RenderFlush(renderer);
    const int w = c.pixels->w, h = c.pixels->h;
    // SDL scales a plain copy that lies inside the target straight into it, blending exactly; a
    // mirrored one, or one reaching past an edge, it scales into a surface of its own first and
    // blends that with its faster rounding. Tinted copies are blended exactly either way.
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    const bool inPlace = !flip && x >= 0 && y >= 0 && x + w <= target->w && y + h <= target->h;
    const bool fast = plain && !inPlace;
    SDL_Rect clip{0, 0, target->w, target->h};
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect set;
        SDL_RenderGetClipRect(renderer, &set);
        SDL_IntersectRect(&clip, &set, &clip);
    }
    for (const Span& span : c.spans) {
        const int ty = y + span.y;
        if (ty < clip.y || ty >= clip.y + clip.h) continue;
        const int x0 = std::max(x + span.x0, clip.x), x1 = std::min(x + span.x1, clip.x + clip.w);
        if (x0 >= x1) continue;
        const std::uint32_t* from = rowOf(c.pixels, span.y) + (x0 - x);
        std::uint32_t* to = rowOf(target, ty) + x0;
        if (fast) {
            for (int i = 0; i < x1 - x0; ++i) to[i] = blendPlain(from[i], to[i]);
        } else {
            for (int i = 0; i < x1 - x0; ++i) to[i] = blendExact(from[i], to[i], tint);
        }
    }
}

bool ScaledPictures::draw(SDL_Renderer* renderer, SDL_Surface* target, const void* id, SDL_Surface* picture,
                          const SDL_Rect& src, int x, int y, int w, int h, int flip, SDL_Color tint,
                          long long frame) {
    const long long size = static_cast<long long>(w) * h;
    const Key key{id, src.x, src.y, src.w, src.h, w, h, flip};
    auto it = copies_.find(key);
    if (it == copies_.end()) {
        if (pixelsKept_ + size > kPixelBudget) dropUnusedSince(frame);
        if (pixelsKept_ + size > kPixelBudget) return false;
        it = copies_.emplace(key, make(renderer, target != nullptr, picture, src, w, h, flip)).first;
        it->second.size = size;
        pixelsKept_ += size;
    }
    Copy& c = it->second;
    c.lastUsed = frame;
    if (c.empty || tint.a == 0) return true;
    if (c.pixels) {
        blendSpans(c, target, renderer, x, y, flip, tint);
        return true;
    }
    if (!c.texture) return false;
    SDL_SetTextureColorMod(c.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(c.texture, tint.a);
    // An opaque copy drawn at full alpha is copied, not blended: it looks the same.
    SDL_SetTextureBlendMode(c.texture, c.opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_Rect to{x, y, w, h};
    SDL_RenderCopy(renderer, c.texture, nullptr, &to);
    return true;
}

void ScaledPictures::release(Copy& c) {
    if (c.texture) SDL_DestroyTexture(c.texture);
    if (c.pixels) SDL_FreeSurface(c.pixels);
    c.texture = nullptr;
    c.pixels = nullptr;
}

void ScaledPictures::dropUnusedSince(long long frame) {
    for (auto it = copies_.begin(); it != copies_.end();) {
        if (it->second.lastUsed < frame) {
            pixelsKept_ -= it->second.size;
            release(it->second);
            it = copies_.erase(it);
        } else {
            ++it;
        }
    }
}

void ScaledPictures::sweep(long long frame) {
    dropUnusedSince(frame - kKeepFrames);
}

void ScaledPictures::clear() {
    for (auto& [key, c] : copies_) release(c);
    copies_.clear();
    pixelsKept_ = 0;
}

}  // namespace plat
