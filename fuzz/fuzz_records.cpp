// The stored-record readers, one target each (GW_FUZZ_RECORD picks which): a record read from
// outside must give its reader's error or a record that survives the range checks and writes
// back to text that reads as the same record.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "model/records.h"

namespace {

template <class T>
void roundTrip(const T& rec) {
    const std::string once = plat::toJson(rec);
    T again;
    std::string error;
    if (!plat::fromJson(once, again, &error) || plat::toJson(again) != once) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plat::TestServices services;
    const std::string_view text = fuzz::text(data, size);
#if GW_FUZZ_RECORD == 1
    AllGlyphwrightData heroes;
    if (plat::fromJson(text, heroes)) {
        records::checkRecord(heroes);
        roundTrip(heroes);
    }
#elif GW_FUZZ_RECORD == 2
    RuneData runes;
    if (plat::fromJson(text, runes)) roundTrip(runes);
#elif GW_FUZZ_RECORD == 3
    AllLevelData levels = records::readAllLevelData(text);
    records::checkRecord(levels);
    roundTrip(levels);
#elif GW_FUZZ_RECORD == 4
    std::vector<QuestData> quests;
    if (records::readQuestList(text, quests)) {
        for (const QuestData& q : quests) {
            roundTrip(q);
            (void)records::questFormFields(q, 1);
        }
    } else if (!quests.empty()) {
        std::abort();  // a refused list leaves nothing behind
    }
#else
#error "GW_FUZZ_RECORD names the reader"
#endif
    return 0;
}
