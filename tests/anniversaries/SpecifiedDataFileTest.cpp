#include "Encoded.h"
#include "FileBytes.h"
#include "TempFolder.h"
#include "anniversaries/Environment.h"
#include "anniversaries/SpecifiedDataController.h"
#include "anniversaries/SpecifiedDataFileToIni.h"
#include "common/TextCodec.h"

#include <csignal>
#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string Fixtures = RORUV_TEST_FIXTURES;
const std::string MotherID = "k3v9q0z7m2x5c8b1n4w6";
const std::string GrandfatherID = "p1r8t6y2u4i0o9a7s5d3";

struct TRecordValues {
    std::string ID;
    int Month, Day;
    std::string Summary;
    bool operator==(const TRecordValues&) const = default;
};

std::ostream& operator<<(std::ostream& AOut, const TRecordValues& AValues) {
    return AOut << "{" << AValues.ID << ", " << AValues.Month << ", " << AValues.Day << ", \""
                << AValues.Summary << "\"}";
}

std::vector<TRecordValues> Records(const TSpecifiedDataList& AList) {
    std::vector<TRecordValues> records;
    for (int i = 0; i < AList.Count(); ++i) {
        const TSpecifiedData& data = *AList.Get(i);
        records.push_back({data.ID(), data.Month(), data.Day(), data.Summary()});
    }
    return records;
}

std::vector<TRecordValues> LoadRecords(const std::string& APath) {
    TSpecifiedDataList list;
    TSpecifiedDataFileToIni(APath).Load(list);
    return Records(list);
}

// The summaries of the worked example, as the fixture holds them.
std::string SummaryOf(const std::vector<TRecordValues>& ARecords, const std::string& AID) {
    for (const auto& record : ARecords)
        if (record.ID == AID)
            return record.Summary;
    return {};
}

std::string CrLf(const std::string& AText) {
    std::string result;
    for (char c : AText) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

// Runs AAction in a child process that cannot write any file past ALimit bytes (the signal
// that would end it is ignored, so a write fails with EFBIG instead). Returns the action's
// result, which is 0 when every check in the child held.
int RunWithFileSizeLimit(rlim_t ALimit, const std::function<int()>& AAction) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{ALimit, ALimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        int code = 90;
        try {
            code = AAction();
        } catch (...) {
            code = 91;
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(SpecifiedDataFile, WorkedExampleLoadsAsTwoRecordsInOrder) {
    const auto records = LoadRecords(Fixtures + "/worked_example.dat");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].ID, MotherID);
    EXPECT_EQ(records[0].Month, 3);
    EXPECT_EQ(records[0].Day, 12);
    EXPECT_EQ(records[1].ID, GrandfatherID);
    EXPECT_EQ(records[1].Month, 11);
    EXPECT_EQ(records[1].Day, 99);
    EXPECT_FALSE(records[0].Summary.empty());
    EXPECT_NE(records[0].Summary, records[1].Summary);
}

TEST(SpecifiedDataFile, HandEditedFileLoadsWithDefaultsForMissingOrUnreadableKeys) {
    // CR LF line ends, comments, blanks around names and values, keys in any order and case,
    // a quoted summary, sections without a date.
    const auto example = LoadRecords(Fixtures + "/worked_example.dat");
    const auto records = LoadRecords(Fixtures + "/hand_edited.dat");
    const std::vector<TRecordValues> expected = {
        {"empty", 1, 1, ""},
        {"not-a-number", 1, 1, ""},
        {"only-summary", 1, 1, "no date"},
        {MotherID, 3, 12, "  " + SummaryOf(example, MotherID) + " "},
        {GrandfatherID, 11, 99, SummaryOf(example, GrandfatherID)},
    };
    EXPECT_EQ(records, expected);
}

TEST(SpecifiedDataFile, KoreanTextLoadsTheSameFromEveryEncoding) {
    const std::string text = ReadBytes(Fixtures + "/worked_example.dat");
    const auto expected = LoadRecords(Fixtures + "/worked_example.dat");
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + CrLf(text)},
        {"UTF-16LE with BOM", "\xFF\xFE" + Encoded(CrLf(text), "UTF-16LE")},
        {"CP949", Encoded(CrLf(text), "CP949")},
    };
    TTempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NE(c.Bytes, text);
        WriteBytes(folder / "SpecifiedData.dat", c.Bytes);
        EXPECT_EQ(LoadRecords(folder / "SpecifiedData.dat"), expected);
    }
}

TEST(TextCodec, BytesThatFitNoEncodingBecomeReplacementCharacters) {
    EXPECT_TRUE(IsValidUtf8("plain \xEC\x96\xB4"));
    for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xEC\x96"})
        EXPECT_FALSE(IsValidUtf8(bad)) << bad;
    // 0x80 starts no CP949 character; the text around it survives.
    EXPECT_EQ(DecodeTextToUtf8("a\x80z"), "a\xEF\xBF\xBDz");
    // An unpaired surrogate and an odd last byte in UTF-16.
    EXPECT_EQ(DecodeTextToUtf8(std::string("\xFF\xFE\x41\x00\x00\xD8\x42", 7)),
              "A\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(SpecifiedDataFile, EverySummaryComesBackExactly) {
    const std::string korean = SummaryOf(LoadRecords(Fixtures + "/worked_example.dat"), MotherID);
    const std::string summaries[] = {
        "",
        korean,
        "  " + korean + "  ",
        "\tleading tab",
        "trailing blank ",
        "\"quoted\"",
        "\"",
        "\"\"",
        "\" both ends with blanks inside \"",
        "\"only at the start",
        "a=b == c",
        "=starts with equals",
        "; not a comment",
        "# not a comment either",
        "[not a section]",
        "<<<END_OF_TEXT",
    };
    TTempFolder folder;
    const std::string path = folder / "SpecifiedData.dat";
    TSpecifiedDataFileToIni file(path);
    std::vector<TRecordValues> expected;
    int n = 0;
    for (const auto& summary : summaries) {
        const TSpecifiedData data(fmt::format("id{0:02}", n), 1, static_cast<std::uint16_t>(++n),
                                  summary);
        file.Append(data);
        expected.push_back({data.ID(), data.Month(), data.Day(), summary});
    }
    EXPECT_EQ(LoadRecords(path), expected);
}

TEST(SpecifiedDataFile, WritesUtf8WithoutMarkAndTheKeysInOrder) {
    TTempFolder folder;
    const std::string path = folder / "SpecifiedData.dat";
    TSpecifiedDataFileToIni file(path);
    file.Append(TSpecifiedData("abc", 11, 99, "x"));
    EXPECT_EQ(ReadBytes(path), "[abc]\nMonth=11\nDay=99\nSummary=x\n");

    // A hand-edited section gets its three keys back in order, and keeps what else it held.
    WriteBytes(path, "[abc]\r\nSummary=old\r\nNote=kept\r\nDay=1\r\n");
    file.Update(TSpecifiedData("ABC", 2, 3, "new"));
    EXPECT_EQ(ReadBytes(path), "[abc]\nNote=kept\nMonth=2\nDay=3\nSummary=new\n");

    // An identifier that a header line cannot hold is refused before the file is touched.
    for (const char* id : {"", "a]b", "a\nb", "a\r[abc]", " abc"})
        EXPECT_THROW(file.Append(TSpecifiedData(id, 1, 1, "x")), Exception) << id;
    EXPECT_EQ(ReadBytes(path), "[abc]\nNote=kept\nMonth=2\nDay=3\nSummary=new\n");
}

TEST(SpecifiedDataFile, UnwritablePathsRaiseTheWriteErrorWithTheFullPath) {
    TTempFolder folder;
    WriteBytes(folder / "regular", "x");
    std::filesystem::create_directory(folder / "SpecifiedData.dat");
    const std::string paths[] = {
        folder / "missing/SpecifiedData.dat",
        folder / "regular/SpecifiedData.dat",
        folder / "SpecifiedData.dat",
    };
    const TSpecifiedData data("abc", 1, 1, "x");
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        TSpecifiedDataFileToIni file(path);
        // Delete has nothing to remove from a file that is not there, so it writes nothing.
        for (auto write : {&TSpecifiedDataFile::Append, &TSpecifiedDataFile::Update}) {
            try {
                (file.*write)(data);
                ADD_FAILURE() << "no error";
            } catch (const EIniFileException& e) {
                EXPECT_EQ(e.Message(), "기념일 파일에 쓸 수 없습니다: " + path);
            }
        }
    }
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"SpecifiedData.dat", "regular"}));
    TSpecifiedDataList list;
    EXPECT_THROW(TSpecifiedDataFileToIni(folder / "SpecifiedData.dat").Load(list),
                 EIniFileException)
        << "a folder in place of the file is reported, not taken for an empty file";
}

TEST(Environment, OneSettingsObjectNamingTheFileBesideTheExecutable) {
    EXPECT_EQ(&GetEnvironment(), &GetEnvironment());
    EXPECT_EQ(GetEnvironment().SpecifiedFileName(), "SpecifiedData.dat");
    EXPECT_TRUE(std::filesystem::exists(ExecutableFolder() + "test_anniversaries"));
    EXPECT_EQ(TSpecifiedDataFileToIni("SpecifiedData.dat").FullPath(),
              ExecutableFolder() + "SpecifiedData.dat");
}

TEST(SpecifiedDateController, NoFileMeansNoAnniversariesAndCreatesNothing) {
    TTempFolder folder;
    const TSpecifiedDateController controller(folder / "SpecifiedData.dat");
    EXPECT_EQ(controller.Count(), 0);
    EXPECT_EQ(controller.Get(0), nullptr);
    EXPECT_TRUE(folder.Names().empty());
}

TEST(SpecifiedDateController, ChangesReachTheFileAndSurviveRestarts) {
    const std::string korean =
        SummaryOf(LoadRecords(Fixtures + "/worked_example.dat"), GrandfatherID);
    TTempFolder folder;
    const std::string path = folder / "SpecifiedData.dat";
    std::string id;
    {
        TSpecifiedDateController controller(path);
        auto data = std::make_unique<TSpecifiedData>("", 11, 99, korean);
        const TSpecifiedData* added = data.get();
        ASSERT_TRUE(controller.AppendData(std::move(data)));
        id = added->ID();
        EXPECT_EQ(id.size(), 20u);
        ASSERT_TRUE(controller.AppendData(std::make_unique<TSpecifiedData>("", 5, 1, "later")));
    }
    {
        TSpecifiedDateController controller(path);
        EXPECT_EQ(Records(controller.DataList())[1], (TRecordValues{id, 11, 99, korean}));
        // Moved to an earlier month in place: the list keeps its place until the next start.
        TSpecifiedData* data = controller.Get(1);
        data->SetMonth(2);
        ASSERT_TRUE(controller.UpdateData(data));
        EXPECT_EQ(controller.Get(1), data);
    }
    {
        TSpecifiedDateController controller(path);
        ASSERT_EQ(controller.Count(), 2);
        EXPECT_EQ(Records(controller.DataList())[0], (TRecordValues{id, 2, 99, korean}));
        ASSERT_TRUE(controller.DeleteData(controller.Get(0)));
        EXPECT_EQ(controller.Count(), 1);
    }
    {
        TSpecifiedDateController controller(path);
        ASSERT_EQ(controller.Count(), 1);
        EXPECT_EQ(controller.Get(0)->Summary(), "later");
        ASSERT_TRUE(controller.DeleteData(controller.Get(0)));
    }
    EXPECT_EQ(ReadBytes(path), "") << "the last delete leaves a file without sections";
    EXPECT_EQ(TSpecifiedDateController(path).Count(), 0);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"SpecifiedData.dat"}));
}

TEST(SpecifiedDateController, RefusesASummaryWithALineBreakBeforeAnythingChanges) {
    TTempFolder folder;
    const std::string path = folder / "SpecifiedData.dat";
    WriteBytes(path, ReadBytes(Fixtures + "/worked_example.dat"));
    const std::string before = ReadBytes(path);
    TSpecifiedDateController controller(path);
    const auto records = Records(controller.DataList());
    for (const char* summary : {"a\nb", "a\rb", "a\r\n[forged]\r\nMonth=1", "end\n"}) {
        SCOPED_TRACE(summary);
        EXPECT_THROW(controller.AppendData(std::make_unique<TSpecifiedData>("", 1, 1, summary)),
                     ESummaryLineBreak);
        TSpecifiedData* data = controller.Get(0);
        data->SetDay(13);
        data->SetSummary(summary);
        EXPECT_THROW(controller.UpdateData(data), ESummaryLineBreak);
        EXPECT_EQ(Records(controller.DataList()), records) << "the record holds the file's values";
        EXPECT_EQ(ReadBytes(path), before);
    }
}

// One byte that is not UTF-8 would have the whole file read back in the Korean code page:
// a change that would write one is refused, the file and the list as they were.
TEST(SpecifiedDateController, RefusesAChangeThatWouldNotReadBackAsUtf8) {
    TTempFolder folder;
    const std::string path = folder / "SpecifiedData.dat";
    WriteBytes(path, ReadBytes(Fixtures + "/worked_example.dat"));
    const std::string before = ReadBytes(path);
    TSpecifiedDateController controller(path);
    const auto records = Records(controller.DataList());
    const std::string cp949 = Encoded("할머니 기일", "CP949");
    EXPECT_THROW(controller.AppendData(std::make_unique<TSpecifiedData>("", 4, 4, cp949)),
                 Exception);
    TSpecifiedData* data = controller.Get(0);
    data->SetSummary(cp949);
    EXPECT_THROW(controller.UpdateData(data), Exception);
    EXPECT_EQ(Records(controller.DataList()), records);
    EXPECT_EQ(ReadBytes(path), before);
}

TEST(SpecifiedDateController, AFailedWriteLeavesTheFileAsItWasAndTheListInStep) {
    TTempFolder folder;
    const std::string path = folder / "SpecifiedData.dat";
    WriteBytes(path, ReadBytes(Fixtures + "/worked_example.dat"));
    const std::string before = ReadBytes(path);
    const auto records = LoadRecords(path);
    const std::string message = "기념일 파일에 쓸 수 없습니다: " + path;

    // Each returns 0 when the controller raised the write error and its list then matches
    // the file; another number says which check failed.
    const struct {
        const char* Name;
        std::function<int(TSpecifiedDateController&)> Change;
    } cases[] = {
        {"append",
         [](TSpecifiedDateController& AController) {
             AController.AppendData(std::make_unique<TSpecifiedData>("", 5, 5, "new one"));
             return 0;
         }},
        {"update",
         [](TSpecifiedDateController& AController) {
             TSpecifiedData* data = AController.Get(0);
             data->SetMonth(7);
             data->SetDay(99);
             data->SetSummary("changed");
             AController.UpdateData(data);
             return 0;
         }},
        {"delete",
         [](TSpecifiedDateController& AController) {
             AController.DeleteData(AController.Get(1));
             return 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const int result = RunWithFileSizeLimit(16, [&] {
            TSpecifiedDateController controller(path);
            const TSpecifiedData* first = controller.Get(0);
            try {
                c.Change(controller);
                return 1; // no error
            } catch (const EIniFileException& e) {
                if (e.Message() != message)
                    return 2;
            }
            if (Records(controller.DataList()) != records)
                return 3;
            return controller.Get(0) == first ? 0 : 4;
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_EQ(folder.Names(), (std::set<std::string>{"SpecifiedData.dat"}));
    }
}

TEST(SpecifiedDataFile, DamagedLinesNeitherForgeNamesNorHideTheRest) {
    TTempFolder folder;
    const std::string path = folder / "SpecifiedData.dat";
    // A header without its closing bracket is no header; a NUL does not end the file.
    const char text[] = "[a1]\nMonth=2\n[Month = 3\nDay=5\n Dde[A1]\n[b2]\nSumm\0ary=x\0y\n"
                        "[c3]\nDay=7\n";
    WriteBytes(path, std::string(text, sizeof text - 1));
    const std::vector<TRecordValues> expected = {
        {"b2", 1, 1, "xy"},
        {"c3", 1, 7, ""},
        {"a1", 2, 5, ""},
    };
    EXPECT_EQ(LoadRecords(path), expected);

    // What loads is what a write keeps.
    TSpecifiedDataFileToIni file(path);
    file.Update(TSpecifiedData("c3", 1, 8, "z"));
    auto after = expected;
    after[1].Day = 8;
    after[1].Summary = "z";
    EXPECT_EQ(LoadRecords(path), after);
}

TEST(SpecifiedDataFile, OnlyALeapMonthAnniversaryCarriesTheLeapKey) {
    TTempFolder folder;
    const std::string path = folder / "SpecifiedData.dat";
    TSpecifiedDataFileToIni file(path);
    const std::string ordinary = "[abc]\nMonth=4\nDay=1\nSummary=x\n";
    const std::string leap = "[abc]\nMonth=4\nDay=1\nLeap=1\nSummary=x\n";
    // Made leap, edited to ordinary (byte for byte as a file that never had the key) and back.
    const std::pair<bool, const std::string*> steps[] = {
        {true, &leap}, {false, &ordinary}, {true, &leap}};
    for (const auto& [isLeap, expected] : steps) {
        const TSpecifiedData data("abc", 4, 1, "x", isLeap);
        if (ReadBytes(path).empty())
            ASSERT_TRUE(file.Append(data));
        else
            ASSERT_TRUE(file.Update(data));
        EXPECT_EQ(ReadBytes(path), *expected);
        TSpecifiedDataList list;
        file.Load(list);
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Get(0)->IsLeapMonth(), isLeap);
    }
}

TEST(SpecifiedDataFile, OnlyLeapEqualToOneReadsAsALeapMonth) {
    TTempFolder folder;
    const std::string path = folder / "SpecifiedData.dat";
    WriteBytes(path, "[none]\nMonth=4\n[one]\nMonth=4\nLeap=1\n[zero]\nMonth=4\nLeap=0\n"
                     "[two]\nMonth=4\nLeap=2\n[word]\nMonth=4\nLeap=yes\n[empty]\nMonth=4\nLeap=\n"
                     "[spaced]\nMonth=4\nLeap = 1\n");
    TSpecifiedDataList list;
    TSpecifiedDataFileToIni(path).Load(list);
    std::map<std::string, bool> leap;
    for (int i = 0; i < list.Count(); ++i)
        leap[list.Get(i)->ID()] = list.Get(i)->IsLeapMonth();
    const std::map<std::string, bool> expected = {
        {"none", false}, {"one", true},    {"zero", false},  {"two", false},
        {"word", false}, {"empty", false}, {"spaced", true},
    };
    EXPECT_EQ(leap, expected);

    // A change the file refuses gives the record back the file's month kind as well.
    TSpecifiedData data("one", 4, 1, "x", false);
    TSpecifiedDataFileToIni(path).Restore(data);
    EXPECT_TRUE(data.IsLeapMonth());
}
