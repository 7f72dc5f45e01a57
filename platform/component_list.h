// The components one phase of the frame walks (those with an update, those with a late update,
// those waiting for their start), so a frame costs what its components ask of it, not what the
// world holds.
//
// Order is the frame's order: objects by creation, then each object's components in the order
// they were added (both follow the creation counter). Removing leaves a hole, filled at the next
// compaction; binary search finds an entry, so adding and removing stay cheap in a long list.
//
// A walk sees the entries present when it begins, plus those added during it that stand after
// the one being visited and belong to an object that existed when the walk began: a component
// woken by an earlier callback of the same pass gets its callback in that pass, as it would in
// a walk over the objects, while anything made during the pass waits for the next frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/object.h"

namespace plat {

class ComponentList {
  public:
    void add(Component& c);
    void remove(Component& c);
    void clear();
    std::size_t size() const { return items_.size() - holes_ + pending_.size(); }

    // Calls keep(c) for each entry in order; an entry for which it returns false leaves the list.
    template <class Fn>
    void walk(Fn&& keep);

  private:
    struct Entry {
        std::uint64_t object = 0;
        std::uint64_t component = 0;
        Component* c = nullptr;
    };
    static Entry entryOf(Component& c);
    static bool before(const Entry& a, const Entry& b) {
        return a.object != b.object ? a.object < b.object : a.component < b.component;
    }
    static void insertSorted(std::vector<Entry>& list, const Entry& e);
    static Entry* find(std::vector<Entry>& list, const Entry& e);
    // The first entry added during the walk that stands after `cursor` and may be visited.
    Entry* nextPending(const Entry& cursor, std::uint64_t objectLimit);
    void finishWalk();
    // In a long list the components lie all over memory and each visit would wait for its
    // component: ask for those a few entries on early.
    void prefetchAhead(std::size_t i, std::size_t n) const {
        constexpr std::size_t kAhead = 8;
        if (i + kAhead < n) detail::prefetch(items_[i + kAhead].c);
    }

    std::vector<Entry> items_;
    std::vector<Entry> pending_;  // added during a walk; sorted
    std::size_t holes_ = 0;
    int walking_ = 0;
};

template <class Fn>
void ComponentList::walk(Fn&& keep) {
    struct Done {
        ComponentList& list;
        ~Done() { list.finishWalk(); }
    } done{*this};
    ++walking_;
    const std::uint64_t objectLimit = detail::lastSequence();
    const std::size_t n = items_.size();
    std::size_t i = 0;
    Entry cursor;
    for (;;) {
        while (i < n && !items_[i].c) ++i;
        prefetchAhead(i, n);
        Entry* later = pending_.empty() ? nullptr : nextPending(cursor, objectLimit);
        Entry* next = nullptr;
        bool fromItems = false;
        if (i < n && (!later || before(items_[i], *later))) {
            next = &items_[i];
            fromItems = true;
        } else {
            next = later;
        }
        if (!next) break;
        cursor = *next;
        Component* c = next->c;
        // A callback may add to pending_ (invalidating `next`) or remove this very entry.
        if (!keep(*c)) {
            if (fromItems) {
                if (items_[i].c == c) {
                    items_[i].c = nullptr;
                    ++holes_;
                }
            } else if (Entry* e = find(pending_, cursor); e && e->c == c) {
                e->c = nullptr;
            }
        }
        if (fromItems) ++i;
    }
}

}  // namespace plat
