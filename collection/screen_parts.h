// Small steps every panel of the collection screens takes on its screen objects, each of which
// the scene may leave unset: show or hide, read whether shown, set a text, and a role's name.
#pragma once

#include <string>
#include <string_view>

#include "frontend/tutorial_screens.h"
#include "model/glyphwright.h"
#include "platform/field.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui.h"

namespace screen_parts {

inline void show(const plat::Ref<plat::SceneObject>& o, bool shown) {
    if (o) o->setActive(shown);
}

inline bool shown(const plat::Ref<plat::SceneObject>& o) {
    return o && o->activeInHierarchy();
}

inline bool overlayShown(const plat::Ref<TutorialScreens>& overlay) {
    return overlay && overlay->gameObject().activeInHierarchy();
}

inline void setText(const plat::Ref<plat::Text>& t, const std::string& s) {
    if (t) t->text = s;
}

// "Damage", "Tank" or "Healer".
inline std::string roleName(Glyphwright::ROLETYPE role) {
    for (const auto& [name, value] : plat::EnumNames<Glyphwright::ROLETYPE>::names()) {
        if (value == role) return std::string(name);
    }
    return {};
}

}  // namespace screen_parts
