// The real web transport: libcurl's multi interface, driven from the frame.
//
// poll() moves every transfer on without blocking and completes those that ended. TLS peers and
// host names are verified (curl's defaults, never switched off); only http and https are
// spoken; redirects are not followed, so an answer cannot send a request elsewhere. An answer
// larger than kMaxAnswerBytes ends as a transport failure.
//
// Tools and tests that have nothing else to do while a transfer runs may call waitForActivity,
// which blocks up to the given time until a transfer has something to do; the game never does.
#pragma once

#include <map>
#include <memory>

#include "platform/web.h"

namespace plat {

class CurlWeb : public WebTransport {
  public:
    static constexpr std::size_t kMaxAnswerBytes = 16u << 20;
    static constexpr long kConnectTimeoutMs = 10'000;

    CurlWeb();
    ~CurlWeb() override;
    CurlWeb(const CurlWeb&) = delete;
    CurlWeb& operator=(const CurlWeb&) = delete;

    void start(const std::shared_ptr<WebRequest>& request) override;
    void poll(std::int64_t nowNanos) override;
    std::size_t inFlight() const override { return transfers_.size(); }

    void waitForActivity(int milliseconds);

    struct Transfer;  // one easy handle's state (web_curl.cpp)

  private:
    void* multi_ = nullptr;                                 // CURLM*
    std::map<void*, std::unique_ptr<Transfer>> transfers_;  // by CURL* easy handle
};

}  // namespace plat
