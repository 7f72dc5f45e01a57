/*
 * Checks when audio sources start, play and fall silent, using a test backend that makes no use of
 * real time. Clip lengths are told to the backend, sources are played, and the runner moves the
 * virtual clock past their ends. The backend's list of voices shows the volume, loop and stop
 * state that reached it.
 */
#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/world.h"

namespace {

struct AudioTest : ::testing::Test {
    plat::TestServices services;
    plat::TestAudio audio;
    plat::World world;
    plat::HeadlessRunner runner{world};

    // Automatic start is turned off, so a source from here stays silent until a test plays it.
    plat::AudioSource* source(const char* clip, bool loop = false) {
        auto* s = world.create("Audio")->addComponent<plat::AudioSource>();
        s->playOnAwake = false;
        s->clip.path = clip;
        s->loop = loop;
        return s;
    }
};

TEST_F(AudioTest, ClipsPlayForTheirLengthOnTheVirtualClock) {
    audio.backend().setClipLength("sfx/hit.wav", 0.5);
    plat::AudioSource* hit = source("sfx/hit.wav");
    plat::AudioSource* unknown = source("sfx/unknown.wav");
    plat::AudioSource* music = source("music/menu.ogg", true);
    hit->play();
    unknown->play();
    music->play();
    EXPECT_TRUE(hit->isPlaying());
    EXPECT_FALSE(unknown->isPlaying());  // no length known: over at once
    // Half a second is 32 frames: after 31 the clip still plays, and the next step ends it.
    runner.runFor(0.5 - 1.0 / 64);
    EXPECT_TRUE(hit->isPlaying());
    runner.step();
    EXPECT_FALSE(hit->isPlaying());
    runner.runFor(60);
    EXPECT_TRUE(music->isPlaying());
    music->stop();
    EXPECT_FALSE(music->isPlaying());
    // Finished voices stay listed in the order they were played, so index 2 is the music.
    ASSERT_EQ(audio.backend().voices().size(), 3u);
    EXPECT_TRUE(audio.backend().voices()[2].loop);
    EXPECT_TRUE(audio.backend().voices()[2].stopped);
}

TEST_F(AudioTest, OneShotsAndTheGlobalVolume) {
    audio.backend().setClipLength("sfx/coin.wav", 1);
    plat::AudioSource* s = source("");
    s->volume = 0.5f;
    plat::AudioListener::volume = 0.5f;
    s->playOneShot({{"sfx/coin.wav"}}, 0.8f);
    EXPECT_TRUE(s->isPlaying());
    const auto& voice = audio.backend().voices().back();
    // The three volumes multiply: source 0.5, shot 0.8 and listener 0.5 give 0.2. With the
    // listener at 1 it becomes 0.4.
    EXPECT_FLOAT_EQ(voice.volume, 0.2f);
    plat::AudioListener::volume = 1;
    runner.step();  // the change reaches the playing voice
    EXPECT_FLOAT_EQ(audio.backend().voices().back().volume, 0.4f);
    runner.runFor(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenTheSourceIsEnabled) {
    audio.backend().setClipLength("music/battle.ogg", 90);
    plat::SceneObject* o = world.create("Music");
    // Inactive first, so the source cannot start before its clip is set.
    o->setActive(false);
    auto* s = o->addComponent<plat::AudioSource>();
    s->clip.path = "music/battle.ogg";
    EXPECT_FALSE(s->isPlaying());
    o->setActive(true);
    EXPECT_TRUE(s->isPlaying());
    o->setActive(false);  // deactivating stops it
    EXPECT_FALSE(s->isPlaying());
}

}  // namespace
