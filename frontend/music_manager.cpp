/*
 * Keeps the music object alive across scene changes and switches tracks by fading the old one out
 * before the next starts at kTrackVolume. Shared audio objects are looked up by tag and built from
 * a template only when the tag is absent, so repeated calls of ensureAudioObjects() add no
 * duplicates.
 */
#include "frontend/music_manager.h"

#include <algorithm>

#include "platform/audio.h"
#include "platform/templates.h"
#include "platform/world.h"

void MusicManager::awake() {
    plat::world().dontDestroyOnLoad(&gameObject());
}

// The source is tested again after each wait, because it can be destroyed between frames.
plat::Routine MusicManager::FadeToNext(plat::Ref<plat::AudioSource> source, float fadeTime,
                                       plat::AudioClip nextClip) {
    if (!source) co_return;
    const float startVolume = source->volume;
    // No fade time means no fade: the track switches at once.
    while (source && source->volume > 0 && fadeTime > 0) {
        // Scaling by the starting volume makes the fade last fadeTime at any loudness: from 0.8
        // over 2 seconds, a 0.5 second frame takes off 0.2, so four frames reach 0.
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

namespace {

// Returns null when the tag is absent and there is no template to copy.
plat::SceneObject* findOrMakeTagged(plat::World& world, const char* tag, const plat::SceneObject* original) {
    if (plat::SceneObject* o = world.findWithTag(tag)) return o;
    return original ? world.instantiate(*original) : nullptr;
}

}  // namespace

MusicManager* MusicManager::findOrMake(plat::World& world, const plat::SceneObject* musicTemplate) {
    // Must be read before the lookup below, which may create the object. Only a new one gets
    // loginMusic; an existing one keeps its current track.
    const bool made = !world.findWithTag("MusicManager");
    plat::SceneObject* o = findOrMakeTagged(world, "MusicManager", musicTemplate);
    MusicManager* music = o ? o->getComponent<MusicManager>() : nullptr;
    if (music && made)
        if (plat::AudioSource* s = music->source()) s->clip = music->loginMusic;
    return music;
}

plat::AudioSource* MusicManager::findOrMakeSharedSource(plat::World& world,
                                                        const plat::SceneObject* sourceTemplate) {
    plat::SceneObject* o = findOrMakeTagged(world, "AudioManager", sourceTemplate);
    return o ? o->getComponent<plat::AudioSource>() : nullptr;
}

void MusicManager::ensureAudioObjects(plat::World& world) {
    findOrMake(world, world.templates().get("audio/MusicManager"));
    findOrMakeSharedSource(world, world.templates().get("audio/AudioManager"));
}

void DDOL::awake() {
    plat::world().dontDestroyOnLoad(&gameObject());
}
