/*
 * Plays clips through SDL_mixer by tying the voice ids it hands out to mixer channels. play()
 * takes the clip from a cache that loads it at first use, starts it on a free channel and notes
 * the voice id for that channel; stop() and setVolume() go back from id to channel through
 * channelOf() and do nothing once the sound has ended. A clip that can't be loaded or started
 * still gets an id, so callers need no special case.
 */
#include "platform/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/log.h"
#include "platform/templates.h"

namespace plat {

struct MixerAudioBackend::Chunk {
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::string contentRoot) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        debugLog(std::string("Audio: no audio device (") + SDL_GetError() + "), playing silent");
        return nullptr;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        debugLog(std::string("Audio: no audio device (") + Mix_GetError() + "), playing silent");
        // Undoes the subsystem start above, so a failed open leaves nothing running.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    std::unique_ptr<MixerAudioBackend> b(new MixerAudioBackend());
    b->root_ = contentRoot.empty() ? defaultContentRoot() : std::move(contentRoot);
    Uint16 format = 0;
    Mix_QuerySpec(&b->frequency_, &format, &b->channels_);
    // A 16-bit format gives 16 / 8 = 2.
    b->bytesPerSample_ = std::max(1, static_cast<int>(SDL_AUDIO_BITSIZE(format)) / 8);
    b->channelVoice_.assign(static_cast<std::size_t>(Mix_AllocateChannels(32)), 0);
    return b;
}

MixerAudioBackend::~MixerAudioBackend() {
    // Playback stops before the chunks it reads are freed, and the chunks go while the mixer is
    // still open.
    Mix_HaltChannel(-1);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A failed load is cached as an entry with a null chunk, so a missing file is tried and logged
// once.
MixerAudioBackend::Chunk* MixerAudioBackend::chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it == chunks_.end()) {
        auto c = std::make_unique<Chunk>();
        std::string file = (std::filesystem::path(root_) / path).string();
        c->chunk = Mix_LoadWAV(file.c_str());
        if (!c->chunk) debugLog("Audio: no clip " + path + " (" + Mix_GetError() + ")");
        it = chunks_.emplace(path, std::move(c)).first;
    }
    return it->second->chunk ? it->second.get() : nullptr;
}

int MixerAudioBackend::channelOf(VoiceId voice) const {
    if (voice == 0) return -1;
    for (std::size_t i = 0; i < channelVoice_.size(); ++i) {
        // channelVoice_ keeps an id after its sound has ended, so the channel must also be
        // playing.
        if (channelVoice_[i] == voice && Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
    }
    return -1;
}

VoiceId MixerAudioBackend::play(const AudioClip& clip, float volume, bool loop) {
    VoiceId id = next_++;
    Chunk* c = clip.valid() ? chunk(clip.path) : nullptr;
    if (!c) return id;  // a voice that is never heard, like a silent one
    // Channel -1 picks any free one; a loop count of -1 repeats without end, 0 plays once.
    int ch = Mix_PlayChannel(-1, c->chunk, loop ? -1 : 0);
    if (ch < 0) {
        // Every channel busy: more channels, then one more try.
        channelVoice_.resize(
            static_cast<std::size_t>(Mix_AllocateChannels(static_cast<int>(channelVoice_.size()) * 2)), 0);
        ch = Mix_PlayChannel(-1, c->chunk, loop ? -1 : 0);
    }
    if (ch < 0) return id;
    if (static_cast<std::size_t>(ch) >= channelVoice_.size())
        channelVoice_.resize(static_cast<std::size_t>(ch) + 1, 0);
    channelVoice_[static_cast<std::size_t>(ch)] = id;
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    return id;
}

void MixerAudioBackend::stop(VoiceId voice) {
    int ch = channelOf(voice);
    if (ch >= 0) Mix_HaltChannel(ch);
}

void MixerAudioBackend::setVolume(VoiceId voice, float volume) {
    int ch = channelOf(voice);
    if (ch >= 0)
        Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

double MixerAudioBackend::clipLength(const AudioClip& clip) {
    Chunk* c = clip.valid() ? chunk(clip.path) : nullptr;
    if (!c || frequency_ <= 0 || channels_ <= 0) return -1;
    // alen is in bytes of the device's format: 176400 bytes at 44100 Hz, 2 channels and 2 bytes
    // per sample last 1 s.
    return static_cast<double>(c->chunk->alen) /
           (static_cast<double>(frequency_) * channels_ * bytesPerSample_);
}

}  // namespace plat
