#include "exchange/AnniversaryExchange.h"

#include "Encoded.h"
#include "anniversaries/AnniversaryCount.h"
#include "common/Exception.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A record in one line: "11-99윤 할아버지 제사 [기일 1920 입제]".
std::string Shown(const TSpecifiedData& AData) {
    std::string person;
    if (AData.Kind() != TAnniversaryKind::None)
        person = fmt::format(" [{0}{1}{2}{3}]", KindName(AData.Kind()),
                             AData.Year() ? fmt::format(" {0}", AData.Year()) : "",
                             AData.IsEve() ? " 입제" : "", AData.IsManAge() ? " 만나이" : "");
    return fmt::format("{0}-{1}{2} {3}{4}", AData.Month(), AData.Day(),
                       AData.IsLeapMonth() ? "윤" : "", AData.Summary(), person);
}

struct TCsvCase {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Records; // as Shown, with the line each starts on: "2: ..."
    std::vector<int> UnreadableLines;
};

} // namespace

TEST(AnniversaryExchange, ReadsEachFormOfASpreadsheetsCsvFile) {
    const std::string korean = "음력월,음력일,윤달,내용,종류,연도,입제,만나이\r\n"
                               "3,12,,어머니 생신,생일,1957,,예\r\n"
                               "11,말일,,할아버지 제사,제사,1920,O,\r\n";
    const std::vector<std::string> koreanRecords = {"2: 3-12 어머니 생신 [생신 1957 만나이]",
                                                    "3: 11-99 할아버지 제사 [기일 1920 입제]"};
    const std::vector<TCsvCase> cases = {
        {"UTF-8 with its byte-order mark", "\xEF\xBB\xBF" + korean, koreanRecords, {}},
        {"UTF-8 without it", korean, koreanRecords, {}},
        {"CP949", Encoded(korean, "CP949"), koreanRecords, {}},
        {"tabs and English names, unknown columns ignored",
         "Name\tmonth\tday\tleap\ttext\tkind\tYear\tEve\tMan-Age\n"
         "x\t4\t99\tY\t결혼\t결혼기념일\t1980\t\t\n",
         {"2: 4-99윤 결혼 [결혼 1980]"},
         {}},
        {"quoted fields with separators, quotes and line breaks",
         "음력월,음력일,내용\n1,1,\"설날, \"\"떡국\"\"\r\n먹기\"\n2,\"3\",둘째\n",
         {"2: 1-1 설날, \"떡국\" 먹기", "4: 2-3 둘째"},
         {}},
        {"one column for the lunar date",
         "음력,내용\n3월 12일,가\n3/12,나\n03-12,다\n윤4월 1일,라\n12월 말일,마\n",
         {"2: 3-12 가", "3: 3-12 나", "4: 3-12 다", "5: 4-1윤 라", "6: 12-99 마"},
         {}},
        {"rows that cannot be read, the rest kept",
         "음력월,음력일,내용,종류,연도,입제\n13,1,달\n2,31,날\n1,1,해,생신,999\n1,1,입제,생신,,예\n"
         "1,1,종류,친구\n1,1,\n3,1,,\n5,5,좋은 줄\n,,,\n6,6,\"끝나지 않은\n",
         {"9: 5-5 좋은 줄"},
         {2, 3, 4, 5, 6, 7, 8, 11}},
    };
    for (const TCsvCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TImportedList list = ReadAnniversaries(c.Bytes);
        std::vector<std::string> records;
        for (const TImportedRecord& record : list.Records)
            records.push_back(fmt::format("{0}: {1}", record.Line, Shown(record.Record)));
        EXPECT_EQ(records, c.Records);
        std::vector<int> lines;
        for (const TUnreadableRow& row : list.Unreadable) {
            lines.push_back(row.Line);
            EXPECT_FALSE(row.Reason.empty());
        }
        EXPECT_EQ(lines, c.UnreadableLines);
        EXPECT_FALSE(list.IsContacts);
    }
}

// A death on 2023-10-11 (lunar 8/27): the rites and the burial day pass the rule the command
// line keeps, row by row.
TEST(AnniversaryExchange, ReadsTheRitesAndTheBurialDayByTheRule) {
    const TImportedList list = ReadAnniversaries("음력월,음력일,내용,종류,연도,49재·백일,장례일\n"
                                                 "8,27,할아버지,기일,2023,예,2023-10-13\n"
                                                 "8,27,할머니,기일,2023,예, \n"
                                                 "8,27,어머니,생신,1957,예,\n"
                                                 "8,27,큰아버지,기일,,예,\n"
                                                 "8,27,작은아버지,기일,2023,,2023-13-01\n"
                                                 "8,27,고모,기일,2023,예,2023-10-10\n"
                                                 "8,27,이모,기일,2023,아마,\n");
    ASSERT_EQ(list.Records.size(), 2u);
    EXPECT_TRUE(list.Records[0].Record.IsRites());
    EXPECT_EQ(list.Records[0].Record.Burial(), (TSolarDateRec{2023, 10, 13}));
    EXPECT_TRUE(list.Records[1].Record.IsRites());
    EXPECT_FALSE(list.Records[1].Record.Burial());
    std::vector<std::string> reasons;
    for (const TUnreadableRow& row : list.Unreadable)
        reasons.push_back(fmt::format("{0}: {1}", row.Line, row.Reason));
    EXPECT_THAT(reasons,
                ::testing::ElementsAre(
                    "4: 49재·백일 일정은 돌아가신 해(연도)를 정한 기일에만 정할 수 있습니다.",
                    "5: 49재·백일 일정은 돌아가신 해(연도)를 정한 기일에만 정할 수 있습니다.",
                    "6: '장례일' 열에는 양력 날짜를 YYYY-MM-DD로 적어 주세요: '2023-13-01'",
                    "7: 장례일은 돌아가신 날(2023-10-11)부터 30일 안이어야 합니다: '2023-10-10'",
                    "8: '49재·백일' 열에는 예 또는 아니오를 적어 주세요: '아마'"));
    // The English names too, and a file without the columns reads as before.
    EXPECT_TRUE(ReadAnniversaries("month,day,text,kind,year,rites,burial\n"
                                  "8,27,가,기일,2023,y,2023-10-11\n")
                    .Records.at(0)
                    .Record.IsRites());
    EXPECT_FALSE(ReadAnniversaries("음력,내용\n8/27,가\n").Records.at(0).Record.IsRites());
}

TEST(AnniversaryExchange, NamesTheColumnsItDoesNotRead) {
    const TImportedList list = ReadAnniversaries("이름,음력,내용,전화\n홍,3/1,가,010\n");
    EXPECT_THAT(list.IgnoredColumns, ::testing::ElementsAre("이름", "전화"));
}

TEST(AnniversaryExchange, RefusesAFileThatIsNoList) {
    std::string tooMany = "음력,내용\n";
    for (std::size_t row = 0; row <= MaxImportRows; ++row)
        tooMany += fmt::format("1/1,{0}\n", row);
    const struct {
        std::string Bytes;
        const char* Message;
    } cases[] = {
        {"", "비어 있습니다"},
        {"\xEF\xBB\xBF\r\n", "비어 있습니다"},
        {std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "CSV 파일이나 vCard"},
        {"이름,전화\n홍,010\n", "음력월, 음력일, 내용"},
        {"음력,메모\n3/1,가\n", "열이 없습니다: 내용"},
        {tooMany, "10000개까지"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bytes.substr(0, 40));
        try {
            ReadAnniversaries(c.Bytes);
            ADD_FAILURE() << "read";
        } catch (const Exception& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.Message));
        }
    }
}

TEST(AnniversaryExchange, ReadsTheLunarBirthdaysOfContacts) {
    // A birthday with its year (in a group, as Apple writes it), one without year whose name
    // is folded over two lines, and a card with only a solar birthday.
    const std::string cards = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:김순자\r\nBDAY:1957-04-09\r\n"
                              "item1.X-ALTBDAY;CALSCALE=chinese:19570312\r\nEND:VCARD\r\n"
                              "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:큰아버지\\, 서울\r\n  댁\r\n"
                              "X-ALTBDAY;CALSCALE=CHINESE:--1105\r\nEND:VCARD\r\n"
                              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:친구\r\nBDAY:1990-01-01\r\n"
                              "END:VCARD\r\n";
    const TImportedList list = ReadAnniversaries(cards);
    EXPECT_TRUE(list.IsContacts);
    ASSERT_EQ(list.Records.size(), 2u);
    EXPECT_EQ(Shown(list.Records[0].Record), "3-12 김순자 생신 [생신 1957]");
    EXPECT_EQ(Shown(list.Records[1].Record), "11-5 큰아버지, 서울 댁 생신 [생신]");
    EXPECT_EQ(list.Records[1].Line, 7);
    EXPECT_EQ(list.WithoutLunarBirthday, 1);
    EXPECT_TRUE(list.Unreadable.empty());

    const TImportedList bad =
        ReadAnniversaries("BEGIN:VCARD\nFN:가\nX-ALTBDAY;CALSCALE=chinese:--1332\nEND:VCARD\n"
                          "BEGIN:VCARD\nFN:나\nX-ALTBDAY;CALSCALE=chinese:09990101\nEND:VCARD\n");
    ASSERT_EQ(bad.Unreadable.size(), 2u);
    EXPECT_EQ(bad.Unreadable[0].Line, 1);
    EXPECT_EQ(bad.Unreadable[1].Line, 5);
}
