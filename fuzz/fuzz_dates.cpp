// The general date parse (server and device texts): a date it accepts is valid and its texts
// parse back to the same date.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "platform/calendar.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parsed = plat::DateTime::parse(fuzz::text(data, size));
    if (!parsed) return 0;
    const plat::DateTime d = *parsed;
    if (!d.isValid()) std::abort();
    for (const std::string& again : {d.toIsoText(), d.toDateTimeText()}) {
        if (plat::DateTime::parse(again) != d) std::abort();
    }
    if (plat::DateTime::parse(d.toShortDate()) != d.date()) std::abort();
    (void)d.addDays(36500).addSeconds(-1).toIsoText();
    (void)plat::DateTime::daysBetween(d, d.addHours(1000000));
    return 0;
}
