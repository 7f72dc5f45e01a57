/*
 * Routes sound requests from scene components to one process-wide backend, while each source
 * remembers the voices it started and when they should end. A source never asks the backend
 * whether a voice has finished: play() and playOneShot() turn the clip length into an end time on
 * the world clock, and update() forgets voices past it. Volume changes to voices already playing
 * reach the backend from update(), so fades and mute depend on that call.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/world.h"

namespace plat {

namespace {
// The slot stays null until audioBackend() or setAudioBackend() fills it; being a local static, it
// exists from the first call on.
std::unique_ptr<AudioBackend>& installed() {
    static std::unique_ptr<AudioBackend> b;
    return b;
}
}  // namespace

VoiceId SilentAudioBackend::play(const AudioClip& clip, float volume, bool loop) {
    // Ids are the index plus one because 0 means no voice. Entries are never erased, so the first
    // play gets id 1 and stays at voices_[0] even after stop().
    VoiceId id = voices_.size() + 1;
    voices_.push_back({id, clip.path, volume, loop, false});
    return id;
}

void SilentAudioBackend::stop(VoiceId voice) {
    if (voice > 0 && voice <= voices_.size()) voices_[voice - 1].stopped = true;
}

void SilentAudioBackend::setVolume(VoiceId voice, float volume) {
    if (voice > 0 && voice <= voices_.size()) voices_[voice - 1].volume = volume;
}

double SilentAudioBackend::clipLength(const AudioClip& clip) {
    auto it = lengths_.find(clip.path);
    return it == lengths_.end() ? -1.0 : it->second;
}

const SilentAudioBackend::Voice* SilentAudioBackend::voice(VoiceId id) const {
    return id > 0 && id <= voices_.size() ? &voices_[id - 1] : nullptr;
}

AudioBackend& audioBackend() {
    auto& b = installed();
    if (!b) b = std::make_unique<SilentAudioBackend>();
    return *b;
}

std::unique_ptr<AudioBackend> setAudioBackend(std::unique_ptr<AudioBackend> backend) {
    auto previous = std::move(installed());
    installed() = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    return previous;
}

TestAudio::TestAudio()
    : previousVolume_(AudioListener::volume),
      previousMusic_(AudioListener::musicVolume),
      previousSound_(AudioListener::soundVolume) {
    auto b = std::make_unique<SilentAudioBackend>();
    // The raw pointer must be taken before the move below hands ownership to the installed slot.
    backend_ = b.get();
    previous_ = setAudioBackend(std::move(b));
}

TestAudio::~TestAudio() {
    installed() = std::move(previous_);
    AudioListener::volume = previousVolume_;
    AudioListener::musicVolume = previousMusic_;
    AudioListener::soundVolume = previousSound_;
}

float AudioSource::effectiveVolume(float scale) const {
    if (mute) return 0;
    const float channelVolume =
        channel == AudioChannel::Music ? AudioListener::musicVolume : AudioListener::soundVolume;
    // With volume 0.5, scale 1, a listener volume of 0.8 and a channel volume of 0.5, the result
    // is 0.2.
    return std::clamp(volume * scale * AudioListener::volume * channelVolume, 0.0f, 1.0f);
}

bool AudioSource::live(const Playing& p) const {
    return p.voice != 0 && (p.endsAt < 0 || world().timeNanos() < p.endsAt);
}

void AudioSource::play() {
    if (main_.voice) audioBackend().stop(main_.voice);
    main_ = {};
    if (!clip.valid()) return;
    AudioBackend& b = audioBackend();
    double length = b.clipLength(clip);
    main_.voice = b.play(clip, effectiveVolume(1), loop);
    // An unknown length (-1) is clamped to 0, so endsAt equals the present time and live() is
    // false at once.
    main_.endsAt = loop ? -1 : world().timeNanos() + World::secondsToNanos(std::max(0.0, length));
    sentVolume_ = effectiveVolume(1);
}

void AudioSource::playOneShot(const AudioClip& oneShot, float volumeScale) {
    if (!oneShot.valid()) return;
    AudioBackend& b = audioBackend();
    double length = b.clipLength(oneShot);
    Playing p;
    p.voice = b.play(oneShot, effectiveVolume(volumeScale), false);
    p.endsAt = world().timeNanos() + World::secondsToNanos(std::max(0.0, length));
    p.scale = volumeScale;
    oneShots_.push_back(p);
}

void AudioSource::stop() {
    AudioBackend& b = audioBackend();
    if (main_.voice) b.stop(main_.voice);
    for (const Playing& p : oneShots_) b.stop(p.voice);
    main_ = {};
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    if (live(main_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [this](const Playing& p) { return live(p); });
}

void AudioSource::onEnable() {
    if (playOnAwake && clip.valid()) play();
}

void AudioSource::update() {
    // Finished voices go first, so the volume push below addresses only voices still tracked.
    oneShots_.erase(
        std::remove_if(oneShots_.begin(), oneShots_.end(), [this](const Playing& p) { return !live(p); }),
        oneShots_.end());
    if (main_.voice && !live(main_)) main_ = {};
    // Volume, mute and the global volume may change while a clip plays.
    float v = effectiveVolume(1);
    // One comparison at scale 1 decides for the main clip and the one-shots; each one-shot is then
    // sent its own scaled volume.
    if (v != sentVolume_) {
        AudioBackend& b = audioBackend();
        if (main_.voice) b.setVolume(main_.voice, v);
        for (const Playing& p : oneShots_) b.setVolume(p.voice, effectiveVolume(p.scale));
        sentVolume_ = v;
    }
}

}  // namespace plat
