// Rich-text runs and line breaking for the SDL renderer (internal to platform/sdl).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace plat::sdltext {

struct Style {
    Color32 color;
    bool colored = false;  // false: the Text's own colour
    bool bold = false;
    bool italic = false;
    friend bool operator==(const Style&, const Style&) = default;
};

struct Run {
    std::string text;
    Style style;
};

// Splits text on <b>, <i>, <color=...> and <size=...> tags (and their closing tags); anything
// else that looks like a tag stays text. Sizes are dropped: a text has one size.
std::vector<Run> parseRichText(std::string_view text);

struct Piece {
    std::string text;
    Style style;
    int x = 0;
    int width = 0;
};
struct Line {
    std::vector<Piece> pieces;
    int width = 0;
};

// Breaks runs into lines no wider than wrapWidth (a word longer than a line stays whole);
// wrapWidth <= 0 breaks only at newlines. measure gives a text's width in a style.
std::vector<Line> layoutLines(const std::vector<Run>& runs, int wrapWidth,
                              const std::function<int(const std::string&, const Style&)>& measure);

}  // namespace plat::sdltext
