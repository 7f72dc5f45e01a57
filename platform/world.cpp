#include "platform/world.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/log.h"
#include "platform/services.h"
#include "platform/templates.h"

namespace plat {

namespace {
World* g_current = nullptr;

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
    templates_ = std::make_unique<TemplateLibrary>(*this);
}

World::~World() {
    routines_.stopAll();  // frames may point into components; end them first
    for (auto& o : objects_) o->markedForDestroy_ = true;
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

std::int64_t World::secondsToNanos(double s) {
    return std::llround(s * static_cast<double>(kNanosPerSecond));
}

// ---------------------------------------------------------------- objects

SceneObject* World::newObject(std::string name, bool isTemplate) {
    auto o = std::unique_ptr<SceneObject>(new SceneObject(*this));
    o->name = std::move(name);
    o->isTemplate_ = isTemplate;
    SceneObject* raw = o.get();
    if (!isTemplate)
        objects_.push_back(std::move(o));
    else
        throw std::logic_error("template objects are made by the template library");
    return raw;
}

SceneObject* World::create(std::string name, SceneObject* parent) {
    SceneObject* o = newObject(std::move(name), false);
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    }
    return o;
}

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
    }
    for (const auto& c : src.components_) {
        if (c->pendingDestroy_) continue;
        const ClassInfo& info = c->classInfo();
        if (!info.create) throw std::logic_error("cannot copy abstract component " + info.name);
        auto nc = info.create();
        nc->enabled = c->enabled;
        Component* raw = nc.get();
        o->attach(std::move(nc));
        remap.map[c.get()] = raw;
        comps.emplace_back(c.get(), raw);
    }
    for (const SceneObject* ch : src.children_) {
        if (!ch->markedForDestroy_) copyTree(*ch, o, remap, comps);
    }
    return o;
}

SceneObject* World::copyWithRemap(const SceneObject& original, SceneObject* parent) {
    RefRemap remap;
    std::vector<std::pair<const Component*, Component*>> comps;
    ++copying_;  // no awake until the whole tree and its references exist
    try {
        SceneObject* root = copyTree(original, parent, remap, comps);
        for (auto& [from, to] : comps) {
            from->classInfo().forEachField([&](const FieldInfo<Component>& f) { f.copy(*from, *to, remap); });
        }
        --copying_;
        return root;
    } catch (...) {
        --copying_;
        throw;
    }
}

SceneObject* World::instantiate(const SceneObject& original, SceneObject* parent) {
    SceneObject* root = copyWithRemap(original, parent);
    if (root->activeInHierarchy()) awakeTree(*root);
    return root;
}

SceneObject* World::instantiate(const SceneObject& original, Vec3 position, SceneObject* parent) {
    SceneObject* root = copyWithRemap(original, parent);
    root->setPosition(position);  // before awake, so awake() already sees where the object stands
    if (root->activeInHierarchy()) awakeTree(*root);
    return root;
}

void World::awakeComponent(Component& c) {
    if (c.pendingDestroy_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        guarded(c, "awake", [&] { c.awake(); });
    }
    if (c.enabled && !c.enabledCalled_ && c.owner_->activeInHierarchy()) {
        c.enabledCalled_ = true;
        guarded(c, "onEnable", [&] { c.onEnable(); });
    }
}

void World::awakeTree(SceneObject& root) {
    root.visit(false, [&](const SceneObject& o) {
        auto& obj = const_cast<SceneObject&>(o);
        for (std::size_t i = 0; i < obj.components_.size(); ++i) awakeComponent(*obj.components_[i]);
        return true;
    });
}

void World::activationChanged(SceneObject& o, bool was) {
    bool now = o.activeInHierarchy();
    if (was == now) return;
    if (now) {
        awakeTree(o);
        return;
    }
    o.visit(true, [&](const SceneObject& so) {
        for (const auto& c : so.components_) {
            routines_.stopOwnedBy(c.get());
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
    o->markedForDestroy_ = true;
    destroyPending_ = true;
}

void World::destroy(SceneObject* o, double delaySeconds) {
    if (!o) return;
    if (delaySeconds <= 0) {
        destroy(o);
        return;
    }
    delayedDestroys_.emplace_back(now_ + secondsToNanos(delaySeconds), Ref<SceneObject>(o));
}

void World::destroy(Component* c) {
    if (!c || c->pendingDestroy_ || !c->owner_ || c->owner_->isTemplate_) return;
    c->pendingDestroy_ = true;
    pendingComponentDestroys_.emplace_back(c);
    destroyPending_ = true;
}

void World::dontDestroyOnLoad(SceneObject* root) {
    if (!root) return;
    while (root->parent_) root = root->parent_;
    root->persistent_ = true;
}

void World::destroyNow(SceneObject* o) {
    // Children first, so a parent's onDestroy still finds its object whole up to that point.
    for (std::size_t i = o->children_.size(); i-- > 0;) destroyNow(o->children_[i]);
    for (auto& c : o->components_) {
        routines_.stopOwnedBy(c.get());
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            guarded(*c, "onDisable", [&] { c->onDisable(); });
        }
        if (c->awoken_) guarded(*c, "onDestroy", [&] { c->onDestroy(); });
    }
    for (auto& c : o->components_) c->markDead();
    o->markDead();
}

void World::processDestroys() {
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        if (it->first <= now_) {
            if (it->second) destroy(it->second.get());
            it = delayedDestroys_.erase(it);
        } else {
            ++it;
        }
    }
    int rounds = 0;
    while (destroyPending_ && rounds++ < 64) {  // onDestroy may destroy more
        destroyPending_ = false;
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
            auto& list = c->owner_->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        std::vector<SceneObject*> tops;
        for (auto& o : objects_) {
            if (o->alive() && o->markedForDestroy_ && !(o->parent_ && o->parent_->pendingDestroy()))
                tops.push_back(o.get());
        }
        for (SceneObject* o : tops) {
            destroyNow(o);
            if (o->parent_) {
                auto& sib = o->parent_->children_;
                sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
                o->parent_ = nullptr;
            }
        }
        objects_.erase(
            std::remove_if(objects_.begin(), objects_.end(), [](const auto& p) { return !p->alive(); }),
            objects_.end());
    }
}

// ---------------------------------------------------------------- lookups

SceneObject* World::find(std::string_view nameOrPath) const {
    std::string_view first = nameOrPath;
    std::string_view rest;
    auto slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        first = nameOrPath.substr(0, slash);
        rest = nameOrPath.substr(slash + 1);
    }
    for (const auto& o : objects_) {
        if (o->name != first || o->pendingDestroy() || !o->activeInHierarchy()) continue;
        if (slash == std::string_view::npos) return o.get();
        if (o->parent_) continue;  // a path starts at a root
        SceneObject* c = o->findChild(rest);
        if (c && c->activeInHierarchy()) return c;
    }
    return nullptr;
}

SceneObject* World::findWithTag(std::string_view tag) const {
    for (const auto& o : objects_) {
        if (o->tag == tag && !o->pendingDestroy() && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag, bool includeInactive) const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_) {
        if (o->tag != tag || o->pendingDestroy()) continue;
        if (!includeInactive && !o->activeInHierarchy()) continue;
        out.push_back(o.get());
    }
    return out;
}

std::vector<SceneObject*> World::roots() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_) {
        if (!o->parent_ && !o->pendingDestroy()) out.push_back(o.get());
    }
    return out;
}

// ---------------------------------------------------------------- scenes

void World::registerScene(std::string name, std::function<void(World&)> build) {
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
        ~Flag() { b = false; }
    } flag{switching_};
    switching_ = true;
    std::string name = first;
    for (int chain = 0; chain < 16 && !name.empty(); ++chain) {
        for (auto& o : objects_) {
            if (!o->parent_ && !o->persistent_) o->markedForDestroy_ = true;
        }
        destroyPending_ = true;
        processDestroys();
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
        float step = 0.9f / static_cast<float>(std::max(1, sceneLoadFrames));
        load->progress = std::min(0.9f, load->progress + step);
        if (load->progress >= 0.9f - 1e-6f && load->allowSceneActivation) {
            load->progress = 0.9f;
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

// Walks the components that exist when the walk begins, skipping inactive objects and disabled or
// destroyed components; one object deactivated mid-walk stops its remaining components.
template <class Fn>
void World::forEachRunnable(Fn&& fn) {
    std::size_t n = objects_.size();
    for (std::size_t i = 0; i < n; ++i) {
        SceneObject* o = objects_[i].get();
        if (o->pendingDestroy() || !o->activeInHierarchy()) continue;
        std::size_t m = o->components_.size();
        for (std::size_t j = 0; j < m && j < o->components_.size(); ++j) {
            Component* c = o->components_[j].get();
            if (!c->enabled || c->pendingDestroy_) continue;
            if (!o->activeInHierarchy()) break;
            fn(*c);
        }
    }
}

void World::runStarts() {
    forEachRunnable([](Component& c) {
        if (c.started_ || !c.awoken_) return;
        c.started_ = true;
        guarded(c, "start", [&] { c.start(); });
    });
}

void World::callEach(const char* what, void (Component::*fn)(), bool requireStarted) {
    forEachRunnable([&](Component& c) {
        if (requireStarted && !c.started_) return;
        guarded(c, what, [&] { (c.*fn)(); });
    });
}

void World::stepFrame(std::int64_t dtNanos) {
    if (inFrame_) throw std::logic_error("stepFrame called from inside a frame");
    inFrame_ = true;
    dt_ = std::max<std::int64_t>(0, dtNanos);
    now_ += dt_;
    ++frame_;
    for (auto& h : inputHooks_) h(*this);
    runStarts();
    callEach("update", &Component::update, true);
    // Answers that arrived since the last frame, so their routines go on in this one.
    pollWeb(now_);
    routines_.runAfterUpdate();
    callEach("lateUpdate", &Component::lateUpdate, true);
    routines_.runEndOfFrame();
    processDestroys();
    advanceLoads();
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        switchScene(name);
    }
    for (auto& h : drawHooks_) h(*this);
    inFrame_ = false;
}

std::int64_t World::nextDueTime() const {
    std::int64_t t = routines_.nextWakeTime();
    for (const auto& [when, obj] : delayedDestroys_) {
        if (t < 0 || when < t) t = when;
    }
    return t;
}

}  // namespace plat
