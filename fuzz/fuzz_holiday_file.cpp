// Fuzzes the holiday file reader with arbitrary bytes as a user's my-holidays.txt beside the
// installed file. Every line either adds its rule or is named in a message that starts with
// the file's name; whatever was read, each year's days off come in strict date order, lie in
// that year and carry at least one name.
#include "facts/Holidays.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Check(bool ACondition) {
    if (!ACondition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
    const std::string_view text(reinterpret_cast<const char*>(AData), ASize);
    THolidayTable table;
    std::vector<std::string> messages;
    table.AddText(text, "my-holidays.txt", messages);
    for (const std::string& message : messages)
        Check(message.starts_with("my-holidays.txt:"));
    // The first and last years of the table, and two around the substitute rules' start.
    for (const std::uint16_t year : {1881, 2013, 2025, 2100}) {
        std::uint32_t last = 0;
        for (const THoliday& holiday : table.OfYear(year)) {
            Check(holiday.Date.Year == year);
            Check(SolarDateKey(holiday.Date) > last);
            Check(!holiday.Names.empty());
            last = SolarDateKey(holiday.Date);
        }
    }
    return 0;
}
