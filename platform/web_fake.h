// The test double of the web transport: answers in-process and deterministically.
//
//     plat::TestServices services;
//     auto& web = services.fakeWeb();
//     web.setHandler([](const plat::WebRequest& r) { return plat::FakeWeb::Answer::text("[]"); });
//     web.queue(plat::FakeWeb::Answer::failure("Cannot connect to destination host"));  // next request only
//     ... run frames ...
//     EXPECT_EQ(web.sent().at(0).url, "...");
//
// An answer arrives at the first poll (World frame) at or after `delaySeconds` on the World's
// clock from the first poll that saw the request, so a routine that sends resumes one frame
// later, as with a real transfer. `hang` never answers: the request ends with the error
// "Timeout was reached" once its timeoutSeconds have passed on the same clock. Queued answers
// are used first, in order; then the handler; without one every request gets 404.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/web.h"

namespace plat {

class FakeWeb : public WebTransport {
  public:
    struct Answer {
        long status = 200;
        std::string body;
        std::optional<std::string> transportError;  // set: no answer arrives, this is the error
        double delaySeconds = 0;
        bool hang = false;

        static Answer text(std::string body, long status = 200) {
            Answer a;
            a.status = status;
            a.body = std::move(body);
            return a;
        }
        static Answer failure(std::string error) {
            Answer a;
            a.status = 0;
            a.transportError = std::move(error);
            return a;
        }
        static Answer never() {
            Answer a;
            a.hang = true;
            return a;
        }
    };
    using Handler = std::function<Answer(const WebRequest&)>;

    // What was sent, in order.
    struct Sent {
        WebMethod method;
        std::string url;
        std::vector<std::pair<std::string, std::string>> form;
        std::string body;  // the encoded form
    };

    void setHandler(Handler h) { handler_ = std::move(h); }
    void queue(Answer a) { queued_.push_back(std::move(a)); }
    const std::vector<Sent>& sent() const { return sent_; }
    void clearSent() { sent_.clear(); }

    void start(const std::shared_ptr<WebRequest>& request) override;
    void poll(std::int64_t nowNanos) override;
    std::size_t inFlight() const override { return pending_.size(); }

  private:
    struct Pending {
        std::shared_ptr<WebRequest> request;
        Answer answer;
        std::int64_t dueAt = -1;      // set at the first poll
        std::int64_t timeoutAt = -1;  // likewise
    };
    Handler handler_;
    std::vector<Answer> queued_;
    std::vector<Pending> pending_;
    std::vector<Sent> sent_;
};

}  // namespace plat
