/*
 * Carries web requests over libcurl, with one easy handle per request attached to a shared multi
 * handle. start sets up the handle and files its state under it; poll lets curl work, then takes
 * out the finished transfers and completes their requests. Between the two, curl writes into the
 * filed state through raw pointers, so that state must outlive its easy handle. Requests still
 * running when the transport is destroyed are completed as failures.
 */
#include "platform/web_curl.h"

#include <curl/curl.h>

#include <cmath>
#include <mutex>

namespace plat {

// Kept behind a unique_ptr so its address stays fixed: curl holds pointers to the error buffer,
// the body, the header list and the struct itself.
struct CurlWeb::Transfer {
    std::shared_ptr<WebRequest> request;
    std::string body;  // the encoded form; curl reads it while the transfer runs
    std::string answer;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
    }
};

namespace {

CURLM* multiOf(void* m) {
    return static_cast<CURLM*>(m);
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<CurlWeb::Transfer*>(user);
    const std::size_t n = size * count;
    // Checked before appending, so the stored answer stays within the limit. The flag lets poll
    // tell this ending from other write errors.
    if (t->answer.size() + n > CurlWeb::kMaxAnswerBytes) {
        t->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    t->answer.append(data, n);
    return n;
}

}  // namespace

CurlWeb::CurlWeb() {
    static std::once_flag once;
    // curl's global set-up is process-wide, so it runs once however many transports are made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
}

CurlWeb::~CurlWeb() {
    for (auto& [easy, t] : transfers_) {
        // Each easy handle leaves the multi handle before it is cleaned up, and the transfers it
        // points into are freed only after the loop.
        curl_multi_remove_handle(multiOf(multi_), static_cast<CURL*>(easy));
        curl_easy_cleanup(static_cast<CURL*>(easy));
        t->request->completeWithFailure("The web service was shut down");
    }
    transfers_.clear();
    curl_multi_cleanup(multiOf(multi_));
}

void CurlWeb::start(const std::shared_ptr<WebRequest>& request) {
    CURL* easy = curl_easy_init();
    if (!easy) {
        request->completeWithFailure("Cannot create a transfer");
        return;
    }
    auto t = std::make_unique<Transfer>();
    t->request = request;
    curl_easy_setopt(easy, CURLOPT_URL, request->url().c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Glyphwrights");
    // curl reads a time-out of 0 as no limit, so zero and negative values are raised to 0.001 s,
    // which is 1 ms. Infinity and NaN fall back to 30 s.
    const double timeout =
        std::isfinite(request->timeoutSeconds) ? std::max(0.001, request->timeoutSeconds) : 30.0;
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000.0));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    if (request->method() != WebMethod::Get) {
        t->body = request->form().encoded();
        // curl does not copy the body, which is why it lives in the transfer. Setting POSTFIELDS
        // also selects POST, so PUT only has to replace the method name.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->body.c_str());
        if (request->method() == WebMethod::Put) curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
        // Sent at once, without waiting for "100 Continue" on a large form.
        t->headers = curl_slist_append(t->headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
    }
    if (curl_multi_add_handle(multiOf(multi_), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        request->completeWithFailure("Cannot start the transfer");
        return;
    }
    transfers_.emplace(easy, std::move(t));
}

// The World's clock is not used; curl measures its time-outs in real time.
void CurlWeb::poll(std::int64_t) {
    if (transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(multiOf(multi_), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multiOf(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // The message is no longer valid once its handle is removed, so the handle and result are
        // copied out first.
        CURL* easy = msg->easy_handle;
        const CURLcode result = msg->data.result;
        auto it = transfers_.find(easy);
        curl_multi_remove_handle(multiOf(multi_), easy);
        if (it == transfers_.end()) {
            curl_easy_cleanup(easy);
            continue;
        }
        std::unique_ptr<Transfer> t = std::move(it->second);
        transfers_.erase(it);
        long status = 0;
        // The status has to be read before the easy handle is cleaned up.
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(easy);
        // Tested before the result, since curl reports this case only as a write error.
        if (t->tooLarge) {
            t->request->completeWithFailure("The answer is too large");
        } else if (result != CURLE_OK) {
            t->request->completeWithFailure(t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(result));
        } else {
            t->request->completeWithAnswer(status, std::move(t->answer));
        }
    }
}

void CurlWeb::waitForActivity(int milliseconds) {
    // With no transfers there is nothing to wait for. Waiting completes no request; that takes a
    // poll afterwards.
    if (transfers_.empty()) return;
    int events = 0;
    curl_multi_poll(multiOf(multi_), nullptr, 0, milliseconds, &events);
}

}  // namespace plat
