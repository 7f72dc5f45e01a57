/*
 * Scene objects form a tree, own their components and cache whether they are active and whether
 * they are being destroyed. Changes to activity or parent recompute those caches down the tree
 * first and tell the world afterwards, so its callbacks see a consistent hierarchy. Templates use
 * the same code but are kept out of the world's component lists and activation calls. Class
 * information, chained from derived to base, supplies creation, message handlers and fields by
 * name, and the dump at the end walks tree and fields to write JSON.
 */
#include "platform/object.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/log.h"
#include "platform/templates.h"
#include "platform/world.h"

namespace plat {

// ---------------------------------------------------------------- class information

const FieldInfo<Component>* ClassInfo::findField(std::string_view field) const {
    // Searches from the most derived class up, so a derived field hides a base field of the same
    // name. The pointer refers into the class information itself.
    for (const ClassInfo* c = this; c; c = c->base) {
        for (const auto& f : c->fields) {
            if (f.name == field) return &f;
        }
    }
    return nullptr;
}

const std::function<void(Component&)>* ClassInfo::findMethod(std::string_view method) const {
    for (const ClassInfo* c = this; c; c = c->base) {
        for (const auto& [n, fn] : c->methods) {
            if (n == method) return &fn;
        }
    }
    return nullptr;
}

void ClassInfo::forEachField(const std::function<void(const FieldInfo<Component>&)>& fn) const {
    // Base fields come first, the reverse of findField()'s search order, so a dump starts with
    // what all subclasses share.
    if (base) base->forEachField(fn);
    for (const auto& f : fields) fn(f);
}

namespace {
// Built on first use, so classes can register from static initialisers in other files whatever
// order those run in. std::less<> allows lookup by string_view without making a string.
std::map<std::string, const ClassInfo*, std::less<>>& registry() {
    static std::map<std::string, const ClassInfo*, std::less<>> r;
    return r;
}
}  // namespace

void ClassRegistry::add(const ClassInfo& info) {
    // Keeps the address, so info must outlive the registry's use. Adding a name again replaces the
    // earlier entry.
    registry()[info.name] = &info;
}

const ClassInfo* ClassRegistry::find(std::string_view name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ClassRegistry::all() {
    std::vector<const ClassInfo*> out;
    // The map is ordered, so the result is sorted by class name, not by registration.
    for (const auto& [n, c] : registry()) out.push_back(c);
    return out;
}

// ---------------------------------------------------------------- component

Component::~Component() = default;

const ClassInfo& Component::staticClassInfo() {
    static const ClassInfo& info = [] {
        // Allocated once and not deleted, so pointers to it stay valid while other statics are
        // destroyed at exit.
        auto* i = new ClassInfo();
        i->name = "Component";
        i->lineage.push_back(i);
        return std::ref(*i);
    }();
    return info;
}

World& Component::world() const {
    // Needs owner_, which attach() sets after construction, so a component's constructor cannot
    // call this.
    return owner_->world();
}
const std::string& Component::objectName() const {
    return owner_->name;
}

bool Component::isActiveAndEnabled() const {
    return enabled && owner_ && !pendingDestroy_ && owner_->activeInHierarchy();
}

RoutineHandle Component::startRoutine(Routine routine) {
    return world().routines().start(*this, std::move(routine));
}

void Component::stopRoutine(const RoutineHandle& handle) {
    if (handle.state()) world().routines().stop(handle.state());
}

void Component::stopAllRoutines() {
    world().routines().stopOwnedBy(this);
}

// ---------------------------------------------------------------- scene object

namespace {
std::uint64_t g_sequence = 0;
}

std::uint64_t detail::nextSequence() {
    // Objects and components draw from one counter, so their numbers give a common creation order.
    // The first number is 1, and 0 from lastSequence() means nothing has been made yet.
    return ++g_sequence;
}

std::uint64_t detail::lastSequence() {
    return g_sequence;
}

SceneObject::SceneObject(World& world) : world_(&world), seq_(detail::nextSequence()) {}

SceneObject::~SceneObject() = default;

void SceneObject::refreshHierarchyState() {
    const bool active = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    const bool pending = markedForDestroy_ || (parent_ && parent_->pendingDestroyInTree_);
    // Children depend on this object just through these two flags, so if neither changed the whole
    // subtree is still right and the walk stops here.
    if (active == activeInHierarchy_ && pending == pendingDestroyInTree_) return;
    activeInHierarchy_ = active;
    pendingDestroyInTree_ = pending;
    // Components get a copy of the combined state, so it can be read without going through the
    // owner. attach() sets the same value for one added later.
    for (auto& c : components_) c->ownerLive_ = active && !pending;
    for (SceneObject* c : children_) c->refreshHierarchyState();
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Read before the change, so the world can compare old and new. Under an inactive parent both
    // are false, whatever activeSelf_ says.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    refreshHierarchyState();
    if (parent_) parent_->childrenChanged();
    if (!isTemplate_) world_->activationChanged(*this, was);
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorldPosition) {
    if (newParent == parent_) return;
    // A cycle would make the recursive walks over parents, such as position(), run without end.
    // isDescendantOf() does not count the object itself, hence the separate test.
    if (newParent && (newParent == this || newParent->isDescendantOf(this))) return;  // no cycles
    // Both values depend on the current parent, so they are taken before it is replaced.
    Vec3 worldPos = position();
    bool was = activeInHierarchy();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
        parent_->childrenChanged();
    }
    parent_ = newParent;
    if (parent_) {
        parent_->children_.push_back(this);
        parent_->childrenChanged();
    }
    refreshHierarchyState();
    // Recomputes the local position under the new parent. Without it the local position stays and
    // the object moves along with its new parent.
    if (keepWorldPosition) setPosition(worldPos);
    // Last, so that whatever the world runs in response sees the new parent, flags and position.
    if (!isTemplate_ && was != activeInHierarchy()) world_->activationChanged(*this, was);
}

std::size_t SceneObject::siblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<std::size_t>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void SceneObject::setSiblingIndex(std::size_t index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The index counts after removal: moving A to 1 in A, B, C leaves B, C and gives B, A, C.
    // Larger indexes are cut to the end, which setAsLastSibling() relies on.
    index = std::min(index, sib.size());
    sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(index), this);
    parent_->childrenChanged();
}

void SceneObject::setAsLastSibling() {
    setSiblingIndex(static_cast<std::size_t>(-1));
}
void SceneObject::setAsFirstSibling() {
    setSiblingIndex(0);
}

SceneObject* SceneObject::findChild(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Skips empty parts, so "a//b" and "/a/b/" work like "a/b".
        if (part.empty()) continue;
        const SceneObject* next = nullptr;
        for (SceneObject* c : cur->children_) {
            // The first live child with the name is taken for good. With two children named "A",
            // "A/B" is looked up in the first alone, even if just the second has a "B".
            if (c->name == part && !c->markedForDestroy_) {
                next = c;
                break;
            }
        }
        cur = next;
    }
    // An empty path, or one of slashes alone, never left this object and counts as not found.
    return const_cast<SceneObject*>(cur == this ? nullptr : cur);
}

SceneObject* SceneObject::findDescendant(std::string_view n) const {
    for (SceneObject* c : children_) {
        if (c->markedForDestroy_) continue;
        // Depth first: a match deep inside the first child wins over a direct second child of that
        // name. Subtrees marked for destruction are left out whole.
        if (c->name == n) return c;
        if (SceneObject* d = c->findDescendant(n)) return d;
    }
    return nullptr;
}

bool SceneObject::isDescendantOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_) {
        if (o == ancestor) return true;
    }
    return false;
}

std::string SceneObject::hierarchyPath() const {
    return parent_ ? parent_->hierarchyPath() + "/" + name : name;
}

Vec3 SceneObject::position() const {
    if (!parent_) return transform.localPosition;
    Vec3 p = parent_->position();
    Vec3 s = parent_->lossyScale();
    const Vec3& l = transform.localPosition;
    // Scale and offset alone, no rotation: a parent at x 10 with scale 2 puts a child with local x
    // 3 at 16.
    return {p.x + l.x * s.x, p.y + l.y * s.y, p.z + l.z * s.z};
}

void SceneObject::setPosition(Vec3 w) {
    if (!parent_) {
        transform.localPosition = w;
        return;
    }
    Vec3 p = parent_->position();
    Vec3 s = parent_->lossyScale();
    // The inverse of position(): (16 - 10) / 2 = 3. On an axis with scale 0 each local value lands
    // on the parent's coordinate, so 0 is used instead of dividing.
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    transform.localPosition = {div(w.x - p.x, s.x), div(w.y - p.y, s.y), div(w.z - p.z, s.z)};
}

Vec3 SceneObject::lossyScale() const {
    Vec3 s = transform.localScale;
    if (parent_) {
        Vec3 ps = parent_->lossyScale();
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    return s;
}

Component* SceneObject::addComponent(const ClassInfo& info) {
    if (!info.create) return nullptr;
    auto c = info.create();
    // Taken before the move, which leaves c empty; the component itself stays at the same address.
    Component* raw = c.get();
    attach(std::move(c), info.callbacks);
    return raw;
}

void SceneObject::attach(std::unique_ptr<Component> c, std::uint8_t callbacks) {
    // Owner, live flag and callbacks are filled in before the world hears of the component, since
    // its awake code may use them.
    c->owner_ = this;
    c->ownerLive_ = activeInHierarchy_ && !pendingDestroyInTree_;
    c->seq_ = detail::nextSequence();
    c->callbacks_ = callbacks;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (parent_) parent_->childrenChanged();
    if (isTemplate_) return;
    world_->listComponent(*raw);
    // Listed first, then awakened. In an inactive object, or while the world suppresses it, the
    // component is just listed.
    if (activeInHierarchy() && !world_->suppressAwake()) world_->awakeComponent(*raw);
}

bool SceneObject::sendMessage(std::string_view method) {
    bool any = false;
    // By index, with the size read again each round, because a handler may add components and move
    // the vector's storage. Such additions get the message too. Disabled components also receive
    // it; only those pending destruction are passed over.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->pendingDestroy_) continue;
        if (const auto* fn = c->classInfo().findMethod(method)) {
            any = true;
            (*fn)(*c);
        }
    }
    if (!any) debugLog("SendMessage " + std::string(method) + " has no receiver!");
    return any;
}

void SceneObject::visit(bool includeInactive, const std::function<bool(const SceneObject&)>& fn) const {
    visitImpl(includeInactive, fn);
}

bool SceneObject::visitImpl(bool includeInactive, const std::function<bool(const SceneObject&)>& fn) const {
    // True here means carry on with the siblings; false, from fn, ends the entire walk. An
    // inactive object hides its whole subtree unless includeInactive is set.
    if (markedForDestroy_) return true;
    if (!includeInactive && !activeInHierarchy()) return true;
    if (!fn(*this)) return false;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (!children_[i]->visitImpl(includeInactive, fn)) return false;
    }
    return true;
}

// ---------------------------------------------------------------- colours

bool parseHexColor(std::string_view text, Color32& out) {
    // Accepts "#rrggbb" and "#rrggbbaa". On failure out is left untouched.
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    auto nibble = [](char ch) -> int {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        return -1;
    };
    // Alpha starts at 255 and stays so for the short form, whose loop fills three channels:
    // "#ff8000" gives 255, 128, 0, 255.
    std::uint8_t ch[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        int hi = nibble(text[1 + i * 2]), lo = nibble(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        ch[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

// ---------------------------------------------------------------- dumps

std::string detail::describeRefTarget(const SceneObject* o) {
    if (!o) return {};
    if (o->isTemplate()) {
        const SceneObject* root = o;
        while (root->parent()) root = root->parent();
        std::string key = o->world().templates().keyOf(root);
        if (root == o) return "@" + key;
        // Cuts the root's name and the slash: for a root "Unit" and the path "Unit/Body/Head",
        // substr(5) leaves "Body/Head", so the result is "@key#Body/Head".
        std::string rel = o->hierarchyPath().substr(root->name.size() + 1);
        return "@" + key + "#" + rel;
    }
    return o->hierarchyPath();
}

namespace {
void dumpInto(const SceneObject& o, JsonWriter& w) {
    w.beginObject();
    w.key("name").value(o.name);
    if (!o.tag.empty()) w.key("tag").value(o.tag);
    // The object's own switch, not the state inherited from its parents; the position below is
    // local as well.
    w.key("active").value(o.activeSelf());
    w.key("position");
    FieldTraits<Vec3>::write(w, o.transform.localPosition);
    w.key("components").beginArray();
    for (const auto& c : o.components()) {
        w.beginObject();
        w.key("type").value(c->classInfo().name);
        c->classInfo().forEachField([&](const FieldInfo<Component>& f) {
            w.key(f.name);
            // write() must emit exactly one value, because the key just written is waiting for it.
            f.write(*c, w);
        });
        w.endObject();
    }
    w.endArray();
    w.key("children").beginArray();
    // Children follow in sibling order, so reordering them changes the dump.
    for (const SceneObject* ch : o.children()) dumpInto(*ch, w);
    w.endArray();
    w.endObject();
}
}  // namespace

std::string dumpObject(const SceneObject& o) {
    JsonWriter w;
    dumpInto(o, w);
    return w.str();
}

}  // namespace plat
