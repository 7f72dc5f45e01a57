// The FFmpeg video backend: clips by path under the content folder, decoded by libavformat and
// libavcodec and turned into RGBA by libswscale, one frame at a time on the calling thread.
//
//     plat::setVideoBackend(std::make_unique<plat::FfmpegVideoBackend>());
//
// The only code that includes FFmpeg headers; its own target (gw_platform_ffmpeg), so headless
// builds of the platform layer do not link FFmpeg.
#pragma once

#include <memory>
#include <string>

#include "platform/video.h"

namespace plat {

class FfmpegVideoBackend : public VideoBackend {
  public:
    explicit FfmpegVideoBackend(std::string contentRoot = {});
    std::unique_ptr<VideoDecoder> open(const VideoClip& clip, std::string* error) override;
    // A file by its own path, for tools and tests.
    static std::unique_ptr<VideoDecoder> openFile(const std::string& file, std::string* error);

  private:
    std::string root_;
};

}  // namespace plat
