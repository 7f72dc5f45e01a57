/*
 * Runs a World in an SDL window with a loop that reads input, steps the World by one frame and
 * sleeps for what is left of the frame's time. pumpWindowEvents turns SDL's queue into EventSystem
 * calls; the simulate functions push events onto that same queue, so they take effect at the next
 * pump, by the same path as real input. The renderer is attached to the World rather than called
 * by the loop. SDL's session has to outlive the renderer's resources, which sets the order of the
 * shutdown steps.
 */
#include "platform/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/audio.h"
#include "platform/browser.h"
#include "platform/display.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/renderer.h"
#include "platform/ui.h"

namespace plat {

namespace {

// Relies on Alpha0 to Alpha9 being consecutive in Key, as the digits are in SDL. Keys without a
// counterpart give nullopt, and the pump drops them.
std::optional<Key> keyOf(SDL_Keycode k) {
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
    // SDL numbers the keypad from 1 to 9 with 0 after them, so 0 needs its own case below. Keypad
    // 3 is 2 past SDLK_KP_1 and becomes Alpha1 + 2, which is Alpha3.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + (k - SDLK_KP_1));
    switch (k) {
        case SDLK_KP_0:
            return Key::Alpha0;
        case SDLK_ESCAPE:
        // Android's back button arrives as this key.
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_SPACE:
            return Key::Space;
        default:
            return std::nullopt;
    }
}

// The reverse of keyOf, choosing the main keyboard where several keys share a meaning: keypad 5
// maps to Alpha5, which maps back to SDLK_5. Other keys give SDLK_UNKNOWN, which keyOf ignores.
SDL_Keycode keycodeOf(Key k) {
    if (k >= Key::Alpha0 && k <= Key::Alpha9)
        return SDLK_0 + (static_cast<int>(k) - static_cast<int>(Key::Alpha0));
    switch (k) {
        case Key::Escape:
            return SDLK_ESCAPE;
        case Key::Backspace:
            return SDLK_BACKSPACE;
        case Key::Return:
            return SDLK_RETURN;
        case Key::Tab:
            return SDLK_TAB;
        case Key::Space:
            return SDLK_SPACE;
        default:
            return SDLK_UNKNOWN;
    }
}

// The finger that acts as the pointer; later fingers are ignored until it lifts.
std::optional<SDL_FingerID>& activeFinger() {
    // Static because a touch usually lasts over many pumps; the whole process shares this one
    // value.
    static std::optional<SDL_FingerID> f;
    return f;
}

// Typed text is only asked for while an input field has the focus (no on-screen keyboard or
// composition window otherwise).
void followTextFocus(const EventSystem& events) {
    SceneObject* s = events.selected();
    const InputField* field = s ? s->getComponent<InputField>() : nullptr;
    bool want = field && field->isFocused();
    // SDL is called only when the wanted state differs from the current one, so this can run every
    // frame.
    if (want != (SDL_IsTextInputActive() == SDL_TRUE)) {
        if (want)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
}

}  // namespace

// Empties the queue even after a quit or close request, so events queued behind it are still
// delivered before false is returned. Mouse positions pass through windowToScreen to become
// drawing pixels.
bool pumpWindowEvents(SdlRenderer& renderer, EventSystem& events) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                // Closing a different window does not end the run.
                if (e.window.event == SDL_WINDOWEVENT_CLOSE && e.window.windowID == renderer.windowId())
                    open = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as finger events; SDL's mouse copies of them would press twice.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    events.pointerDown(renderer.windowToScreen(static_cast<float>(e.button.x),
                                                               static_cast<float>(e.button.y)));
                else
                    events.pointerUp(renderer.windowToScreen(static_cast<float>(e.button.x),
                                                             static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                events.pointerMove(
                    renderer.windowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                // A flipped wheel reports its values with the opposite sign; a y of -2 is passed
                // on as 2.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                events.scroll({flip * static_cast<float>(e.wheel.x), flip * static_cast<float>(e.wheel.y)});
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                auto& finger = activeFinger();
                // Only a press can claim the pointer. A second finger already resting on the
                // screen does not take over when the first one lifts.
                if (e.type == SDL_FINGERDOWN && !finger) finger = e.tfinger.fingerId;
                if (!finger || *finger != e.tfinger.fingerId) break;
                // Finger positions are fractions of the window.
                Vec2 p{e.tfinger.x * static_cast<float>(renderer.width()),
                       e.tfinger.y * static_cast<float>(renderer.height())};
                if (e.type == SDL_FINGERDOWN) {
                    events.pointerDown(p);
                } else if (e.type == SDL_FINGERMOTION) {
                    events.pointerMove(p);
                } else {
                    events.pointerUp(p);
                    finger.reset();
                }
                break;
            }
            case SDL_KEYDOWN: {
                std::optional<Key> k = keyOf(e.key.keysym.sym);
                // Held keys repeat only for deleting text.
                if (k && (!e.key.repeat || *k == Key::Backspace)) events.keyDown(*k);
                break;
            }
            case SDL_TEXTINPUT:
                events.textInput(e.text.text);
                break;
            default:
                break;
        }
    }
    return open;
}

// Takes window coordinates, cut to whole pixels, since the pump converts them to drawing pixels
// itself.
void simulateMouseButton(std::uint32_t windowId, float x, float y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowId;
    // Must not be SDL_TOUCH_MOUSEID, or the pump would discard the event as a copy of a touch.
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(x);
    e.button.y = static_cast<Sint32>(y);
    SDL_PushEvent(&e);
}

void simulateMouseWheel(std::uint32_t windowId, int notchesX, int notchesY) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = windowId;
    e.wheel.which = 0;
    e.wheel.x = notchesX;
    e.wheel.y = notchesY;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

// The zeroed event leaves which at 0, so this too counts as a real mouse.
void simulateMouseMove(std::uint32_t windowId, float x, float y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    e.motion.x = static_cast<Sint32>(x);
    e.motion.y = static_cast<Sint32>(y);
    SDL_PushEvent(&e);
}

// Sends the press alone, as the pump handles no key releases. The repeat field stays 0, so it
// counts as a fresh press.
void simulateKey(Key key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = keycodeOf(key);
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    SDL_PushEvent(&e);
}

void simulateText(const std::string& text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Leaves the last byte of SDL's fixed buffer at zero as the terminator; text beyond that is
    // cut off.
    std::size_t n = std::min(text.size(), sizeof(e.text.text) - 1);
    std::memcpy(e.text.text, text.data(), n);
    SDL_PushEvent(&e);
}

// The pump answers this with false, so the loop ends as closedByUser.
void simulateQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// Works in two modes. Normally it runs in real time until the window is closed, the game quits or
// the frame limit is reached. With a screenshot path it steps a fixed number of frames without
// sleeping and saves the last picture. A failed session or renderer returns early with exit code 1
// and the reason, before the World is touched.
WindowRun runWindowedDetailed(World& world, const WindowOptions& options) {
    WindowRun run;
    const bool screenshot = !options.screenshotPath.empty();
    SdlSession session;
    if (!session.ok()) {
        run.exitCode = 1;
        run.error = session.error();
        debugLog("Window: " + run.error);
        return run;
    }
    RendererOptions ro;
    ro.title = options.title;
    ro.width = options.width;
    ro.height = options.height;
    ro.resizable = options.resizable;
    ro.hidden = options.hidden;
    // Screenshots force software drawing, whose pixels do not depend on the video driver.
    ro.software = options.software || screenshot;
    ro.vsync = options.vsync;
    ro.contentRoot = options.contentRoot;
    std::shared_ptr<SdlRenderer> renderer = SdlRenderer::create(ro, &run.error);
    if (!renderer) {
        run.exitCode = 1;
        debugLog("Window: " + run.error);
        return run;
    }

    std::unique_ptr<AudioBackend> previousAudio;
    bool audioInstalled = false;
    if (options.audio) {
        // Without a mixer the run goes on with the backend that was already set.
        if (auto mixer = MixerAudioBackend::open(options.contentRoot)) {
            previousAudio = setAudioBackend(std::move(mixer));
            audioInstalled = true;
        }
    }

    EventSystem& events = EventSystem::install(world);
    attachRenderer(world, renderer);
    // Set before onOpen and the first scene, so that both already see the window's real size. The
    // minimum of 1 keeps the size from being zero.
    world.screen.width = std::max(1, renderer->width());
    world.screen.height = std::max(1, renderer->height());
    Browser::open = [](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) debugLog("Browser: cannot open " + url + ": " + SDL_GetError());
    };
    // Now that the sound is up, sources that play at once are heard.
    if (options.onOpen) options.onOpen(world);
    if (!options.firstScene.empty()) world.loadScene(options.firstScene);

    // A screenshot needs at least one frame; otherwise 0 or less means no limit.
    const long long frameLimit = screenshot ? std::max(1LL, options.frames) : std::max(0LL, options.frames);
    const int fps = std::max(1, options.fpsCap);
    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    const double frameSeconds = 1.0 / fps;
    Uint64 last = SDL_GetPerformanceCounter();
    bool first = true;
    bool fullScreen = false;
    while (true) {
        const Uint64 start = SDL_GetPerformanceCounter();
        // Input comes before the step, so the World reacts to it in the same frame. A close
        // request ends the loop without another step.
        if (!pumpWindowEvents(*renderer, events)) {
            run.closedByUser = true;
            break;
        }
        double dt = frameSeconds;
        if (!screenshot && !first) {
            // Measured from start to start, so it includes the last frame's sleep. The first frame
            // has no predecessor and uses the nominal length.
            dt = static_cast<double>(start - last) / static_cast<double>(ticksPerSecond);
            // A long stall is not passed on whole: at 60 fps with maxFrameSeconds at 0.1, two
            // seconds count as 0.1. The cap is at least one nominal frame, so at 5 fps it would be
            // 0.2.
            dt = std::clamp(dt, 0.0, std::max(frameSeconds, options.maxFrameSeconds));
        }
        // A fixed step makes the result independent of the machine's speed and of fpsCap; 30
        // frames are half a second.
        if (screenshot) dt = 1.0 / 60.0;
        first = false;
        last = start;
        // Read again each frame, since the window may have been resized by the events just pumped.
        world.screen.width = std::max(1, renderer->width());
        world.screen.height = std::max(1, renderer->height());
        world.stepFrame(World::secondsToNanos(dt));
        ++run.frames;
        // Pictures keep the window's own size, whatever the player chose.
        if (!screenshot && DisplayMode::fullScreen != fullScreen) {
            // The local copy remembers what was last applied, so the window is switched only on a
            // change.
            fullScreen = DisplayMode::fullScreen;
            renderer->setFullScreen(fullScreen);
        }
        // Follows the step because the step itself may have moved the focus.
        followTextFocus(events);
        if (frameLimit > 0 && run.frames >= frameLimit) break;
        if (world.quitRequested()) break;  // the game's own exit button
        if (!screenshot) {
            // What is left of this frame's share of a second, slept rather than spun.
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                           static_cast<double>(ticksPerSecond);
            double left = frameSeconds - spent;
            // Rounded down to whole milliseconds: at 60 fps with 5 ms spent, 11.7 ms are left and
            // 11 are slept.
            if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
        }
    }

    // If the window was closed early, no picture is saved and the exit code is left as it was.
    if (screenshot && !run.closedByUser) {
        std::string error;
        if (renderer->saveScreenshot(options.screenshotPath, &error)) {
            debugLog("Window: saved " + options.screenshotPath);
        } else {
            run.exitCode = 1;
            run.error = error;
            debugLog("Window: " + error);
        }
    }
    if (SDL_IsTextInputActive()) SDL_StopTextInput();
    // The World's draw hook keeps the renderer; it must let go of SDL before the session ends.
    renderer->close();
    // The earlier backend goes back in while the SDL session is still alive.
    if (audioInstalled) setAudioBackend(std::move(previousAudio));
    // The handler set above calls SDL, so it must not outlast the session.
    Browser::open = nullptr;
    return run;
}

// Keeps only the exit code; the error text has already gone to the log.
int runWindowed(World& world, const WindowOptions& options) {
    return runWindowedDetailed(world, options).exitCode;
}

}  // namespace plat
