/*
 * Checks video playback at two levels: a player component fed by a scripted backend on a virtual
 * clock, and the FFmpeg decoder reading real files. In the first group a test steps the world by
 * hand, then looks up the picture published under the player's name and counts the end reports. In
 * the second, frames are pulled with nextFrame() until it returns false, with no world or clock
 * involved.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/ffmpeg/ffmpeg_video.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "platform/templates.h"
#include "platform/video.h"
#include "platform/world.h"

namespace {

// The runner keeps a reference to the world, so the world must stay declared before it. The end
// counter is shared by every player a test makes.
struct VideoPlayerTest : ::testing::Test {
    plat::TestServices services;
    plat::TestVideo video;
    plat::World world;
    plat::HeadlessRunner runner{world};
    int ends = 0;

    plat::VideoPlayer* player(const char* clip, bool loop = false) {
        plat::SceneObject* o = world.create("Video");
        auto* image = o->addComponent<plat::Image>();
        auto* p = o->addComponent<plat::VideoPlayer>();
        p->clip.path = clip;
        p->isLooping = loop;
        p->targetImage = image;
        p->loopPointReached.addListener([this](plat::VideoPlayer&) { ++ends; });
        return p;
    }
    // Reads the first byte of the published picture. The tests expect it to equal the frame index,
    // so it tells which frame is on screen; -1 means that no picture has that name.
    static int level(const plat::VideoPlayer& p) {
        const plat::LivePicture* pic = plat::LivePictures::find(p.pictureName());
        return pic ? pic->rgba[0] : -1;
    }
};

TEST_F(VideoPlayerTest, FramesFollowTheVirtualClockAndTheEndIsReportedOnce) {
    // 10 frames at 16 fps: each frame lasts four 1/64 s steps.
    video.backend().setClip("video/clip.mp4", {10, 16, 2, 2});
    plat::VideoPlayer* p = player("video/clip.mp4");
    p->play();
    EXPECT_EQ(p->frameIndex(), 0);  // the first frame is up at once
    EXPECT_EQ(level(*p), 0);
    EXPECT_EQ(p->targetImage->sprite.path, p->pictureName());
    runner.step(3);
    EXPECT_EQ(level(*p), 0);
    runner.step();
    EXPECT_EQ(level(*p), 1);
    // Eight more frames of four steps each: step 4 showed frame 1, so step 36 shows frame 9, the
    // last one. Its time runs out at step 40.
    runner.step(4 * 8);
    EXPECT_EQ(level(*p), 9);
    EXPECT_TRUE(p->isPlaying());
    EXPECT_EQ(ends, 0);
    runner.step(3);
    EXPECT_EQ(ends, 0);  // the last frame still has its time
    runner.step();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(p->isPlaying());
    runner.runFor(1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(level(*p), 9);  // the last frame stays on screen
}

TEST_F(VideoPlayerTest, ALoopingClipReportsEachPassAndAMissingClipEndsAtTheFirstUpdate) {
    video.backend().setClip("video/loop.mp4", {4, 16, 2, 2});
    plat::VideoPlayer* loop = player("video/loop.mp4", true);
    loop->play();
    // Four frames at 16 fps last 16 steps, and one second is 64 steps, hence four end reports.
    runner.runFor(1);  // four passes of a quarter second
    EXPECT_EQ(ends, 4);
    EXPECT_TRUE(loop->isPlaying());
    loop->stop();

    // Both players count into the same field, so the passes of the looping clip are cleared before
    // the second half.
    ends = 0;
    plat::VideoPlayer* missing = player("video/none.mp4");
    missing->play();
    EXPECT_EQ(ends, 0);  // listeners added after play, at start, still hear it
    runner.step();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(services.captureLog().contains("does not play"));
}

TEST_F(VideoPlayerTest, DestroyingThePlayerDropsItsPicture) {
    video.backend().setClip("video/clip.mp4", {2, 16, 2, 2});
    plat::VideoPlayer* p = player("video/clip.mp4");
    p->play();
    // Copied before the destruction, because the player cannot be asked for its name afterwards.
    const std::string name = p->pictureName();
    ASSERT_NE(plat::LivePictures::find(name), nullptr);
    world.destroy(&p->gameObject());
    runner.step();
    EXPECT_EQ(plat::LivePictures::find(name), nullptr);
}

// ---------------------------------------------------------------- FFmpeg

std::string introPath() {
    // openFile() takes a file system path, whereas open() further down takes a path relative to
    // the content root.
    return (std::filesystem::path(plat::defaultContentRoot()) / "video" / "intro.mp4").string();
}

TEST(FfmpegVideo, DecodesTheShippedIntroClipFrameByFrame) {
    std::string error;
    auto d = plat::FfmpegVideoBackend::openFile(introPath(), &error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->width(), 640);
    EXPECT_EQ(d->height(), 360);
    // 108 frames at 24 fps make 4.5 s; the tolerance is a little more than one frame.
    EXPECT_NEAR(d->duration(), 4.5, 0.05);
    plat::VideoFrame f;
    int frames = 0;
    // Starts below zero so that a first frame at time 0 passes the strict comparison.
    double last = -1;
    plat::VideoFrame title;
    while (d->nextFrame(f)) {
        ASSERT_EQ(f.rgba.size(), 640u * 360u * 4u);
        EXPECT_GT(f.time, last);  // display order
        EXPECT_NEAR(f.duration, 1.0 / 24, 1e-9);
        last = f.time;
        // A copy is needed, since the next call of nextFrame() writes into the same frame object.
        if (frames == 85) title = f;
        ++frames;
    }
    EXPECT_EQ(frames, 108);
    EXPECT_FALSE(d->nextFrame(f));  // stays at the end
    // Frame 85 has the golden title across the top and the dark ground at the bottom.
    auto px = [&](int x, int y) { return &title.rgba[(static_cast<std::size_t>(y) * 640 + x) * 4]; };
    int golden = 0;
    for (int y = 25; y < 70; ++y)
        for (int x = 80; x < 560; ++x) {
            const std::uint8_t* p = px(x, y);
            // Red and green high with blue held down: white pixels fail on blue, dark ones on red.
            // The scanned area has 45 x 480 = 21600 pixels, so about a tenth must be golden.
            if (p[0] > 200 && p[1] > 170 && p[2] < 170) ++golden;
        }
    EXPECT_GT(golden, 2000);
    const std::uint8_t* ground = px(20, 350);
    EXPECT_LT(ground[0] + ground[1] + ground[2], 60);
}

TEST(FfmpegVideo, ATruncatedOrMissingClipEndsCleanly) {
    std::ifstream in(introPath(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);
    // The process id in the name keeps test runs going on at the same time from sharing one file.
    const auto cut =
        std::filesystem::temp_directory_path() / ("gw_cut_" + std::to_string(::getpid()) + ".mp4");
    // The temporary stream closes at the end of this statement, so the shortened file is fully
    // written before it is opened below.
    std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 3));
    std::string error;
    auto d = plat::FfmpegVideoBackend::openFile(cut.string(), &error);
    ASSERT_TRUE(d) << error;  // the index comes first in the file, so it still opens
    plat::VideoFrame f;
    int frames = 0;
    while (d->nextFrame(f)) ++frames;
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 108);
    std::filesystem::remove(cut);

    // The file was just removed, so the same path now serves as the missing clip.
    EXPECT_FALSE(plat::FfmpegVideoBackend::openFile(cut.string(), &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    plat::FfmpegVideoBackend content;
    // A path that climbs out with ".." is turned down with an error of its own, distinct from a
    // file that cannot be opened.
    EXPECT_FALSE(content.open({{"../video/intro.mp4"}}, &error));
    EXPECT_EQ(error, "not a content path");
    EXPECT_TRUE(content.open({{"video/intro.mp4"}}, &error)) << error;
}

}  // namespace
