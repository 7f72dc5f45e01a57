// The compendium: a paged reference panel of every hero the game has, as the hero templates
// define them (portrait, role icon, name and role), with no player progress.
#pragma once

#include <string>
#include <vector>

#include "platform/asset.h"
#include "platform/object.h"
#include "platform/ref.h"

class Compendium : public plat::Component {
    GW_COMPONENT(Compendium, plat::Component)
  public:
    int activePage = 1;  // counted from 1
    std::string heroFolder = "heroes";
    plat::Ref<plat::SceneObject> glyphwrightCompendiumEntry;   // template of one entry
    plat::Ref<plat::SceneObject> glyphwrightCompendiumParent;  // parent of every entry
    plat::Ref<plat::SceneObject> previousButton, nextButton;
    plat::Sprite damage, support, tank;  // role icons of Damage, Healer and Tank heroes
    std::vector<plat::Ref<plat::SceneObject>> pages;
    // What show and hide switch: the panel under this object (none: this object itself, which
    // a button then cannot find by name once it is hidden).
    plat::Ref<plat::SceneObject> panel;

    static void describe(plat::ClassBuilder<Compendium>& b);

    void start() override { loadAllGlyphwrightsFromLocalData(); }
    // The page buttons follow the page shown.
    void update() override;

    void loadAllGlyphwrightsFromLocalData();
    void showCompendium();
    void hideCompendium();
    void nextPage();
    void previousPage();

  private:
    void showActivePage();
};
