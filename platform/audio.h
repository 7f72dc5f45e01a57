// Sound: AudioSource components play clips through the installed AudioBackend.
//
// The default backend is silent: nothing is heard, but it records every voice it was asked to
// play, and clip lengths can be given to it, so a source's isPlaying() follows the virtual
// clock: a non-looping clip plays for its length (as the backend knows it, else it ends at
// once); a looping one until stopped. The SDL_mixer backend plugs in through setAudioBackend.
// AudioListener::volume (0..1) scales every source; AudioListener::musicVolume scales the sources
// on the Music channel and AudioListener::soundVolume those on the Sound channel (the player's
// two volume sliders), so a music fade moving a source's own volume keeps the player's choice.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/asset.h"
#include "platform/object.h"

namespace plat {

using VoiceId = std::uint64_t;  // 0 is no voice

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual VoiceId play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    // Seconds, or a negative number when unknown.
    virtual double clipLength(const AudioClip& clip) = 0;
};

class SilentAudioBackend : public AudioBackend {
  public:
    struct Voice {
        VoiceId id = 0;
        std::string clip;
        float volume = 1;
        bool loop = false;
        bool stopped = false;
    };

    VoiceId play(const AudioClip& clip, float volume, bool loop) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    double clipLength(const AudioClip& clip) override;

    void setClipLength(const std::string& clipPath, double seconds) { lengths_[clipPath] = seconds; }
    const std::vector<Voice>& voices() const { return voices_; }  // every play, in order
    const Voice* voice(VoiceId id) const;

  private:
    std::vector<Voice> voices_;
    std::map<std::string, double> lengths_;
};

AudioBackend& audioBackend();
// Installs a backend (null: a new silent one) and returns the one installed before.
std::unique_ptr<AudioBackend> setAudioBackend(std::unique_ptr<AudioBackend> backend);

// For tests: installs a fresh silent backend and puts back the previous one (and the listener's
// volumes) at the end of the scope.
class TestAudio {
  public:
    TestAudio();
    ~TestAudio();
    TestAudio(const TestAudio&) = delete;
    TestAudio& operator=(const TestAudio&) = delete;
    SilentAudioBackend& backend() { return *backend_; }

  private:
    std::unique_ptr<AudioBackend> previous_;
    SilentAudioBackend* backend_;
    float previousVolume_;
    float previousMusic_;
    float previousSound_;
};

struct AudioListener {
    static inline float volume = 1;       // global volume, 0..1
    static inline float musicVolume = 1;  // the Music channel, 0..1
    static inline float soundVolume = 1;  // the Sound channel, 0..1
};

enum class AudioChannel { Sound, Music };

class AudioSource : public Component {
    GW_COMPONENT(AudioSource, Component)
  public:
    AudioClip clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    AudioChannel channel = AudioChannel::Sound;

    static void describe(ClassBuilder<AudioSource>& b) {
        GW_FIELDS(b, clip, volume, loop, playOnAwake, mute, channel);
    }

    // Starts clip from the beginning (stopping what this source was playing).
    void play();
    // Plays another clip over whatever plays, once, at volume times volumeScale.
    void playOneShot(const AudioClip& oneShot, float volumeScale = 1);
    void stop();
    bool isPlaying() const;

    void onEnable() override;
    void update() override;
    void onDisable() override { stop(); }

  private:
    struct Playing {
        VoiceId voice = 0;
        std::int64_t endsAt = -1;  // nanoseconds on the world clock; -1 loops
        float scale = 1;
    };
    float effectiveVolume(float scale) const;
    bool live(const Playing& p) const;
    Playing main_;
    std::vector<Playing> oneShots_;
    float sentVolume_ = -1;
};

}  // namespace plat

template <>
struct plat::EnumNames<plat::AudioChannel> {
    static constexpr bool defined = true;
    static const std::vector<std::pair<std::string_view, plat::AudioChannel>>& names() {
        static const std::vector<std::pair<std::string_view, plat::AudioChannel>> n{
            {"Sound", plat::AudioChannel::Sound}, {"Music", plat::AudioChannel::Music}};
        return n;
    }
};
