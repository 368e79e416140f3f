#include "../output/IcsTestFile.h"

#include "anniversaries/SpecifiedData.h"
#include "common/Exception.h"
#include "making/MakeCalendarController.h"

#include <csignal>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace ics_test;
using testing::ElementsAre;

const std::string NoData = "해당하는 데이터가 없습니다.";

std::size_t EventCount(const std::string& APath) {
    return ValuesOf(ReadLines(APath), "BEGIN:VEVENT").size();
}

TEST(MakeCalendarController, SupportRangeYearAcceptsTheTableYearsOnly) {
    const TMakeCalendarController controller;
    struct TCase {
        std::uint16_t Year;
        bool Supported;
    };
    const TCase cases[] = {{1881, true},  {2017, true}, {2100, true},  {1880, false},
                           {2101, false}, {0, false},   {65535, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Year);
        std::string msg = "untouched";
        EXPECT_EQ(controller.SupportRangeYear(c.Year, msg), c.Supported);
        EXPECT_EQ(msg, c.Supported
                           ? "untouched"
                           : "'" + std::to_string(c.Year) +
                                 "'년도는 지원하지 않습니다.\r\n(지원기간: 1881년 ~ 2100년)");
    }
}

TEST(MakeCalendarController, ConvertsThroughItsConverter) {
    const TMakeCalendarController controller;
    EXPECT_EQ(controller.LunarToSolar(MakeLunarDate(2020, 4, 1, true)), MakeSolarDate(2020, 5, 23));
    EXPECT_EQ(controller.SolarToLunar(MakeSolarDate(2016, 2, 8)), MakeLunarDate(2016, 1, 1, false));
    EXPECT_THROW(controller.LunarToSolar(MakeLunarDate(2020, 13, 1, false)), ERangeError);
}

class MakeCalendarControllerFiles : public testing::Test {
protected:
    MakeCalendarControllerFiles() : FOld(FFolder / "old.ics") { WriteBytes(FOld, "old calendar"); }

    // The old file is byte-identical and nothing else stands in the folder.
    void ExpectUntouched() {
        EXPECT_EQ(ReadBytes(FOld), "old calendar");
        EXPECT_THAT(FolderListing(FFolder.Path()), ElementsAre("old.ics"));
    }

    template <typename TCall> std::string MessageOf(TCall ACall) {
        try {
            ACall();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no error";
    }

    TMakeCalendarController FController;
    TTempFolder FFolder;
    std::string FOld;
};

TEST_F(MakeCalendarControllerFiles, LunarCalendarOfAYearHasAnEventPerDisplayDay) {
    struct TCase {
        TLunarDaysDisplayType Type;
        std::size_t Events;
    };
    for (const TCase c : {TCase{lddtKor, 91}, TCase{lddt10, 52}, TCase{lddt15, 39}}) {
        EXPECT_TRUE(FController.MakeLunarCalendar(2017, 2017, c.Type, FOld));
        EXPECT_EQ(EventCount(FOld), c.Events);
    }
    EXPECT_THAT(FolderListing(FFolder.Path()), ElementsAre("old.ics"));
}

TEST_F(MakeCalendarControllerFiles, AnniversaryCalendarLeavesTheListAsItWas) {
    TSpecifiedDataList list;
    list.AppendData(8, 15, "T1");
    list.AppendData(12, 99, "T2");
    const std::string path = FFolder / "new.ics";
    EXPECT_TRUE(FController.MakeSpecifiedCalendar(2020, 2029, false, list, path));
    EXPECT_EQ(EventCount(path), 20u);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(1)->Day(), 99);
}

TEST_F(MakeCalendarControllerFiles, FailedCallsLeaveTheOldFileAndNoOther) {
    TSpecifiedDataList empty;
    // No month has a 31st day: the first year fails after the first anniversary.
    TSpecifiedDataList failsLate;
    failsLate.AppendData(1, 1, "A");
    failsLate.AppendData(3, 31, "B");
    std::string lateMessage;
    try {
        FController.LunarToSolar(MakeLunarDate(2019, 3, 31, false));
    } catch (const ERangeError& e) {
        lateMessage = e.what();
    }
    TSpecifiedDataList failsFirst;
    failsFirst.AppendData(13, 1, "C");
    std::string firstMessage;
    try {
        FController.LunarToSolar(MakeLunarDate(2019, 13, 1, false));
    } catch (const ERangeError& e) {
        firstMessage = e.what();
    }
    std::string rangeMessage;
    FController.SupportRangeYear(2101, rangeMessage);

    TCalendarFileForm form = cffPhone;
    struct TCase {
        const char* Name;
        std::function<void()> Call;
        std::string Message;
    };
    const TCase cases[] = {
        // A reversed range says so, rather than that there is nothing in it.
        {"start after end", [&] { FController.MakeLunarCalendar(2018, 2017, lddtKor, FOld, form); },
         TCalendarMaker::ReversedRangeMessage(2018, 2017)},
        {"empty list",
         [&] { FController.MakeSpecifiedCalendar(2020, 2021, true, empty, FOld, form); }, NoData},
        {"fails in the first year",
         [&] { FController.MakeSpecifiedCalendar(2019, 2021, true, failsFirst, FOld, form); },
         firstMessage},
        {"fails after an event",
         [&] { FController.MakeSpecifiedCalendar(2019, 2021, true, failsLate, FOld, form); },
         lateMessage},
        {"end year out of range",
         [&] { FController.MakeLunarCalendar(2017, 2101, lddt5, FOld, form); }, rangeMessage},
        {"start year out of range",
         [&] { FController.MakeSpecifiedCalendar(2101, 2017, true, failsLate, FOld, form); },
         rangeMessage},
    };
    // Both file forms fail alike.
    for (const TCalendarFileForm each : {cffPhone, cffStandard}) {
        form = each;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Name << ", form " << int{form});
            EXPECT_EQ(MessageOf(c.Call), c.Message);
            ExpectUntouched();
        }
    }
    EXPECT_EQ(failsLate.Count(), 2);
}

TEST_F(MakeCalendarControllerFiles, AFolderThatDoesNotExistIsACreationError) {
    const std::string path = FFolder / "missing/new.ics";
    for (const TCalendarFileForm form : {cffPhone, cffStandard}) {
        EXPECT_EQ(
            MessageOf([&] { FController.MakeLunarCalendar(2017, 2017, lddtKor, path, form); }),
            "파일을 만들 수 없습니다: " + path + " (그런 파일이나 폴더가 없습니다)");
        ExpectUntouched();
    }
}

TEST_F(MakeCalendarControllerFiles, TheStandardFormHoldsTheSameEventsInTheSameOrder) {
    TSpecifiedDataList list;
    list.AppendData(1, 1, "A");
    list.AppendData(12, 99, "B");
    const std::string phone = FFolder / "phone.ics";
    const std::string standard = FFolder / "standard.ics";
    const std::function<void(const std::string&, TCalendarFileForm)> makes[] = {
        [&](const std::string& APath, TCalendarFileForm AForm) {
            FController.MakeLunarCalendar(2033, 2034, lddt10, APath, AForm);
        },
        [&](const std::string& APath, TCalendarFileForm AForm) {
            FController.MakeSpecifiedCalendar(1881, 1890, true, list, APath, AForm);
        },
    };
    for (const auto& make : makes) {
        make(phone, cffPhone);
        make(standard, cffStandard);
        const auto phoneLines = ReadLines(phone);
        const auto standardLines = SplitLines(ReadBytes(standard));
        for (const std::string prefix : {"DTSTART;VALUE=DATE:", "DTEND;VALUE=DATE:", "SUMMARY:"}) {
            SCOPED_TRACE(prefix);
            EXPECT_FALSE(ValuesOf(phoneLines, prefix).empty());
            EXPECT_EQ(ValuesOf(standardLines, prefix), ValuesOf(phoneLines, prefix));
        }
    }
}

TEST_F(MakeCalendarControllerFiles, AWriteCutShortByAFileSizeLimitFailsTheCall) {
    // In a child process with a file-size limit below the calendar's size; writing past it
    // fails with EFBIG once SIGXFSZ is ignored.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100000, 100000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string report;
        for (const TCalendarFileForm form : {cffPhone, cffStandard}) {
            try {
                FController.MakeLunarCalendar(1881, 2100, lddt5, FOld, form);
                report += "success\n";
            } catch (const EWriteError& e) {
                report += e.what() + std::string("\n");
            } catch (const std::exception& e) {
                report += std::string("other error: ") + e.what() + "\n";
            }
        }
        [[maybe_unused]] const auto written = ::write(pipeFds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    const std::string message = "파일을 쓸 수 없습니다: " + FOld + " (파일이 너무 큽니다)\n";
    EXPECT_EQ(report, message + message); // the phone form, then the standard form
    ExpectUntouched();
}

} // namespace
