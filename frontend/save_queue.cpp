/*
 * Sends requests in the order they arrive, through a single routine. push appends an item and
 * starts drain only when none is running; drain takes items from the front and waits for each to
 * end before the next.
 */
#include "frontend/save_queue.h"

#include <exception>
#include <utility>

#include "platform/log.h"
#include "platform/world.h"

namespace {

// A follow-up that throws must not stop the queue: its error is logged like a request's.
std::function<void(const plat::WebRequest&)> guarded(std::function<void(const plat::WebRequest&)> fn) {
    // An empty function stays empty: wrapped, it would throw when called and log an error.
    if (!fn) return {};
    return [fn = std::move(fn)](const plat::WebRequest& r) {
        try {
            fn(r);
        } catch (const std::exception& e) {
            plat::debugLog(std::string("Error: ") + e.what());
        }
    };
}

}  // namespace

SaveQueue& SaveQueue::instance() {
    plat::World& w = plat::World::current();
    for (SaveQueue* q : w.findObjectsOfType<SaveQueue>()) return *q;
    plat::SceneObject* o = w.create("SaveQueue");
    w.dontDestroyOnLoad(o);
    return *o->addComponent<SaveQueue>();
}

void SaveQueue::enqueue(ServerRequest request, GameServer::UpdateLabel label,
                        std::function<void(const plat::WebRequest&)> followUp) {
    push({std::move(request), true, std::move(label), guarded(std::move(followUp))});
}

void SaveQueue::enqueueRequest(ServerRequest request, std::function<void(const plat::WebRequest&)> onAnswer) {
    push({std::move(request), false, {}, guarded(std::move(onAnswer))});
}

void SaveQueue::push(Item item) {
    queue_.push_back(std::move(item));
    if (sending_) return;
    // Set before the routine starts, so an item pushed by a follow-up only joins the queue and
    // starts no second drain.
    sending_ = true;
    startRoutine(drain());
}

plat::Routine SaveQueue::drain() {
    while (!queue_.empty()) {
        Item item = std::move(queue_.front());
        // Removed before the wait; pending() still counts the item through sending_.
        queue_.pop_front();
        if (item.update) {
            co_await GameServer::updateAccountData(std::move(item.request), std::move(item.label),
                                                   std::move(item.then));
        } else {
            co_await GameServer::request(std::move(item.request), std::move(item.then));
        }
    }
    sending_ = false;
}
