// Templates: loading, internal and external references, "instance" children, live copies, and
// the errors a broken content file gives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runner.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/world.h"

namespace {

namespace fs = std::filesystem;
using plat::Ref;
using plat::SceneObject;
using plat::World;

// Counts awake() calls of TplUnit, and SetUp puts it back to 0 for each test. It shows that a
// template stays inert and that each live copy wakes once.
int g_awakes = 0;

// A reference inside a record, used in a list below, so that copying has to reach references at
// that depth too.
struct TplSlot {
    std::string id;
    Ref<SceneObject> where;
    // Lists the fields by name; these names are the keys "id" and "where" in the JSON.
    GW_RECORD(TplSlot, id, where)
};

class TplBar : public plat::Component {
    GW_COMPONENT(TplBar, plat::Component)
  public:
    // The default also serves as an expectation: an entry that gives no "fill", such as Halo in
    // the Hero template, must read 1.
    float fill = 1;
    Ref<SceneObject> anchor;
    static void describe(plat::ClassBuilder<TplBar>& b) { GW_FIELDS(b, fill, anchor); }
};

// Holds a reference in each shape the loader handles: to an object, to a component, in a list, and
// in records in a list.
class TplUnit : public plat::Component {
    GW_COMPONENT(TplUnit, plat::Component)
  public:
    int initiative = 0;
    Ref<SceneObject> self;
    Ref<SceneObject> frame;
    Ref<TplBar> bar;
    std::vector<Ref<SceneObject>> abilities;
    std::vector<TplSlot> slots;
    static void describe(plat::ClassBuilder<TplUnit>& b) {
        GW_FIELDS(b, initiative, self, frame, bar, abilities, slots);
    }
    void awake() override { ++g_awakes; }
};

// A type that Marker and Base do not have, so an override naming it has to add a component instead
// of changing one.
class TplExtra : public plat::Component {
    GW_COMPONENT(TplExtra, plat::Component)
  public:
    std::string note;
    static void describe(plat::ClassBuilder<TplExtra>& b) { GW_FIELDS(b, note); }
};

// The order matters: content may give the number instead of the name, so 1 loads as Tank, and
// Healer is dumped as 2.
enum class TplRole { Damage, Tank, Healer };
}  // namespace
// A specialisation of a template from plat cannot be declared inside the anonymous namespace, so
// that is closed and reopened around it. It must also come before TplLook, whose describe() uses
// the enum as a field.
template <>
struct plat::EnumNames<TplRole> {
    static constexpr bool defined = true;
    static std::vector<std::pair<std::string, TplRole>> names() {
        return {{"Damage", TplRole::Damage}, {"Tank", TplRole::Tank}, {"Healer", TplRole::Healer}};
    }
};
namespace {

// One field of every value kind content uses.
class TplLook : public plat::Component {
    GW_COMPONENT(TplLook, plat::Component)
  public:
    plat::Color tint;
    plat::Color32 tint32;
    plat::Color listed;
    plat::Vec2 size;
    plat::Vec3 offset;
    plat::Sprite sprite;
    // Both enum fields start as Damage, so finding Healer and Tank after a load proves the values
    // came from the file.
    TplRole role = TplRole::Damage;
    TplRole numbered = TplRole::Damage;
    bool flag = false;
    static void describe(plat::ClassBuilder<TplLook>& b) {
        GW_FIELDS(b, tint, tint32, listed, size, offset, sprite, role, numbered, flag);
    }
};

// "/Icon" starts at the root of the template it is written in. When Marker becomes a child of
// another template, the path must still mean Marker's own Icon.
constexpr const char* kMarker = R"({
    "name": "Marker",
    "components": [ { "type": "TplBar", "fill": 1, "anchor": "/Icon" } ],
    "children": [ { "name": "Icon" } ]
})";

// Shows the reference forms: "/" is this template's root, "/Frame/Bar" a path below it,
// "@test/Backstab" another template, and "@test/Marker#Icon" a child inside one. The second slot
// has no "where" and so stays empty. Timer is a copy of Marker with overrides: Marker already has
// a TplBar, so that entry changes it, while TplExtra is added.
constexpr const char* kUnit = R"({
    "name": "Unit", "tag": "Glyphwright",
    "components": [ { "type": "TplUnit", "initiative": 14, "self": "/", "frame": "/Frame",
                      "bar": "/Frame/Bar",
                      "abilities": ["@test/Backstab", "/Frame", "@test/Marker#Icon"],
                      "slots": [ { "id": "hp", "where": "/Frame/Bar" }, { "id": "none" } ] } ],
    "children": [
        { "name": "Frame", "position": [1, 2, 0],
          "children": [ { "name": "Bar", "components": [ { "type": "TplBar", "fill": 0.25, "anchor": "/" } ] } ] },
        { "instance": "@test/Marker", "name": "Timer", "tag": "Clock", "position": [3, 4], "active": false,
          "components": [ { "type": "TplBar", "fill": 0.5 }, { "type": "TplExtra", "note": "added" } ] }
    ]
})";

struct TemplatesFixture : ::testing::Test {
    plat::TestServices services;
    World world;
    // A reference into world, so world has to be declared before it; members are initialised in
    // declaration order.
    plat::TemplateLibrary& lib = world.templates();

    void SetUp() override {
        plat::registerComponent<TplBar>();
        plat::registerComponent<TplUnit>();
        plat::registerComponent<TplExtra>();
        plat::registerComponent<TplLook>();
        g_awakes = 0;
        // kUnit refers to both of these templates by key. Loading them from text first lets the
        // tests resolve those keys without content files on disk.
        lib.loadFromText("test/Backstab", R"({ "components": [] })");
        lib.loadFromText("test/Marker", kMarker);
    }
};

// The central rule of copying: a reference into the copied tree is moved to the matching part of
// the new tree, while a reference to another template keeps pointing at that one shared object.
TEST_F(TemplatesFixture, TwoLiveCopiesEachPointAtTheirOwnTreeAndShareExternalTemplates) {
    SceneObject* tmpl = lib.loadFromText("test/Unit", kUnit);
    SceneObject* backstab = lib.get("test/Backstab");
    SceneObject* markerIcon = lib.get("test/Marker")->findChild("Icon");
    EXPECT_EQ(g_awakes, 0);  // templates never run
    ASSERT_TRUE(tmpl->isTemplate());

    SceneObject* a = world.instantiate(*tmpl);
    SceneObject* b = world.instantiate(*tmpl, plat::Vec3{10, 0, 0});
    // One TplUnit in each of the two copies. The templates had left the counter at 0.
    EXPECT_EQ(g_awakes, 2);
    ASSERT_NE(a, b);

    // The same checks for both copies; if a reference in the second still led to the first or to
    // the template, the pointer comparisons would fail for it.
    for (SceneObject* copy : {a, b}) {
        SCOPED_TRACE(copy == a ? "copy a" : "copy b");
        EXPECT_FALSE(copy->isTemplate());
        auto* unit = copy->getComponent<TplUnit>();
        ASSERT_NE(unit, nullptr);
        SceneObject* frame = copy->findChild("Frame");
        SceneObject* barObj = copy->findChild("Frame/Bar");
        ASSERT_TRUE(frame && barObj);
        EXPECT_EQ(unit->initiative, 14);
        EXPECT_EQ(unit->self.get(), copy);
        EXPECT_EQ(unit->frame.get(), frame);
        // A component reference is written as the path of its object; the loader finds the TplBar
        // there, and the copy must use its own.
        EXPECT_EQ(unit->bar.get(), barObj->getComponent<TplBar>());
        // The anchor was written as "/" on Bar, which means the root of the unit, not Bar itself.
        EXPECT_EQ(barObj->getComponent<TplBar>()->anchor.get(), copy);
        EXPECT_FLOAT_EQ(barObj->getComponent<TplBar>()->fill, 0.25f);
        ASSERT_EQ(unit->abilities.size(), 3u);
        EXPECT_EQ(unit->abilities[0].get(), backstab);  // shared, still the template
        EXPECT_EQ(unit->abilities[1].get(), frame);
        // Compared with the Icon of the Marker template, not the Icon under this copy's Timer: an
        // "@" reference stays outside even though the tree contains a copy of Marker.
        EXPECT_EQ(unit->abilities[2].get(), markerIcon);
        // References inside records inside lists follow the copy too.
        ASSERT_EQ(unit->slots.size(), 2u);
        EXPECT_EQ(unit->slots[0].id, "hp");
        EXPECT_EQ(unit->slots[0].where.get(), barObj);
        EXPECT_FALSE(unit->slots[1].where);

        // The instance child: a copy of Marker with its overrides, its own reference inside it.
        SceneObject* timer = copy->findChild("Timer");
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->tag, "Clock");
        EXPECT_FALSE(timer->activeSelf());
        EXPECT_FLOAT_EQ(timer->transform.localPosition.x, 3);
        EXPECT_FLOAT_EQ(timer->transform.localPosition.y, 4);
        // Two and not three: the TplBar entry of the override was merged into the component that
        // came from Marker.
        ASSERT_EQ(timer->components().size(), 2u);
        auto* timerBar = timer->getComponent<TplBar>();
        EXPECT_FLOAT_EQ(timerBar->fill, 0.5f);
        // "/Icon" was written in Marker, so it resolves from the timer. Resolved from the unit's
        // root it would find nothing, as the unit has no direct child named Icon.
        EXPECT_EQ(timerBar->anchor.get(), timer->findChild("Icon"));
        EXPECT_EQ(timer->getComponent<TplExtra>()->note, "added");
    }
    EXPECT_FLOAT_EQ(b->position().x, 10);

    // The copies are independent of each other and of the template.
    a->getComponent<TplUnit>()->initiative = 99;
    // Renaming a's child would also hide "Frame" from findChild on b if the two copies shared the
    // object.
    a->findChild("Frame")->name = "Renamed";
    EXPECT_EQ(b->getComponent<TplUnit>()->initiative, 14);
    EXPECT_EQ(tmpl->getComponent<TplUnit>()->initiative, 14);
    EXPECT_NE(b->findChild("Frame"), nullptr);
    // Marker itself is untouched by the instance overrides.
    EXPECT_FLOAT_EQ(lib.get("test/Marker")->getComponent<TplBar>()->fill, 1.0f);
    EXPECT_EQ(lib.get("test/Marker")->name, "Marker");
    // Destroying one copy leaves the other whole.
    world.stepFrame(plat::HeadlessRunner::kDefaultStep);
    world.destroy(a);
    // A frame is run after the destroy, so that any removal put off to the frame has happened
    // before b is examined.
    world.stepFrame(plat::HeadlessRunner::kDefaultStep);
    EXPECT_EQ(b->getComponent<TplUnit>()->frame.get(), b->findChild("Frame"));
    EXPECT_EQ(b->getComponent<TplUnit>()->abilities[0].get(), backstab);
}

// A copy can leave parts of the tree out: they are not made, and references to them (or to
// their components, or inside lists and records) read as none; everything else is copied.
TEST_F(TemplatesFixture, ACopyWithoutAPartLeavesItOutAndReferencesToItReadAsNone) {
    SceneObject* tmpl = lib.loadFromText("test/Unit", kUnit);
    // The list names objects of the template, not of the copy. Leaving out Frame also leaves out
    // Bar below it.
    SceneObject* copy = world.instantiateWithout(*tmpl, {tmpl->findChild("Frame")});
    EXPECT_EQ(g_awakes, 1);
    EXPECT_EQ(world.objectCount(), 3u);  // the unit, its timer and the timer's icon
    EXPECT_EQ(copy->findChild("Frame"), nullptr);
    auto* unit = copy->getComponent<TplUnit>();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->self.get(), copy);
    EXPECT_FALSE(unit->frame);
    // bar refers to a component on a child of the part left out, so it has to become empty as
    // well.
    EXPECT_FALSE(unit->bar);
    // The list keeps its length and the lost entry reads as none in its place, so the indexes of
    // the other entries do not shift.
    ASSERT_EQ(unit->abilities.size(), 3u);
    EXPECT_EQ(unit->abilities[0].get(), lib.get("test/Backstab"));
    EXPECT_FALSE(unit->abilities[1]);
    EXPECT_FALSE(unit->slots[0].where);
    SceneObject* timer = copy->findChild("Timer");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getComponent<TplBar>()->anchor.get(), timer->findChild("Icon"));
    // The template keeps the part, and the root cannot be left out.
    EXPECT_EQ(tmpl->getComponent<TplUnit>()->frame.get(), tmpl->findChild("Frame"));
    // Without its root there would be nothing to return, so the request is refused as a
    // programming error instead of giving null.
    EXPECT_THROW(world.instantiateWithout(*tmpl, {tmpl}), std::logic_error);
}

TEST_F(TemplatesFixture, KeysNamesAndRepeatedComponentTypes) {
    SceneObject* t = lib.loadFromText("test/Twice", R"({
        "components": [ { "type": "TplBar", "fill": 0.1 }, { "type": "TplBar", "fill": 0.2 } ] })");
    EXPECT_EQ(t->name, "Twice");  // the file name when the file gives none
    EXPECT_EQ(lib.keyOf(t), "test/Twice");
    EXPECT_TRUE(lib.isLoaded("test/Twice"));
    // The key is already loaded, so the first template comes back and the new text "{}" has no
    // effect on it.
    EXPECT_EQ(lib.loadFromText("test/Twice", "{}"), t);  // loaded once
    // Two entries of one type on a plain object are two components.
    auto bars = t->getComponents<TplBar>();
    // On a plain object each entry makes a component. That differs from a child that copies a
    // template, where an entry of a type already present changes it.
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_FLOAT_EQ(bars[0]->fill, 0.1f);
    EXPECT_FLOAT_EQ(bars[1]->fill, 0.2f);
    // Reference targets are written back as paths in dumps.
    SceneObject* u = lib.loadFromText("test/Unit", kUnit);
    const std::string dump = plat::dumpObject(*u);
    // "/Frame" comes back as "@test/Unit#Frame": the dump gives internal targets their full
    // template path, so they can be read without knowing which tree they were written in.
    EXPECT_NE(dump.find(R"("abilities":["@test/Backstab","@test/Unit#Frame","@test/Marker#Icon"])"),
              std::string::npos)
        << dump;
}

TEST_F(TemplatesFixture, EveryValueKindLoadsCopiesAndDumps) {
    // Short forms are filled in: "#FF8000" has no alpha and gets 255, a colour list of three
    // numbers gets alpha 1, and an offset of two gets z = 0. With eight digits the last pair is
    // alpha, so "#10203040" is 16, 32, 48, 64. The flag is given as 1 and loads as true.
    SceneObject* t = lib.loadFromText("test/Look", R"({ "components": [ { "type": "TplLook",
        "tint": "#FF8000", "tint32": "#10203040", "listed": [1, 0.5, 0], "size": [2, 3], "offset": [1, 2],
        "sprite": "Skins/Assassin/Default", "role": "Healer", "numbered": 1, "flag": 1 } ] })");
    SceneObject* live = world.instantiate(*t);
    // The same checks on the template and its live copy separate a loading error, which fails
    // both, from a copying error, which fails only the second.
    for (SceneObject* o : {t, live}) {
        auto* c = o->getComponent<TplLook>();
        EXPECT_EQ(c->tint, (plat::Color32{255, 128, 0, 255}.toColor()));
        EXPECT_EQ(c->tint32, (plat::Color32{0x10, 0x20, 0x30, 0x40}));
        EXPECT_EQ(c->listed, (plat::Color{1, 0.5f, 0, 1}));
        EXPECT_EQ(c->size.x, 2);
        EXPECT_EQ(c->offset.y, 2);
        EXPECT_EQ(c->offset.z, 0);
        EXPECT_EQ(c->sprite.path, "Skins/Assassin/Default");
        EXPECT_EQ(c->role, TplRole::Healer);
        EXPECT_EQ(c->numbered, TplRole::Tank);
        EXPECT_TRUE(c->flag);
    }
    // Dumps use one form whatever the file used: colours and vectors as full number lists, enums
    // as numbers, flags as true or false.
    const std::string dump = plat::dumpObject(*live);
    EXPECT_NE(dump.find(R"("tint32":[16,32,48,64],"listed":[1,0.5,0,1],"size":[2,3],"offset":[1,2,0],)"
                        R"("sprite":"Skins/Assassin/Default","role":2,"numbered":1,"flag":true)"),
              std::string::npos)
        << dump;
    // In order: too few digits, a digit that is not hexadecimal, no leading "#", and a list with a
    // single number.
    for (const char* bad : {R"("#FF80")", R"("#GG8000")", R"("FF8000")", "[1]"}) {
        // The bad text is part of the key, so each round loads under a new key and cannot be
        // answered by an earlier load.
        EXPECT_THROW(
            lib.loadFromText(std::string("test/BadTint") + bad,
                             std::string(R"({"components":[{"type":"TplLook","tint":)") + bad + "}]}"),
            plat::ContentError)
            << bad;
    }
    EXPECT_THROW(lib.loadFromText("test/BadRole", R"({"components":[{"type":"TplLook","role":"Wizard"}]})"),
                 plat::ContentError);
}

// ---------------------------------------------------------------- broken content

struct BadCase {
    // Used both as the file name under bad/ and as the test's name, so it must be unique and made
    // of letters, digits or underscores, as the test library requires.
    const char* name;
    std::string text;
    std::vector<std::string> mustName;  // the key path and other words the message must hold
    // Files written beside the main one, for errors that need two of them, such as a loop of
    // instances.
    std::vector<std::pair<std::string, std::string>> others = {};  // further files: key, text
};

// A child in a child ... `levels` deep (20,000 overflowed the stack of the builder before).
std::string deeplyNested(int levels) {
    std::string text;
    // Opens all levels, puts an empty object in the middle and closes them again. Two levels give
    // {"children": [{"children": [{}]}]}. The text is built in a loop, so the helper itself needs
    // no deep stack.
    for (int i = 0; i < levels; ++i) text += R"({"children": [)";
    text += "{}";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text;
}

// Adds a content folder on disk to the base fixture. It serves the table through TEST_P and also
// one plain TEST_F further down, which has no parameter and so must not call GetParam.
class BrokenTemplate : public TemplatesFixture, public ::testing::WithParamInterface<BadCase> {
  protected:
    fs::path dir;
    // The base SetUp goes first: it registers the component types and loads the test templates
    // that the broken files refer to.
    void SetUp() override {
        TemplatesFixture::SetUp();
        dir = fs::path(testing::TempDir()) / ("gw_bad_templates_" + std::to_string(::getpid()));
        fs::create_directories(dir / "bad");
        lib.setContentRoot(dir.string());
    }
    void TearDown() override { fs::remove_all(dir); }
    // The folder in the key must already exist, since an ofstream does not create it. The stream
    // is a temporary that closes at the end of the statement, so the text is on disk before the
    // library looks for it.
    void write(const std::string& key, const std::string& text) {
        std::ofstream(dir / (key + ".json")) << text;
    }
};

TEST_P(BrokenTemplate, GivesOneContentErrorNamingTheFileAndTheKey) {
    const BadCase& c = GetParam();
    const std::string key = std::string("bad/") + c.name;
    write(key, c.text);
    // The further files have to be written before get(), which follows the references while it
    // loads the main one.
    for (const auto& [otherKey, text] : c.others) write(otherKey, text);
    std::string message;
    try {
        lib.get(key);
        // Reached only when get() returns normally. An exception of another type is not caught
        // below and fails the test too, so the error must be a ContentError.
        FAIL() << "no error for " << c.name;
    } catch (const plat::ContentError& e) {
        message = e.what();
    }
    // The full path of the requested file must be in the message even when the mistake is in a
    // file it pulls in, as with the instance loop through LoopB.
    EXPECT_NE(message.find((dir / (key + ".json")).string()), std::string::npos) << message;
    for (const auto& word : c.mustName) EXPECT_NE(message.find(word), std::string::npos) << message;
    // A failed load must leave nothing under the key; otherwise the next get() could hand out a
    // half-built template instead of failing again.
    EXPECT_FALSE(lib.isLoaded(key));
    EXPECT_THROW(lib.get(key), plat::ContentError);  // still broken on the next try
}

// Each row holds a name, the file's text and the words its message must contain. Key paths count
// from 0, so children[0].components[0].fill is the first component of the first child. In the loop
// row the file asks for LoopB, whose child asks for the first file again, and the message spells
// out that chain. The nesting row goes 20000 deep against a limit of 64, so it must be refused
// before recursion uses up the stack. The last argument names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenTemplate,
    ::testing::Values(
        BadCase{"Parse", R"({"name": "X", "components": [ )", {"parse error"}},
        BadCase{"NotAnObject", "[1, 2]", {"one object"}},
        BadCase{"UnknownKey",
                R"({"children": [ { "name": "C", "colour": 1 } ]})",
                {"children[0].colour", "unknown key"}},
        BadCase{
            "UnknownType", R"({"components": [ { "type": "TplNope" } ]})", {"components[0].type", "TplNope"}},
        BadCase{"NoType", R"({"components": [ { "fill": 1 } ]})", {"components[0]", "\"type\""}},
        BadCase{"UnknownField",
                R"({"components": [ { "type": "TplBar", "fil": 1 } ]})",
                {"components[0].fil", "unknown field of TplBar"}},
        BadCase{
            "WrongType",
            R"({"children": [ { "name": "C", "components": [ { "type": "TplBar", "fill": "full" } ] } ]})",
            {"children[0].components[0].fill", "expected a number, found a text"}},
        BadCase{"WrongTypeInRecordList",
                R"({"components": [ { "type": "TplUnit", "slots": [ { "id": 3 } ] } ]})",
                {"components[0].slots[0].id", "expected a text"}},
        BadCase{"WrongTypeOfReference",
                R"({"components": [ { "type": "TplBar", "anchor": 5 } ]})",
                {"components[0].anchor", "expected an object path"}},
        BadCase{"DanglingPath",
                R"({"components": [ { "type": "TplBar", "anchor": "/Nope" } ]})",
                {"components[0].anchor", "/Nope"}},
        BadCase{"DanglingTemplate",
                R"({"components": [ { "type": "TplUnit", "abilities": ["/", "@test/Missing"] } ]})",
                {"components[0].abilities[1]", "test/Missing"}},
        BadCase{"DanglingChildOfTemplate",
                R"({"components": [ { "type": "TplBar", "anchor": "@test/Marker#Nope" } ]})",
                {"components[0].anchor", "@test/Marker#Nope"}},
        BadCase{"ReferenceWithoutPrefix",
                R"({"components": [ { "type": "TplBar", "anchor": "Frame" } ]})",
                {"components[0].anchor", "\"Frame\""}},
        BadCase{"MissingComponentOnTarget",
                R"({"components": [ { "type": "TplUnit", "bar": "/" } ]})",
                {"components[0].bar", "has no TplBar"}},
        BadCase{"MissingInstance",
                R"({"children": [ { "instance": "@test/Missing" } ]})",
                {"children[0].instance", "test/Missing"}},
        BadCase{"InstanceOfItself",
                R"({"children": [ { "instance": "@bad/InstanceOfItself" } ]})",
                {"children[0].instance", "@bad/InstanceOfItself"}},
        BadCase{"InstanceLoop",
                R"({"instance": "@bad/LoopB"})",
                {"bad/LoopB.json", "children[0].instance",
                 "@bad/InstanceLoop -> @bad/LoopB -> @bad/InstanceLoop"},
                {{"bad/LoopB", R"({"children": [ { "instance": "@bad/InstanceLoop" } ]})"}}},
        BadCase{"OverrideOfUnknownChild",
                R"({"instance": "@test/Marker", "children": [ { "name": "Icno", "active": false } ]})",
                {"children[0].name", "no child \"Icno\""}},
        BadCase{"OverrideOfUnknownGrandchild",
                R"({"children": [ { "instance": "@test/Marker",
                                    "children": [ { "name": "Icon", "children": [ { "name": "Deep" } ] } ] } ]})",
                {"children[0].children[0].children[0].name", "no child \"Deep\""}},
        BadCase{"OverrideOfOneChildTwice",
                R"({"instance": "@test/Marker", "children": [ { "name": "Icon" }, { "name": "Icon" } ]})",
                {"children[1].name", "no child \"Icon\""}},
        BadCase{"OverrideWithoutName",
                R"({"instance": "@test/Marker", "children": [ { "active": false } ]})",
                {"children[0]", "\"new\": true"}},
        // Hostile and broken numbers, keys and paths: each a content error, none a crash.
        BadCase{
            "DuplicateKey", R"({"name": "A", "tag": "t", "name": "B"})", {"(top)", "duplicate key \"name\""}},
        BadCase{"DuplicateKeyInComponent",
                R"({"children": [ {}, { "components": [ { "type": "TplBar", "fill": 1, "fill": 2 } ] } ]})",
                {"children[1].components[0]", "duplicate key \"fill\""}},
        BadCase{"NumberBeyondDouble",
                R"({"components": [ { "type": "TplBar", "fill": 1e400 } ]})",
                {"number overflow parsing '1e400'"}},
        BadCase{"NumberBeyondFloat",
                R"({"components": [ { "type": "TplBar", "fill": -1e300 } ]})",
                {"components[0].fill", "number out of range"}},
        BadCase{"HugeInitiative",
                R"({"components": [ { "type": "Glyphwright", "initiative": 2147483647 } ]})",
                {"components[0].initiative", "out of range: 2147483647 (allowed 1 to 1000)"}},
        BadCase{"NegativeInitiative",
                R"({"components": [ { "type": "Glyphwright", "initiative": -4 } ]})",
                {"components[0].initiative", "out of range: -4"}},
        BadCase{"NoHealth",
                R"({"components": [ { "type": "Glyphwright", "originalHealth": 0 } ]})",
                {"components[0].originalHealth", "out of range: 0"}},
        BadCase{"RoleThatIsNone",
                R"({"components": [ { "type": "Glyphwright", "role": 7 } ]})",
                {"components[0].role", "no such value: 7"}},
        BadCase{"NegativeCastTime",
                R"({"components": [ { "type": "AssassinAttack", "castTime": -1 } ]})",
                {"components[0].castTime", "out of range: -1"}},
        BadCase{"HugeChargeGain",
                R"({"components": [ { "type": "AssassinAttack", "focusGeneration": 2147483647 } ]})",
                {"components[0].focusGeneration", "out of range"}},
        BadCase{"HugeFrameRate",
                R"({"components": [ { "type": "Animator",
                    "controller": { "states": [ { "name": "Idle", "frameRate": 1e30 } ] } } ]})",
                {"components[0].controller.states[0].frameRate", "out of range: 1e+30"}},
        BadCase{"HugeFirstFrame",
                R"({"components": [ { "type": "Animator",
                    "controller": { "states": [ { "name": "Idle", "firstFrame": 2147483647 } ] } } ]})",
                {"components[0].controller.states[0].firstFrame", "out of range"}},
        BadCase{"ReferenceOutOfTheFolder",
                R"({"components": [ { "type": "TplBar", "anchor": "@../../etc/passwd" } ]})",
                {"components[0].anchor",
                 "\"../../etc/passwd\" is not the name of a template inside the content folder"}},
        BadCase{"InstanceOutOfTheFolder",
                R"({"children": [ { "instance": "@/etc/passwd" } ]})",
                {"children[0].instance", "not the name of a template"}},
        BadCase{"DeepNesting", deeplyNested(20000), {"objects nested more than 64 levels deep"}},
        BadCase{"UnknownKeyInOverride",
                R"({"instance": "@test/Marker", "children": [ { "name": "Icon", "activ": false } ]})",
                {"children[0].activ", "unknown key"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A copy reaches into the children of the template it copies: named entries change them in
// place (nested too), "new" entries and further copies are added after them.
TEST_F(TemplatesFixture, ChildrenOfACopyAreChangedByNameAndAddedWhenNew) {
    // Base holds references of its own, such as "/Frame/Bar" and the "/" on Sprite, to show that
    // they move to the copying template's tree. Glow is there to be left unmentioned.
    lib.loadFromText("test/Base", R"({
        "name": "Base",
        "components": [ { "type": "TplUnit", "initiative": 10, "frame": "/Frame", "bar": "/Frame/Bar" } ],
        "children": [
            { "name": "Sprite", "components": [ { "type": "TplBar", "fill": 1, "anchor": "/" } ] },
            { "name": "Frame", "position": [1, 1],
              "children": [ { "name": "Bar", "components": [ { "type": "TplBar", "fill": 0.5 } ] } ] },
            { "name": "Glow", "active": false }
        ] })");
    // Hero names Frame before Sprite, the reverse of Base, to show that entries are matched by
    // name and not by position. Halo needs "new": true, because an unknown name without it is an
    // error, as the table above shows for "Icno". Timer brings its own template and needs no such
    // mark.
    SceneObject* hero = lib.loadFromText("test/Hero", R"({
        "instance": "@test/Base", "name": "Hero",
        "components": [ { "type": "TplUnit", "initiative": 14 } ],
        "children": [
            { "name": "Frame", "children": [ { "name": "Bar", "tag": "Health",
                                               "components": [ { "type": "TplBar", "fill": 0.75 } ] } ] },
            { "name": "Sprite", "components": [ { "type": "TplExtra", "note": "hero" } ] },
            { "name": "Halo", "new": true, "components": [ { "type": "TplBar", "anchor": "/Frame/Bar" } ] },
            { "instance": "@test/Marker", "name": "Timer" }
        ] })");

    struct Expect {
        const char* path;
        float fill;
        const char* tag;
        std::size_t components;
    };
    // Sprite has two components, its TplBar from Base and the added TplExtra. Frame/Bar still has
    // one, changed from 0.5 to 0.75. Halo gives no fill and Timer does not override Marker's, so
    // both read 1.
    const Expect expected[] = {
        {"Sprite", 1, "", 2}, {"Frame/Bar", 0.75f, "Health", 1}, {"Halo", 1, "", 1}, {"Timer", 1, "", 1}};
    // Runs on the Hero template first and then on a live copy, so the merged result has to survive
    // a second copying.
    for (SceneObject* o : {hero, world.instantiate(*hero)}) {
        SCOPED_TRACE(o->isTemplate() ? "template" : "live copy");
        std::vector<std::string> names;
        for (const SceneObject* c : o->children()) names.push_back(c->name);
        // Base's children keep Base's order, whatever order Hero lists them in; the added ones
        // follow in Hero's order.
        EXPECT_EQ(names, (std::vector<std::string>{"Sprite", "Frame", "Glow", "Halo", "Timer"}));
        for (const Expect& e : expected) {
            SceneObject* child = o->findChild(e.path);
            ASSERT_NE(child, nullptr) << e.path;
            EXPECT_FLOAT_EQ(child->getComponent<TplBar>()->fill, e.fill) << e.path;
            EXPECT_EQ(child->tag, e.tag) << e.path;
            EXPECT_EQ(child->components().size(), e.components) << e.path;
        }
        EXPECT_FALSE(o->findChild("Glow")->activeSelf());
        // Hero's entry for Frame gives no position, so the one from Base stays.
        EXPECT_FLOAT_EQ(o->findChild("Frame")->transform.localPosition.x, 1);
        EXPECT_EQ(o->findChild("Sprite")->getComponent<TplExtra>()->note, "hero");
        // References of the copied template and of the overrides point into this tree.
        auto* unit = o->getComponent<TplUnit>();
        // Hero's TplUnit entry sets only initiative. frame and bar are kept from Base and must now
        // lead into this tree.
        EXPECT_EQ(unit->initiative, 14);
        EXPECT_EQ(unit->frame.get(), o->findChild("Frame"));
        EXPECT_EQ(unit->bar.get(), o->findChild("Frame/Bar")->getComponent<TplBar>());
        EXPECT_EQ(o->findChild("Sprite")->getComponent<TplBar>()->anchor.get(), o);
        // Halo's path was written in Hero but names an object that came from Base, so it can only
        // be resolved once the two are put together.
        EXPECT_EQ(o->findChild("Halo")->getComponent<TplBar>()->anchor.get(), o->findChild("Frame/Bar"));
    }
    // The copied template keeps its own values.
    SceneObject* base = lib.get("test/Base");
    // Base still has fill 0.5, three children and initiative 10, so the overrides were applied to
    // a copy and not to the shared template.
    EXPECT_FLOAT_EQ(base->findChild("Frame/Bar")->getComponent<TplBar>()->fill, 0.5f);
    EXPECT_EQ(base->findChild("Sprite")->components().size(), 1u);
    EXPECT_EQ(base->childCount(), 3u);
    EXPECT_EQ(base->getComponent<TplUnit>()->initiative, 10);
}

TEST_F(BrokenTemplate, AFolderIsLoadedWithItsSubfoldersAndAMissingFileIsLookedForOnce) {
    // Creates every folder that the writes below need, since write() makes none.
    fs::create_directories(dir / "skins" / "Hero" / "Deep");
    write("skins/Top", "{}");
    write("skins/Hero/Default", "{}");
    write("skins/Hero/Deep/Attack", "{}");
    std::vector<std::string> keys;
    for (SceneObject* o : lib.loadFolder("skins")) keys.push_back(lib.keyOf(o));
    // Sorted by the whole key, subfolders included: "Deep" comes before "Default" because 'e'
    // sorts before 'f' at the third letter, and "Top" follows everything under "Hero".
    EXPECT_EQ(keys, (std::vector<std::string>{"skins/Hero/Deep/Attack", "skins/Hero/Default", "skins/Top"}));

    // The first miss is what gets remembered. The file written next would be found by any lookup
    // that went to the disk again.
    EXPECT_EQ(lib.tryGet("skins/Later"), nullptr);
    write("skins/Later", "{}");
    EXPECT_EQ(lib.tryGet("skins/Later"), nullptr);  // remembered, not read again
    // get() goes by the same remembered miss, so it throws although the file now exists.
    EXPECT_THROW(lib.get("skins/Later"), plat::ContentError);
    // Setting the root clears what was remembered even when the path is the same as before, which
    // makes it the way to pick up files added later.
    lib.setContentRoot(dir.string());  // a new folder is looked at afresh
    EXPECT_NE(lib.tryGet("skins/Later"), nullptr);
}

// A folder is listed once; another content folder is listed anew, and keys name the templates.
TEST_F(TemplatesFixture, FoldersListInFileOrderAndAnewUnderAnotherRoot) {
    const fs::path base = fs::path(testing::TempDir()) / ("gw_folders_" + std::to_string(::getpid()));
    // Zed is written before Ann, so the order expected below cannot come from the order of
    // creation. Both roots have a folder named heroes, so the same request must give different
    // results under each.
    for (const char* file : {"one/heroes/Zed.json", "one/heroes/Ann.json", "two/heroes/Cid.json"}) {
        fs::create_directories((base / file).parent_path());
        std::ofstream(base / file) << "{}";
    }
    // Compares keys instead of pointers, which also shows that a key is relative to the content
    // root: it contains neither "one" nor "two".
    auto names = [&] {
        std::vector<std::string> out;
        for (SceneObject* t : lib.loadFolder("heroes")) out.push_back(lib.keyOf(t));
        return out;
    };
    lib.setContentRoot((base / "one").string());
    EXPECT_EQ(names(), (std::vector<std::string>{"heroes/Ann", "heroes/Zed"}));
    // The repeated call must give the same list, with nothing doubled or lost.
    EXPECT_EQ(names(), (std::vector<std::string>{"heroes/Ann", "heroes/Zed"}));
    lib.setContentRoot((base / "two").string());
    // Only Cid: the listing kept for the first root must not be reused, nor its templates mixed
    // in, although the folder name is the same.
    EXPECT_EQ(names(), (std::vector<std::string>{"heroes/Cid"}));
    fs::remove_all(base);
}

TEST_F(TemplatesFixture, AFileThatIsMissingIsAnErrorOnlyForGet) {
    // The root itself does not exist, and tryGet still answers with null instead of throwing.
    lib.setContentRoot((fs::path(testing::TempDir()) / "gw_no_such_dir").string());
    EXPECT_EQ(lib.tryGet("heroes/Nobody"), nullptr);
    try {
        lib.get("heroes/Nobody");
        FAIL();
    } catch (const plat::ContentError& e) {
        // The message names the file that was looked for, with its .json ending, so a wrong key
        // can be traced to a place on disk.
        EXPECT_NE(std::string(e.what()).find("heroes/Nobody.json"), std::string::npos) << e.what();
    }
}

}  // namespace
