// World sprites, sprite-sheet animation and moving bodies.
//
// A sprite sheet is a picture cut into a grid of frameCount cells, columns per row, numbered
// left to right, top to bottom; cell i is the Sprite "<path>#i". An Animator plays named states,
// each a run of cells at a frame rate, and switches states by transitions whose conditions read
// its parameters (ints, floats, bools and triggers). The states and transitions are data
// (AnimatorController), so a template describes them and a skin swap only replaces the sheet's
// path: every frame then comes from the new sheet.
//
// Animation events: an animator may name methods to call at moments of a state's clip (seconds
// from the clip's start, at speed 1), as a ranged unit's attack clip calls its launcher when the
// shot leaves. They belong to the animator rather than to its controller, so a template built on
// another adds its events without restating the states. An event is sent
// (SceneObject::sendMessage) to the animator's own object each time the clip's play passes its
// moment: once per play of a clip that does not loop, once per round of a loop, as the clip
// starts for a moment of 0, and not at all when the clip is left before its moment.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/field.h"
#include "platform/object.h"

namespace plat {

class World;

struct SpriteSheet {
    std::string path;
    int frameCount = 1;
    int columns = 1;
    GW_RECORD(SpriteSheet, path, frameCount, columns)
    static void limits(RecordInfo<SpriteSheet>& r) {
        r.range("frameCount", &SpriteSheet::frameCount, 1, kMaxFrames);
        r.range("columns", &SpriteSheet::columns, 1, kMaxFrames);
    }
    static constexpr int kMaxFrames = 4096;

    Sprite frame(int index) const;
    int rows() const;
};

class SpriteRenderer : public Component {
    GW_COMPONENT(SpriteRenderer, Component)
  public:
    Sprite sprite;
    SpriteSheet sheet;  // the grid a "<path>#i" sprite is cut from
    Color color;
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;
    Vec2 size{1, 1};  // world units, before the object's scale

    static void describe(ClassBuilder<SpriteRenderer>& b) {
        GW_FIELDS(b, sprite, sheet, color, flipX, flipY, sortingOrder, size);
    }
};

// Active, enabled sprites back to front: sorting order, then farther (larger z) first, then
// creation order.
std::vector<SpriteRenderer*> spriteDrawList(World& world);

struct AnimationState {
    std::string name;
    int firstFrame = 0;
    int frameCount = 1;
    float frameRate = 12;
    bool loop = true;
    // At the end of a clip that does not loop: go to `next` (empty: the default state), or stay
    // on the last frame.
    std::string next;
    bool holdLastFrame = false;
    GW_RECORD(AnimationState, name, firstFrame, frameCount, frameRate, loop, next, holdLastFrame)

    float length() const;  // seconds of one play of the clip
    static void limits(RecordInfo<AnimationState>& r) {
        r.range("firstFrame", &AnimationState::firstFrame, 0, SpriteSheet::kMaxFrames - 1);
        r.range("frameCount", &AnimationState::frameCount, 1, SpriteSheet::kMaxFrames);
        r.range("frameRate", &AnimationState::frameRate, 0.0f, 1000.0f);
    }
};

// If / IfNot test a bool or a trigger; the others compare an int or float with threshold.
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

}  // namespace plat

template <>
struct plat::EnumNames<plat::ConditionMode> {
    static constexpr bool defined = true;
    static const std::vector<std::pair<std::string_view, plat::ConditionMode>>& names() {
        static const std::vector<std::pair<std::string_view, plat::ConditionMode>> n{
            {"If", plat::ConditionMode::If},           {"IfNot", plat::ConditionMode::IfNot},
            {"Greater", plat::ConditionMode::Greater}, {"Less", plat::ConditionMode::Less},
            {"Equals", plat::ConditionMode::Equals},   {"NotEqual", plat::ConditionMode::NotEqual},
        };
        return n;
    }
};

namespace plat {

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
    GW_RECORD(AnimatorCondition, parameter, mode, threshold)
};

// From `from` (empty: any state) to `to` when every condition holds; with atEnd only once the
// clip of `from` has played to its end. Triggers a transition tests are used up when it is
// taken. A transition into the state already playing is skipped unless canTransitionToSelf,
// which restarts it.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool atEnd = false;
    bool canTransitionToSelf = false;
    GW_RECORD(AnimatorTransition, from, to, conditions, atEnd, canTransitionToSelf)
};

struct AnimationEvent {
    std::string state;     // the state whose clip calls it
    float time = 0;        // seconds from the clip's start
    std::string function;  // the method sent to the animator's object
    GW_RECORD(AnimationEvent, state, time, function)
};

struct AnimatorController {
    std::string defaultState;  // empty: the first state
    std::vector<AnimationState> states;
    std::vector<AnimatorTransition> transitions;  // any-state ones are tried first, then in order
    GW_RECORD(AnimatorController, defaultState, states, transitions)

    const AnimationState* findState(std::string_view name) const;
};

// Plays its controller's states on a SpriteRenderer (its own field, else the one on its object)
// in late update, after the frame's scripts have set parameters.
//
// The names in the controller (states, transitions' ends, conditions' parameters) are resolved to
// indices once, when the animator first runs, so a step compares no names. A controller replaced
// afterwards goes through setController (a plain assignment of the field is only noticed when it
// changes the lists' sizes or storage).
class Animator : public Component {
    GW_COMPONENT(Animator, Component)
  public:
    AnimatorController controller;
    SpriteSheet sheet;
    Ref<SpriteRenderer> spriteRenderer;
    float speed = 1;
    std::vector<AnimationEvent> events;

    static void describe(ClassBuilder<Animator>& b) {
        GW_FIELDS(b, controller, sheet, spriteRenderer, speed, events);
        GW_RANGE(b, speed, 0.0f, 100.0f);
    }

    // Another controller; the playing state goes on if the new one has a state of its name.
    void setController(AnimatorController c);

    void setInteger(const std::string& name, int value);
    int getInteger(const std::string& name) const;
    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name) const;
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool isTriggerSet(const std::string& name) const;

    // Starts a state at once from its first frame; false when the controller has no such state.
    bool play(const std::string& stateName);
    const std::string& currentStateName() const { return current_; }
    // How far through the current clip: 0 at its start, 1 at its end (more for loops).
    float normalizedTime() const;
    int currentFrame() const;  // cell index in the sheet
    // Skin swap: every frame now comes from this sheet.
    void setSheetPath(std::string path);
    // Called each time the animator puts a new cell on its sprite renderer (a new state, the
    // next frame of a clip, a new sheet), so a skin can dress the cell before it is drawn. Between
    // cells the animator leaves the renderer alone. Runtime only: not copied by instantiate.
    std::vector<std::function<void()>> onCellShown;

    void start() override;
    void lateUpdate() override;
    // One animation step of dt seconds; lateUpdate calls it with the frame's delta time.
    void advance(float dt);

  private:
    // One parameter by name, with what has been set of each kind: an int parameter compares as
    // an int, anything else as a float; a bool or a set trigger passes an If.
    struct Parameter {
        std::string name;
        int intValue = 0;
        float floatValue = 0;
        bool boolValue = false;
        bool hasInt = false;
        bool trigger = false;
    };
    struct ResolvedCondition {
        int parameter;
        ConditionMode mode;
        float threshold;
    };
    struct ResolvedTransition {
        int to;  // -1: the controller has no such state, so it is never taken
        bool atEnd;
        bool canTransitionToSelf;
        std::vector<ResolvedCondition> conditions;
    };
    // What the names of `controller` resolved to, and the lists they were resolved from.
    struct Resolved {
        const AnimationState* statesAt = nullptr;
        std::size_t stateCount = 0;
        const AnimatorTransition* transitionsAt = nullptr;
        std::size_t transitionCount = 0;
        bool valid = false;
        std::vector<ResolvedTransition> transitions;
        std::vector<int> anyState;                // any-state transitions, in order
        std::vector<std::vector<int>> fromState;  // each state's own transitions, in order
        std::vector<int> next;                    // where each state's clip goes at its end; -1 none
        int first = -1;                           // the state the animator starts in
    };

    bool resolvedNow() const;
    void resolve();
    void bind() {
        if (!resolvedNow()) resolve();
    }
    int stateIndex(std::string_view name) const;
    const AnimationState* currentState() const;
    int parameterIndex(std::string_view name) const;  // -1: never set nor read by a condition
    const Parameter* findParameter(std::string_view name) const;
    int parameter(std::string_view name);  // the parameter's index, added when it is new
    bool conditionsHold(const ResolvedTransition& t) const;
    bool tryTransitions(bool clipEnded);
    void enter(int state);
    void applyFrame();
    // Sends the current state's events whose moments lie in (from, to] of its clip time.
    void fireEvents(float from, float to);
    std::vector<Parameter> parameters_;
    Resolved resolved_;
    std::string current_;
    int currentIndex_ = -1;  // the state of current_'s name, once resolved
    float stateTime_ = 0;
    // The cell last put on the renderer.
    const SpriteRenderer* shownOn_ = nullptr;
    std::string shownSheet_;
    int shownCell_ = -1;
};

// Moves its object by velocity (world units per second) every update.
class Rigidbody2D : public Component {
    GW_COMPONENT(Rigidbody2D, Component)
  public:
    Vec2 velocity;

    static void describe(ClassBuilder<Rigidbody2D>& b) { GW_FIELDS(b, velocity); }

    void update() override;
};

}  // namespace plat
