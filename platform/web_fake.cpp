/*
 * Answers requests from memory on the World's clock. start records the request and picks its
 * answer straight away, and poll delivers it once its time has come. Ended requests are moved out
 * of the pending list before any is completed.
 */
#include "platform/web_fake.h"

#include "platform/world.h"

namespace plat {

void FakeWeb::start(const std::shared_ptr<WebRequest>& request) {
    sent_.push_back({request->method(), request->url(), request->form().fields(), request->form().encoded()});
    Answer answer;
    if (!queued_.empty()) {
        answer = std::move(queued_.front());
        queued_.erase(queued_.begin());
    } else if (handler_) {
        answer = handler_(*request);
    } else {
        answer = Answer::text("Not found", 404);
    }
    pending_.push_back({request, std::move(answer)});
}

void FakeWeb::poll(std::int64_t nowNanos) {
    // Completing may start further requests (a follow-up); those wait for the next poll.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        Pending& p = *it;
        // Negative means no poll has seen it yet. First seen at 10 s with a 2 s delay and a 30 s
        // time-out, it is due at 12 s and times out at 40 s.
        if (p.dueAt < 0) {
            p.dueAt = nowNanos + World::secondsToNanos(p.answer.delaySeconds);
            p.timeoutAt = nowNanos + World::secondsToNanos(p.request->timeoutSeconds);
        }
        // An answer due exactly at the time-out still arrives; one due later loses, even if this
        // poll is past both.
        const bool timedOut = nowNanos >= p.timeoutAt && (p.answer.hang || p.dueAt > p.timeoutAt);
        if (timedOut || (!p.answer.hang && nowNanos >= p.dueAt)) {
            if (timedOut) p.answer = Answer::failure("Timeout was reached");
            due.push_back(std::move(p));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due) {
        if (p.answer.transportError) {
            p.request->completeWithFailure(*p.answer.transportError);
        } else {
            p.request->completeWithAnswer(p.answer.status, std::move(p.answer.body));
        }
    }
}

}  // namespace plat
