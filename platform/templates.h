// Template objects loaded from JSON files under the content folder.
//
// A file content/heroes/Assassin.json is the template "heroes/Assassin":
//
//     { "name": "Assassin", "tag": "Glyphwright", "active": true,
//       "position": [0, 0, 0], "scale": [1, 1, 1],
//       "components": [ { "type": "Glyphwright", "initiative": 14,
//                         "defaultAbilities": ["@abilities/Backstab"],
//                         "healthBar": "/Frame" } ],
//       "children": [ { "name": "Frame", "components": [] },
//                     { "instance": "@ui/Marker", "name": "Timer" } ] }
//
// "instance" makes the object (a child, or the file's root) a copy of another template; the keys
// beside it override the copy's name, tag, active flag, position and scale, and its components'
// fields (a component entry whose type the copy already has changes that component; any other
// is added). The copy's "children" entries reach into the copied children by name:
//
//     { "instance": "@units/Unit", "name": "Priest",
//       "children": [ { "name": "Sprite", "components": [ { "type": "SpriteRenderer", ... } ] },
//                     { "name": "Halo", "new": true, "components": [ ... ] },
//                     { "instance": "@ui/Marker", "name": "Timer" } ] }
//
// "Sprite" changes the copied child of that name the same way (and its own children likewise);
// an entry marked "new": true, or one with an "instance" of its own, adds a child. A name the
// copy has no child of is an error, and so is a template that would contain itself.
// A component whose class has a field called "type" (an ability's "offense") names its class
// with "component" instead: { "component": "Ability", "type": "offense" }.
// Reference fields are paths, as object.h describes. Template objects never run; instantiate
// makes live copies. Any problem throws ContentError naming the file and the key.
#pragma once

#include <initializer_list>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/object.h"

namespace plat {

class World;

class ContentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The content folder: $GW_CONTENT_DIR, else the folder the build was configured with.
std::string defaultContentRoot();

// Registers scenes that are each one template: loading the scene "Name" instantiates the
// template "scenes/Name".
void registerTemplateScenes(World& world, std::initializer_list<const char*> scenes);

class TemplateLibrary {
  public:
    explicit TemplateLibrary(World& w);
    ~TemplateLibrary();

    void setContentRoot(std::string dir) {
        root_ = std::move(dir);
        missing_.clear();
        folders_.clear();
    }
    const std::string& contentRoot() const { return root_; }

    // The template of that key, loaded on first use. Throws ContentError.
    SceneObject* get(std::string_view key);
    // Null instead of throwing when the file does not exist (other problems still throw).
    SceneObject* tryGet(std::string_view key);
    // Every template of a folder and its subfolders ("skins" gives "skins/Assassin/Default", ...),
    // in key order; templates loaded from text under the folder's name ("heroes/Test") are listed
    // with its files. The folder is listed once, like each template is read once.
    std::vector<SceneObject*> loadFolder(std::string_view folder);
    // A template from text, for tests and generated content.
    SceneObject* loadFromText(std::string key, std::string_view json);
    // Key of a template object ("heroes/Assassin"), empty for objects that are not a root.
    std::string keyOf(const SceneObject* o) const;
    bool isLoaded(std::string_view key) const;

    struct Pending;  // a reference waiting for its tree to be complete

  private:
    SceneObject* loadKey(const std::string& key, bool mustExist);
    SceneObject* build(const std::string& key, const std::string& source, std::string_view text);
    SceneObject* buildObject(const JsonValue& v, SceneObject* parent, const std::string& source,
                             std::vector<Pending>& pending, SceneObject*& root);
    void checkObjectKeys(const JsonValue& v, const std::string& source) const;
    SceneObject* newTemplateObject(std::string name);
    SceneObject* instanceOf(const JsonValue& inst, SceneObject* parent, const std::string& source);
    void applyObject(const JsonValue& v, SceneObject& o, bool copied, const std::string& source,
                     std::vector<Pending>& pending, SceneObject*& root);
    void applyComponents(const JsonValue& list, SceneObject& o, const std::string& source,
                         std::vector<Pending>& pending);

    static constexpr int kMaxNesting = 64;

    World& world_;
    std::string root_;
    std::map<std::string, SceneObject*, std::less<>> byKey_;
    std::unordered_map<const SceneObject*, std::string> keys_;  // byKey_ the other way round
    std::map<std::string, std::vector<SceneObject*>, std::less<>> folders_;
    std::set<std::string, std::less<>> missing_;   // keys whose file was not there
    std::set<std::string, std::less<>> fromText_;  // keys of templates made from text
    std::vector<std::string> loading_;             // keys whose objects are being built (instance loops)
    std::vector<std::string> building_;            // keys being built or resolving their references
    int nesting_ = 0;                              // object levels being built, across instanced files
    std::vector<std::unique_ptr<SceneObject>> objects_;
};

}  // namespace plat
