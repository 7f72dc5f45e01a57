/*
 * Fills a list with one entry per hero template and pages through a set of prepared page objects.
 * Entries are copies of a template object whose children are found by path and given the hero's
 * portrait, name and role. The page number counts from 1; the two paging methods change it and
 * then switch the pages, while update derives the state of the buttons from it each time it runs.
 */
#include "collection/compendium.h"

#include "model/glyphwright.h"
#include "platform/log.h"
#include "platform/templates.h"
#include "platform/ui.h"
#include "platform/world.h"

void Compendium::describe(plat::ClassBuilder<Compendium>& b) {
    GW_FIELDS(b, activePage, heroFolder, glyphwrightCompendiumEntry, glyphwrightCompendiumParent,
              previousButton, nextButton, damage, support, tank, pages, panel);
    b.method("showCompendium", &Compendium::showCompendium);
    b.method("hideCompendium", &Compendium::hideCompendium);
    b.method("nextPage", &Compendium::nextPage);
    b.method("previousPage", &Compendium::previousPage);
}

void Compendium::loadAllGlyphwrightsFromLocalData() {
    // Without both the entry template and its parent there is nothing to build, so the list stays
    // empty.
    if (!glyphwrightCompendiumEntry || !glyphwrightCompendiumParent) return;
    for (plat::SceneObject* heroTemplate : loadHeroRoster(world().templates(), heroFolder)) {
        const Glyphwright* hero = heroTemplate->getComponent<Glyphwright>();
        plat::debugLog(hero->displayName);
        plat::SceneObject* entry =
            world().instantiate(*glyphwrightCompendiumEntry, glyphwrightCompendiumParent.get());
        // Yields null when the child or its component is absent, so an entry template may leave
        // parts out and the rest is still filled in.
        auto image = [&](const char* path) -> plat::Image* {
            plat::SceneObject* o = entry->findChild(path);
            return o ? o->getComponent<plat::Image>() : nullptr;
        };
        auto text = [&](const char* path) -> plat::Text* {
            plat::SceneObject* o = entry->findChild(path);
            return o ? o->getComponent<plat::Text>() : nullptr;
        };
        if (plat::Image* portrait = image("GlyphwrightHeadShot/GlyphwrightImage"))
            portrait->sprite = hero->glyphwrightPortraitPixelImage;
        // Applies to any role other than Healer and Tank.
        const char* role = "Damage";
        plat::Sprite icon = damage;
        if (hero->role == Glyphwright::ROLETYPE::Healer) {
            role = "Healer";
            icon = support;
        } else if (hero->role == Glyphwright::ROLETYPE::Tank) {
            role = "Tank";
            icon = tank;
        }
        if (plat::Image* roleIcon = image("Image")) roleIcon->sprite = icon;
        if (plat::Text* name = text("Name")) name->text = hero->displayName;
        if (plat::Text* roleText = text("Role")) roleText->text = role;
    }
}

void Compendium::update() {
    const int n = static_cast<int>(pages.size());
    // With three pages, page 1 shows only the next button, page 2 both and page 3 only the
    // previous one. With no pages the next button stays hidden.
    if (nextButton) nextButton->setActive(activePage < n);
    if (previousButton) previousButton->setActive(activePage > 1);
}

// Without a panel of its own, the component's object is shown or hidden instead.
void Compendium::showCompendium() {
    (panel ? panel.get() : &gameObject())->setActive(true);
}

void Compendium::hideCompendium() {
    (panel ? panel.get() : &gameObject())->setActive(false);
}

void Compendium::nextPage() {
    // Stops at the last page instead of wrapping round; the pages are refreshed even when the
    // number didn't change.
    if (activePage < static_cast<int>(pages.size())) ++activePage;
    showActivePage();
}

void Compendium::previousPage() {
    if (activePage > 1) --activePage;
    showActivePage();
}

void Compendium::showActivePage() {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Page 2 is pages[1], hence the + 1. Empty slots are skipped but still take up a number.
        if (pages[i]) pages[i]->setActive(static_cast<int>(i) + 1 == activePage);
    }
}
