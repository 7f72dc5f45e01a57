// The queue of the game's account writes: one object "SaveQueue" that lives across scene loads
// and sends what the screens hand it one request at a time, each only after the one before has
// answered (or failed). So an older save of the whole hero collection or rune inventory can
// never arrive after a newer one and overwrite it, and a follow-up save (the rune inventory after
// the hero collection) still goes out when the screen that started the chain has been left.
//
//     SaveQueue::instance().enqueue(GameServer::heroCollection(), GameServer::UpdateLabel::answerText(),
//                                   [screen = plat::Ref<DeckManager>(this)](const plat::WebRequest& r) {
//                                       if (screen) ...;  // the screen may be gone by now
//                                   });
//
// A request is composed when it is queued (its form carries the player state of that moment), so
// the requests reach the server in the order the state changed. Follow-ups run on the queue's
// object: they must check every handle they hold, and whatever they queue goes to the back.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

#include "frontend/game_server.h"
#include "platform/object.h"
#include "platform/routine.h"

class SaveQueue : public plat::Component {
    GW_COMPONENT(SaveQueue, plat::Component)
  public:
    // The queue of the current world, made (and kept across scene loads) on first use.
    static SaveQueue& instance();

    // An account update, run by GameServer::updateAccountData (its log lines and its follow-up
    // with the ended request, on every path).
    void enqueue(ServerRequest request, GameServer::UpdateLabel label,
                 std::function<void(const plat::WebRequest&)> followUp = {});
    // Any other request (a reward claim), run by GameServer::request, in the same order.
    void enqueueRequest(ServerRequest request, std::function<void(const plat::WebRequest&)> onAnswer);

    // Requests queued or under way.
    std::size_t pending() const { return queue_.size() + (sending_ ? 1 : 0); }
    bool idle() const { return pending() == 0; }

    void onDisable() override { sending_ = false; }

  private:
    struct Item {
        ServerRequest request;
        bool update = true;
        GameServer::UpdateLabel label;
        std::function<void(const plat::WebRequest&)> then;
    };
    void push(Item item);
    plat::Routine drain();

    std::deque<Item> queue_;
    bool sending_ = false;
};
