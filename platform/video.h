// Video clips: a VideoPlayer component decodes a clip through the installed VideoBackend and
// shows the frame that is due on the world clock in a UI Image.
//
//     { "type": "VideoPlayer", "clip": "video/intro.mp4", "targetImage": "/Screen" }
//     player->loopPointReached.addListener([](plat::VideoPlayer&) { ... });   // end of the clip
//
// Time is the world's virtual clock: a frame with presentation time t is shown in the first
// frame at or after t seconds of playback, and the clip ends (loopPointReached) once the last
// frame's time plus its duration has passed, so tests step a clip frame by frame. The default
// backend is headless (ScriptedVideoBackend); the FFmpeg backend (platform/ffmpeg) plugs in
// through setVideoBackend. A decoded frame goes to a LivePicture named "live:..." that the
// player writes into its image's sprite; the renderer draws live pictures like any other.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/asset.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace plat {

// ---------------------------------------------------------------- pictures made at run time

// 8-bit RGBA pixels, rows top to bottom; version grows with every change.
struct LivePicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::uint64_t version = 0;
};

// Sprite paths that start with this prefix name a live picture instead of a file.
inline constexpr std::string_view kLivePicturePrefix = "live:";

class LivePictures {
  public:
    static void set(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba);
    static const LivePicture* find(std::string_view name);
    static void remove(const std::string& name);
    static bool isLive(std::string_view spritePath) { return spritePath.starts_with(kLivePicturePrefix); }
};

// ---------------------------------------------------------------- decoding

struct VideoFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
    double time = 0;                 // presentation time, seconds from the clip's start
    double duration = 0;             // how long it stays on screen
};

class VideoDecoder {
  public:
    virtual ~VideoDecoder() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Seconds, or a negative number when the container does not say.
    virtual double duration() const = 0;
    // The next frame in display order; false at the end of the clip or when it cannot decode more.
    virtual bool nextFrame(VideoFrame& out) = 0;
};

class VideoBackend {
  public:
    virtual ~VideoBackend() = default;
    // Null, and the reason in error, when the clip cannot be opened.
    virtual std::unique_ptr<VideoDecoder> open(const VideoClip& clip, std::string* error) = 0;
};

// Headless: a clip it was told about yields `frames` frames of one grey level each (frame i has
// the level i % 256), `fps` frames a second; any other clip does not open.
class ScriptedVideoBackend : public VideoBackend {
  public:
    struct Clip {
        int frames = 0;
        double fps = 25;
        int width = 4;
        int height = 4;
    };
    void setClip(const std::string& path, Clip clip) { clips_[path] = clip; }
    std::unique_ptr<VideoDecoder> open(const VideoClip& clip, std::string* error) override;

  private:
    std::map<std::string, Clip> clips_;
};

VideoBackend& videoBackend();
// Installs a backend (null: a new scripted one) and returns the one installed before.
std::unique_ptr<VideoBackend> setVideoBackend(std::unique_ptr<VideoBackend> backend);

// For tests: a fresh scripted backend for the scope, then the previous one again.
class TestVideo {
  public:
    TestVideo();
    ~TestVideo();
    TestVideo(const TestVideo&) = delete;
    TestVideo& operator=(const TestVideo&) = delete;
    ScriptedVideoBackend& backend() { return *backend_; }

  private:
    std::unique_ptr<VideoBackend> previous_;
    ScriptedVideoBackend* backend_;
};

// ---------------------------------------------------------------- the player

class VideoPlayer : public Component {
    GW_COMPONENT(VideoPlayer, Component)
  public:
    VideoClip clip;
    Ref<Image> targetImage;  // shows the current frame
    bool playOnAwake = true;
    bool isLooping = false;
    // The end of the clip (a looping clip reports each pass).
    Listeners<VideoPlayer&> loopPointReached;

    static void describe(ClassBuilder<VideoPlayer>& b) {
        GW_FIELDS(b, clip, targetImage, playOnAwake, isLooping);
    }

    // From the first frame. A clip that does not open logs why and ends at once.
    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    // Seconds of playback, and the index of the frame on screen (-1 before the first).
    double time() const;
    long long frameIndex() const { return shown_; }
    // The live picture the frames go to.
    const std::string& pictureName() const { return picture_; }

    void onEnable() override;
    void update() override;
    void onDisable() override { stop(); }
    void onDestroy() override;

  private:
    bool open();
    void show(VideoFrame& frame);
    void reachEnd();

    std::unique_ptr<VideoDecoder> decoder_;
    VideoFrame next_;
    bool hasNext_ = false;
    bool playing_ = false;
    std::int64_t startedAt_ = 0;
    double endsAt_ = 0;  // seconds of playback when the frame on screen has had its time
    long long shown_ = -1;
    std::string picture_;
};

}  // namespace plat
