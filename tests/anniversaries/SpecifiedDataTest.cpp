#include "anniversaries/SpecifiedData.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string Alphabet = "0123456789abcdefghijklmnopqrstuvwxyz";

std::unique_ptr<TSpecifiedData> Record(std::uint16_t AMonth, std::uint16_t ADay,
                                       std::string AID = {}, std::string ASummary = "x") {
    return std::make_unique<TSpecifiedData>(std::move(AID), AMonth, ADay, std::move(ASummary));
}

std::vector<std::pair<int, int>> Dates(const TSpecifiedDataList& AList) {
    std::vector<std::pair<int, int>> dates;
    for (int i = 0; i < AList.Count(); ++i)
        dates.emplace_back(AList.Get(i)->Month(), AList.Get(i)->Day());
    return dates;
}

} // namespace

TEST(SpecifiedData, KeyAndDayStrShowMonthDayAndLastDay) {
    struct Case {
        std::uint16_t Month, Day;
        std::string Key, DayStr;
    };
    const Case cases[] = {
        {1, 5, "01-05-id", "05"},  {3, 12, "03-12-id", "12"}, {11, 99, "11-99-id", "말"},
        {12, 7, "12-07-id", "07"}, {1, 30, "01-30-id", "30"},
    };
    for (const auto& c : cases) {
        const TSpecifiedData data("id", c.Month, c.Day, "s");
        EXPECT_EQ(data.Key(), c.Key);
        EXPECT_EQ(data.DayStr(), c.DayStr);
    }
    const TSpecifiedData empty;
    EXPECT_EQ(empty.ID(), "");
    EXPECT_EQ(empty.Month(), 0);
    EXPECT_EQ(empty.Day(), 0);
}

TEST(SpecifiedDataList, EmptyListHasNothing) {
    TSpecifiedDataList list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Get(0), nullptr);
    EXPECT_EQ(list.GetDatas(3, 12).Count(), 0);
}

TEST(SpecifiedDataList, KeepsRecordsInKeyOrderWithTheLastDayAfterTheNumberedDays) {
    TSpecifiedDataList list;
    for (auto [month, day] : {std::pair{12, 1}, {1, 99}, {1, 5}, {1, 30}, {1, 29}})
        list.AppendData(Record(month, day));
    EXPECT_EQ(Dates(list),
              (std::vector<std::pair<int, int>>{{1, 5}, {1, 29}, {1, 30}, {1, 99}, {12, 1}}));
}

TEST(SpecifiedDataList, IndexesAllOfManyRecordsAndNothingOutside) {
    TSpecifiedDataList list;
    for (int i = 299; i >= 0; --i)
        list.AppendData(
            Record(static_cast<std::uint16_t>(i / 25 + 1), static_cast<std::uint16_t>(i % 25 + 1)));
    ASSERT_EQ(list.Count(), 300);
    for (int i = 0; i < 300; ++i) {
        ASSERT_NE(list.Get(i), nullptr) << i;
        EXPECT_EQ(list.Get(i)->Month(), i / 25 + 1);
        EXPECT_EQ(list.Get(i)->Day(), i % 25 + 1);
        EXPECT_EQ(list.Items(i), list.Get(i));
    }
    EXPECT_EQ(list.Get(300), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
}

TEST(SpecifiedDataList, GivesANewRecordAnIdentifierAndKeepsAGivenOne) {
    TSpecifiedDataList list;
    auto fresh = Record(3, 12);
    const TSpecifiedData* stored = list.AppendData(std::move(fresh));
    EXPECT_EQ(fresh, nullptr) << "the list takes a stored record over";
    ASSERT_EQ(stored->ID().size(), 20u);
    EXPECT_EQ(stored->ID().find_first_not_of(Alphabet), std::string::npos) << stored->ID();

    EXPECT_EQ(list.AppendData(Record(3, 12, "k3v9q0z7m2x5c8b1n4w6"))->ID(), "k3v9q0z7m2x5c8b1n4w6");
    EXPECT_EQ(list.AppendData(4, 1, "made here")->ID().size(), 20u);
    EXPECT_EQ(list.Count(), 3);
}

TEST(SpecifiedDataList, EqualKeysKeepTheFirstRecordAndLeaveTheOtherWithTheCaller) {
    TSpecifiedDataList list;
    const TSpecifiedData* first = list.AppendData(Record(5, 5, "abc", "first"));
    // Keys compare without regard to letter case.
    for (const char* id : {"abc", "ABC"}) {
        auto second = Record(5, 5, id, "second");
        const TSpecifiedData* passed = second.get();
        EXPECT_EQ(list.AppendData(std::move(second)), passed);
        ASSERT_NE(second, nullptr) << "a record not stored stays the caller's";
    }
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get(0), first);
    EXPECT_EQ(list.Get(0)->Summary(), "first");
}

TEST(SpecifiedDataList, RefusesAGivenIdentifierThatAStoredRecordUses) {
    // Two records with one identifier would share one section of the file.
    TSpecifiedDataList list;
    list.AppendData(Record(1, 1, "same"));
    auto other = Record(2, 2, "SAME");
    list.AppendData(std::move(other));
    EXPECT_NE(other, nullptr);
    EXPECT_EQ(list.Count(), 1);
}

TEST(SpecifiedDataList, GetDatasReusesOneResultWithExactMonthAndDay) {
    TSpecifiedDataList list;
    list.AppendData(Record(3, 12, "a"));
    list.AppendData(Record(3, 12, "b"));
    list.AppendData(Record(3, 30, "c"));
    list.AppendData(Record(3, 99, "d"));
    list.AppendData(Record(4, 12, "e"));

    const TSpecifiedDatas& last = list.GetDatas(3, 99);
    ASSERT_EQ(last.Count(), 1);
    EXPECT_EQ(last.Get(0)->ID(), "d");
    EXPECT_EQ(list.GetDatas(3, 29).Count(), 0) << "99 matches only 99";
    // A leap-month anniversary is another date than the ordinary one of its number.
    auto leap = Record(3, 99, "f");
    leap->SetLeapMonth(true);
    list.AppendData(std::move(leap));
    ASSERT_EQ(list.GetDatas(3, 99, true).Count(), 1);
    EXPECT_EQ(list.GetDatas(3, 99, true).Get(0)->ID(), "f");
    EXPECT_EQ(list.GetDatas(3, 99).Count(), 1);

    const TSpecifiedDatas& again = list.GetDatas(3, 12);
    EXPECT_EQ(&again, &last);
    ASSERT_EQ(again.Count(), 2);
    EXPECT_EQ(again.Get(0)->ID(), "a");
    EXPECT_EQ(again.Items(1)->ID(), "b");
    EXPECT_EQ(again.Get(2), nullptr);
    EXPECT_THROW(again.Get(-1), EListError);
}

TEST(SpecifiedDataList, DeletesThisVeryRecordEvenAfterItsDateChanged) {
    TSpecifiedDataList list;
    list.AppendData(Record(1, 1, "a"));
    TSpecifiedData* moved = list.AppendData(Record(2, 2, "b"));
    list.AppendData(Record(3, 3, "c"));
    // Changed in place, as the dialog does: the record keeps the key it was added under.
    moved->SetMonth(12);
    moved->SetDay(99);
    EXPECT_EQ(list.Get(1), moved);

    list.DeleteData(moved);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.IndexOf(moved), -1);
    EXPECT_EQ(Dates(list), (std::vector<std::pair<int, int>>{{1, 1}, {3, 3}}));

    const TSpecifiedData stranger("a", 1, 1, "not stored");
    list.DeleteData(&stranger);
    EXPECT_EQ(list.Count(), 2);
}

TEST(SpecifiedDataList, DeleteByIndexIgnoresNegativeAndRefusesPastTheEnd) {
    TSpecifiedDataList list;
    list.AppendData(Record(1, 1, "a"));
    list.AppendData(Record(2, 2, "b"));
    list.DeleteData(-1);
    EXPECT_EQ(list.Count(), 2);
    try {
        list.DeleteData(2);
        FAIL() << "no error";
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (2)");
    }
    list.DeleteData(0);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get(0)->ID(), "b");
}

TEST(GenerateID, DrawsEveryCharacterOfTheAlphabetAndNoOther) {
    std::set<char> seen;
    for (int i = 0; i < 500; ++i) {
        const std::string id = GenerateID(20);
        ASSERT_EQ(id.size(), 20u);
        seen.insert(id.begin(), id.end());
    }
    EXPECT_EQ(std::string(seen.begin(), seen.end()), Alphabet);
}

TEST(SpecifiedDataList, DrawsAgainWhileTheIdentifierIsInUse) {
    // A generator that keeps answering one identifier, as a badly seeded generator would, and
    // something fresh only on every third call.
    int calls = 0;
    TSpecifiedDataList list([&](int ALength) {
        ++calls;
        if (calls % 3 != 0)
            return std::string(static_cast<std::size_t>(ALength), '0');
        return GenerateID(ALength);
    });
    std::set<std::string> ids;
    for (int i = 0; i < 200; ++i)
        ids.insert(list.AppendData(Record(1, 1))->ID());
    EXPECT_EQ(list.Count(), 200);
    EXPECT_EQ(ids.size(), 200u);
    EXPECT_GE(calls, 3 * 199) << "every append after the first drew the used identifier twice";
}

TEST(SpecifiedDataList, StopsAGeneratorThatNeverDrawsAnUnusedIdentifier) {
    TSpecifiedDataList list(
        [](int ALength) { return std::string(static_cast<std::size_t>(ALength), 'z'); });
    list.AppendData(Record(1, 1));
    EXPECT_THROW(list.AppendData(Record(2, 2)), Exception);
    EXPECT_EQ(list.Count(), 1);
}
