// Pictures scaled (and mirrored) once, for the software renderer.
//
// SDL's software renderer scales a picture again on every copy whose size differs from the
// picture's, and for a copy that reaches past the screen's edge it first scales it into a new
// surface of its own. A battle's backdrop, weather, units, icons and portraits are drawn at the
// same size frame after frame, so each (picture, cell, size, mirroring) is scaled once here and
// then copied pixel for pixel; the result is the same picture, since SDL samples the nearest
// texel either way. A copy not drawn for a few seconds is dropped, and the copies together keep
// to a budget of pixels.
//
// With the renderer's own surface as the target, a see-through copy keeps its pixels and the runs
// of visible pixels of each row, and only those are blended into the target, with the rounding
// SDL itself would have used for that copy: its exact one where it scales a plain copy straight
// into the target, its faster one where it first scales into a surface of its own (a mirrored copy,
// or one reaching past an edge), the exact one for any tinted copy. A copy with nothing visible is
// not drawn at all.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace plat {

class ScaledPictures {
  public:
    ScaledPictures() = default;
    ~ScaledPictures() { clear(); }
    ScaledPictures(const ScaledPictures&) = delete;
    ScaledPictures& operator=(const ScaledPictures&) = delete;

    // Draws the cell `src` of `picture` (an ARGB8888 surface; `id` tells pictures apart) with its
    // top-left corner at (x, y) and the size (w, h) in whole pixels, mirrored by `flip`
    // (SDL_RendererFlip bits), tinted. `target` is the renderer's own surface, or null when SDL
    // owns it (then sparse copies are blended by SDL too). False when a new copy does not fit in
    // the budget beside those drawn in this frame, for the caller to draw it the ordinary way.
    // Under a clip the copy is cut where SDL would sample a cut source afresh, which can shift the
    // texels along the cut by one.
    bool draw(SDL_Renderer* renderer, SDL_Surface* target, const void* id, SDL_Surface* picture,
              const SDL_Rect& src, int x, int y, int w, int h, int flip, SDL_Color tint, long long frame);
    // Drops the copies not drawn for a while.
    void sweep(long long frame);
    void clear();
    std::size_t size() const { return copies_.size(); }

  private:
    struct Key {
        const void* id;
        int sx, sy, sw, sh, w, h, flip;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Span {
        int y, x0, x1;  // visible pixels [x0, x1) of row y
    };
    struct Copy {
        SDL_Texture* texture = nullptr;  // an opaque copy, or any when SDL owns the target
        SDL_Surface* pixels = nullptr;   // a see-through copy blended by us
        std::vector<Span> spans;
        bool opaque = false;
        bool empty = false;
        long long lastUsed = 0;
        long long size = 0;  // pixels
    };
    Copy make(SDL_Renderer* renderer, bool ownTarget, SDL_Surface* picture, const SDL_Rect& src, int w, int h,
              int flip);
    static void blendSpans(const Copy& c, SDL_Surface* target, SDL_Renderer* renderer, int x, int y, int flip,
                           SDL_Color tint);
    static void release(Copy& c);
    void dropUnusedSince(long long frame);  // the copies last drawn before `frame`

    std::unordered_map<Key, Copy, KeyHash> copies_;
    long long pixelsKept_ = 0;
};

}  // namespace plat
