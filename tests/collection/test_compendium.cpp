// The compendium: one entry per hero template with its portrait, role icon, name and role, and
// the page buttons that follow the page shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/compendium.h"
#include "collection_fixture.h"
#include "platform/ui.h"

using namespace collection_test;

namespace {

// Builds a compendium by hand around the fixture's test heroes and checks what it draws and how it
// turns pages. open() wires the component to an entry template, role icons, two arrows and a
// chosen number of empty page objects, then starts it. The tests then read the drawn entries by
// child name or path, or turn pages and compare buttons(), which sums up both arrows in one
// string. After a page turn a frame is stepped before the arrows are read.
class CompendiumPanel : public CollectionFixture {
  protected:
    Compendium* book = nullptr;
    std::vector<plat::SceneObject*> pages;

    void open(int pageCount) {
        plat::SceneObject* o = w.create("Compendium");
        // The object stays inactive while its fields are filled, so the component finds its
        // template, icons, arrows and pages in place when it starts.
        o->setActive(false);
        book = o->addComponent<Compendium>();
        book->heroFolder = kFolder;
        book->glyphwrightCompendiumEntry = plat::Ref<plat::SceneObject>(w.templates().loadFromText(
            "ctui/Entry",
            R"({"name":"Entry","children":[{"name":"GlyphwrightHeadShot","children":[)"
            R"({"name":"GlyphwrightImage","components":[{"type":"Image"}]}]},)"
            R"({"name":"Image","components":[{"type":"Image"}]},{"name":"Name","components":[{"type":"Text"}]},)"
            R"({"name":"Role","components":[{"type":"Text"}]}]})"));
        book->glyphwrightCompendiumParent = plat::Ref<plat::SceneObject>(w.create("Entries"));
        book->damage.path = "icons/roles/Damage.png";
        book->support.path = "icons/roles/Healer.png";
        book->tank.path = "icons/roles/Tank.png";
        book->previousButton = plat::Ref<plat::SceneObject>(w.create("Previous"));
        book->nextButton = plat::Ref<plat::SceneObject>(w.create("Next"));
        for (int i = 0; i < pageCount; ++i) {
            pages.push_back(w.create("Page" + std::to_string(i + 1)));
            book->pages.emplace_back(pages.back());
        }
        o->setActive(true);
        runner.step();
    }
    // A hidden arrow gives a dash, so the first of three pages reads "- next" and the last reads
    // "previous -".
    std::string buttons() const {
        return std::string(book->previousButton->activeSelf() ? "previous" : "-") + " " +
               (book->nextButton->activeSelf() ? "next" : "-");
    }
};

TEST_F(CompendiumPanel, EveryHeroTemplateHasAnEntryWithItsRole) {
    open(1);
    const auto entries = book->glyphwrightCompendiumParent->children();
    ASSERT_EQ(entries.size(), 3u);
    auto text = [&](std::size_t i, const char* child) {
        return entries[i]->findChild(child)->getComponent<plat::Text>()->text;
    };
    auto icon = [&](std::size_t i) {
        return entries[i]->findChild("Image")->getComponent<plat::Image>()->sprite.path;
    };
    EXPECT_EQ(text(1, "Name"), "Cleric");
    EXPECT_EQ(text(1, "Role"), "Healer");
    EXPECT_EQ(icon(1), "icons/roles/Healer.png");
    EXPECT_EQ(text(0, "Role"), "Tank");
    EXPECT_EQ(icon(0), "icons/roles/Tank.png");
    EXPECT_EQ(icon(2), "icons/roles/Damage.png");
    // The portrait sits one level deeper than the role icon, so it needs a path where the icon is
    // found as the entry's direct child.
    EXPECT_EQ(entries[2]
                  ->findChild("GlyphwrightHeadShot/GlyphwrightImage")
                  ->getComponent<plat::Image>()
                  ->sprite.path,
              "heroes/Rogue.png");
    EXPECT_EQ(buttons(), "- -");  // one page: neither button
}

TEST_F(CompendiumPanel, ThePageButtonsFollowThePage) {
    open(3);
    EXPECT_EQ(buttons(), "- next");
    // Turning back on the first page is ignored: activePage stays 1 and does not drop to 0.
    book->previousPage();
    EXPECT_EQ(book->activePage, 1);
    book->nextPage();
    book->nextPage();
    runner.step();
    EXPECT_EQ(book->activePage, 3);
    EXPECT_EQ(buttons(), "previous -");
    // Three pages exist, so a further step forward leaves activePage at 3. Pages count from 1 and
    // the vector from 0, which makes page 3 pages[2].
    book->nextPage();
    EXPECT_EQ(book->activePage, 3);
    EXPECT_TRUE(pages[2]->activeSelf());
    EXPECT_FALSE(pages[0]->activeSelf());
    book->previousPage();
    runner.step();
    EXPECT_EQ(buttons(), "previous next");
    EXPECT_TRUE(pages[1]->activeSelf());
}

}  // namespace
