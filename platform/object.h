// Scene objects and components.
//
// A SceneObject has a name, a tag, an active flag, a transform, a parent, children and
// components. A Component is one behaviour on an object; the World calls its callbacks
// (awake, onEnable, start, update, lateUpdate, onDisable, onDestroy) in the order documented in
// docs/architecture.md. Every component class declares itself once:
//
//     class Mover : public plat::Component {
//         GW_COMPONENT(Mover, plat::Component)
//     public:
//         float speed = 1;
//         plat::Ref<plat::SceneObject> target;
//         static void describe(plat::ClassBuilder<Mover>& b) {
//             GW_FIELDS(b, speed, target);
//             b.method("stop", &Mover::stop);   // reachable by sendMessage("stop")
//         }
//         void stop();
//     };
//
// and is registered by name (plat::registerComponent<Mover>()) so templates can name it. The
// field list drives template loading, copying (instantiate) and debug dumps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/field.h"
#include "platform/ref.h"

namespace plat {

class Component;
class SceneObject;
class World;
class Routine;
class RoutineHandle;

// ---------------------------------------------------------------- class information

// Which per-frame callbacks a class overrides: the frame walks only the components that have one.
enum CallbackBits : std::uint8_t { kHasUpdate = 1, kHasLateUpdate = 2 };

struct ClassInfo {
    std::string name;
    const ClassInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract classes
    std::vector<FieldInfo<Component>> fields;            // this class's own fields
    std::vector<std::pair<std::string, std::function<void(Component&)>>> methods;
    std::uint8_t callbacks = 0;             // CallbackBits of the class
    std::vector<const ClassInfo*> lineage;  // Component first, this class last

    // Constant time: compares the entry at the other class's depth in the lineage.
    bool isA(const ClassInfo& other) const {
        const std::size_t d = other.lineage.size() - 1;
        return d < lineage.size() && lineage[d] == &other;
    }
    const FieldInfo<Component>* findField(std::string_view field) const;  // own or inherited
    const std::function<void(Component&)>* findMethod(std::string_view method) const;
    // Visits inherited fields first, then this class's.
    void forEachField(const std::function<void(const FieldInfo<Component>&)>& fn) const;
};

// Classes known by name, for templates that name a component type.
class ClassRegistry {
  public:
    static void add(const ClassInfo& info);
    static const ClassInfo* find(std::string_view name);
    static std::vector<const ClassInfo*> all();
};

template <class T>
class ClassBuilder {
  public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}
    template <class M>
    ClassBuilder& field(const char* name, M T::*mp) {
        info_.fields.push_back(makeFieldInfo<Component>(name, mp));
        return *this;
    }
    // Content values of a number field must lie in lo..hi (GW_RANGE below).
    template <class M, class L>
    ClassBuilder& range(const char* name, M T::*mp, L lo, L hi) {
        limitField(info_.fields, name, mp, lo, hi);
        return *this;
    }
    ClassBuilder& method(const char* name, void (T::*fn)()) {
        info_.methods.emplace_back(name, [fn](Component& c) { (static_cast<T&>(c).*fn)(); });
        return *this;
    }

  private:
    ClassInfo& info_;
};

// The per-frame callbacks the class T overrides, itself or through a base below Component. The
// callbacks must be public for this to see them.
template <class T>
constexpr std::uint8_t callbackBitsOf() {
    using Plain = void (Component::*)();
    std::uint8_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), Plain>) bits |= kHasUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), Plain>) bits |= kHasLateUpdate;
    return bits;
}

template <class T, class Base>
const ClassInfo& makeClassInfo(const char* name) {
    auto* info = new ClassInfo();  // lives for the process, like the class itself
    info->name = name;
    info->base = &Base::staticClassInfo();
    info->lineage = info->base->lineage;
    info->lineage.push_back(info);
    info->callbacks = callbackBitsOf<T>();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info->create = [] { return std::unique_ptr<Component>(new T()); };
    }
    if constexpr (requires(ClassBuilder<T> & b) { T::describe(b); }) {
        ClassBuilder<T> b(*info);
        T::describe(b);
    }
    ClassRegistry::add(*info);
    return *info;
}

#define GW_COMPONENT(T, Base)                                                      \
  public:                                                                          \
    using Self = T;                                                                \
    using Super = Base;                                                            \
    static const ::plat::ClassInfo& staticClassInfo() {                            \
        static const ::plat::ClassInfo& info = ::plat::makeClassInfo<T, Base>(#T); \
        return info;                                                               \
    }                                                                              \
    const ::plat::ClassInfo& classInfo() const override {                          \
        return staticClassInfo();                                                  \
    }                                                                              \
                                                                                   \
  private:

#define GW_FIELD_(b, f) b.field(#f, &Self::f);
#define GW_FIELDS(b, ...) GW_PP_FOR_EACH(GW_FIELD_, b, __VA_ARGS__)
// GW_RANGE(b, initiative, 1, 1000): the field (declared by this class) must lie in 1..1000.
#define GW_RANGE(b, f, lo, hi) b.range(#f, &Self::f, lo, hi)

template <class T>
void registerComponent() {
    (void)T::staticClassInfo();
}

// ---------------------------------------------------------------- component

class Component : public Lifetime {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override;

    static const ClassInfo& staticClassInfo();
    virtual const ClassInfo& classInfo() const { return staticClassInfo(); }

    SceneObject& gameObject() const { return *owner_; }
    World& world() const;
    const std::string& objectName() const;
    bool isActiveAndEnabled() const;

    bool enabled = true;  // a disabled component gets no start, update or late update

    // Callbacks; see docs/architecture.md for their order.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Waiting routines owned by this component. Starting runs the routine at once up to its
    // first wait. They end when this component is destroyed or its object deactivated.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(const RoutineHandle& handle);
    void stopAllRoutines();

    // Engine bookkeeping.
    std::uint64_t creationOrder() const { return seq_; }
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    bool pendingDestroy() const { return pendingDestroy_; }

  private:
    friend class SceneObject;
    friend class World;
    SceneObject* owner_ = nullptr;
    std::uint64_t seq_ = 0;       // creation order; with the owner's, the order of the frame's walks
    std::uint8_t callbacks_ = 0;  // CallbackBits of the concrete class
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable delivered and not yet matched by onDisable
    bool pendingDestroy_ = false;
    bool awaitingStart_ = false;  // listed for the next start pass
    // The owner's activeInHierarchy and not pendingDestroy, copied here by the owner whenever
    // they change, so the frame's walks decide on the component alone and do not read the owner.
    bool ownerLive_ = false;
};

namespace detail {
// True for a class that declares itself with GW_COMPONENT; a subclass without its own declaration
// (a test double) shares its base's class information, so only a dynamic_cast can tell it apart.
template <class T>
constexpr bool hasOwnClassInfo() {
    if constexpr (requires { typename T::Self; }) {
        return std::is_same_v<typename T::Self, T>;
    } else {
        return false;
    }
}
}  // namespace detail

// The component as a T, or null: by class identity for declared classes, by dynamic_cast for
// interfaces and undeclared subclasses.
template <class T>
T* componentAs(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else if constexpr (detail::hasOwnClassInfo<T>()) {
        return c->classInfo().isA(T::staticClassInfo()) ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}

// ---------------------------------------------------------------- scene object

struct Transform {
    Vec3 localPosition;
    Vec3 localScale{1, 1, 1};
    float localRotation = 0;  // degrees about the view axis
};

class SceneObject : public Lifetime {
    // Read by every walk of the frame, so kept at the front of the object.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool markedForDestroy_ = false;
    bool pendingDestroyInTree_ = false;

  public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject() override;

    std::string name;
    std::string tag;
    Transform transform;

    World& world() const { return *world_; }
    bool isTemplate() const { return isTemplate_; }
    bool persistent() const { return persistent_; }
    std::uint64_t creationOrder() const { return seq_; }
    // This object or an ancestor is marked for destruction (kept up to date, not walked).
    bool pendingDestroy() const { return pendingDestroyInTree_; }

    // Activation. activeInHierarchy is kept up to date by setActive and setParent.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    // Grows whenever a child is added, removed, moved among its siblings, shown, hidden, marked
    // for destruction or given or stripped of a component: layouts rebuild when it moves.
    std::uint64_t childrenVersion() const { return childrenVersion_; }

    // Hierarchy. Children are kept in order; the last child draws on top.
    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    SceneObject* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    void setParent(SceneObject* newParent, bool keepWorldPosition = false);
    std::size_t siblingIndex() const;
    void setSiblingIndex(std::size_t index);
    void setAsLastSibling();
    void setAsFirstSibling();
    // A direct child by name, or a path of names "Panel/HealthBar/Text".
    SceneObject* findChild(std::string_view path) const;
    // The first descendant (depth first) with this name.
    SceneObject* findDescendant(std::string_view name) const;
    bool isDescendantOf(const SceneObject* ancestor) const;
    std::string hierarchyPath() const;  // "Root/Panel/Text"

    // World transform (positions add up the parents' positions times their scales).
    Vec3 position() const;
    void setPosition(Vec3 worldPosition);
    Vec3 lossyScale() const;

    // Components.
    template <class T>
    T* addComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        attach(std::move(c), callbackBitsOf<T>());
        return raw;
    }
    Component* addComponent(const ClassInfo& info);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            if (c->pendingDestroy_) continue;
            if (T* t = componentAs<T>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (c->pendingDestroy_) continue;
            if (T* t = componentAs<T>(c.get())) out.push_back(t);
        }
        return out;
    }
    // This object first, then descendants depth first; inactive ones only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        visit(includeInactive, [&](const SceneObject& o) {
            if (!found) found = o.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        visit(includeInactive, [&](const SceneObject& o) {
            for (T* t : o.getComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_) {
            if (T* t = o->getComponent<T>()) return t;
        }
        return nullptr;
    }

    // Calls the method of that name on every component that declares it. Returns false (and
    // logs) when no component knows it.
    bool sendMessage(std::string_view method);

    // Depth first over this object and its descendants; fn returns false to stop.
    void visit(bool includeInactive, const std::function<bool(const SceneObject&)>& fn) const;

  private:
    friend class World;
    friend class TemplateLibrary;
    explicit SceneObject(World& world);
    void attach(std::unique_ptr<Component> c, std::uint8_t callbacks);
    bool visitImpl(bool includeInactive, const std::function<bool(const SceneObject&)>& fn) const;
    // Recomputes the cached activeInHierarchy and pendingDestroy from the parent's, and goes on
    // down the children whose values changed.
    void refreshHierarchyState();
    void childrenChanged() { ++childrenVersion_; }

    World* world_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t seq_ = 0;  // creation order
    std::size_t slot_ = 0;   // place in the world's object list
    std::uint64_t childrenVersion_ = 0;
    bool isTemplate_ = false;
    bool persistent_ = false;
};

// ---------------------------------------------------------------- reference fields

namespace detail {
std::string describeRefTarget(const SceneObject* o);
// Asks for memory that a long walk will read a few steps later, so it does not wait for it then.
inline void prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    if (p) __builtin_prefetch(p);
#else
    (void)p;
#endif
}
// Process-wide creation counter of objects and components.
std::uint64_t nextSequence();
std::uint64_t lastSequence();
}  // namespace detail

// A reference field is written in content as a path: "/" is the root of the same file,
// "/Panel/Text" a child of it, "@heroes/Assassin" another template, "@heroes/Assassin#Sprite"
// a child of another template. A reference to a component resolves to the first component of
// that class on the named object.
template <class T>
struct FieldTraits<Ref<T>> {
    static bool read(const JsonValue& v, Ref<T>& out, ReadContext& ctx) {
        if (v.isNull()) {
            out.reset();
            return true;
        }
        if (!v.isString()) {
            ctx.fail(v, "expected an object path, found " + v.describeType());
            return false;
        }
        Ref<T>* target = &out;
        ctx.deferRef(v, [target](SceneObject* o) -> std::string {
            if (!o) {
                target->reset();
                return {};
            }
            if constexpr (std::is_same_v<T, SceneObject>) {
                *target = Ref<T>(o);
                return {};
            } else {
                T* c = o->getComponent<T>();
                if (!c) return "object \"" + o->name + "\" has no " + T::staticClassInfo().name;
                *target = Ref<T>(c);
                return {};
            }
        });
        return true;
    }
    static void write(JsonWriter& w, const Ref<T>& r) {
        if (!r) {
            w.null();
            return;
        }
        if constexpr (std::is_same_v<T, SceneObject>) {
            w.value(detail::describeRefTarget(r.get()));
        } else {
            w.value(detail::describeRefTarget(&r->gameObject()));
        }
    }
    static void copy(const Ref<T>& s, Ref<T>& d, const RefRemap& remap) {
        if (!s) {
            d.reset();
            return;
        }
        auto it = remap.map.find(s.get());
        if (it == remap.map.end()) {
            d = s;  // outside the copied tree
        } else if (!it->second) {
            d.reset();  // left out of the copy
        } else if constexpr (std::is_same_v<T, SceneObject>) {
            d = Ref<T>(static_cast<SceneObject*>(it->second));
        } else {
            d = Ref<T>(componentAs<T>(static_cast<Component*>(it->second)));
        }
    }
};

// Debug dump of an object tree with every declared field, as indented JSON-like text.
std::string dumpObject(const SceneObject& o);

}  // namespace plat
