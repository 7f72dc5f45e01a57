/*
 * Decodes the video stream of a clip into RGBA frames, one for each call. The backend turns a
 * clip's path into a file under its root and hands out a decoder only once that has opened fully.
 * From then on the decoder is pulled: a request for a frame first asks the codec, and only when
 * the codec wants input are packets read from the file. At the end of the file the codec is
 * flushed, so frames it still holds come out before the clip ends.
 */
#include "platform/ffmpeg/ffmpeg_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <filesystem>

#include "platform/templates.h"

namespace plat {

namespace {

std::string avError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

class FfmpegDecoder : public VideoDecoder {
  public:
    // Each of these calls accepts null, so a decoder whose open stopped halfway is released here
    // too.
    ~FfmpegDecoder() override {
        sws_freeContext(sws_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        avformat_close_input(&format_);
    }

    // Fills the members in order and returns at the first failure, leaving what it has acquired to
    // the destructor. The other methods use codec_ without a check, so they need an open that
    // returned true.
    bool open(const std::string& file, std::string* error) {
        auto fail = [&](const std::string& what, int code) {
            // FFmpeg's error codes are negative; a code of 0 marks a failure found here, which has
            // no FFmpeg text to add.
            if (error) *error = what + (code < 0 ? ": " + avError(code) : std::string());
            return false;
        };
        int rc = avformat_open_input(&format_, file.c_str(), nullptr, nullptr);
        if (rc < 0) return fail("cannot open " + file, rc);
        if ((rc = avformat_find_stream_info(format_, nullptr)) < 0) return fail("no stream information", rc);
        const AVCodec* codec = nullptr;
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (stream_ < 0 || !codec) return fail("no video stream", stream_);
        AVStream* s = format_->streams[stream_];
        codec_ = avcodec_alloc_context3(codec);
        if (!codec_) return fail("out of memory", 0);
        if ((rc = avcodec_parameters_to_context(codec_, s->codecpar)) < 0)
            return fail("bad codec parameters", rc);
        // One thread: frames come out in the same order with the same pixels on every machine.
        codec_->thread_count = 1;
        if ((rc = avcodec_open2(codec_, codec, nullptr)) < 0) return fail("cannot open the decoder", rc);
        if (codec_->width <= 0 || codec_->height <= 0) return fail("the clip has no size", 0);
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (!frame_ || !packet_) return fail("out of memory", 0);
        timeBase_ = av_q2d(s->time_base);
        AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
        // A rate of 30000/1001 gives about 0.0334 seconds a frame; with no known rate, 0.04 is
        // used.
        frameDuration_ = rate.num > 0 ? 1.0 / av_q2d(rate) : 1.0 / 25;
        startTime_ = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
        // A stream counts its duration in its own time base, so 450000 at 1/90000 is 5 seconds;
        // the container counts in AV_TIME_BASE units. When neither is known, duration_ stays -1.
        if (s->duration != AV_NOPTS_VALUE)
            duration_ = s->duration * timeBase_;
        else if (format_->duration != AV_NOPTS_VALUE)
            duration_ = static_cast<double>(format_->duration) / AV_TIME_BASE;
        return true;
    }

    int width() const override { return codec_->width; }
    int height() const override { return codec_->height; }
    double duration() const override { return duration_; }

    bool nextFrame(VideoFrame& out) override {
        // Receiving comes before feeding because one packet may yield several frames or none.
        // EAGAIN means the codec needs more input, so the loop feeds it and asks again.
        while (!finished_) {
            int rc = avcodec_receive_frame(codec_, frame_);
            if (rc == 0) return convert(out);
            if (rc == AVERROR_EOF) {
                finished_ = true;
                break;
            }
            if (rc != AVERROR(EAGAIN)) {
                finished_ = true;  // a broken stream ends the clip where it breaks
                break;
            }
            if (!feed()) {
                finished_ = true;
                break;
            }
        }
        return false;
    }

  private:
    // Hands the decoder the next packet of the video stream, or the end of the stream.
    bool feed() {
        // The flush is sent once; a codec that still asks for input after it can get none, which
        // ends the clip.
        if (drained_) return false;
        while (true) {
            int rc = av_read_frame(format_, packet_);
            if (rc < 0) {
                // End of file (or a truncated one): flush what the decoder still holds.
                drained_ = true;
                // A null packet switches the codec to draining: it gives out its remaining frames,
                // then reports AVERROR_EOF.
                return avcodec_send_packet(codec_, nullptr) == 0;
            }
            if (packet_->stream_index != stream_) {
                av_packet_unref(packet_);
                continue;
            }
            rc = avcodec_send_packet(codec_, packet_);
            // The codec keeps its own reference to the data, so this one is dropped whether or not
            // the send succeeded.
            av_packet_unref(packet_);
            // A damaged packet is skipped; the decoder recovers at the next key frame.
            if (rc == 0 || rc == AVERROR_INVALIDDATA) return true;
            return false;
        }
    }

    bool convert(VideoFrame& out) {
        const int w = frame_->width, h = frame_->height;
        if (w <= 0 || h <= 0) return false;
        // The scaler is reused while size and pixel format stay the same and rebuilt when a frame
        // differs. Source and target sizes are equal, so only the format is converted.
        sws_ = sws_getCachedContext(sws_, w, h, static_cast<AVPixelFormat>(frame_->format), w, h,
                                    AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws_) return false;
        out.width = w;
        out.height = h;
        out.rgba.resize(static_cast<std::size_t>(w) * h * 4);
        std::uint8_t* dst[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
        // Rows are packed without padding: a 640 by 360 frame has a stride of 2560 and fills
        // 921600 bytes.
        int dstStride[4] = {w * 4, 0, 0, 0};
        sws_scale(sws_, frame_->data, frame_->linesize, 0, h, dst, dstStride);
        std::int64_t pts = frame_->best_effort_timestamp;
        // Times count from the stream's start: with a start of 9000 and a time base of 1/90000,
        // timestamp 12600 becomes 0.04 seconds. Frames stamped before the start are held at 0.
        if (pts != AV_NOPTS_VALUE)
            out.time = std::max(0.0, (pts - startTime_) * timeBase_);
        else
            out.time = lastTime_ + frameDuration_;
        lastTime_ = out.time;
        out.duration = frameDuration_;
        av_frame_unref(frame_);
        return true;
    }

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* sws_ = nullptr;
    int stream_ = -1;
    double timeBase_ = 0;
    double frameDuration_ = 0;
    double duration_ = -1;
    double lastTime_ = 0;
    std::int64_t startTime_ = 0;
    // Set once the file has no more packets; finished_ follows when the codec has no more frames.
    bool drained_ = false;
    bool finished_ = false;
};

}  // namespace

FfmpegVideoBackend::FfmpegVideoBackend(std::string contentRoot)
    : root_(contentRoot.empty() ? defaultContentRoot() : std::move(contentRoot)) {}

std::unique_ptr<VideoDecoder> FfmpegVideoBackend::open(const VideoClip& clip, std::string* error) {
    if (!clip.valid()) {
        if (error) *error = "no clip";
        return nullptr;
    }
    // Clips are content paths: nothing outside the content folder is opened.
    std::filesystem::path rel(clip.path);
    // Normalizing first resolves inner steps: "a/../b" becomes "b" and passes, while "a/../../b"
    // becomes "../b" and is refused.
    if (rel.is_absolute() || rel.lexically_normal().string().starts_with("..")) {
        if (error) *error = "not a content path";
        return nullptr;
    }
    return openFile((std::filesystem::path(root_) / rel).string(), error);
}

// Takes the path as given, without the content folder check that open makes. The log level it sets
// applies to FFmpeg in the whole process.
std::unique_ptr<VideoDecoder> FfmpegVideoBackend::openFile(const std::string& file, std::string* error) {
    // A clip that does not decode is reported through the error text and the player's log line;
    // FFmpeg's own chatter on stderr would only repeat it.
    av_log_set_level(AV_LOG_FATAL);
    auto d = std::make_unique<FfmpegDecoder>();
    if (!d->open(file, error)) return nullptr;
    return d;
}

}  // namespace plat
