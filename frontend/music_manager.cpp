#include "frontend/music_manager.h"

#include <algorithm>

#include "platform/audio.h"
#include "platform/templates.h"
#include "platform/world.h"

void MusicManager::awake() {
    plat::world().dontDestroyOnLoad(&gameObject());
}

plat::Routine MusicManager::FadeToNext(plat::Ref<plat::AudioSource> source, float fadeTime,
                                       plat::AudioClip nextClip) {
    if (!source) co_return;
    const float startVolume = source->volume;
    // No fade time means no fade: the track switches at once.
    while (source && source->volume > 0 && fadeTime > 0) {
        source->volume = std::max(0.0f, source->volume - startVolume * plat::deltaTime() / fadeTime);
        co_await plat::nextFrame();
    }
    if (!source) co_return;
    source->stop();
    source->clip = nextClip;
    source->volume = kTrackVolume;
    source->play();
}

void MusicManager::fadeTo(const plat::AudioClip& nextClip) {
    if (plat::AudioSource* s = source()) startRoutine(FadeToNext(s, kFadeSeconds, nextClip));
}

void MusicManager::PlayAudio() {
    if (plat::AudioSource* s = source()) s->play();
}

plat::AudioSource* MusicManager::source() const {
    return gameObject().getComponent<plat::AudioSource>();
}

MusicManager* MusicManager::find() {
    plat::SceneObject* o = plat::findWithTag("MusicManager");
    return o ? o->getComponent<MusicManager>() : nullptr;
}

void MusicManager::ensureAudioObjects(plat::World& world) {
    for (const char* tag : {"MusicManager", "AudioManager"}) {
        if (!world.findWithTag(tag)) world.instantiate(*world.templates().get(std::string("audio/") + tag));
    }
}

void DDOL::awake() {
    plat::world().dontDestroyOnLoad(&gameObject());
}
