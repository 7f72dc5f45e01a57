// The world: every live object of the running game, the frame, the clock, scenes and templates.
//
// One World is current at a time (the game's, or a test's). Constructing a World makes it
// current; destroying it restores the previous one. Game code reaches it through the free
// functions below (find, instantiate, destroy, time) the way engine scripts use static calls.
//
// The frame (stepFrame):
//   1. the clock advances by the step; frame count + 1
//   2. input hooks (pointer and key routing)
//   3. start() of every active, enabled component that has not started yet
//   4. update() of every started, active, enabled component (creation order)
//   5. web answers that arrived (plat::pollWeb), then routines due: seconds elapsed, next frame,
//      conditions
//   6. lateUpdate()
//   7. end-of-frame routines
//   8. pending destroys (onDestroy, handles read as none), then a pending scene switch
//   9. draw hooks
// Objects made during a frame get start() at the next frame's step 3. Inactive objects and
// disabled components get no callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component_list.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace plat {

class TemplateLibrary;

enum class FramePhase { Input, Draw };

// The size in pixels of the screen the game draws to; the window backend keeps it current.
struct ScreenSettings {
    int width = 1280;
    int height = 720;
};

// A scene load in the background: progress climbs to 0.9 and holds there until activation is
// allowed; then the switch happens at the end of a frame and progress becomes 1.
struct SceneLoad {
    std::string sceneName;
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
};

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static bool hasCurrent();

    // ---- objects
    SceneObject* create(std::string name, SceneObject* parent = nullptr);
    // Deep copy of an object tree (a template or a live object) as live objects. References
    // inside the copied tree point at the copies; references to anything else are kept.
    SceneObject* instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject* instantiate(const SceneObject& original, Vec3 position, SceneObject* parent = nullptr);
    // As instantiate, without the listed objects of the original's tree and everything below
    // them; references to what was left out read as none in the copy.
    SceneObject* instantiateWithout(const SceneObject& original,
                                    const std::vector<const SceneObject*>& leftOut);
    void destroy(SceneObject* o);                       // at the end of this frame
    void destroy(SceneObject* o, double delaySeconds);  // at the end of the first frame after the delay
    void destroy(Component* c);
    void dontDestroyOnLoad(SceneObject* root);

    // Lookups over live objects; inactive ones only where asked.
    SceneObject* find(std::string_view nameOrPath) const;
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag, bool includeInactive = false) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (!o || o->pendingDestroy() || (!includeInactive && !o->activeInHierarchy())) continue;
            if (T* t = o->getComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& o : objects_) {
            if (!o || o->pendingDestroy() || (!includeInactive && !o->activeInHierarchy())) continue;
            for (T* t : o->getComponents<T>()) out.push_back(t);
        }
        return out;
    }
    std::vector<SceneObject*> roots() const;
    std::size_t objectCount() const { return objects_.size() - freeSlots_; }

    // ---- templates
    TemplateLibrary& templates();

    // ---- scenes
    void registerScene(std::string name, std::function<void(World&)> build);
    bool hasScene(std::string_view name) const;
    void loadScene(std::string name);  // switches at the end of this frame
    std::shared_ptr<SceneLoad> loadSceneAsync(std::string name);
    const std::string& activeScene() const { return activeScene_; }
    // The game's request to close the application, for the loop that runs the frames to honour.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    int sceneLoadFrames = 4;  // frames a background load takes to reach 0.9

    // ---- screen (cameras and canvases read it)
    ScreenSettings screen;

    // ---- frame and clock
    static constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
    void stepFrame(std::int64_t dtNanos);
    void stepFrameSeconds(double dt) { stepFrame(secondsToNanos(dt)); }
    static std::int64_t secondsToNanos(double s);
    std::int64_t timeNanos() const { return now_; }
    float time() const { return static_cast<float>(static_cast<double>(now_) / kNanosPerSecond); }
    double timeAsDouble() const { return static_cast<double>(now_) / kNanosPerSecond; }
    float deltaTime() const { return static_cast<float>(static_cast<double>(dt_) / kNanosPerSecond); }
    long long frameCount() const { return frame_; }
    bool inFrame() const { return inFrame_; }

    RoutineScheduler& routines() { return routines_; }
    // Earliest time something is due (a timed routine or a delayed destroy), or -1.
    std::int64_t nextDueTime() const;

    void addFrameHook(FramePhase phase, std::function<void(World&)> hook);

    // ---- used by objects
    void activationChanged(SceneObject& o, bool wasActiveInHierarchy);
    void awakeTree(SceneObject& root);
    void awakeComponent(Component& c);
    void listComponent(Component& c);  // a live object's new component joins the frame's walks
    bool suppressAwake() const { return copying_ > 0; }

  private:
    friend class SceneObject;
    friend class TemplateLibrary;
    SceneObject* newObject(std::string name, bool isTemplate);
    SceneObject* copyWithRemap(const SceneObject& original, SceneObject* parent,
                               const std::vector<const SceneObject*>* leftOut = nullptr);
    SceneObject* copyTree(const SceneObject& src, SceneObject* parent, RefRemap& remap,
                          std::vector<std::pair<const Component*, Component*>>& comps);
    void callEach(ComponentList& list, const char* what, void (Component::*fn)());
    void runStarts();
    void processDestroys();
    void markForDestroy(SceneObject* o);
    void destroyNow(SceneObject* o, std::vector<SceneObject*>& dead);
    void unlistComponent(Component& c);
    void releaseObjects(const std::vector<SceneObject*>& dead);
    void switchScene(const std::string& name);
    void advanceLoads();

    // Live objects in creation order; a destroyed object leaves a free slot until the list is
    // compacted.
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::size_t freeSlots_ = 0;
    std::vector<SceneObject*> destroyQueue_;  // marked since the last destroy round
    struct DelayedDestroy {
        std::int64_t when;
        std::uint64_t order;
        Ref<SceneObject> object;
    };
    std::vector<DelayedDestroy> delayedDestroys_;  // a heap, soonest first
    std::uint64_t delayedCount_ = 0;
    ComponentList updates_, lateUpdates_, starts_;
    // Handles, not pointers: the owner may be destroyed (and freed) before the queue is read.
    std::vector<Ref<Component>> pendingComponentDestroys_;
    bool destroyPending_ = false;
    std::map<std::string, std::function<void(World&)>, std::less<>> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    bool quitRequested_ = false;
    bool switching_ = false;  // inside switchScene: a further load waits for this one
    std::vector<std::shared_ptr<SceneLoad>> loads_;
    std::unique_ptr<TemplateLibrary> templates_;
    RoutineScheduler routines_;
    std::vector<std::function<void(World&)>> inputHooks_, drawHooks_;
    std::int64_t now_ = 0;
    std::int64_t dt_ = 0;
    long long frame_ = 0;
    bool inFrame_ = false;
    int copying_ = 0;
    World* previous_ = nullptr;
};

// ---- the static calls of game code, on the current world
inline World& world() {
    return World::current();
}
inline SceneObject* find(std::string_view nameOrPath) {
    return World::current().find(nameOrPath);
}
inline SceneObject* findWithTag(std::string_view tag) {
    return World::current().findWithTag(tag);
}
inline std::vector<SceneObject*> findAllWithTag(std::string_view tag, bool includeInactive = false) {
    return World::current().findAllWithTag(tag, includeInactive);
}
inline SceneObject* instantiate(const SceneObject& original, SceneObject* parent = nullptr) {
    return World::current().instantiate(original, parent);
}
inline void destroy(SceneObject* o) {
    World::current().destroy(o);
}
inline void destroy(Component* c) {
    World::current().destroy(c);
}
inline float time() {
    return World::current().time();
}
inline float deltaTime() {
    return World::current().deltaTime();
}

}  // namespace plat
