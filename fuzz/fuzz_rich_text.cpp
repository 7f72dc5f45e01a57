// Rich text from content and later from the server (descriptions, names): splitting it into
// styled runs and breaking the runs into lines, at a wrap width taken from the input.
#include "fuzz/fuzz_support.h"
#include "platform/sdl/text_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int wrap = static_cast<int>(data[0]) * 4 - 64;  // negative and zero mean "no wrapping"
    const auto runs = plat::sdltext::parseRichText(fuzz::text(data + 1, size - 1));
    const auto measure = [](const std::string& s, const plat::sdltext::Style& st) {
        return static_cast<int>(s.size()) * (st.bold ? 9 : 8);
    };
    (void)plat::sdltext::layoutLines(runs, wrap, measure);
    return 0;
}
