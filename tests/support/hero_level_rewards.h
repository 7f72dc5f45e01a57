// What a hero is paid for the levels it crosses, from the game's own reward table. The results
// screen and the empower window both pay from that table; their tests run the same cases so the
// two can never disagree.
#pragma once

#include <vector>

namespace level_rewards {

struct Crossing {
    const char* name;
    int from, to;  // the hero starts exactly at `from` and ends exactly at the start of `to`
    int gold, uncommon, rare, epic, legendary, talentPoints;
};

// Odd levels pay 500 x L + 500 gold; even levels their runes; every level from 6 a talent point.
inline const std::vector<Crossing>& crossings() {
    static const std::vector<Crossing> table = {
        {"one level: 2 uncommon runes", 1, 2, 0, 2, 0, 0, 0, 0},
        {"up to the first talent point", 2, 6, 5000, 10, 0, 0, 0, 1},
        {"uncommon runes give way to rare", 8, 12, 11000, 0, 3, 0, 0, 4},
        {"the empower window's highest level", 13, 15, 8000, 0, 4, 0, 0, 2},
        {"to the top level", 15, 20, 19000, 0, 0, 3, 1, 5},
    };
    return table;
}

}  // namespace level_rewards
