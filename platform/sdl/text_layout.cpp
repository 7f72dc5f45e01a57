/*
 * Turns marked-up text into positioned pieces in two steps. parseRichText cuts the string into
 * runs of one style each; layoutLines then cuts those runs into words, blanks and breaks and fills
 * lines from left to right, asking the caller's measure function for widths. Nothing is drawn and
 * no state is kept between calls. Piece positions count from the start of their own line.
 */
#include "platform/sdl/text_layout.h"

#include <algorithm>

#include "platform/field.h"

namespace plat::sdltext {

namespace {

// The match is exact and case-sensitive, and out is left alone when the name is not in the table.
bool namedColor(std::string_view name, Color32& out) {
    struct Named {
        std::string_view name;
        Color32 c;
    };
    // As in HTML, "green" is the darker (0, 128, 0) and full green is "lime".
    static const Named names[] = {
        {"red", {255, 0, 0, 255}},       {"green", {0, 128, 0, 255}},    {"blue", {0, 0, 255, 255}},
        {"white", {255, 255, 255, 255}}, {"black", {0, 0, 0, 255}},      {"yellow", {255, 255, 0, 255}},
        {"orange", {255, 165, 0, 255}},  {"cyan", {0, 255, 255, 255}},   {"magenta", {255, 0, 255, 255}},
        {"grey", {128, 128, 128, 255}},  {"gray", {128, 128, 128, 255}}, {"lime", {0, 255, 0, 255}},
        {"purple", {128, 0, 128, 255}},
    };
    for (const auto& n : names) {
        if (n.name == name) {
            out = n.c;
            return true;
        }
    }
    return false;
}

}  // namespace

// Keeps a stack of styles: an opening tag pushes a changed copy of the top, and a closing tag of
// whichever kind pops one. "a<b>b</b>c" gives three runs: a plain, b bold, c plain.
std::vector<Run> parseRichText(std::string_view text) {
    std::vector<Run> runs;
    // The bottom entry is the plain style and is not popped, so stack.back() is valid even after
    // surplus closing tags.
    std::vector<Style> stack{Style{}};
    std::string current;
    // Has to run before the stack changes, because the collected text belongs to the style still
    // on top. Empty text makes no run.
    auto flush = [&] {
        if (!current.empty()) runs.push_back({std::move(current), stack.back()});
        current.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                Style next = stack.back();
                bool open = true, known = true;
                if (tag == "b") {
                    next.bold = true;
                } else if (tag == "i") {
                    next.italic = true;
                } else if (tag.starts_with("color=")) {
                    std::string_view v = tag.substr(6);
                    // A quoted value loses its first and last character.
                    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\''))
                        v = v.substr(1, v.size() - 2);
                    Color32 c;
                    if (parseHexColor(v, c) || namedColor(v, c)) {
                        next.color = c;
                        next.colored = true;
                    } else {
                        // An unreadable colour leaves the whole tag in the text.
                        known = false;
                    }
                } else if (tag.starts_with("size=")) {
                    // one size per text; the tag only has to disappear
                } else if (tag == "/b" || tag == "/i" || tag == "/color" || tag == "/size") {
                    open = false;
                } else {
                    known = false;
                }
                if (known) {
                    flush();
                    // A size tag pushes an unchanged copy too, so that its closing tag has an
                    // entry of its own to pop.
                    if (open)
                        stack.push_back(next);
                    else if (stack.size() > 1)
                        stack.pop_back();
                    i = close + 1;
                    continue;
                }
            }
        }
        // For an unknown tag only the '<' is taken as text and the scan goes on right behind it,
        // so a real tag further on is still found: "1 < 2 <b>x</b>" gives "1 < 2 " and a bold x.
        current += text[i];
        ++i;
    }
    flush();
    return runs;
}

// Fills lines greedily. With 10 pixels per character and wrapWidth 50, "ab cd ef" puts "ab cd" at
// exactly 50; the next blank takes x to 60, "ef" no longer fits, and the new line starts after the
// blank is trimmed off.
std::vector<Line> layoutLines(const std::vector<Run>& runs, int wrapWidth,
                              const std::function<int(const std::string&, const Style&)>& measure) {
    // Tokens: words, blanks and line breaks, each with its style.
    struct Token {
        enum Kind { Word, Blank, Break } kind;
        std::string text;
        Style style;
        bool glued = false;  // a word that touches the word before it (a coloured name and its "'s")
    };
    std::vector<Token> tokens;
    for (const Run& r : runs) {
        std::size_t i = 0;
        while (i < r.text.size()) {
            char c = r.text[i];
            if (c == '\n') {
                tokens.push_back({Token::Break, {}, r.style});
                ++i;
                continue;
            }
            bool blank = c == ' ' || c == '\t';
            std::size_t j = i;
            while (j < r.text.size() && r.text[j] != '\n' &&
                   ((r.text[j] == ' ' || r.text[j] == '\t') == blank))
                ++j;
            std::string part = r.text.substr(i, j - i);
            // Tabs become single spaces, the one blank that trimEnd looks for.
            if (blank) std::replace(part.begin(), part.end(), '\t', ' ');
            // Only the first word of a run can be glued, since words inside one run have a blank
            // or a break between them.
            bool glued = !blank && i == 0 && !tokens.empty() && tokens.back().kind == Token::Word;
            tokens.push_back({blank ? Token::Blank : Token::Word, std::move(part), r.style, glued});
            i = j;
        }
    }

    // Starts with one line, so empty text still yields a line of width 0.
    std::vector<Line> lines(1);
    int x = 0;
    auto place = [&](const std::string& t, const Style& s) {
        int w = measure(t, s);
        Line& line = lines.back();
        if (!line.pieces.empty() && line.pieces.back().style == s) {
            // The joined text is measured afresh, because kerning can make it differ from the sum
            // of its parts.
            Piece& p = line.pieces.back();
            p.text += t;
            p.width = measure(p.text, s);
            x = p.x + p.width;
        } else {
            line.pieces.push_back({t, s, x, w});
            x += w;
        }
        line.width = x;
    };
    auto trimEnd = [&](Line& line) {
        while (!line.pieces.empty()) {
            Piece& p = line.pieces.back();
            std::size_t keep = p.text.find_last_not_of(' ');
            if (keep == std::string::npos) {
                // A piece of blanks alone goes entirely, and the piece before it is looked at
                // next.
                line.pieces.pop_back();
                continue;
            }
            if (keep + 1 < p.text.size()) {
                p.text.resize(keep + 1);
                p.width = measure(p.text, p.style);
            }
            break;
        }
        line.width = line.pieces.empty() ? 0 : line.pieces.back().x + line.pieces.back().width;
    };
    auto newLine = [&] {
        trimEnd(lines.back());
        lines.emplace_back();
        x = 0;
    };

    for (std::size_t k = 0; k < tokens.size(); ++k) {
        Token& t = tokens[k];
        if (t.kind == Token::Break) {
            newLine();
            continue;
        }
        if (t.kind == Token::Blank) {
            // Leading blanks survive on the first line only; a newline in the text counts like a
            // wrap here.
            if (x == 0 && lines.size() > 1) continue;  // a wrapped line starts with its word
            place(t.text, t.style);
            continue;
        }
        // A word and the glued words after it move to a new line together.
        std::vector<std::pair<std::string, Style>> group{{t.text, t.style}};
        while (k + 1 < tokens.size() && tokens[k + 1].glued) {
            ++k;
            group.emplace_back(tokens[k].text, tokens[k].style);
        }
        int w = 0;
        for (const auto& [text, style] : group) w += measure(text, style);
        // The x > 0 test keeps an overlong word from leaving an empty line above it.
        if (wrapWidth > 0 && x > 0 && x + w > wrapWidth) newLine();
        for (const auto& [text, style] : group) place(text, style);
    }
    // The last line does not pass through newLine, so it is trimmed here.
    trimEnd(lines.back());
    return lines;
}

}  // namespace plat::sdltext
