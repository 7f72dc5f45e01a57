// The SDL_mixer audio backend: clips by path under the content folder, one mixer channel per
// voice. AudioSource already folds AudioListener::volume into every volume it sends.
//
//     if (auto mixer = plat::MixerAudioBackend::open()) plat::setAudioBackend(std::move(mixer));
//
// open() returns null (and logs one line) when no audio device opens; the game then keeps the
// silent backend and carries on.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace plat {

class MixerAudioBackend : public AudioBackend {
  public:
    static std::unique_ptr<MixerAudioBackend> open(std::string contentRoot = {});
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    VoiceId play(const AudioClip& clip, float volume, bool loop) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    double clipLength(const AudioClip& clip) override;

  private:
    struct Chunk;
    MixerAudioBackend() = default;
    Chunk* chunk(const std::string& path);
    int channelOf(VoiceId voice) const;

    std::string root_;
    std::map<std::string, std::unique_ptr<Chunk>> chunks_;  // null chunk: the file would not load
    std::vector<VoiceId> channelVoice_;                     // the voice each channel last started
    VoiceId next_ = 1;
    int frequency_ = 0;
    int channels_ = 0;
    int bytesPerSample_ = 2;
};

}  // namespace plat
