// The music player and the keep-alive mark.
//
// MusicManager sits on the music object (tag "MusicManager"), which also carries the music's
// AudioSource; the object is made once from its template and lives across every scene load.
// FadeToNext lowers the source's volume to 0 over the fade time, on the frame clock, then
// switches to the next clip at 0.7 and plays it. The fade runs on the music object itself, so
// it runs to its end whatever scene loads meanwhile:
//     if (MusicManager* music = MusicManager::find()) music->fadeTo(music->battleMusic);
//
// DDOL keeps any object it is put on (its root) across scene loads.
#pragma once

#include "platform/asset.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace plat {
class AudioSource;
class World;
}  // namespace plat

class MusicManager : public plat::Component {
    GW_COMPONENT(MusicManager, plat::Component)
  public:
    plat::AudioClip loginMusic;
    plat::AudioClip overworldMusic;
    plat::AudioClip battleMusic;

    static void describe(plat::ClassBuilder<MusicManager>& b) {
        GW_FIELDS(b, loginMusic, overworldMusic, battleMusic);
        b.method("PlayAudio", &MusicManager::PlayAudio);
    }

    // Every caller fades over one second.
    static constexpr float kFadeSeconds = 1;
    // The volume a new track starts at.
    static constexpr float kTrackVolume = 0.7f;

    void awake() override;

    // The waiting routine of a fade: each frame the volume drops by its start value times the
    // frame time over fadeTime; at 0 the source stops, takes nextClip at 0.7 and plays.
    plat::Routine FadeToNext(plat::Ref<plat::AudioSource> source, float fadeTime, plat::AudioClip nextClip);
    // Starts FadeToNext on this object with its own source and the one-second fade.
    void fadeTo(const plat::AudioClip& nextClip);
    // Starts the music source playing its current clip.
    void PlayAudio();
    plat::AudioSource* source() const;

    // The music player of the running game (the object tagged "MusicManager"), or null.
    static MusicManager* find();
    // The music player of the running game; when there is none, one made from `musicTemplate`
    // with its login music as its clip. Null without either.
    static MusicManager* findOrMake(plat::World& world, const plat::SceneObject* musicTemplate);
    // The shared sound source of clicks (the object tagged "AudioManager"); when there is none,
    // one made from `sourceTemplate`. Null without either.
    static plat::AudioSource* findOrMakeSharedSource(plat::World& world,
                                                     const plat::SceneObject* sourceTemplate);
    // Both, from the content's templates "audio/MusicManager" and "audio/AudioManager".
    static void ensureAudioObjects(plat::World& world);
};

class DDOL : public plat::Component {
    GW_COMPONENT(DDOL, plat::Component)
  public:
    void awake() override;
};
