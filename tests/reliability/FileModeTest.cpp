// Saving replaces a file through a temporary one; the replaced file keeps its permissions, so
// that an anniversary file kept private stays private after the next change.
#include "FaultInjection.h"

#include "anniversaries/SpecifiedDataController.h"
#include "making/MakeCalendarController.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace reliability;

namespace {

mode_t ModeOf(const std::string& APath) {
    struct stat st {};
    ::stat(APath.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(FileMode, AReplacedFileKeepsItsPermissions) {
    TTempFolder dir;
    const std::string anniversaries = dir / "SpecifiedData.dat";
    const std::string calendar = dir / "calendar.ics";
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0664}}) {
        WriteBytes(anniversaries,
                   ReadBytes(std::string(RORUV_TEST_FIXTURES) + "/" + "SpecifiedData.dat"));
        WriteBytes(calendar, "old calendar");
        ::chmod(anniversaries.c_str(), mode);
        ::chmod(calendar.c_str(), mode);

        TSpecifiedDateController controller(anniversaries);
        ASSERT_TRUE(
            controller.AppendData(std::make_unique<TSpecifiedData>("", 5, 99, "new anniversary")));
        EXPECT_EQ(ModeOf(anniversaries), mode);
        TMakeCalendarController maker;
        ASSERT_TRUE(maker.MakeLunarCalendar(2020, 2020, lddtKor, calendar));
        EXPECT_EQ(ModeOf(calendar), mode);
    }
}

} // namespace
