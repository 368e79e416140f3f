/*
 * Drives the anniversary import and export commands in-process and checks exit status, printed
 * text and the list left behind. Every helper call is one complete run, so nothing passes from one
 * call to the next except the files in the test's temporary folder. A test therefore depends on
 * the order of its calls: an earlier run fills a data file, and later runs read, extend or export
 * it. Paths are given by bare name and resolved inside that folder.
 */
#include "RoruvRun.h"
#include "exchange/AnniversaryExchange.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

class RoruvExchange : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so the pattern has to be a writable string and
        // must end in them; afterwards it holds the real folder name.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "roruv-cli-exchange-XXXXXX").string();
        // A fatal failure in SetUp keeps the test body from running. Otherwise FFolder would stay
        // empty and the commands would write into the working directory.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FFolder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(FFolder); }

    std::string Path(const std::string& AName) const { return (FFolder / AName).string(); }

    std::string Write(const std::string& AName, const std::string& ABytes) const {
        // The unnamed stream is closed at the end of this statement, so the bytes are on disk
        // before the path is handed to a command. Binary mode keeps the \r\n of the vCard text as
        // written.
        std::ofstream(Path(AName), std::ios::binary) << ABytes;
        return Path(AName);
    }

    TRun Anniversary(const std::string& AData, std::vector<std::string> AWords) const {
        std::vector<std::string> args = {"--data", Path(AData), "anniversary"};
        args.insert(args.end(), AWords.begin(), AWords.end());
        return Roruv(args);
    }

    // anniversary list without the IDs, which an import makes anew.
    std::string ListWithoutIDs(const std::string& AData) const {
        std::string list = Anniversary(AData, {"list"}).Out;
        std::string lines;
        std::istringstream in(list);
        for (std::string line; std::getline(in, line);)
            lines += line.substr(line.find('\t') + 1) + "\n";
        // The ID is the text before the first tab. On a line without a tab, find gives npos, npos
        // + 1 wraps to 0, and the whole line is kept.
        return lines;
    }

    std::filesystem::path FFolder;
};

} // namespace

TEST_F(RoruvExchange, ImportAddsEachRecordOnceAndCountsWhatItSkipped) {
    ASSERT_EQ(Anniversary("a.dat", {"add", "3", "12", "어머니 생신"}).Status, ExitOk);
    // After the header come a record already stored, 11/말, 11/99, a month 13 and one new record. 말
    // is stored as day 99, so the fourth line repeats the third: two rows are added, two skipped
    // and one is unreadable.
    const std::string csv = Write("family.csv", "음력월,음력일,내용\n3,12,어머니 생신\n"
                                                "11,말,할아버지 제사\n11,99,할아버지 제사\n"
                                                "13,1,잘못된 달\n1,1,설날\n");

    // A dry run prints the rows it would add, in file order, and the same counts, but leaves the
    // list as it was. The unreadable row alone makes the status a failure, in the dry run and the
    // real one alike.
    const TRun dry = Anniversary("a.dat", {"import", csv, "--dry-run"});
    EXPECT_EQ(dry.Out, "11\t99\t할아버지 제사\n1\t1\t설날\n"
                       "added 2, skipped 2 (already there), unreadable 1\n");
    EXPECT_EQ(dry.Status, ExitFailure);
    EXPECT_EQ(ListWithoutIDs("a.dat"), "3\t12\t어머니 생신\n");

    const TRun run = Anniversary("a.dat", {"import", csv});
    EXPECT_EQ(run.Status, ExitFailure);
    EXPECT_EQ(run.Out, "added 2, skipped 2 (already there), unreadable 1\n");
    EXPECT_THAT(run.Err, ::testing::HasSubstr("5번째 줄"));
    // The list comes out by month and day, not in the order of adding: 1/1 stands before 3/12,
    // which was there first.
    EXPECT_EQ(ListWithoutIDs("a.dat"), "1\t1\t설날\n3\t12\t어머니 생신\n11\t99\t할아버지 제사\n");

    // Everything there now: nothing added, and every readable row accounted for.
    const TRun again = Anniversary("a.dat", {"import", csv});
    EXPECT_EQ(again.Out, "added 0, skipped 4 (already there), unreadable 1\n");
}

TEST_F(RoruvExchange, ContactsCountTheCardsWithoutALunarBirthday) {
    // The first card's birthday has no year, and --0312 becomes month 3, day 12. The second card
    // has none; it gets a count of its own and, unlike an unreadable row, leaves the status a
    // success.
    const std::string cards = Write("contacts.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:김순자\r\n"
                                                    "X-ALTBDAY;CALSCALE=chinese:--0312\r\n"
                                                    "END:VCARD\r\nBEGIN:VCARD\r\nFN:친구\r\n"
                                                    "END:VCARD\r\n");
    const TRun run = Anniversary("a.dat", {"import", cards});
    EXPECT_EQ(run.Status, ExitOk) << run.Err;
    EXPECT_EQ(run.Out,
              "added 1, skipped 0 (already there), unreadable 0, without a lunar birthday 1\n");
    EXPECT_EQ(ListWithoutIDs("a.dat"), "3\t12\t김순자 생신\t생신\n");
}

TEST_F(RoruvExchange, AFileThatIsNoListAddsNothing) {
    // Without the needed columns the file is refused as a whole: the message names them, no counts
    // are printed, and the data file is not even created.
    const std::string noColumns = Write("phone.csv", "이름,전화\n홍길동,010\n");
    const TRun run = Anniversary("a.dat", {"import", noColumns});
    EXPECT_EQ(run.Status, ExitFailure);
    EXPECT_THAT(run.Err, ::testing::HasSubstr("음력월, 음력일, 내용"));
    EXPECT_EQ(run.Out, "");
    EXPECT_FALSE(std::filesystem::exists(Path("a.dat")));

    const std::string huge = Path("huge.csv");
    Write("huge.csv", "음력월,음력일,내용\n");
    // The header is valid and the file is grown to one byte over the limit, so its size is what
    // must get it refused.
    std::filesystem::resize_file(huge, MaxImportFileSize + 1);
    const TRun tooLarge = Anniversary("a.dat", {"import", huge});
    EXPECT_EQ(tooLarge.Status, ExitFailure);
    EXPECT_THAT(tooLarge.Err, ::testing::HasSubstr("너무 큽니다"));
}

TEST_F(RoruvExchange, AnExportReadsBackAsTheSameList) {
    // These records hold what a CSV round trip could lose: a comma and quotes inside a text,
    // spaces at both ends, a leap month, the last-day mark, and the optional fields down to the
    // burial date.
    for (const std::vector<std::string>& add :
         {std::vector<std::string>{"add", "3", "12", "어머니 생신", "--kind", "생신", "--year",
                                   "1957", "--man-age"},
          {"add", "11", "말", "할아버지 제사, \"큰집\"", "--kind", "기일", "--eve"},
          {"add", "4", "1", " 윤달 결혼 ", "--leap", "--kind", "결혼", "--year", "1980"},
          {"add", "1", "1", "설날"},
          {"add", "8", "27", "아버지 제사", "--kind", "기일", "--year", "2023", "--rites",
           "--burial", "2023-10-13"}})
        ASSERT_EQ(Anniversary("a.dat", add).Status, ExitOk);
    const std::string csv = Path("family.csv");
    ASSERT_EQ(Anniversary("a.dat", {"export", csv}).Status, ExitOk);
    // Reading in binary leaves the \r at the end of the line, so the comparison covers the byte
    // order mark and the CRLF ending as well as the column names.
    std::ifstream in(csv, std::ios::binary);
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header,
              "\xEF\xBB\xBF음력월,음력일,윤달,내용,종류,연도,입제,만나이,49재·백일,장례일\r");

    const TRun run = Anniversary("b.dat", {"import", csv});
    EXPECT_EQ(run.Out, "added 5, skipped 0 (already there), unreadable 0\n");
    EXPECT_EQ(ListWithoutIDs("b.dat"), ListWithoutIDs("a.dat"));

    // The file there is kept without --force, with the message of every file roruv writes.
    const TRun refused = Anniversary("b.dat", {"export", csv});
    EXPECT_EQ(refused.Status, ExitFailure);
    EXPECT_THAT(refused.Err, ::testing::HasSubstr("이미 존재합니다"));
    EXPECT_EQ(Anniversary("b.dat", {"export", csv, "--force"}).Status, ExitOk);
}
