#include "platform/component_list.h"

#include <algorithm>

namespace plat {

ComponentList::Entry ComponentList::entryOf(Component& c) {
    return {c.gameObject().creationOrder(), c.creationOrder(), &c};
}

void ComponentList::insertSorted(std::vector<Entry>& list, const Entry& e) {
    if (list.empty() || before(list.back(), e)) {
        list.push_back(e);  // the usual case: a component of the newest object
        return;
    }
    list.insert(std::upper_bound(list.begin(), list.end(), e, before), e);
}

ComponentList::Entry* ComponentList::find(std::vector<Entry>& list, const Entry& e) {
    // A component that left the list and joined it again has its old hole, with the same key,
    // just before its live entry: look past holes for the entry that holds it.
    auto [it, end] = std::equal_range(list.begin(), list.end(), e, before);
    for (; it != end; ++it) {
        if (it->c == e.c) return &*it;
    }
    return nullptr;
}

void ComponentList::add(Component& c) {
    const Entry e = entryOf(c);
    insertSorted(walking_ > 0 ? pending_ : items_, e);
}

void ComponentList::remove(Component& c) {
    const Entry e = entryOf(c);
    if (Entry* found = find(items_, e); found && found->c == &c) {
        found->c = nullptr;
        ++holes_;
        return;
    }
    if (Entry* found = find(pending_, e); found && found->c == &c) found->c = nullptr;
}

void ComponentList::clear() {
    items_.clear();
    pending_.clear();
    holes_ = 0;
}

ComponentList::Entry* ComponentList::nextPending(const Entry& cursor, std::uint64_t objectLimit) {
    auto it = std::upper_bound(pending_.begin(), pending_.end(), cursor, before);
    for (; it != pending_.end(); ++it) {
        if (it->c && it->object <= objectLimit) return &*it;
    }
    return nullptr;
}

void ComponentList::finishWalk() {
    if (--walking_ > 0) return;
    if (!pending_.empty()) {
        std::vector<Entry> added = std::move(pending_);
        pending_.clear();
        for (const Entry& e : added) {
            if (e.c) insertSorted(items_, e);
        }
    }
    // Holes are cheap to step over; compacting once they are half the list keeps walks short.
    if (holes_ > 16 && holes_ * 2 > items_.size()) {
        std::erase_if(items_, [](const Entry& e) { return e.c == nullptr; });
        holes_ = 0;
    }
}

}  // namespace plat
