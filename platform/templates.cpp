/*
 * Turns JSON files under a content folder into trees of template objects, cached by key. loadKey
 * looks in the cache, then hands the file's text to build, which parses it and has buildObject,
 * applyObject and applyComponents make the tree. References between objects are queued meanwhile
 * and followed once the root is registered, so two files can refer to each other. An instance is
 * copied at once instead, which may load another file in the middle of this one. Member stacks and
 * a counter limit how deep this recursion goes, and content errors travel up as ContentError.
 */
#include "platform/templates.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/world.h"

namespace plat {

namespace fs = std::filesystem;

std::string defaultContentRoot() {
    // A variable that is set but empty counts as not set, so the built-in folder or the relative
    // "content" is used then.
    if (const char* env = std::getenv("GW_CONTENT_DIR"); env && *env) return env;
#ifdef GW_DEFAULT_CONTENT_DIR
    return GW_DEFAULT_CONTENT_DIR;
#else
    return "content";
#endif
}

// A reference read from a file but not yet followed. at keeps the JSON value for its text and its
// path in messages; apply stores the target found and returns a description of the problem, or an
// empty string when it fitted.
struct TemplateLibrary::Pending {
    JsonValue at;
    std::function<std::string(SceneObject*)> apply;
    SceneObject* root = nullptr;
};

namespace {
// Passed to the field readers so that a reference they meet is queued rather than looked up, as
// its target may not exist yet. The list belongs to build and must outlive the context.
class TemplateContext : public ReadContext {
  public:
    explicit TemplateContext(std::vector<TemplateLibrary::Pending>* p) : pending(p) {}
    void deferRef(const JsonValue& at, std::function<std::string(SceneObject*)> apply) override;
    std::vector<TemplateLibrary::Pending>* pending;
};
}  // namespace

void registerTemplateScenes(World& world, std::initializer_list<const char*> scenes) {
    for (const char* scene : scenes) {
        // The key is built now and captured by value, so the scene name need not outlive this
        // call: "menu" becomes "scenes/menu". The template is loaded when the scene runs, and get
        // throws rather than return null, so the dereference holds.
        world.registerScene(scene, [key = std::string("scenes/") + scene](World& w) {
            w.instantiate(*w.templates().get(key));
        });
    }
}

TemplateLibrary::TemplateLibrary(World& w) : world_(w), root_(defaultContentRoot()) {}

TemplateLibrary::~TemplateLibrary() = default;

bool TemplateLibrary::isLoaded(std::string_view key) const {
    return byKey_.find(key) != byKey_.end();
}

// build enters only root objects in keys_, so a child inside a template gives an empty string,
// just as an unknown object does.
std::string TemplateLibrary::keyOf(const SceneObject* o) const {
    auto it = keys_.find(o);
    return it == keys_.end() ? std::string() : it->second;
}

SceneObject* TemplateLibrary::get(std::string_view key) {
    return loadKey(std::string(key), true);
}

// Null means that the file does not exist. A malformed key or a file with errors still throws, as
// with get.
SceneObject* TemplateLibrary::tryGet(std::string_view key) {
    return loadKey(std::string(key), false);
}

namespace {
// A key names a file under the content folder: relative, no "." or ".." step, no empty step.
bool keyStaysInside(std::string_view key) {
    // A backslash is a path separator on Windows and would hide a step from the split below; a
    // zero character would cut the name short in system calls that take C strings.
    if (key.empty() || key.find('\\') != std::string_view::npos || key.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // The test is <= so that a trailing slash is caught: after "units/" start equals the size, and
    // the last step is empty and refused. Without one, start ends at size + 1 and the loop stops.
    while (start <= key.size()) {
        const std::size_t end = std::min(key.find('/', start), key.size());
        const std::string_view step = key.substr(start, end - start);
        if (step.empty() || step == "." || step == "..") return false;
        start = end + 1;
    }
    return true;
}
}  // namespace

SceneObject* TemplateLibrary::loadKey(const std::string& key, bool mustExist) {
    // The cache comes before the checks of name and disk, so a template made by loadFromText is
    // found even if its key was recorded in missing_ earlier.
    if (auto it = byKey_.find(key); it != byKey_.end()) return it->second;
    if (!keyStaysInside(key))
        throw ContentError("\"" + key + "\" is not the name of a template inside the content folder");
    fs::path file = fs::path(root_) / (key + ".json");
    // A file found missing once stays missing: lookups of optional templates do not go to the
    // disk again for every object that asks.
    if (missing_.count(key) == 0) {
        std::error_code ec;
        // The error_code form makes a path that cannot be examined count as missing instead of
        // throwing a filesystem error.
        if (fs::is_regular_file(file, ec)) {
            std::ifstream in(file, std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            if (in.bad()) throw ContentError(file.string() + ": cannot be read");
            return build(key, file.string(), ss.str());
        }
        missing_.insert(key);
    }
    if (!mustExist) return nullptr;
    throw ContentError(file.string() + ": file not found (template \"" + key + "\")");
}

std::vector<SceneObject*> TemplateLibrary::loadFolder(std::string_view folder) {
    if (auto it = folders_.find(folder); it != folders_.end()) return it->second;
    std::vector<std::string> keys;
    // Templates made from text under the folder's name count as its files (test fixtures).
    const std::string prefix = std::string(folder) + "/";
    for (const std::string& key : fromText_) {
        if (key.starts_with(prefix)) keys.push_back(key);
    }
    fs::path dir = fs::path(root_) / folder;
    std::error_code ec;
    if (fs::is_directory(dir, ec)) {
        for (const auto& entry : fs::recursive_directory_iterator(dir, ec)) {
            if (entry.is_regular_file() && entry.path().extension() == ".json") {
                // The path relative to the folder, without its extension and with forward slashes
                // on every platform, gives the key: elite/knight.json under "units" becomes
                // "units/elite/knight".
                std::string rel =
                    fs::path(entry.path()).lexically_relative(dir).replace_extension().generic_string();
                keys.push_back(prefix + rel);
            }
        }
        // If the iterator cannot be opened it equals the end iterator, so the loop above runs no
        // rounds and the failure shows only in ec.
        if (ec) throw ContentError(dir.string() + ": cannot be listed: " + ec.message());
    } else if (keys.empty()) {
        throw ContentError(dir.string() + ": folder not found");
    }
    // Directory order is unspecified, so sorting makes the result repeatable. It also brings equal
    // keys together for unique, as a template made from text may have a file of the same key.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<SceneObject*> out;
    for (const auto& k : keys) out.push_back(get(k));
    folders_.emplace(std::string(folder), out);
    return out;
}

SceneObject* TemplateLibrary::loadFromText(std::string key, std::string_view json) {
    // The first template of a key wins: the new text is not even parsed when the key is already
    // loaded.
    if (auto it = byKey_.find(key); it != byKey_.end()) return it->second;
    SceneObject* root = build(key, "(text " + key + ")", json);
    fromText_.insert(key);
    // A folder listed before holds this template from now on.
    std::erase_if(folders_, [&](const auto& f) { return key.starts_with(f.first + "/"); });
    return root;
}

SceneObject* TemplateLibrary::build(const std::string& key, const std::string& source,
                                    std::string_view text) {
    // Templates refer to templates: a chain too long to be content is a loop of references or a
    // hostile folder, and would otherwise end in a stack overflow.
    if (static_cast<int>(building_.size()) >= kMaxNesting)
        throw ContentError(source + ": templates refer to each other more than " +
                           std::to_string(kMaxNesting) + " deep");
    std::string err;
    JsonValue doc = JsonValue::parse(text, &err, true);
    if (!err.empty()) throw ContentError(source + ": " + err);
    if (!doc.isObject()) throw ContentError(source + ": the file must hold one object");
    // This entry stays until the function returns, while the one in loading_ covers only the
    // making of the tree. Following a reference back to this file is therefore allowed, but
    // containing an instance of itself is not.
    building_.push_back(key);
    struct Pop {
        std::vector<std::string>& v;
        ~Pop() { v.pop_back(); }
    } pop{building_};
    std::vector<Pending> pending;
    SceneObject* root = nullptr;
    auto slash = key.rfind('/');
    std::string stem = slash == std::string::npos ? key : key.substr(slash + 1);
    try {
        // Keys being built, so an "instance" of a file inside itself is an error, not endless recursion.
        loading_.push_back(key);
        try {
            buildObject(doc, nullptr, source, pending, root);
        } catch (...) {
            loading_.pop_back();
            throw;
        }
        loading_.pop_back();
        // Without a name of its own the root is called after the last step of the key:
        // "units/archer" gives "archer". This also replaces the name a root made from an instance
        // brought with it.
        if (!doc.has("name")) root->name = stem;
        byKey_[key] = root;  // before resolving, so references back to this file resolve
        keys_[root] = key;
        for (auto& p : pending) {
            std::string text = p.at.asString();
            SceneObject* target = nullptr;
            if (!text.empty() && text[0] == '/') {
                target = text == "/" ? root : root->findChild(text.substr(1));
            } else if (!text.empty() && text[0] == '@') {
                // "@units/archer#body" splits into the key "units/archer" and the child "body";
                // without a "#" the target is the other template's root. Loading that key can run
                // build again inside this loop.
                std::string ref = text.substr(1);
                std::string sub;
                if (auto hash = ref.find('#'); hash != std::string::npos) {
                    sub = ref.substr(hash + 1);
                    ref = ref.substr(0, hash);
                }
                SceneObject* other = nullptr;
                try {
                    other = loadKey(ref, true);
                } catch (const ContentError& e) {
                    // Name the key that refers, not only the file that is missing or broken.
                    throw ContentError(source + ": " + p.at.path() + ": " + e.what());
                }
                target = sub.empty() ? other : other->findChild(sub);
            } else {
                throw ContentError(
                    source + ": " + p.at.path() +
                    ": a reference starts with \"/\" (this file) or \"@\" (another template), found \"" +
                    text + "\"");
            }
            if (!target) throw ContentError(source + ": " + p.at.path() + ": no object \"" + text + "\"");
            std::string problem = p.apply(target);
            if (!problem.empty()) throw ContentError(source + ": " + p.at.path() + ": " + problem);
        }
    } catch (const ContentError&) {
        // The template was registered before its references were followed, so a failure has to
        // take it out again; otherwise the next request would get the unfinished tree from the
        // cache. keys_ goes first because its entry is found through it->second. The objects
        // themselves stay owned by objects_.
        if (auto it = byKey_.find(key); it != byKey_.end()) {
            keys_.erase(it->second);
            byKey_.erase(it);
        }
        throw;
    }
    return root;
}

void TemplateContext::deferRef(const JsonValue& at, std::function<std::string(SceneObject*)> apply) {
    pending->push_back({at, std::move(apply), nullptr});
}

namespace {
// Copies a template tree as further template objects (for "instance" children).
SceneObject* cloneTemplate(const SceneObject& src, SceneObject* parent, RefRemap& remap,
                           std::vector<std::pair<const Component*, Component*>>& comps,
                           const std::function<SceneObject*(std::string)>& make) {
    SceneObject* o = make(src.name);
    o->tag = src.tag;
    o->transform = src.transform;
    if (!src.activeSelf()) o->setActive(false);
    if (parent) o->setParent(parent);
    // Pairs each source object and component with its copy. Field values are not copied here: the
    // caller does that once the map covers the whole tree, so a field may refer to something that
    // comes later in it.
    remap.map[&src] = o;
    for (const auto& c : src.components()) {
        Component* nc = o->addComponent(c->classInfo());
        nc->enabled = c->enabled;
        remap.map[c.get()] = nc;
        comps.emplace_back(c.get(), nc);
    }
    for (const SceneObject* ch : src.children()) cloneTemplate(*ch, o, remap, comps, make);
    return o;
}
}  // namespace

SceneObject* TemplateLibrary::buildObject(const JsonValue& v, SceneObject* parent, const std::string& source,
                                          std::vector<Pending>& pending, SceneObject*& root) {
    checkObjectKeys(v, source);
    SceneObject* o = nullptr;
    const bool copied = v.has("instance");
    if (copied) {
        // The copy is made complete first, and the entry's own keys are then applied on top of it,
        // so keys left out keep the copied values.
        o = instanceOf(v.get("instance"), parent, source);
    } else {
        o = newTemplateObject("GameObject");
        if (parent) o->setParent(parent);
    }
    // The outermost call sets this before its children are built; nested calls find it set and
    // leave it alone.
    if (!root) root = o;
    applyObject(v, *o, copied, source, pending, root);
    return o;
}

void TemplateLibrary::checkObjectKeys(const JsonValue& v, const std::string& source) const {
    // A key outside this list is an error, so a misspelt one does not pass unnoticed. A new key
    // has to be added here as well as in applyObject.
    static const char* kKeys[] = {"name",     "tag",        "active",   "position", "scale",
                                  "rotation", "components", "children", "instance", "new"};
    if (!v.isObject()) throw ContentError(source + ": " + v.path() + ": expected an object");
    for (const auto& k : v.keys()) {
        if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* a) { return k == a; }) ==
            std::end(kKeys)) {
            throw ContentError(source + ": " + (v.path().empty() ? k : v.path() + "." + k) + ": unknown key");
        }
    }
}

SceneObject* TemplateLibrary::newTemplateObject(std::string name) {
    auto o = std::unique_ptr<SceneObject>(new SceneObject(world_));
    o->name = std::move(name);
    o->isTemplate_ = true;
    SceneObject* raw = o.get();
    // objects_ owns the object from here on. Growing the vector moves the owning pointers, not the
    // objects, so raw pointers handed out earlier stay good.
    objects_.push_back(std::move(o));
    return raw;
}

SceneObject* TemplateLibrary::instanceOf(const JsonValue& inst, SceneObject* parent,
                                         const std::string& source) {
    std::string ref = inst.asString();
    if (!inst.isString() || ref.size() < 2 || ref[0] != '@') {
        throw ContentError(source + ": " + inst.path() + ": expected \"@folder/name\" of another template");
    }
    std::string otherKey = ref.substr(1);
    // loading_ holds the files whose trees are being made, outermost first. If a contains b and b
    // asks for "@a", the search finds a and the message reads "@a -> @b -> @a". Files that merely
    // led to the loop, before a in the list, are left out.
    if (auto at = std::find(loading_.begin(), loading_.end(), otherKey); at != loading_.end()) {
        std::string chain;
        for (auto it = at; it != loading_.end(); ++it) chain += "@" + *it + " -> ";
        throw ContentError(source + ": " + inst.path() + ": \"" + ref + "\" would contain itself (" + chain +
                           ref + ")");
    }
    SceneObject* other = nullptr;
    try {
        other = loadKey(otherKey, true);
    } catch (const ContentError& e) {
        throw ContentError(source + ": " + inst.path() + ": " + e.what());
    }
    RefRemap remap;
    std::vector<std::pair<const Component*, Component*>> comps;
    SceneObject* o = cloneTemplate(*other, parent, remap, comps,
                                   [this](std::string name) { return newTemplateObject(std::move(name)); });
    // Second pass, run when every object and component of the copy exists and remap is complete.
    for (const auto& pair : comps) {
        const Component& from = *pair.first;
        Component& to = *pair.second;
        from.classInfo().forEachField([&](const FieldInfo<Component>& f) { f.copy(from, to, remap); });
    }
    return o;
}

void TemplateLibrary::applyObject(const JsonValue& v, SceneObject& o, bool copied, const std::string& source,
                                  std::vector<Pending>& pending, SceneObject*& root) {
    // Counted across the files an instance pulls in, so no chain of them overflows the stack.
    if (nesting_ >= kMaxNesting)
        throw ContentError(source + ": " + v.path() + ": objects nested more than " +
                           std::to_string(kMaxNesting) + " levels deep");
    // Undone by the destructor below on a throw as well; a count left too high would make later
    // templates fail the depth test.
    ++nesting_;
    struct Unnest {
        int& n;
        ~Unnest() { --n; }
    } unnest{nesting_};
    TemplateContext ctx(&pending);
    // Turns a failed read into an exception that carries the reader's message, prefixed with the
    // source.
    auto need = [&](bool ok) {
        if (!ok) throw ContentError(source + ": " + ctx.error);
    };
    if (v.has("name")) need(FieldTraits<std::string>::read(v.get("name"), o.name, ctx));
    if (v.has("tag")) need(FieldTraits<std::string>::read(v.get("tag"), o.tag, ctx));
    if (v.has("active")) {
        bool a = true;
        need(FieldTraits<bool>::read(v.get("active"), a, ctx));
        o.setActive(a);
    }
    if (v.has("new")) {
        // Checked here for its type alone. Its meaning is taken by the parent's loop over children
        // below, before this object is applied.
        bool ignored = false;
        need(FieldTraits<bool>::read(v.get("new"), ignored, ctx));
    }
    if (v.has("position")) need(FieldTraits<Vec3>::read(v.get("position"), o.transform.localPosition, ctx));
    if (v.has("scale")) need(FieldTraits<Vec3>::read(v.get("scale"), o.transform.localScale, ctx));
    if (v.has("rotation")) need(FieldTraits<float>::read(v.get("rotation"), o.transform.localRotation, ctx));
    if (v.has("components")) applyComponents(v.get("components"), o, source, pending);
    if (!v.has("children")) return;
    JsonValue ch = v.get("children");
    if (!ch.isArray()) throw ContentError(source + ": " + ch.path() + ": expected a list of objects");
    if (!copied) {
        for (std::size_t i = 0; i < ch.size(); ++i) buildObject(ch.at(i), &o, source, pending, root);
        return;
    }
    // The children of a copy are the copied template's: an entry of that name changes the child
    // (and its own children the same way); a copy of another template or an entry marked
    // "new" adds one. Each copied child takes at most one entry, so a repeated or misspelt name
    // is an error rather than a silent second object.
    const std::vector<SceneObject*> inherited = o.children();
    std::vector<bool> merged(inherited.size(), false);
    for (std::size_t i = 0; i < ch.size(); ++i) {
        JsonValue entry = ch.at(i);
        // applyObject does not check keys itself, so an entry that changes an existing child is
        // checked here.
        checkObjectKeys(entry, source);
        if (entry.has("instance") || entry.get("new").asBool()) {
            buildObject(entry, &o, source, pending, root);
            continue;
        }
        JsonValue name = entry.get("name");
        if (!name.isString()) {
            throw ContentError(source + ": " + entry.path() +
                               ": a child of a copied template names the child it changes (\"name\"), or is "
                               "marked \"new\": true");
        }
        SceneObject* target = nullptr;
        // Takes the first child of that name not yet used. With two children called "wheel", the
        // first "wheel" entry changes one, the second changes the other and a third is an error.
        for (std::size_t j = 0; j < inherited.size() && !target; ++j) {
            if (!merged[j] && inherited[j]->name == name.asString()) {
                merged[j] = true;
                target = inherited[j];
            }
        }
        if (!target) {
            throw ContentError(source + ": " + name.path() + ": the copied template has no child \"" +
                               name.asString() + "\" (a child to add is marked \"new\": true)");
        }
        applyObject(entry, *target, true, source, pending, root);
    }
}

void TemplateLibrary::applyComponents(const JsonValue& list, SceneObject& o, const std::string& source,
                                      std::vector<Pending>& pending) {
    if (!list.isArray()) throw ContentError(source + ": " + list.path() + ": expected a list of components");
    TemplateContext ctx(&pending);
    // Only components that came with an "instance" copy are changed by an entry of their type,
    // each by one entry; every other entry adds a component (an object may hold two of a type).
    const std::size_t inherited = o.components().size();
    std::vector<bool> matched(inherited, false);
    for (std::size_t i = 0; i < list.size(); ++i) {
        JsonValue cv = list.at(i);
        // A class with a field of its own called "type" names itself with "component" instead.
        const char* classKey = cv.isObject() && cv.has("component") ? "component" : "type";
        if (!cv.isObject() || !cv.get(classKey).isString()) {
            throw ContentError(source + ": " + cv.path() + ": a component needs a \"type\"");
        }
        std::string type = cv.get(classKey).asString();
        const ClassInfo* info = ClassRegistry::find(type);
        if (!info)
            throw ContentError(source + ": " + cv.path() + ".type: unknown component type \"" + type + "\"");
        Component* c = nullptr;
        for (std::size_t j = 0; j < inherited; ++j) {
            // Compares the class exactly, so an entry naming a base class does not change a
            // component of a derived one. With one SpriteRenderer in the copy, the first
            // SpriteRenderer entry changes it and a second adds another.
            if (!matched[j] && &o.components()[j]->classInfo() == info) {
                matched[j] = true;
                c = o.components()[j].get();
                break;
            }
        }
        if (!c) {
            if (!info->create)
                throw ContentError(source + ": " + cv.path() + ".type: \"" + type + "\" is abstract");
            c = o.addComponent(*info);
        }
        for (const auto& k : cv.keys()) {
            // Skips just the key that named the class. When that was "component", a "type" key
            // goes on to findField like other fields.
            if (k == classKey) continue;
            JsonValue fv = cv.get(k);
            if (k == "enabled") {
                if (!FieldTraits<bool>::read(fv, c->enabled, ctx))
                    throw ContentError(source + ": " + ctx.error);
                continue;
            }
            const FieldInfo<Component>* f = info->findField(k);
            if (!f) throw ContentError(source + ": " + fv.path() + ": unknown field of " + type);
            // A reference in the value can end up in pending through ctx, to be stored in this
            // component later, when build follows the queue.
            if (!f->read(*c, fv, ctx)) throw ContentError(source + ": " + ctx.error);
        }
    }
}

}  // namespace plat
