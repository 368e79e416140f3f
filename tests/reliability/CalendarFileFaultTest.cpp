// Failing writes of the calendar files, through the calendar-making controller as the window and
// roruv use it: every failure ends with the file's message naming the path, leaves whatever
// stood at the path byte for byte, leaves no temporary file, and the same controller makes the
// next file.
#include "FaultInjection.h"

#include "anniversaries/SpecifiedData.h"
#include "common/Exception.h"
#include "making/MakeCalendarController.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>

using namespace reliability;

namespace {

const std::string OldCalendar = "BEGIN:VCALENDAR\r\nthe calendar made last year\r\n";

std::chrono::system_clock::time_point FixedNow() {
    return std::chrono::sys_days{std::chrono::year{2024} / 3 / 1};
}

// Both calendars in both file forms: the phone form and the standard form.
enum class TKind { LunarPhone, SpecifiedPhone, LunarStandard, SpecifiedStandard };

constexpr TKind AllKinds[] = {TKind::LunarPhone, TKind::SpecifiedPhone, TKind::LunarStandard,
                              TKind::SpecifiedStandard};

const char* Name(TKind AKind) {
    switch (AKind) {
    case TKind::LunarPhone:
        return "lunar";
    case TKind::SpecifiedPhone:
        return "anniversary";
    case TKind::LunarStandard:
        return "lunar, standard form";
    case TKind::SpecifiedStandard:
        return "anniversary, standard form";
    }
    return "?";
}

bool IsLunar(TKind AKind) {
    return AKind == TKind::LunarPhone || AKind == TKind::LunarStandard;
}

TCalendarFileForm FormOf(TKind AKind) {
    return AKind == TKind::LunarPhone || AKind == TKind::SpecifiedPhone ? cffPhone : cffStandard;
}

class CalendarFileFault : public ::testing::Test {
protected:
    CalendarFileFault() {
        FAnniversaries.AppendData(3, 12, "birthday");
        FAnniversaries.AppendData(11, 99, "memorial day");
    }

    bool Make(TKind AKind, std::uint16_t AFrom, std::uint16_t ATo, const std::string& APath) {
        if (IsLunar(AKind))
            return FController.MakeLunarCalendar(AFrom, ATo, lddtKor, APath, FormOf(AKind));
        FController.MakeSpecifiedCalendar(AFrom, ATo, true, FAnniversaries, APath, FormOf(AKind));
        return true;
    }

    // The message of the failure of making a calendar at APath; empty when nothing failed.
    std::string FailureOf(TKind AKind, std::uint16_t AFrom, std::uint16_t ATo,
                          const std::string& APath) {
        try {
            Make(AKind, AFrom, ATo, APath);
        } catch (const EFileError& e) {
            return e.what();
        }
        return {};
    }

    // The controller still makes a complete file.
    void ExpectNextCalendarIsMade(TKind AKind) {
        const std::string next = FDir / "next.ics";
        ASSERT_TRUE(Make(AKind, 2017, 2018, next)) << Name(AKind);
        const std::string bytes = ReadBytes(next);
        ASSERT_GT(bytes.size(), 4u);
        if (FormOf(AKind) == cffPhone) {
            EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
            EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\r\0\n\0", 4));
        } else {
            EXPECT_EQ(bytes.rfind("BEGIN:VCALENDAR\r\n", 0), 0u);
            EXPECT_EQ(bytes.substr(bytes.size() - 15), "END:VCALENDAR\r\n");
        }
        std::filesystem::remove(next);
    }

    TTempFolder FDir;
    TMakeCalendarController FController{FixedNow};
    TSpecifiedDataList FAnniversaries;
};

TEST_F(CalendarFileFault, PathsThatCannotBeWrittenAreRefusedWithTheCreateMessage) {
    for (const TKind kind : AllKinds) {
        for (const TBadPath bad :
             {TBadPath::MissingFolder, TBadPath::ParentIsFile, TBadPath::PathIsFolder}) {
            SCOPED_TRACE(std::string(Name(kind)) + ", " + Name(bad));
            TTempFolder dir;
            const std::string path = MakeBadPath(dir, bad, "calendar.ics");
            const auto before = Entries(dir.Path());

            const std::string message = FailureOf(kind, 2020, 2021, path);
            EXPECT_EQ(message.rfind("파일을 만들 수 없습니다: " + path + " (", 0), 0u) << message;
            EXPECT_EQ(Entries(dir.Path()), before);
            if (bad == TBadPath::PathIsFolder) {
                EXPECT_TRUE(std::filesystem::is_empty(path));
            }
            ExpectNextCalendarIsMade(kind);
        }
    }
}

TEST_F(CalendarFileFault, AReadOnlyCalendarFileIsKeptByteForByte) {
    const std::string path = FDir / "calendar.ics";
    WriteBytes(path, OldCalendar);
    MakeReadOnly(path);
    for (const TKind kind : AllKinds) {
        SCOPED_TRACE(Name(kind));
        const std::string message = FailureOf(kind, 2020, 2021, path);
        EXPECT_EQ(message.rfind("파일을 만들 수 없습니다: " + path + " (", 0), 0u) << message;
        EXPECT_TRUE(ReadBytes(path) == OldCalendar) << "the old calendar file changed";
        EXPECT_EQ(Entries(FDir.Path()), std::set<std::string>{"calendar.ics"});
        ExpectNextCalendarIsMade(kind);
    }
}

TEST_F(CalendarFileFault, AFileSizeLimitInTheMiddleOfTheFileKeepsTheOldFile) {
    const std::string path = FDir / "calendar.ics";
    WriteBytes(path, OldCalendar);
    for (const TKind kind : AllKinds) {
        SCOPED_TRACE(Name(kind));
        // 1881 to 2100 is far more than the limit and than the writer's buffer, so the limit is
        // met by a write in the middle of the file.
        const auto report = RunWithFileSizeLimit(20000, [&]() -> std::vector<std::string> {
            const std::string message = FailureOf(kind, 1881, 2100, path);
            const bool kept = ReadBytes(path) == OldCalendar;
            LiftFileSizeLimit();
            const std::string next = FDir / "next.ics";
            const bool made = Make(kind, 2017, 2018, next);
            std::filesystem::remove(next);
            return {message, kept ? "old file kept" : "old file changed",
                    made ? "next file made" : "next file failed"};
        });
        ASSERT_EQ(report.size(), 3u);
        EXPECT_EQ(report[0].rfind("파일을 쓸 수 없습니다: " + path + " (", 0), 0u) << report[0];
        EXPECT_EQ(report[1], "old file kept");
        EXPECT_EQ(report[2], "next file made");
        EXPECT_TRUE(ReadBytes(path) == OldCalendar) << "the old calendar file changed";
        EXPECT_EQ(Entries(FDir.Path()), std::set<std::string>{"calendar.ics"});
    }
}

} // namespace
