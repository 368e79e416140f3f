#include "FileBytes.h"
#include "TempFolder.h"
#include "anniversaries/SpecifiedDataFileToIni.h"

#include <gtest/gtest.h>

namespace {

using enum TAnniversaryKind;

struct TPersonCase {
    TAnniversaryKind Kind;
    std::uint16_t Year;
    bool Eve, ManAge;
    const char* Section; // the record's section as the file holds it
};

class PersonKeysTest : public testing::TestWithParam<TPersonCase> {};

// The keys stand after the summary, each only when set; a record that knows nothing of its
// person is written as before.
TEST_P(PersonKeysTest, WritesEachKeyOnlyWhenSetAndReadsItBack) {
    const auto& c = GetParam();
    TTempFolder folder;
    const std::string path = folder / "SpecifiedData.dat";
    TSpecifiedData data("abc", 8, 30, "할아버지 제사");
    data.SetKind(c.Kind);
    data.SetYear(c.Year);
    data.SetEve(c.Eve);
    data.SetManAge(c.ManAge);
    TSpecifiedDataFileToIni file(path);
    ASSERT_TRUE(file.Append(data));
    EXPECT_EQ(ReadBytes(path), c.Section);

    TSpecifiedDataList list;
    file.Load(list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(*list.Get(0), data);
    EXPECT_TRUE(file.LoadMessages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PersonKeysTest,
    testing::Values(
        TPersonCase{None, 0, false, false, "[abc]\nMonth=8\nDay=30\nSummary=할아버지 제사\n"},
        TPersonCase{Memorial, 0, false, false,
                    "[abc]\nMonth=8\nDay=30\nSummary=할아버지 제사\nKind=memorial\n"},
        TPersonCase{Memorial, 2016, true, false,
                    "[abc]\nMonth=8\nDay=30\nSummary=할아버지 제사\nKind=memorial\nYear=2016\n"
                    "Eve=1\n"},
        TPersonCase{Birthday, 1957, false, true,
                    "[abc]\nMonth=8\nDay=30\nSummary=할아버지 제사\nKind=birthday\nYear=1957\n"
                    "ManAge=1\n"},
        TPersonCase{Wedding, 1977, false, false,
                    "[abc]\nMonth=8\nDay=30\nSummary=할아버지 제사\nKind=wedding\nYear=1977\n"}));

// A hand-edited key that cannot stand is left out with one message naming the file and the
// record; the rest of the record and the other records load, and the file keeps the key as
// written until that record is changed.
TEST(PersonKeysFile, BadKeysAreIgnoredNamedAndKeptUntilTheRecordChanges) {
    TTempFolder folder;
    const std::string path = folder / "SpecifiedData.dat";
    const std::string text = "[a]\nMonth=3\nDay=12\nSummary=어머니 생신\nKind=birthday\nYear=abc\n"
                             "Eve=1\n"
                             "[b]\nMonth=8\nDay=30\nSummary=할아버지 제사\nKind=friend\n"
                             "[c]\nMonth=1\nDay=1\nSummary=설\nYear=1990\n"
                             "[d]\nMonth=5\nDay=5\nSummary=결혼\nKind=wedding\nYear=1977\n";
    WriteBytes(path, text);
    TSpecifiedDataFileToIni file(path);
    TSpecifiedDataList list;
    file.Load(list);
    ASSERT_EQ(list.Count(), 4);
    const auto& messages = file.LoadMessages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[0].find(path), std::string::npos);
    EXPECT_NE(messages[0].find("a"), std::string::npos);
    EXPECT_NE(messages[0].find("Year=abc"), std::string::npos);
    EXPECT_NE(messages[0].find("Eve=1"), std::string::npos);
    EXPECT_NE(messages[1].find("Kind=friend"), std::string::npos);
    EXPECT_NE(messages[2].find("Year=1990"), std::string::npos);

    const TSpecifiedData* mother = list.Get(0)->ID() == "a" ? list.Get(0) : nullptr;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Get(i)->ID() == "a")
            mother = list.Get(i);
    ASSERT_NE(mother, nullptr);
    EXPECT_EQ(mother->Kind(), Birthday);
    EXPECT_EQ(mother->Year(), 0);
    EXPECT_FALSE(mother->IsEve());

    // Another record's change keeps every bad key as written.
    TSpecifiedData wedding("d", 5, 6, "결혼");
    wedding.SetKind(Wedding);
    wedding.SetYear(1977);
    ASSERT_TRUE(file.Update(wedding));
    const std::string afterOther = ReadBytes(path);
    EXPECT_NE(afterOther.find("Year=abc\nEve=1\n"), std::string::npos);
    EXPECT_NE(afterOther.find("Kind=friend\n"), std::string::npos);

    // The record's own change writes it as it now stands.
    ASSERT_TRUE(file.Update(*mother));
    const std::string afterOwn = ReadBytes(path);
    EXPECT_EQ(afterOwn.find("Year=abc"), std::string::npos);
    EXPECT_EQ(afterOwn.find("Eve=1"), std::string::npos);
    EXPECT_NE(afterOwn.find("[a]\nMonth=3\nDay=12\nSummary=어머니 생신\nKind=birthday\n"),
              std::string::npos);
}

// The rites and the burial's day go back and forth after the other keys; a burial that is no
// real date is named, ignored, and kept as written until the record changes.
TEST(PersonKeysFile, RitesAndBurialRoundTripAndABadBurialIsKept) {
    TTempFolder folder;
    const std::string path = folder / "SpecifiedData.dat";
    TSpecifiedData data("abc", 8, 27, "할아버지 제사");
    data.SetKind(Memorial);
    data.SetYear(2023);
    data.SetEve(true);
    data.SetRites(true);
    data.SetBurial(TSolarDateRec{2023, 10, 13});
    TSpecifiedDataFileToIni file(path);
    ASSERT_TRUE(file.Append(data));
    EXPECT_EQ(ReadBytes(path), "[abc]\nMonth=8\nDay=27\nSummary=할아버지 제사\nKind=memorial\n"
                               "Year=2023\nEve=1\nRites=1\nBurial=2023-10-13\n");
    TSpecifiedDataList list;
    file.Load(list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(*list.Get(0), data);
    EXPECT_TRUE(file.LoadMessages().empty());

    const std::string bad = "[abc]\nMonth=8\nDay=27\nSummary=할아버지 제사\nKind=memorial\n"
                            "Year=2023\nRites=1\nBurial=2023-02-30\n"
                            "[def]\nMonth=1\nDay=2\nSummary=어머니 생신\nKind=birthday\n"
                            "Year=1957\nRites=1\n";
    WriteBytes(path, bad);
    TSpecifiedDataList again;
    file.Load(again);
    ASSERT_EQ(again.Count(), 2);
    const auto& messages = file.LoadMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("Burial=2023-02-30"), std::string::npos);
    EXPECT_NE(messages[1].find("Rites=1"), std::string::npos);
    TSpecifiedData* grandfather = again.Get(0)->ID() == "abc" ? again.Get(0) : again.Get(1);
    EXPECT_TRUE(grandfather->IsRites());
    EXPECT_FALSE(grandfather->Burial());

    TSpecifiedData* mother = again.Get(0)->ID() == "def" ? again.Get(0) : again.Get(1);
    ASSERT_TRUE(file.Update(*mother));
    EXPECT_NE(ReadBytes(path).find("Burial=2023-02-30\n"), std::string::npos);
    ASSERT_TRUE(file.Update(*grandfather));
    EXPECT_EQ(ReadBytes(path).find("Burial="), std::string::npos);
}

} // namespace
