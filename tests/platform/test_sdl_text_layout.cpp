// Rich-text tags and line breaking of the SDL renderer's texts, with a fixed-width measure.
#include <gtest/gtest.h>

#include "platform/sdl/text_layout.h"

namespace {

using namespace plat::sdltext;

// Writes runs as text, such as [Name|b|c] for a bold coloured one, so that a case fits in one
// string. It shows that a colour is set but not which, and leaves size out.
std::string joined(const std::vector<Run>& runs) {
    std::string s;
    for (const Run& r : runs)
        s += "[" + r.text + (r.style.bold ? "|b" : "") + (r.style.colored ? "|c" : "") + "]";
    return s;
}

TEST(SdlTextLayout, RichTextTagsBecomeStyledRuns) {
    struct Case {
        const char* in;
        const char* runs;
    };
    // Unknown tags and bad colours stay as text, while a stray known closing tag is dropped. Hence
    // the #zz case keeps its opening tag and loses its end.
    const Case cases[] = {
        {"plain", "[plain]"},
        {"<b>Bold</b> rest", "[Bold|b][ rest]"},
        {"<b><color=#ff0000>Name</color></b> hit", "[Name|b|c][ hit]"},
        {"<color=red>x</color><size=20>y</size>", "[x|c][y]"},
        {"a < b and <unknown> stay", "[a < b and <unknown> stay]"},
        {"<color=#zz>bad colour stays</color>", "[<color=#zz>bad colour stays]"},
        {"</b>stray close", "[stray close]"},
        {"unclosed <b", "[unclosed <b]"},
    };
    for (const Case& c : cases) EXPECT_EQ(joined(parseRichText(c.in)), c.runs) << c.in;
    auto red = parseRichText("<color=#ff8000>o</color>");
    ASSERT_EQ(red.size(), 1u);
    EXPECT_EQ(red[0].style.color, (plat::Color32{255, 128, 0, 255}));
}

// Every character measures 10, so expected breaks can be counted by hand whatever the font. Each
// line's reported width must match the text it kept, which rules out counting a blank dropped at
// the break.
std::vector<std::string> lines(const std::string& text, int wrap) {
    auto measure = [](const std::string& t, const Style&) { return static_cast<int>(t.size()) * 10; };
    std::vector<std::string> out;
    for (const Line& l : layoutLines(parseRichText(text), wrap, measure)) {
        std::string s;
        for (const Piece& p : l.pieces) s += p.text;
        EXPECT_EQ(l.width, static_cast<int>(s.size()) * 10) << s;
        out.push_back(s);
    }
    return out;
}

TEST(SdlTextLayout, LinesBreakAtSpacesWithinTheWidth) {
    using V = std::vector<std::string>;
    // "aa bb" measures exactly 50, so a line may fill the width completely.
    EXPECT_EQ(lines("aa bb cc", 50), (V{"aa bb", "cc"}));
    EXPECT_EQ(lines("aa bb cc", 0), (V{"aa bb cc"})) << "no width: no wrapping";
    EXPECT_EQ(lines("one\ntwo", 1000), (V{"one", "two"}));
    EXPECT_EQ(lines("toolongword x", 50), (V{"toolongword", "x"})) << "a long word stays whole";
    EXPECT_EQ(lines("aa   bb", 30), (V{"aa", "bb"})) << "blanks at a break vanish";
    // A coloured name and the letters touching it move together.
    EXPECT_EQ(lines("hit <color=red>Name</color>'s arm", 80), (V{"hit", "Name's", "arm"}));
    // Empty text still gives one line, with no characters in it.
    EXPECT_EQ(lines("", 50), (V{""}));
}

}  // namespace
