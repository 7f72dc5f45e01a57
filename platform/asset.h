// Resources named by path under the content folder (sprites, sprite sheets, sounds, clips).
// The game only names them; the renderer and the audio backend load them on first use.
#pragma once

#include <string>

namespace plat {

struct AssetPath {
    std::string path;
    bool valid() const { return !path.empty(); }
    friend bool operator==(const AssetPath&, const AssetPath&) = default;
};

// A picture: "icons/sword.png", or one cell of a sheet: "Skins/Assassin/Default.png#3".
struct Sprite : AssetPath {};
struct AudioClip : AssetPath {};
struct VideoClip : AssetPath {};
struct Font : AssetPath {};

}  // namespace plat
