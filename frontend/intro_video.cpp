/*
 * Plays the intro clip until it ends or is tapped away, then changes scene. awake() reads the skip
 * setting before start() acts on it, and the setting, the clip's end and the second tap all leave
 * through loadNext().
 */
#include "frontend/intro_video.h"

#include "platform/input.h"
#include "platform/services.h"
#include "platform/video.h"
#include "platform/world.h"

void IntroVideo::awake() {
    alwaysSkipVideo = plat::settings().getInt("alwaysSkipVideo") == 1;
}

void IntroVideo::start() {
    if (alwaysSkipVideo) {
        loadNext();
        return;
    }
    if (videoPlayer) {
        videoPlayer->loopPointReached.addListener([self = plat::Ref<IntroVideo>(this)](plat::VideoPlayer& p) {
            // The listener holds a Ref and tests it, since the player may outlive this component.
            if (self) self->LoadScene(p);
        });
    }
}

void IntroVideo::update() {
    const plat::EventSystem* input = plat::EventSystem::current();
    if (input && input->pointerPressedThisFrame()) {
        if (!prepareToSkip) {
            prepareToSkip = true;
            if (skipText) skipText->setActive(true);
        } else {
            plat::settings().setInt("alwaysSkipVideo", 1);
            plat::settings().save();
            loadNext();
        }
    } else if (skipText) {
        // Keeps the hint hidden until the first tap has set prepareToSkip.
        skipText->setActive(prepareToSkip);
    }
}

void IntroVideo::LoadScene(plat::VideoPlayer&) {
    loadNext();
}

void IntroVideo::loadNext() {
    // The clip's end and a second tap can meet in one frame: the next scene loads once.
    if (leaving_) return;
    leaving_ = true;
    plat::world().loadScene(SceneName);
}
