/*
 * Dresses an animated preview in a chosen skin. Each late update builds a sheet path from the hero
 * and sheet names, looks the sheet up among the templates when that path has changed, and swaps
 * the shown cell for the one with the same number. A miss on the way, be it sheet, name or cell,
 * leaves the renderer as it was.
 */
#include "model/glyphwright_skin.h"

#include <charconv>

#include "model/records.h"
#include "platform/templates.h"
#include "platform/text.h"
#include "platform/world.h"

SkinData GlyphwrightSkin::getSerializableData() const {
    SkinData d;
    d.skinName = displayName;
    d.skinLocked = skinLocked;
    return d;
}

std::string GlyphwrightSkin::sheetPath(std::string_view heroDisplayName, std::string_view sheetName,
                                       std::string_view variant) {
    // Blanks leave the hero name but not the sheet name: "Ice Mage", "Frost" and "Attack" give
    // "Skins/IceMage/FrostAttack".
    return "Skins/" + plat::removeSpaces(heroDisplayName) + "/" + std::string(sheetName) +
           std::string(variant);
}

std::optional<plat::SpriteSheet> GlyphwrightSkin::loadSheet(std::string_view path) {
    // Resource paths start with "Skins/"; their templates live in the content folder "skins".
    constexpr std::string_view kPrefix = "Skins/";
    if (!plat::startsWith(path, kPrefix)) return std::nullopt;
    const std::string key = "skins/" + std::string(path.substr(kPrefix.size()));
    const plat::SceneObject* o = plat::world().templates().tryGet(key);
    const SkinSheet* s = o ? o->getComponent<SkinSheet>() : nullptr;
    if (!s) return std::nullopt;
    return s->sheet;
}

std::optional<plat::Sprite> GlyphwrightSkin::findSameNamedSprite(const plat::SpriteSheet& sheet,
                                                                 const plat::Sprite& shown) {
    const auto hash = shown.path.rfind('#');
    if (hash == std::string::npos) return std::nullopt;
    const std::string_view name = std::string_view(shown.path).substr(hash + 1);
    // A sheet's cells are named by their number written plainly ("0", "12"): the name matches
    // exactly one cell, or none.
    int index = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
    // The end check refuses "12a", which from_chars would read as 12, and the comparison with the
    // formatted number refuses "007" and "-0".
    if (ec != std::errc() || end != name.data() + name.size() || index < 0 || index >= sheet.frameCount ||
        plat::formatInt(index) != name)
        return std::nullopt;
    return sheet.frame(index);
}

void ReSkinAnimation::lateUpdate() {
    if (!spriteRenderer) return;
    const std::string path = GlyphwrightSkin::sheetPath(displayName, skinName);
    // A failed lookup is remembered too, so a missing sheet is not searched for again until the
    // path changes.
    if (path != cachedPath_) {
        cachedPath_ = path;
        cachedSheet_ = GlyphwrightSkin::loadSheet(path);
    }
    if (!cachedSheet_) return;
    if (auto replacement = GlyphwrightSkin::findSameNamedSprite(*cachedSheet_, spriteRenderer->sprite)) {
        spriteRenderer->sprite = *replacement;
        spriteRenderer->sheet = *cachedSheet_;
    }
}
