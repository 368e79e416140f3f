// Damaged anniversary files, found by the loader's fuzz target: what loads must write back and
// load again to the same records. Files that are no anniversary file at all, given to --data:
// shown as such and never written over.
#include "../cli/RoruvRun.h"
#include "FaultInjection.h"

#include "anniversaries/SpecifiedDataFileToIni.h"

#include <gtest/gtest.h>
#include <string>

using namespace reliability;
using namespace std::string_literals;

namespace {

std::string Show(const TSpecifiedDataList& AList) {
    std::string text;
    for (int i = 0; i < AList.Count(); ++i) {
        const TSpecifiedData& data = *AList.Get(i);
        text += "[" + data.ID() + "] " + std::to_string(data.Month()) + "/" +
                std::to_string(data.Day()) + " " + data.Summary() + "\n";
    }
    return text;
}

// Loads the file's bytes, writes every record back as the program stores one, loads that again
// and expects the same records, none with an ID that spans lines.
void ExpectLoadsAndWritesBack(const std::string& ABytes) {
    TTempFolder dir;
    WriteBytes(dir / "SpecifiedData.dat", ABytes);
    TSpecifiedDataList loaded;
    TSpecifiedDataFileToIni(dir / "SpecifiedData.dat").Load(loaded);
    for (int i = 0; i < loaded.Count(); ++i)
        EXPECT_EQ(loaded.Get(i)->ID().find_first_of("\r\n"), std::string::npos)
            << loaded.Get(i)->ID();

    TSpecifiedDataFileToIni copy(dir / "WrittenBack.dat");
    for (int i = 0; i < loaded.Count(); ++i)
        copy.Append(*loaded.Get(i));
    TSpecifiedDataList again;
    copy.Load(again);
    EXPECT_EQ(Show(again), Show(loaded));
}

TEST(AnniversaryLoaderInput, ADamagedSectionHeaderNeverBecomesAnID) {
    ExpectLoadsAndWritesBack("[a1]\n[Month = 3\nDay=\n padMonth=2\nDde[A1]\n");
}

TEST(AnniversaryLoaderInput, ANulBeforeADamagedSectionHeaderChangesNothing) {
    ExpectLoadsAndWritesBack("\0[k3v9\nMonth=3\r\nDay=1\r\n[b1]\nDay=2\n"s);
    // Without any section that holds a record, the file is no anniversary file at all.
    TTempFolder dir;
    WriteBytes(dir / "SpecifiedData.dat", "\0[k3v9\nMonth=3\r\nDay=1\r\n"s);
    TSpecifiedDataList loaded;
    EXPECT_THROW(TSpecifiedDataFileToIni(dir / "SpecifiedData.dat").Load(loaded),
                 ENotAnniversaryFile);
}

TEST(AnniversaryLoaderInput, ADoubledByteOrderMarkBeforeADamagedHeaderChangesNothing) {
    ExpectLoadsAndWritesBack("\xEF\xBB\xBF\xEF\xBB\xBF[k3v9\r\nMonth=3\r\n[b1]\nDay=2\n");
}

// What roruv does with each kind of file given to --data: the list it shows, and whether a
// change is written, the file otherwise staying byte for byte as it was.
TEST(AnniversaryLoaderInput, OnlyAnAnniversaryFileIsListedOrChanged) {
    const std::string record = "[a1]\nMonth=3\nDay=12\nSummary=어머니 생신\n";
    const struct {
        const char* What;
        std::string Bytes;
        bool Taken;
    } cases[] = {
        {"empty", "", true},
        {"blank lines and comments", "\n; kept by hand\n\n", true},
        {"a text file", "Shopping\nmilk, eggs\n", false},
        {"a PDF",
         "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n"
         "[ 0 0 595 842 ]\nstream\n\x00\x01\xFF\xFE x=1\nendstream\n%%EOF\n"s,
         false},
        {"another program's INI file", "[Desktop Entry]\nName=Notes\nExec=notes\n", false},
        {"keys outside any section only", "Month=3\nDay=12\n", false},
        {"an anniversary file", record, true},
    };
    for (const auto& c : cases) {
        TTempFolder dir;
        const std::string path = dir / "given.dat";
        WriteBytes(path, c.Bytes);
        const TRun list = Roruv({"--data", path, "anniversary", "list"});
        const TRun add = Roruv({"--data", path, "anniversary", "add", "1", "1", "x"});
        if (c.Taken) {
            EXPECT_EQ(list.Status, 0) << c.What << "\n" << list.Err;
            EXPECT_EQ(add.Status, 0) << c.What << "\n" << add.Err;
            EXPECT_NE(ReadBytes(path), c.Bytes) << c.What;
        } else {
            for (const TRun& run : {list, add}) {
                EXPECT_EQ(run.Status, ExitFailure) << c.What;
                EXPECT_EQ(run.Out, "") << c.What;
                EXPECT_EQ(run.Err, path + ": 기념일 파일이 아닙니다. 읽을 수 있는 기념일이 없어 "
                                          "이 파일은 바꾸지 않습니다.\n")
                    << c.What;
            }
            EXPECT_EQ(ReadBytes(path), c.Bytes) << c.What;
        }
    }
}

// A line that no record can hold is named once with its number, and a write keeps it as it
// was written, blanks and all.
TEST(AnniversaryLoaderInput, AStrayLineIsNamedAndKeptAsWritten) {
    TTempFolder dir;
    const std::string path = dir / "SpecifiedData.dat";
    WriteBytes(path, "  before = any section\n[a1]\nMonth=3\n  a note, no equals sign \nDay=12\n"
                     "Summary=어머니 생신\n\n[b2]\nMonth=11\r\n=no key\r\nDay=99\nSummary=제사\n");
    const std::string named = path + ": 1, 4, 10번째 줄은 기념일로 읽을 수 없어 무시했습니다. "
                                     "파일에는 그대로 둡니다.\n";
    const TRun list = Roruv({"--data", path, "anniversary", "list"});
    EXPECT_EQ(list.Status, 0) << list.Err;
    EXPECT_EQ(list.Out, "a1\t3\t12\t어머니 생신\nb2\t11\t99\t제사\n");
    EXPECT_EQ(list.Err, named);

    const TRun edit = Roruv({"--data", path, "anniversary", "edit", "a1", "4", "1", "생신"});
    EXPECT_EQ(edit.Status, 0) << edit.Err;
    const TRun add = Roruv({"--data", path, "anniversary", "add", "5", "5", "x"});
    EXPECT_EQ(add.Status, 0) << add.Err;
    const std::string written = ReadBytes(path);
    for (const char* line :
         {"\n  before = any section\n", "\n  a note, no equals sign \n", "\n=no key\n"})
        EXPECT_NE(("\n" + written).find(line), std::string::npos) << line << "\n" << written;
    const TRun again = Roruv({"--data", path, "anniversary", "list"});
    EXPECT_EQ(again.Status, 0) << again.Err;
    EXPECT_EQ(std::count(again.Err.begin(), again.Err.end(), '\n'), 1) << again.Err;
    EXPECT_NE(again.Out.find("a1\t4\t1\t생신\n"), std::string::npos) << again.Out;
}

} // namespace
