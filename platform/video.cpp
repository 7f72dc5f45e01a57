/*
 * Plays video clips into named in-memory pictures that an image shows through its sprite path. A
 * player opens a decoder from the installed backend, keeps one frame decoded ahead, and on each
 * update shows the latest frame that is due by world time. Frames go into a process-wide table
 * under a name the player keeps across replays, and leave it when the player is destroyed. The
 * scripted backend makes flat grey frames from clip numbers alone and is the fallback when no
 * other backend is set.
 */
#include "platform/video.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/text.h"
#include "platform/world.h"

namespace plat {

// ---------------------------------------------------------------- live pictures

namespace {
std::map<std::string, LivePicture, std::less<>>& livePictures() {
    static std::map<std::string, LivePicture, std::less<>> pictures;
    return pictures;
}
}  // namespace

void LivePictures::set(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba) {
    // A new name gets an entry here. An existing one keeps its entry and its version goes up, so a
    // holder can tell that the pixels changed.
    LivePicture& p = livePictures()[name];
    p.width = width;
    p.height = height;
    p.rgba = std::move(rgba);
    ++p.version;
}

// The pointer leads into the map's own node: adding other names leaves it valid, removing this one
// does not.
const LivePicture* LivePictures::find(std::string_view name) {
    auto& all = livePictures();
    auto it = all.find(name);
    return it == all.end() ? nullptr : &it->second;
}

void LivePictures::remove(const std::string& name) {
    livePictures().erase(name);
}

// ---------------------------------------------------------------- the scripted backend

namespace {

class ScriptedDecoder : public VideoDecoder {
  public:
    explicit ScriptedDecoder(ScriptedVideoBackend::Clip clip) : clip_(clip) {}
    int width() const override { return clip_.width; }
    int height() const override { return clip_.height; }
    double duration() const override { return clip_.frames / clip_.fps; }
    bool nextFrame(VideoFrame& out) override {
        if (next_ >= clip_.frames) return false;
        out.width = clip_.width;
        out.height = clip_.height;
        // Grey encodes the frame number and wraps: frame 300 gets level 44. The loop below then
        // makes alpha opaque.
        auto level = static_cast<std::uint8_t>(next_ % 256);
        out.rgba.assign(static_cast<std::size_t>(clip_.width) * clip_.height * 4, level);
        for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
        out.time = next_ / clip_.fps;
        out.duration = 1 / clip_.fps;
        ++next_;
        return true;
    }

  private:
    ScriptedVideoBackend::Clip clip_;
    int next_ = 0;
};

std::unique_ptr<VideoBackend>& installedVideo() {
    static std::unique_ptr<VideoBackend> b;
    return b;
}

}  // namespace

std::unique_ptr<VideoDecoder> ScriptedVideoBackend::open(const VideoClip& clip, std::string* error) {
    auto it = clips_.find(clip.path);
    // A rate of zero or less is refused because the decoder divides by it.
    if (it == clips_.end() || it->second.fps <= 0) {
        if (error) *error = "no such clip";
        return nullptr;
    }
    return std::make_unique<ScriptedDecoder>(it->second);
}

VideoBackend& videoBackend() {
    auto& b = installedVideo();
    if (!b) b = std::make_unique<ScriptedVideoBackend>();
    return *b;
}

std::unique_ptr<VideoBackend> setVideoBackend(std::unique_ptr<VideoBackend> backend) {
    auto previous = std::move(installedVideo());
    installedVideo() = backend ? std::move(backend) : std::make_unique<ScriptedVideoBackend>();
    return previous;
}

TestVideo::TestVideo() {
    auto b = std::make_unique<ScriptedVideoBackend>();
    backend_ = b.get();
    previous_ = setVideoBackend(std::move(b));
}

TestVideo::~TestVideo() {
    // Written straight to the slot, so a null previous backend stays null until videoBackend()
    // fills it on demand.
    installedVideo() = std::move(previous_);
}

// ---------------------------------------------------------------- the player

double VideoPlayer::time() const {
    if (!playing_) return 0;
    return static_cast<double>(world().timeNanos() - startedAt_) / World::kNanosPerSecond;
}

bool VideoPlayer::open() {
    std::string error;
    decoder_ = clip.valid() ? videoBackend().open(clip, &error) : nullptr;
    if (!decoder_) {
        debugLog("VideoPlayer on " + gameObject().name + ": clip '" + clip.path + "' does not play (" +
                 (clip.valid() ? error : std::string("no clip")) + ")");
        hasNext_ = false;
        return false;
    }
    // Decoded ahead so update() can compare its time with the clock before showing it.
    hasNext_ = decoder_->nextFrame(next_);
    startedAt_ = world().timeNanos();
    endsAt_ = 0;
    shown_ = -1;
    return true;
}

void VideoPlayer::play() {
    if (picture_.empty()) {
        static std::uint64_t players = 0;
        picture_ = std::string(kLivePicturePrefix) + "video/" + formatInt(static_cast<long long>(++players));
    }
    playing_ = true;
    // A successful open() sets this again; when it fails, time() still counts from this call.
    startedAt_ = world().timeNanos();
    // A clip that does not open still ends, at the next update, so a scene waiting for its end
    // goes on; the listeners are in place by then.
    if (open()) update();
}

// Ends playback without calling loopPointReached; the last picture stays in the table.
void VideoPlayer::stop() {
    playing_ = false;
    decoder_.reset();
    hasNext_ = false;
}

void VideoPlayer::onEnable() {
    if (playOnAwake) play();
}

void VideoPlayer::onDestroy() {
    if (!picture_.empty()) LivePictures::remove(picture_);
}

void VideoPlayer::update() {
    if (!playing_) return;
    if (!decoder_) {
        reachEnd();
        return;
    }
    const double t = time();
    VideoFrame due;
    bool any = false;
    // Only the last frame that is due is shown; the ones before it still have to be decoded.
    while (hasNext_ && next_.time <= t) {
        std::swap(due, next_);
        any = true;
        // The last frame keeps its full duration: three frames at 10 fps end at 0.2 + 0.1 = 0.3 s,
        // though decoding runs out at 0.2.
        endsAt_ = due.time + std::max(due.duration, 0.0);
        ++shown_;
        hasNext_ = decoder_->nextFrame(next_);
    }
    if (any) show(due);
    if (!hasNext_ && t >= endsAt_) reachEnd();
}

void VideoPlayer::show(VideoFrame& frame) {
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.rgba.size() != static_cast<std::size_t>(frame.width) * frame.height * 4)
        return;
    // A frame whose buffer doesn't match its dimensions never gets here, so the earlier picture
    // stays.
    LivePictures::set(picture_, frame.width, frame.height, std::move(frame.rgba));
    if (targetImage && targetImage->sprite.path != picture_) targetImage->sprite = Sprite{{picture_}};
}

void VideoPlayer::reachEnd() {
    // Looping restarts the clock at zero, and the first frame appears at the next update. If
    // reopening fails, playback ends as for a clip that doesn't loop.
    if (isLooping && open()) {
        loopPointReached.invoke(*this);
        return;
    }
    playing_ = false;
    decoder_.reset();
    hasNext_ = false;
    // Last: a listener may load the next scene or destroy this object.
    loopPointReached.invoke(*this);
}

}  // namespace plat
