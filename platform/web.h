// Web requests: GET, and POST or PUT of an url-encoded form, awaited by a waiting routine.
//
//     plat::WebForm form;
//     form.addField("account_id", "7");
//     auto request = plat::WebRequest::put(url, std::move(form));
//     co_await plat::send(request);          // starts the transfer, resumes when it has ended
//     if (request->transportFailure()) ...   // no answer arrived (refused, timed out, no route)
//     else if (request->errorStatus()) ...   // an answer with a status of 400 or more
//     use(request->text());                  // the answer's body, also of an error status
//
// The transfers belong to the installed WebTransport service (plat::web()); the World polls it
// once a frame, before the due routines run, so an answer is handled on the game thread in the
// frame it arrived. Nothing blocks and nothing sleeps.
//
// Every request has a time-out (timeoutSeconds, 30 by default); a request still without an
// answer then ends as a transport failure with the error "Timeout was reached".
//
// Addresses: an address that is not https:// is refused unless its host is a loopback address
// (127.x.x.x, ::1 or localhost), so a password never crosses a network in the clear. A refused
// request ends at once as a transport failure that says why; nothing is sent.
//
// Transports: CurlWeb (web_curl.h; libcurl's multi interface, TLS verified) is the real one;
// FakeWeb (web_fake.h) answers in-process and deterministically for tests. TestServices installs
// a FakeWeb.
//
// Tests: tests/platform/test_web.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/routine.h"

namespace plat {

enum class WebMethod { Get, Post, Put };
const char* methodName(WebMethod method);  // "GET", "POST", "PUT"

// An url-encoded form: fields in the order they were added.
class WebForm {
  public:
    void addField(std::string name, std::string value);
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
    // The first field of that name, or null.
    const std::string* find(std::string_view name) const;
    bool empty() const { return fields_.empty(); }
    // name=value&name=value, each part percent-encoded (space as '+').
    std::string encoded() const;

    // Percent-encoding of one name or value: letters, digits and "-._~" stay, a space becomes
    // '+', every other byte %XX.
    static std::string encode(std::string_view text);

  private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

class WebRequest {
  public:
    static std::shared_ptr<WebRequest> get(std::string url);
    static std::shared_ptr<WebRequest> post(std::string url, WebForm form);
    // The same form request, sent with the method PUT (no override field).
    static std::shared_ptr<WebRequest> put(std::string url, WebForm form);

    WebMethod method() const { return method_; }
    const std::string& url() const { return url_; }
    const WebForm& form() const { return form_; }
    double timeoutSeconds = 30;

    bool isStarted() const { return started_; }
    bool isDone() const { return done_; }
    bool transportFailure() const { return done_ && transportFailure_; }
    bool errorStatus() const { return done_ && !transportFailure_ && status_ >= 400; }
    long responseCode() const { return status_; }  // 0 without an answer
    const std::string& text() const { return text_; }
    // Why it failed: the transport's message, or "HTTP/1.1 404 Not Found" for an error status.
    const std::string& error() const { return error_; }

    // ---- for transports
    void markStarted() { started_ = true; }
    void completeWithAnswer(long status, std::string body);
    void completeWithFailure(std::string error);

  private:
    WebRequest(WebMethod m, std::string url, WebForm form)
        : method_(m), url_(std::move(url)), form_(std::move(form)) {}
    WebMethod method_;
    std::string url_;
    WebForm form_;
    bool started_ = false;
    bool done_ = false;
    bool transportFailure_ = false;
    long status_ = 0;
    std::string text_;
    std::string error_;
};

// The service that carries the transfers.
class WebTransport {
  public:
    virtual ~WebTransport() = default;
    // Begins the transfer; its end is reported through the request at a later poll.
    virtual void start(const std::shared_ptr<WebRequest>& request) = 0;
    // Moves the transfers on and completes those that ended; `nowNanos` is the World's clock.
    virtual void poll(std::int64_t nowNanos) = 0;
    virtual std::size_t inFlight() const = 0;
};

// The address rule above: empty when the address may be used, else why not.
std::string addressRefusal(std::string_view url);
// The host part of an http(s) address ("127.0.0.1", "::1", "example.org"), empty when none.
std::string hostOf(std::string_view url);
bool isLoopbackHost(std::string_view host);

// The reason phrase of an HTTP status ("Not Found"), "" when unknown.
const char* statusReason(long status);

// Starts the request on the installed transport (or refuses its address) and returns a wait
// that ends with the transfer. A request is started once; sending it again only waits.
WaitUntil send(const std::shared_ptr<WebRequest>& request);
// Starts without waiting.
void start(const std::shared_ptr<WebRequest>& request);
// Waits for a started request to end (at once when it has).
WaitUntil waitFor(const std::shared_ptr<WebRequest>& request);

}  // namespace plat
