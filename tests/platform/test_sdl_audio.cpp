// The SDL_mixer backend plays clips from the content folder and knows their length; without
// an audio device the game stays silent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/audio.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/services.h"

namespace {

// A mono 16-bit PCM WAV of a quiet square wave.
void writeWav(const std::filesystem::path& file, int rate, double seconds) {
    // Half a second at 22050 Hz gives 11025 samples, or 22050 bytes of data at two bytes each.
    const auto samples = static_cast<std::uint32_t>(rate * seconds);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
    // the data header make 36, plus the samples.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    // The sign flips every 50 samples, so one period is 100 samples, about 220 Hz at a rate of
    // 22050.
    for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i / 50) % 2 ? 2000 : -2000));
}

TEST(SdlAudio, ClipsPlayWithTheirLengthAndMissingOnesStaySilent) {
    plat::TestServices services;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto root = std::filesystem::temp_directory_path() / ("gw_sdl_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "sounds");
    writeWav(root / "sounds" / "hit.wav", 22050, 0.5);
    auto mixer = plat::MixerAudioBackend::open(root.string());
    if (!mixer) {
        // GTEST_SKIP returns from the test, so the folder has to be removed first.
        std::filesystem::remove_all(root);
        GTEST_SKIP() << "no audio device: " << services.captureLog().lines.front();
    }
    plat::AudioClip hit{{"sounds/hit.wav"}}, none{{"sounds/none.wav"}};
    EXPECT_NEAR(mixer->clipLength(hit), 0.5, 0.01);
    plat::VoiceId a = mixer->play(hit, 0.5f, false);
    plat::VoiceId b = mixer->play(hit, 1.0f, true);
    EXPECT_NE(a, 0u);
    // Two plays of one clip get separate ids, so volume and stop can address the looping voice
    // alone.
    EXPECT_NE(a, b);
    mixer->setVolume(b, 0.2f);
    mixer->stop(b);
    mixer->stop(12345);  // an unknown voice is ignored

    // A negative length marks a clip that could not be loaded, while playing it still hands back a
    // nonzero id.
    EXPECT_LT(mixer->clipLength(none), 0);
    EXPECT_NE(mixer->play(none, 1, false), 0u);
    // The clip was asked for twice, by clipLength and by play, but is logged once.
    EXPECT_EQ(services.captureLog().count("sounds/none.wav"), 1u) << "one line per missing clip";
    // Closes the backend before its content folder is deleted.
    mixer.reset();
    std::filesystem::remove_all(root);
}

}  // namespace
