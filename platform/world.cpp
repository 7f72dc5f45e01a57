/*
 * Runs the life of scene objects from creation to freeing, and the frame that drives them. New
 * objects and deep copies enter objects_; awakeComponent takes their components through awake and
 * onEnable and lists them in starts_, which stepFrame works off before it walks the update lists.
 * Destroying only marks and queues, and processDestroys later runs the last callbacks and frees
 * the memory, so pointers held by a running callback stay good until then. Scene loads settle in
 * pendingScene_, and switchScene clears the old roots through the same destroy path before it
 * builds the new scene.
 */
#include "platform/world.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/log.h"
#include "platform/services.h"
#include "platform/templates.h"

namespace plat {

namespace {
// Head of a chain of worlds linked through previous_. Worlds have to end in the reverse order of
// their construction, because the destructor puts back its own previous_ whatever is current at
// that moment.
World* g_current = nullptr;

// Heap order of delayed destroys: soonest on top, then in the order they were asked for.
constexpr auto laterDestroy = [](const auto& a, const auto& b) {
    // The standard heap functions keep the largest element in front, so the comparison is turned
    // round: the later time counts as smaller. With equal times, order 1 comes out before order 2.
    return a.when != b.when ? a.when > b.when : a.order > b.order;
};

// Runs one component callback and logs what it throws, so a failing component doesn't end the walk
// for the others. Only exceptions derived from std::exception are held back; others pass through
// to the caller.
template <class Fn>
void guarded(const Component& c, const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        debugLog(c.classInfo().name + "." + what + " on \"" + c.objectName() + "\": " + e.what());
    }
}
}  // namespace

World::World() : templates_(nullptr), routines_(*this) {
    previous_ = g_current;
    g_current = this;
    // Made here and not in the initialiser list: templates_ is declared before routines_ and the
    // clock, so the library would otherwise be handed a world that is only half built.
    templates_ = std::make_unique<TemplateLibrary>(*this);
}

// Tears down without calling onDisable or onDestroy itself; those belong to processDestroys and
// activationChanged.
World::~World() {
    routines_.stopAll();  // frames may point into components; end them first
    for (auto& o : objects_) {
        if (o) o->markedForDestroy_ = true;
    }
    // The lists refer to components owned by objects_, so they are emptied before the objects go.
    updates_.clear();
    lateUpdates_.clear();
    starts_.clear();
    objects_.clear();
    templates_.reset();
    g_current = previous_;
}

World& World::current() {
    if (!g_current) throw std::logic_error("no world exists");
    return *g_current;
}

bool World::hasCurrent() {
    return g_current != nullptr;
}

TemplateLibrary& World::templates() {
    return *templates_;
}

// Rounds to the nearest nanosecond instead of cutting off, so 0.1 s, which a double can't hold
// exactly, still becomes 100,000,000.
std::int64_t World::secondsToNanos(double s) {
    return std::llround(s * static_cast<double>(kNanosPerSecond));
}

// ---------------------------------------------------------------- objects

SceneObject* World::newObject(std::string name, bool isTemplate) {
    auto o = std::unique_ptr<SceneObject>(new SceneObject(*this));
    o->name = std::move(name);
    o->isTemplate_ = isTemplate;
    SceneObject* raw = o.get();
    if (isTemplate) throw std::logic_error("template objects are made by the template library");
    // The index in objects_ lets releaseObjects free an object without a search. Whatever moves
    // entries of that list has to write slot_ again.
    raw->slot_ = objects_.size();
    objects_.push_back(std::move(o));
    return raw;
}

// Makes an empty object, last among its parent's children, or a root when parent is null. No awake
// happens here, as it has no components yet.
SceneObject* World::create(std::string name, SceneObject* parent) {
    SceneObject* o = newObject(std::move(name), false);
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        parent->childrenChanged();
        o->refreshHierarchyState();
    }
    return o;
}

// Copies one object, then its components, then its children, noting in remap which copy stands for
// which original. Component fields are not filled here: the pairs in comps let copyWithRemap do
// that once the tree is complete.
SceneObject* World::copyTree(const SceneObject& src, SceneObject* parent, RefRemap& remap,
                             std::vector<std::pair<const Component*, Component*>>& comps) {
    SceneObject* o = newObject(src.name, false);
    o->tag = src.tag;
    o->transform = src.transform;
    o->activeSelf_ = src.activeSelf_;
    remap.map[&src] = o;
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        parent->childrenChanged();
    }
    o->refreshHierarchyState();
    for (const auto& c : src.components_) {
        // A component already on its way out is not copied and gets no entry in remap.
        if (c->pendingDestroy_) continue;
        const ClassInfo& info = c->classInfo();
        if (!info.create) throw std::logic_error("cannot copy abstract component " + info.name);
        auto nc = info.create();
        // enabled is set before attach and before any awake, so the copy doesn't pass through a
        // moment with the wrong setting.
        nc->enabled = c->enabled;
        Component* raw = nc.get();
        o->attach(std::move(nc), info.callbacks);
        remap.map[c.get()] = raw;
        // Keeps source and copy together for the field pass. A field may point to a part the walk
        // has not reached yet, so copying it now would miss that part's entry in remap.
        comps.emplace_back(c.get(), raw);
    }
    for (const SceneObject* ch : src.children_) {
        if (!ch->markedForDestroy_ && !remap.leftOut(ch)) copyTree(*ch, o, remap, comps);
    }
    return o;
}

// Copies in two passes: copyTree builds the tree, then each component's fields are copied with
// references translated through remap. The callers wake the result, which leaves them room to
// place it first.
SceneObject* World::copyWithRemap(const SceneObject& original, SceneObject* parent,
                                  const std::vector<const SceneObject*>* leftOut) {
    RefRemap remap;
    if (leftOut) {
        for (const SceneObject* o : *leftOut) {
            // Thrown before copying_ is raised and before anything is created, so there is nothing
            // to undo.
            if (o == &original) throw std::logic_error("cannot leave out the root of a copy");
            o->visit(true, [&](const SceneObject& part) {
                // An entry holding null differs from having no entry: null makes a reference read
                // as none in the copy, while a target without an entry keeps pointing at the
                // original.
                remap.map[&part] = nullptr;
                for (const auto& c : part.components_) remap.map[c.get()] = nullptr;
                return true;
            });
        }
    }
    std::vector<std::pair<const Component*, Component*>> comps;
    ++copying_;  // no awake until the whole tree and its references exist
    try {
        SceneObject* root = copyTree(original, parent, remap, comps);
        for (const auto& pair : comps) {
            const Component& from = *pair.first;
            Component& to = *pair.second;
            from.classInfo().forEachField([&](const FieldInfo<Component>& f) { f.copy(from, to, remap); });
        }
        --copying_;
        return root;
    } catch (...) {
        // Without this a failed copy would leave suppressAwake() true for everything made
        // afterwards. A counter, not a flag, lets a copy made during another copy end without
        // lifting the outer one's hold.
        --copying_;
        throw;
    }
}

SceneObject* World::instantiate(const SceneObject& original, SceneObject* parent) {
    SceneObject* root = copyWithRemap(original, parent);
    // A copy whose root is inactive gets no callbacks yet; activationChanged wakes it when it is
    // shown.
    if (root->activeInHierarchy()) awakeTree(*root);
    return root;
}

SceneObject* World::instantiateWithout(const SceneObject& original,
                                       const std::vector<const SceneObject*>& leftOut) {
    SceneObject* root = copyWithRemap(original, nullptr, &leftOut);
    if (root->activeInHierarchy()) awakeTree(*root);
    return root;
}

SceneObject* World::instantiate(const SceneObject& original, Vec3 position, SceneObject* parent) {
    SceneObject* root = copyWithRemap(original, parent);
    root->setPosition(position);  // before awake, so awake() already sees where the object stands
    if (root->activeInHierarchy()) awakeTree(*root);
    return root;
}

// Takes a component as far along awake, onEnable and the start list as its state allows. Each
// stage has its own flag, so repeated calls are harmless: after hiding and showing an object,
// onEnable runs again but awake does not.
void World::awakeComponent(Component& c) {
    if (c.pendingDestroy_) return;
    if (!c.awoken_) {
        // Set before the call, so an awake() that leads back here, for example by activating its
        // own object, doesn't run twice.
        c.awoken_ = true;
        guarded(c, "awake", [&] { c.awake(); });
    }
    // Checked after awake() has returned, because awake() may have disabled the component or
    // hidden its object.
    if (c.enabled && !c.enabledCalled_ && c.owner_->activeInHierarchy()) {
        c.enabledCalled_ = true;
        guarded(c, "onEnable", [&] { c.onEnable(); });
    }
    // enabled is not asked for: a disabled component is listed too, and runStarts keeps it waiting
    // until it is enabled.
    if (!c.started_ && !c.awaitingStart_ && !c.pendingDestroy_ && c.owner_->activeInHierarchy()) {
        c.awaitingStart_ = true;
        starts_.add(c);
    }
}

// Only components whose callbacks_ bits name a callback join that walk, so the others cost nothing
// per frame. starts_ is filled by awakeComponent instead.
void World::listComponent(Component& c) {
    if (c.callbacks_ & kHasUpdate) updates_.add(c);
    if (c.callbacks_ & kHasLateUpdate) lateUpdates_.add(c);
}

// Has to run before a component is freed, or the walks would reach freed memory. Clearing
// awaitingStart_ keeps the flag in step with membership of starts_.
void World::unlistComponent(Component& c) {
    if (c.callbacks_ & kHasUpdate) updates_.remove(c);
    if (c.callbacks_ & kHasLateUpdate) lateUpdates_.remove(c);
    if (c.awaitingStart_) {
        starts_.remove(c);
        c.awaitingStart_ = false;
    }
}

void World::awakeTree(SceneObject& root) {
    root.visit(false, [&](const SceneObject& o) {
        auto& obj = const_cast<SceneObject&>(o);
        // Goes by index and reads size() again each time, since an awake() may add components to
        // this object and move the vector's storage. A component added that way is reached too,
        // and stages it has already passed are skipped.
        for (std::size_t i = 0; i < obj.components_.size(); ++i) awakeComponent(*obj.components_[i]);
        return true;
    });
}

// Called after the change, with the earlier state in was. Setting an object active under a hidden
// parent changes nothing in the hierarchy, so it ends at the first return.
void World::activationChanged(SceneObject& o, bool was) {
    bool now = o.activeInHierarchy();
    if (was == now) return;
    if (now) {
        awakeTree(o);
        return;
    }
    // The tree is already inactive here, so the walk has to include inactive objects or it would
    // find nothing to disable.
    o.visit(true, [&](const SceneObject& so) {
        for (const auto& c : so.components_) {
            routines_.stopOwnedBy(c.get());
            // Pairs onDisable with an earlier onEnable: a component that was disabled all along,
            // or sat under an object that was hidden already, gets none.
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                guarded(*c, "onDisable", [&] { c->onDisable(); });
            }
        }
        return true;
    });
}

void World::destroy(SceneObject* o) {
    if (!o || o->isTemplate_ || !o->alive()) return;
    markForDestroy(o);
}

// Marks only the top of a tree; destroyNow reaches the children later. The object stays in
// objects_ and in its parent's list until processDestroys, though lookups skip it from now on.
void World::markForDestroy(SceneObject* o) {
    if (o->markedForDestroy_) return;
    o->markedForDestroy_ = true;
    o->refreshHierarchyState();
    if (o->parent_) o->parent_->childrenChanged();
    destroyQueue_.push_back(o);
    destroyPending_ = true;
}

void World::destroy(SceneObject* o, double delaySeconds) {
    if (!o) return;
    if (delaySeconds <= 0) {
        destroy(o);
        return;
    }
    // The due time is on the game clock: a delay of 0.5 s asked for at 2 s falls due in the first
    // frame whose clock has reached 2.5 s. The handle lets the object go earlier by another way
    // without leaving a dangling entry.
    delayedDestroys_.push_back({now_ + secondsToNanos(delaySeconds), ++delayedCount_, Ref<SceneObject>(o)});
    std::push_heap(delayedDestroys_.begin(), delayedDestroys_.end(), laterDestroy);
}

void World::destroy(Component* c) {
    if (!c || c->pendingDestroy_ || !c->owner_ || c->owner_->isTemplate_) return;
    // The component stays attached until processDestroys, and this flag keeps a second request
    // from queueing it again.
    c->pendingDestroy_ = true;
    if (c->owner_->parent_) c->owner_->parent_->childrenChanged();
    pendingComponentDestroys_.emplace_back(c);
    destroyPending_ = true;
}

void World::dontDestroyOnLoad(SceneObject* root) {
    if (!root) return;
    while (root->parent_) root = root->parent_;
    // Set on the root because switchScene looks at roots only; naming a child therefore keeps its
    // whole tree.
    root->persistent_ = true;
}

void World::destroyNow(SceneObject* o, std::vector<SceneObject*>& dead) {
    // Children first, so a parent's onDestroy still finds its object whole up to that point.
    for (std::size_t i = o->children_.size(); i-- > 0;) destroyNow(o->children_[i], dead);
    for (auto& c : o->components_) {
        routines_.stopOwnedBy(c.get());
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            guarded(*c, "onDisable", [&] { c->onDisable(); });
        }
        // A component that was never awake, because its object was never shown, gets no onDestroy
        // either.
        if (c->awoken_) guarded(*c, "onDestroy", [&] { c->onDestroy(); });
    }
    // A second loop, so that every onDestroy of this object has run before any of its components
    // is unlisted or marked dead.
    for (auto& c : o->components_) {
        unlistComponent(*c);
        c->markDead();
    }
    o->markDead();
    // Only collected here. Freeing waits for releaseObjects, so the pointers still held in tops
    // and dead stay valid for the rest of the round.
    dead.push_back(o);
}

void World::releaseObjects(const std::vector<SceneObject*>& dead) {
    for (SceneObject* o : dead) {
        objects_[o->slot_].reset();
        ++freeSlots_;
    }
    // Free slots are skipped cheaply; compacting once they are half the list keeps lookups short.
    if (freeSlots_ > 64 && freeSlots_ * 2 > objects_.size()) {
        // With 200 slots, 100 free ones are left alone and 101 start the compaction. erase_if
        // keeps the order, so lookups still meet objects in creation order, and slot_ is
        // renumbered to match.
        std::erase_if(objects_, [](const auto& p) { return p == nullptr; });
        for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
        freeSlots_ = 0;
    }
}

// Turns due delayed destroys into ordinary ones, then works in rounds: components on their own
// first, then whole object trees, then the freeing.
void World::processDestroys() {
    while (!delayedDestroys_.empty() && delayedDestroys_.front().when <= now_) {
        std::pop_heap(delayedDestroys_.begin(), delayedDestroys_.end(), laterDestroy);
        Ref<SceneObject> due = std::move(delayedDestroys_.back().object);
        delayedDestroys_.pop_back();
        if (due) destroy(due.get());
    }
    // The limit stops callbacks that keep destroying new objects from hanging the frame. What is
    // left after 64 rounds stays queued, with destroyPending_ still set, for the next call.
    int rounds = 0;
    while (destroyPending_ && rounds++ < 64) {  // onDestroy may destroy more
        destroyPending_ = false;
        // Taken out of the member first, so requests made inside the callbacks below land in a
        // fresh list for the next round instead of changing the one being walked.
        auto comps = std::move(pendingComponentDestroys_);
        pendingComponentDestroys_.clear();
        for (const Ref<Component>& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            routines_.stopOwnedBy(c);
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                guarded(*c, "onDisable", [&] { c->onDisable(); });
            }
            if (c->awoken_) guarded(*c, "onDestroy", [&] { c->onDestroy(); });
            // Unlisting comes first because the erase below frees the component.
            unlistComponent(*c);
            auto& list = c->owner_->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        // The marked objects whose parent is not going as well, in creation order.
        std::vector<SceneObject*> tops;
        for (SceneObject* o : std::exchange(destroyQueue_, {})) {
            // A marked child of a marked parent is left out, as destroyNow reaches it from the
            // parent; taking both would run its teardown from two places.
            if (o->alive() && o->markedForDestroy_ && !(o->parent_ && o->parent_->pendingDestroy()))
                tops.push_back(o);
        }
        // Sorting by seq_ gives a fixed order of callbacks and also puts duplicates side by side,
        // which std::unique needs.
        std::sort(tops.begin(), tops.end(),
                  [](const SceneObject* a, const SceneObject* b) { return a->seq_ < b->seq_; });
        tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
        std::vector<SceneObject*> dead;
        for (SceneObject* o : tops) {
            if (!o->alive()) continue;
            destroyNow(o, dead);
            if (o->parent_) {
                auto& sib = o->parent_->children_;
                // Its parent's layouts heard of it when it was marked; taking it out changes nothing more.
                sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
                o->parent_ = nullptr;
            }
        }
        releaseObjects(dead);
    }
}

// ---------------------------------------------------------------- lookups

SceneObject* World::find(std::string_view nameOrPath) const {
    // A plain name matches at any depth. In "A/B/C", A has to be a root and "B/C" is looked up
    // below it; if that fails, the search goes on to the next root named A.
    std::string_view first = nameOrPath;
    std::string_view rest;
    auto slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        first = nameOrPath.substr(0, slash);
        rest = nameOrPath.substr(slash + 1);
    }
    for (const auto& o : objects_) {
        if (!o || o->name != first || o->pendingDestroy() || !o->activeInHierarchy()) continue;
        if (slash == std::string_view::npos) return o.get();
        if (o->parent_) continue;  // a path starts at a root
        SceneObject* c = o->findChild(rest);
        if (c && c->activeInHierarchy()) return c;
    }
    return nullptr;
}

SceneObject* World::findWithTag(std::string_view tag) const {
    for (const auto& o : objects_) {
        if (o && o->tag == tag && !o->pendingDestroy() && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag, bool includeInactive) const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_) {
        if (!o || o->tag != tag || o->pendingDestroy()) continue;
        if (!includeInactive && !o->activeInHierarchy()) continue;
        out.push_back(o.get());
    }
    return out;
}

std::vector<SceneObject*> World::roots() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_) {
        if (o && !o->parent_ && !o->pendingDestroy()) out.push_back(o.get());
    }
    return out;
}

// ---------------------------------------------------------------- scenes

void World::registerScene(std::string name, std::function<void(World&)> build) {
    // Registering a name again replaces its build function.
    scenes_[std::move(name)] = std::move(build);
}

bool World::hasScene(std::string_view name) const {
    return scenes_.find(name) != scenes_.end();
}

void World::loadScene(std::string name) {
    if (!hasScene(name)) {
        debugLog("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return;
    }
    // Inside a frame or a switch the name is only noted. There is one place for it, so the last
    // request before the switch wins.
    if (inFrame_ || switching_) {
        pendingScene_ = std::move(name);
    } else {
        switchScene(name);
    }
}

std::shared_ptr<SceneLoad> World::loadSceneAsync(std::string name) {
    auto load = std::make_shared<SceneLoad>();
    load->sceneName = name;
    if (!hasScene(name)) {
        debugLog("Scene '" + name + "' couldn't be loaded because it has not been registered");
        // An unknown scene gives a load that is done with progress still 0, so a caller waiting on
        // isDone doesn't wait for ever.
        load->isDone = true;
        return load;
    }
    loads_.push_back(load);
    return load;
}

void World::switchScene(const std::string& first) {
    // A build (or an awake inside it) may load another scene; switching there at once would
    // destroy the objects the build is still making, so that switch follows this one.
    struct Flag {
        bool& b;
        // Runs when a build throws as well; otherwise loadScene would go on queueing as if a
        // switch were under way.
        ~Flag() { b = false; }
    } flag{switching_};
    switching_ = true;
    std::string name = first;
    // Follows scenes that load further scenes from their build. The limit of 16 ends a ring of
    // scenes that load each other, and the name next in line is then dropped.
    for (int chain = 0; chain < 16 && !name.empty(); ++chain) {
        for (auto& o : objects_) {
            if (o && !o->parent_ && !o->persistent_) markForDestroy(o.get());
        }
        destroyPending_ = true;
        processDestroys();
        // Set before the build, so code running in it already reads the new scene's name.
        activeScene_ = name;
        auto it = scenes_.find(name);
        if (it != scenes_.end()) it->second(*this);
        name = std::move(pendingScene_);
        pendingScene_.clear();
    }
}

void World::advanceLoads() {
    for (auto& load : loads_) {
        if (load->isDone) continue;
        // With the default of 4 frames each step is 0.225: 0.225, 0.45, 0.675, 0.9. The max keeps
        // a setting of 0 or less from dividing by zero.
        float step = 0.9f / static_cast<float>(std::max(1, sceneLoadFrames));
        load->progress = std::min(0.9f, load->progress + step);
        // The small tolerance covers float sums that end just under 0.9. A load that isn't allowed
        // to activate stays in the list at 0.9 and is asked again each frame.
        if (load->progress >= 0.9f - 1e-6f && load->allowSceneActivation) {
            load->progress = 0.9f;
            // Replaces a name already waiting, so when two loads finish in one frame the later in
            // the list wins. stepFrame makes the switch right after this call.
            pendingScene_ = load->sceneName;
            load->progress = 1.0f;
            load->isDone = true;
        }
    }
    loads_.erase(std::remove_if(loads_.begin(), loads_.end(), [](const auto& l) { return l->isDone; }),
                 loads_.end());
}

// ---------------------------------------------------------------- frame

void World::addFrameHook(FramePhase phase, std::function<void(World&)> hook) {
    (phase == FramePhase::Input ? inputHooks_ : drawHooks_).push_back(std::move(hook));
}

// The walk's function answers whether a component stays listed: true keeps it waiting, false takes
// it out.
void World::runStarts() {
    starts_.walk([](Component& c) {
        if (c.started_) {
            c.awaitingStart_ = false;
            return false;
        }
        const SceneObject& o = *c.owner_;
        if (c.pendingDestroy_ || o.pendingDestroy()) return true;  // leaves the list when destroyed
        if (!o.activeInHierarchy()) {
            c.awaitingStart_ = false;  // listed again when its object is shown
            return false;
        }
        if (!c.enabled) return true;  // starts once enabled
        // Set before the call, so a start() that throws is logged once and not tried again every
        // frame.
        c.started_ = true;
        c.awaitingStart_ = false;
        guarded(c, "start", [&] { c.start(); });
        return false;
    });
}

// Skips inactive objects and disabled, destroyed or not yet started components; an object
// deactivated by an earlier callback of the walk gets no further callback in it.
void World::callEach(ComponentList& list, const char* what, void (Component::*fn)()) {
    list.walk([&](Component& c) {
        if (c.started_ && c.enabled && !c.pendingDestroy_ && c.ownerLive_)
            guarded(c, what, [&] { (c.*fn)(); });
        return true;
    });
}

void World::stepFrame(std::int64_t dtNanos) {
    if (inFrame_) throw std::logic_error("stepFrame called from inside a frame");
    inFrame_ = true;
    // A negative step counts as 0, so the clock can't run backwards and due times keep their
    // order.
    dt_ = std::max<std::int64_t>(0, dtNanos);
    now_ += dt_;
    ++frame_;
    for (auto& h : inputHooks_) h(*this);
    // Before the updates, so a component started in this frame also gets its first update() in it.
    runStarts();
    callEach(updates_, "update", &Component::update);
    // Answers that arrived since the last frame, so their routines go on in this one.
    pollWeb(now_);
    routines_.runAfterUpdate();
    callEach(lateUpdates_, "lateUpdate", &Component::lateUpdate);
    routines_.runEndOfFrame();
    processDestroys();
    advanceLoads();
    // The name is moved out first because switchScene reads pendingScene_ after each build as the
    // next scene to load; left there, the same scene would be built twice.
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        switchScene(name);
    }
    // After the switch, so the new scene is drawn in this frame, before its components have had
    // start(). A loadScene from a draw hook waits for the end of the next frame, as inFrame_ is
    // still set.
    for (auto& h : drawHooks_) h(*this);
    inFrame_ = false;
}

std::int64_t World::nextDueTime() const {
    std::int64_t t = routines_.nextWakeTime();
    // A negative t means that no routine is waiting for a time, so it must not win the comparison
    // against a real due time.
    if (!delayedDestroys_.empty() && (t < 0 || delayedDestroys_.front().when < t))
        t = delayedDestroys_.front().when;
    return t;
}

}  // namespace plat
