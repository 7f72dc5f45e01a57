/*
 * Moves pixels between SDL surfaces and the packed RGBA rows of Picture. Loading and SVG
 * rasterising both end in fromSurface(), which converts a surface of another format and copies it
 * out; saving wraps the picture's own memory in a surface and writes it through a temporary file.
 * Failures come back as false or an empty optional, with the reason stored when the caller passed
 * an error string.
 */
#include "platform/sdl/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace plat {

namespace {

void fail(std::string* error, std::string what) {
    if (error) *error = std::move(what);
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

std::optional<Picture> fromSurface(SDL_Surface* loaded, std::string* error) {
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        fail(error, std::string("converting the picture failed: ") + SDL_GetError());
        return std::nullopt;
    }
    Picture p(rgba->w, rgba->h);
    SDL_LockSurface(rgba.get());
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    // Row by row, because SDL may pad its rows: pitch can be larger than width * 4.
    for (int y = 0; y < p.height; ++y)
        std::memcpy(&p.rgba[static_cast<std::size_t>(y) * p.width * 4],
                    src + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(p.width) * 4);
    SDL_UnlockSurface(rgba.get());
    return p;
}

}  // namespace

Color32 Picture::at(int x, int y) const {
    // Outside reads as transparent, which rasterizeSvg() relies on for its padding.
    if (!contains(x, y)) return {0, 0, 0, 0};
    // In a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const std::uint8_t* px = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {px[0], px[1], px[2], px[3]};
}

void Picture::set(int x, int y, Color32 c) {
    if (!contains(x, y)) return;
    std::uint8_t* px = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    px[0] = c.r;
    px[1] = c.g;
    px[2] = c.b;
    px[3] = c.a;
}

bool savePng(const Picture& picture, const std::string& path, std::string* error, bool opaque) {
    if (picture.empty()) {
        fail(error, "an empty picture has no PNG");
        return false;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    // The result is not looked at here; a folder that could not be made shows up as a failed write
    // below.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // SDL only reads the pixels; the cast does not let it write them.
    auto* pixels = const_cast<std::uint8_t*>(picture.rgba.data());
    // The surface only borrows the picture's pixels: freeing it leaves them alone, and the picture
    // must outlive it.
    SurfacePtr view(SDL_CreateRGBSurfaceWithFormatFrom(pixels, picture.width, picture.height, 32,
                                                       picture.width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!view) {
        fail(error, std::string("wrapping the picture failed: ") + SDL_GetError());
        return false;
    }
    // Stays null unless opaque is set; the write below then takes the view itself.
    SurfacePtr out;
    if (opaque) {
        out.reset(SDL_ConvertSurfaceFormat(view.get(), SDL_PIXELFORMAT_RGB24, 0));
        if (!out) {
            fail(error, std::string("converting the picture failed: ") + SDL_GetError());
            return false;
        }
    }
    const std::string temp = path + ".tmp";
    if (IMG_SavePNG(out ? out.get() : view.get(), temp.c_str()) != 0) {
        fail(error, "writing " + path + " failed: " + IMG_GetError());
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fail(error, "writing " + path + " failed: " + ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

std::optional<Picture> loadPicture(const std::string& path, std::string* error) {
    SurfacePtr loaded(IMG_Load(path.c_str()));
    if (!loaded) {
        fail(error, "reading " + path + " failed: " + IMG_GetError());
        return std::nullopt;
    }
    return fromSurface(loaded.get(), error);
}

std::optional<Picture> rasterizeSvg(std::string_view svg, int width, int height, std::string* error) {
    if (width <= 0 || height <= 0) {
        fail(error, "an SVG needs a size above zero");
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SurfacePtr loaded(rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr);
    // The SVG loader does not close the stream, so it is closed here whether or not loading
    // worked.
    if (rw) SDL_RWclose(rw);
    if (!loaded) {
        fail(error, std::string("rasterising SVG failed: ") + IMG_GetError());
        return std::nullopt;
    }
    std::optional<Picture> drawn = fromSurface(loaded.get(), error);
    if (!drawn || (drawn->width == width && drawn->height == height)) return drawn;
    // SDL2_image keeps the drawing's aspect; pad or crop to the size asked for.
    Picture exact(width, height);
    // A drawing twice as wide as high, asked for at 100 x 100, can come back as 100 x 50; rows 50
    // to 99 then stay transparent.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) exact.set(x, y, drawn->at(x, y));
    return exact;
}

}  // namespace plat
