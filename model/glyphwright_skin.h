// Skins: the skin definitions of a hero and the sprite swap that dresses an animated preview.
//
// Every skin has sprite sheets in the resources: "Skins/" + the hero's display name without
// blanks + "/" + the skin's sheet name, and for battle units the same path with "Attack" and
// "Death" appended. A sheet's cells carry the same names (their cell numbers) as the hero's own
// animation cells, so a swap replaces a shown cell by the same-named cell of the skin's sheet.
// The sheets are described by templates under content/skins/ (SkinSheet).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/asset.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/sprite.h"

struct SkinData;

class GlyphwrightSkin : public plat::Component {
    GW_COMPONENT(GlyphwrightSkin, plat::Component)
  public:
    int skinCost = 0;                // arena points
    int skinNormalCurrencyCost = 0;  // gold
    int seasonReward = 0;            // arena season whose reward grants it; 0 for none
    bool skinLocked = false;
    bool lockedByDefault = false;
    std::string displayName;  // "Default" for the base skin; key of the stored record
    std::string skinName;     // sheet name
    plat::Sprite glyphwrightSkinPortraitPixelImage;
    plat::AnimatorController skin;  // given to preview animators

    static void describe(plat::ClassBuilder<GlyphwrightSkin>& b) {
        GW_FIELDS(b, skinCost, skinNormalCurrencyCost, seasonReward, skinLocked, lockedByDefault, displayName,
                  skinName, glyphwrightSkinPortraitPixelImage, skin);
        GW_RANGE(b, skinCost, 0, 100000000);
        GW_RANGE(b, skinNormalCurrencyCost, 0, 100000000);
        GW_RANGE(b, seasonReward, 0, 1000);
    }

    SkinData getSerializableData() const;

    // "Skins/" + hero name without blanks + "/" + sheet name (+ "Attack" or "Death" for battle
    // units).
    static std::string sheetPath(std::string_view heroDisplayName, std::string_view sheetName,
                                 std::string_view variant = {});
    // The sheet behind a resource path, from its content/skins/ template; none when the
    // resources hold no such sheet.
    static std::optional<plat::SpriteSheet> loadSheet(std::string_view path);
    // The cell of `sheet` named like `shown` (the part after '#'), if the sheet has one.
    static std::optional<plat::Sprite> findSameNamedSprite(const plat::SpriteSheet& sheet,
                                                           const plat::Sprite& shown);
};

// The data of one skin sprite sheet: a template "skins/<Hero>/<sheet name>".
class SkinSheet : public plat::Component {
    GW_COMPONENT(SkinSheet, plat::Component)
  public:
    plat::SpriteSheet sheet;

    static void describe(plat::ClassBuilder<SkinSheet>& b) { GW_FIELDS(b, sheet); }
};

// On an animated preview of a hero: shows the chosen skin's cells in place of the hero's own.
// Keep it after the preview's Animator on the object, so it swaps the cell the Animator has just
// shown in the same late update.
class ReSkinAnimation : public plat::Component {
    GW_COMPONENT(ReSkinAnimation, plat::Component)
  public:
    plat::Ref<plat::SpriteRenderer> spriteRenderer;
    std::string displayName;  // the hero's display name
    std::string skinName;     // the sheet name

    static void describe(plat::ClassBuilder<ReSkinAnimation>& b) {
        GW_FIELDS(b, spriteRenderer, displayName, skinName);
    }

    void lateUpdate() override;

  private:
    // The sheet of the last path looked up, so the resources are not searched every frame.
    std::string cachedPath_;
    std::optional<plat::SpriteSheet> cachedSheet_;
};
