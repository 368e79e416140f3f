/*
 * Exercises the logic behind the anniversary dialog with no window at all: a fake view holds the
 * typed fields, the enabled states, the notices, the questions and the modal result as plain
 * members. A test gives the logic a stored record to edit, or null for a new anniversary, fills in
 * the view, calls the handler a click or a change would reach, and reads the outcome. Setting a
 * member of the view does not run the logic, so the handler call has to follow it. A save on a
 * stored record writes into that record, while a new one is collected through TakeNewData.
 */
#include "ui/SpecifiedFormLogic.h"
#include "anniversaries/AnniversaryCount.h"
#include "anniversaries/SpecifiedData.h"

#include "WindowFakes.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>

namespace {

using fakes::TFakeSpecifiedView;
using F = TSpecifiedField;

TEST(SpecifiedFormLogic, ShowingALastDayRecordChecksTheBoxAndLocksTheDay) {
    // Day 99 is how a record says the last day of the month, whatever its length; the form shows
    // it as 말 and the month with two digits, 3 as 03.
    TSpecifiedData Record("id", 3, 99, "할아버지 제사");
    TFakeSpecifiedView View;
    TSpecifiedFormLogic Logic(View, &Record);
    Logic.FormShow();
    EXPECT_EQ(View.Typed.Month, "03");
    EXPECT_EQ(View.Typed.Day, "말");
    EXPECT_TRUE(View.LastDay);
    EXPECT_FALSE(View.DayEditable);
    EXPECT_EQ(View.Typed.Summary, "할아버지 제사");
    EXPECT_TRUE(View.DeleteAllowed);

    // Unchecking empties and frees the day field.
    View.LastDay = false;
    Logic.chkLunarLastDayClick();
    EXPECT_EQ(View.Typed.Day, "");
    EXPECT_TRUE(View.DayEditable);
}

TEST(SpecifiedFormLogic, ANewAnniversaryHasNoDeleteButton) {
    TFakeSpecifiedView View;
    // Null stands for a new anniversary: there is nothing to delete, and the month stays as empty
    // as it began.
    TSpecifiedFormLogic Logic(View, nullptr);
    Logic.FormShow();
    EXPECT_FALSE(View.DeleteAllowed);
    EXPECT_EQ(View.Typed.Month, "");
}

TEST(SpecifiedFormLogic, SavingANewAnniversaryReadsMonthAndDay) {
    struct TCase {
        std::string Month, Day;
        std::uint16_t StoredMonth, StoredDay;
    };
    // 말 and 99 are two ways to write the same stored day, and a leading zero or plus sign does not
    // matter: 05 is stored as 5, +3 as 3.
    const TCase Cases[] = {
        {"5", "말", 5, 99},   {"5", "99", 5, 99}, {"05", "7", 5, 7},
        {"12", "30", 12, 30}, {"1", "01", 1, 1},  {"+3", "1", 3, 1},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Month + "/" + Case.Day);
        TFakeSpecifiedView View;
        TSpecifiedFormLogic Logic(View, nullptr);
        View.Type(Case.Month, Case.Day, " 생일 ");
        Logic.btnSaveClick();
        EXPECT_EQ(View.ModalResult, mrSpecifiedAppend);
        // Ownership passes to the test, yet Data() goes on pointing at the record, so that pointer
        // is good only as long as Record lives.
        const std::unique_ptr<TSpecifiedData> Record = Logic.TakeNewData();
        ASSERT_TRUE(Record);
        EXPECT_EQ(Logic.Data(), Record.get());
        EXPECT_EQ(Record->ID(), "");
        EXPECT_EQ(Record->Month(), Case.StoredMonth);
        EXPECT_EQ(Record->Day(), Case.StoredDay);
        EXPECT_EQ(Record->Summary(), " 생일 "); // as typed, outer blanks included
    }
}

TEST(SpecifiedFormLogic, EmptyFieldsAreNamedAndFocused) {
    struct TCase {
        std::string Month, Day, Summary, Notice;
        F Focus;
    };
    // A day or text of blanks counts as empty. The tab in the last row therefore brings the notice
    // for an empty field, not the one for control characters.
    const TCase Cases[] = {
        {"", "5", "생일", "'음력일자(월)'을(를) 입력해 주세요.", F::Month},
        {"3", " ", "생일", "'음력일자(일)'을(를) 입력해 주세요.", F::Day},
        {"3", "5", " \t ", "'기념일내용'을(를) 입력해 주세요.", F::Summary},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Notice);
        TFakeSpecifiedView View;
        TSpecifiedFormLogic Logic(View, nullptr);
        View.Type(Case.Month, Case.Day, Case.Summary);
        Logic.btnSaveClick();
        EXPECT_EQ(View.Notices, std::vector<std::string>{Case.Notice});
        EXPECT_EQ(View.Focused, Case.Focus);
        EXPECT_FALSE(View.ModalResult.has_value());
    }
}

TEST(SpecifiedFormLogic, SavingAnEditChangesTheRecordInPlace) {
    TSpecifiedData Record("id", 3, 12, "어머니 생신");
    TFakeSpecifiedView View;
    TSpecifiedFormLogic Logic(View, &Record);
    Logic.FormShow();
    View.Type("11", "말", "어머니 생신 ");
    Logic.btnSaveClick();
    EXPECT_EQ(View.ModalResult, mrSpecifiedUpdate);
    EXPECT_EQ(Logic.Data(), &Record);
    EXPECT_FALSE(Logic.TakeNewData());
    EXPECT_EQ(Record.Month(), 11);
    EXPECT_EQ(Record.Day(), 99);
    EXPECT_EQ(Record.Summary(), "어머니 생신 ");
}

TEST(SpecifiedFormLogic, MonthsAndDaysTheCalendarCannotHoldAreRefused) {
    const std::string MonthNotice = "음력 월은 1에서 12 사이여야 합니다: '{0}'";
    const std::string DayNotice =
        "음력 일은 1에서 30 사이, 또는 말일(99, 말, 말일)이어야 합니다: '{0}'";
    struct TCase {
        std::string Month, Day;
        bool MonthRefused;
    };
    // 98 is refused although 99 is taken, since nothing between 30 and the last-day mark is a day.
    // Digits with a letter after them are refused whole rather than read as far as they go: 1a is
    // not month 1.
    const TCase Cases[] = {
        {"13", "5", true}, {"0", "5", true},   {"1a", "5", true},  {"-1", "5", true},
        {"5", "0", false}, {"5", "31", false}, {"5", "98", false}, {"5", "3a", false},
    };
    // Refusal has to work alike for a new anniversary and a stored one; for the stored one the
    // checks at the end show that a good month or text is not written when the day is at fault.
    for (const bool Stored : {false, true}) {
        for (const TCase& Case : Cases) {
            SCOPED_TRACE(Case.Month + "/" + Case.Day + (Stored ? " stored" : " new"));
            TSpecifiedData Record("id", 3, 12, "어머니 생신");
            TFakeSpecifiedView View;
            TSpecifiedFormLogic Logic(View, Stored ? &Record : nullptr);
            Logic.FormShow();
            View.Type(Case.Month, Case.Day, "바뀐 내용");
            Logic.btnSaveClick();
            const std::string& Format = Case.MonthRefused ? MonthNotice : DayNotice;
            const std::string Shown = Case.MonthRefused ? Case.Month : Case.Day;
            EXPECT_EQ(View.Notices,
                      std::vector<std::string>{Format.substr(0, Format.find("{0}")) + Shown + "'"});
            EXPECT_EQ(View.Focused, Case.MonthRefused ? F::Month : F::Day);
            EXPECT_FALSE(View.ModalResult.has_value());
            EXPECT_FALSE(Logic.TakeNewData());
            EXPECT_EQ(Record.Month(), 3);
            EXPECT_EQ(Record.Day(), 12);
            EXPECT_EQ(Record.Summary(), "어머니 생신");
        }
    }
}

// A text with a control character pasted into it (a tab, a line break, ESC) is refused with a
// notice before anything changes, as the command line refuses it; 말일 is the last day as 말 is.
TEST(SpecifiedFormLogic, ATextWithAControlCharacterIsRefusedAndTheDayMayBeSaid) {
    const std::string Notice = "'기념일내용'에는 탭, 줄바꿈 같은 제어 문자를 넣을 수 없습니다.";
    for (const bool Stored : {false, true}) {
        for (const std::string Text : {"어머니\t생신", "어머니\n생신", "\x1B[1m어머니 생신"}) {
            SCOPED_TRACE(Text + (Stored ? " stored" : " new"));
            TSpecifiedData Record("id", 3, 12, "어머니 생신");
            TFakeSpecifiedView View;
            TSpecifiedFormLogic Logic(View, Stored ? &Record : nullptr);
            Logic.FormShow();
            View.Type("4", "말일", Text);
            Logic.btnSaveClick();
            EXPECT_EQ(View.Notices, std::vector<std::string>{Notice});
            EXPECT_EQ(View.Focused, F::Summary);
            EXPECT_FALSE(View.ModalResult.has_value());
            EXPECT_FALSE(Logic.TakeNewData());
            EXPECT_EQ(Record, TSpecifiedData("id", 3, 12, "어머니 생신"));
            // The same logic object takes the corrected text, so a refusal must leave it ready for
            // another save.
            View.Type("4", "말일", "어머니 생신");
            Logic.btnSaveClick();
            EXPECT_EQ(View.ModalResult, Stored ? mrSpecifiedUpdate : mrSpecifiedAppend);
            EXPECT_EQ(Logic.Data()->Day(), LastDayOfMonth);
        }
    }
}

// The kind enables the year and the boxes that apply to it; what it disables is not read, and
// what is read goes through the rule the command line uses.
TEST(SpecifiedFormLogic, TheKindEnablesItsFieldsAndTheRuleChecksThem) {
    using enum TAnniversaryKind;
    TFakeSpecifiedView Shown;
    TSpecifiedFormLogic New(Shown, nullptr);
    New.FormShow();
    EXPECT_FALSE(Shown.YearEnabled);
    EXPECT_FALSE(Shown.EveEnabled);
    EXPECT_FALSE(Shown.ManAgeEnabled);
    // The kind is set first and the change announced after it; Memorial opens the year and the eve
    // box but leaves ManAge shut.
    Shown.Typed.Kind = Memorial;
    New.cmbKindChange();
    EXPECT_TRUE(Shown.YearEnabled);
    EXPECT_TRUE(Shown.EveEnabled);
    EXPECT_FALSE(Shown.ManAgeEnabled);
    EXPECT_EQ(Shown.YearHint, "돌아가신 해 (음력)");

    const std::string YearMessage = "연도는 1000에서 2100 사이의 음력 연도여야 합니다: ";
    struct TCase {
        TAnniversaryKind Kind;
        std::string Year;
        bool Eve, ManAge;
        TAnniversaryPerson Saved; // when the save goes through
        std::string Notice;       // when it does not
    };
    // What the kind does not use is dropped on saving: None loses its year 1957 and both boxes,
    // Wedding keeps 1977 but not the boxes. An empty year is allowed and stored as 0, while 999
    // and 2101 lie just outside 1000 to 2100.
    const TCase Cases[] = {
        {Memorial, "2016", true, false, {Memorial, 2016, true, false}, ""},
        {Birthday, "", false, true, {Birthday, 0, false, true}, ""},
        {None, "1957", true, true, {}, ""},
        {Wedding, "1977", true, true, {Wedding, 1977, false, false}, ""},
        {Birthday, "999", false, false, {}, YearMessage + "'999'"},
        {Memorial, "2101", true, false, {}, YearMessage + "'2101'"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Year);
        TFakeSpecifiedView View;
        TSpecifiedFormLogic Logic(View, nullptr);
        // The view is filled without a call to cmbKindChange, so the save has to go by the kind
        // itself and not by fields having been disabled earlier.
        View.Typed = {"3", "12", "어머니", false, Case.Kind, Case.Year, Case.Eve, Case.ManAge};
        Logic.btnSaveClick();
        if (!Case.Notice.empty()) {
            EXPECT_EQ(View.Notices, std::vector<std::string>{Case.Notice});
            EXPECT_EQ(View.Focused, F::Year);
            EXPECT_FALSE(View.ModalResult.has_value());
            continue;
        }
        EXPECT_EQ(View.ModalResult, mrSpecifiedAppend);
        const std::unique_ptr<TSpecifiedData> Record = Logic.TakeNewData();
        ASSERT_TRUE(Record);
        EXPECT_EQ(PersonOf(*Record), Case.Saved);
    }
}

// An edit shows what the record knows of its person and keeps it when only the text changes.
TEST(SpecifiedFormLogic, AnEditShowsAndKeepsThePerson) {
    TSpecifiedData Record("id", 8, 30, "할아버지 제사");
    SetPerson(Record, {TAnniversaryKind::Memorial, 2016, true, false});
    TFakeSpecifiedView View;
    TSpecifiedFormLogic Logic(View, &Record);
    Logic.FormShow();
    EXPECT_EQ(View.Typed.Kind, TAnniversaryKind::Memorial);
    EXPECT_EQ(View.Typed.Year, "2016");
    EXPECT_TRUE(View.Typed.IsEve);
    EXPECT_TRUE(View.EveEnabled);
    // Cancel asks once the kind or a box has changed.
    View.Typed.IsEve = false;
    // The one question comes from the eve box alone, since the date and the text still match the
    // record.
    View.Answers = {TAnswer::No};
    Logic.btnCancelClick();
    EXPECT_EQ(View.Questions.size(), 1u);
    // Ticked again before the save, which reads this box as well; otherwise the person would lose
    // its eve.
    View.Typed.IsEve = true;
    View.Typed.Summary = "할아버지 기일";
    Logic.btnSaveClick();
    EXPECT_EQ(View.ModalResult, mrSpecifiedUpdate);
    EXPECT_EQ(Record.Summary(), "할아버지 기일");
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(PersonOf(Record),
              (TAnniversaryPerson{TAnniversaryKind::Memorial, 2016, true, false}));
}

// The box "49재·백일 일정" is enabled by a 기일 with a year the rule takes, as typed; a box that
// is checked where it does not apply is not saved.
TEST(SpecifiedFormLogic, TheRitesBoxIsForAMemorialDayWithItsYear) {
    using enum TAnniversaryKind;
    const struct {
        TAnniversaryKind Kind;
        std::string Year;
        bool Enabled;
    } Cases[] = {
        {Memorial, "2023", true},  {Memorial, "", false},     {Memorial, "999", false},
        {Memorial, "20x3", false}, {Birthday, "1957", false}, {None, "", false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Year);
        TFakeSpecifiedView View;
        TSpecifiedFormLogic Logic(View, nullptr);
        Logic.FormShow();
        EXPECT_FALSE(View.RitesEnabled);
        // The kind is chosen while the year is still empty and the year follows, so edtYearChange
        // has to work out the rites box again; 20x3 is no number and 999 is below the range, so
        // neither enables it.
        View.Typed = {"8", "27", "할아버지 제사", false, Case.Kind, ""};
        Logic.cmbKindChange();
        View.Typed.Year = Case.Year;
        Logic.edtYearChange();
        EXPECT_EQ(View.RitesEnabled, Case.Enabled);
        // Ticked even where the box is disabled, so that the save has to decide for itself whether
        // it counts.
        View.Typed.IsRites = true;
        Logic.btnSaveClick();
        // A year such as 999 stops the save and leaves no record to look at. That is accepted
        // unless the kind is None or the row enables the box, because those rows have nothing to
        // refuse.
        if (const std::unique_ptr<TSpecifiedData> Record = Logic.TakeNewData())
            EXPECT_EQ(Record->IsRites(), Case.Enabled);
        else
            EXPECT_FALSE(Case.Kind == None || Case.Enabled) << View.Notices.front();
    }
}

// An edit shows the rites and keeps a burial day from the command line, which must still
// follow the day of death when the date changes.
TEST(SpecifiedFormLogic, AnEditKeepsTheRitesAndRefusesADeathAfterTheBurial) {
    TSpecifiedData Record("id", 8, 27, "할아버지 제사"); // died 2023-10-11
    SetPerson(Record, {TAnniversaryKind::Memorial, 2023, false, false});
    Record.SetRites(true);
    Record.SetBurial(TSolarDateRec{2023, 10, 13});
    // Copied before the logic gets the record, because a save writes into Record and its earlier
    // burial day is needed for the comparison.
    const TSpecifiedData Stored = Record;
    TFakeSpecifiedView View;
    TSpecifiedFormLogic Logic(View, &Record);
    Logic.FormShow();
    EXPECT_TRUE(View.Typed.IsRites);
    EXPECT_TRUE(View.RitesEnabled);
    Logic.btnCancelClick();
    EXPECT_TRUE(View.Questions.empty());

    View.Typed.Day = "29"; // 2023-10-13, the burial day itself
    // A burial on the day of death itself is still accepted, so this save is the near edge of the
    // rule.
    Logic.btnSaveClick();
    EXPECT_EQ(View.ModalResult, mrSpecifiedUpdate);
    EXPECT_EQ(Record.Day(), 29);
    EXPECT_EQ(Record.Burial(), Stored.Burial());
    EXPECT_TRUE(Record.IsRites());

    // Cleared so that the next check sees the second save alone. The record now has day 29, and
    // month 9 moves the death to 2023-11-12, thirty days after the burial.
    View.ModalResult.reset();
    View.Typed.Month = "9"; // 2023-11-12: after the burial
    Logic.btnSaveClick();
    EXPECT_FALSE(View.ModalResult.has_value());
    ASSERT_EQ(View.Notices.size(), 1u);
    EXPECT_EQ(View.Notices.front(), "장례일은 돌아가신 날(2023-11-12)부터 30일 안이어야 합니다: "
                                    "'2023-10-13'");
    EXPECT_EQ(View.Focused, F::Year);
    EXPECT_EQ(Record.Month(), 8);
}

TEST(SpecifiedFormLogic, CancelAsksOnlyAfterAChange) {
    const std::string Question = "변경된 내용이 있습니다.\r\n그래도 취소하시겠습니까?";
    struct TCase {
        std::string Month, Day, Summary;
        bool Asks;
    };
    // The typed month and day are read before they are compared with the record, so 3 equals 03
    // and 99 equals 말.
    const TCase Cases[] = {
        {"03", "말", "할아버지 제사", false}, // as shown
        {"3", "99", "할아버지 제사", false},  // the same values
        {"03", "말", "할아버지 제사 ", true}, // blanks count
        {"04", "말", "할아버지 제사", true},  {"03", "29", "할아버지 제사", true},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Month + "/" + Case.Day + "/" + Case.Summary);
        TSpecifiedData Record("id", 3, 99, "할아버지 제사");
        TFakeSpecifiedView View;
        TSpecifiedFormLogic Logic(View, &Record);
        Logic.FormShow();
        View.Type(Case.Month, Case.Day, Case.Summary);
        // One No is queued for the first click; the second click relies on the fake answering yes
        // once the queue is empty.
        View.Answers = {TAnswer::No};
        Logic.btnCancelClick();
        if (Case.Asks) {
            EXPECT_EQ(View.Questions, std::vector<std::string>{Question});
            EXPECT_FALSE(View.ModalResult.has_value()); // No keeps the dialog open
            Logic.btnCancelClick();                     // and Yes ends it
        } else {
            EXPECT_TRUE(View.Questions.empty());
        }
        EXPECT_EQ(View.ModalResult, mrSpecifiedCancel);
        EXPECT_EQ(Record.Month(), 3);
        EXPECT_EQ(Record.Summary(), "할아버지 제사");
    }
}

TEST(SpecifiedFormLogic, CancellingANewAnniversaryKeepsNothing) {
    TFakeSpecifiedView View;
    TSpecifiedFormLogic Logic(View, nullptr);
    View.Type("5", "5", "생일");
    Logic.btnCancelClick();
    // No question comes even with the fields filled in, as there is no stored record to differ
    // from.
    EXPECT_TRUE(View.Questions.empty());
    EXPECT_EQ(View.ModalResult, mrSpecifiedCancel);
    EXPECT_FALSE(Logic.TakeNewData());
}

TEST(SpecifiedFormLogic, DeleteQuestionShowsTheStoredValues) {
    TSpecifiedData Record("id", 3, 12, "어머니 생신");
    TFakeSpecifiedView View;
    TSpecifiedFormLogic Logic(View, &Record);
    Logic.FormShow();
    // Typed over but not saved, so the question must still speak of the record, 3월 12일, and not of
    // 11 and 30.
    View.Type("11", "30", "다른 내용");
    View.Answers = {TAnswer::No};
    Logic.btnDeleteClick();
    EXPECT_EQ(View.Questions,
              std::vector<std::string>{"기념일 '어머니 생신(3월 12일)'을\r\n삭제하시겠습니까?"});
    EXPECT_FALSE(View.ModalResult.has_value());
    Logic.btnDeleteClick();
    EXPECT_EQ(View.ModalResult, mrSpecifiedDelete);
}

// The leap-month box is one more field of the record: shown, saved either way, counted as a
// change by the cancel button and named in the delete question.
TEST(SpecifiedFormLogic, TheLeapMonthBoxIsShownSavedAndNamed) {
    TSpecifiedData Record("id", 4, 1, "할머니 생신", true);
    TFakeSpecifiedView View;
    TSpecifiedFormLogic Logic(View, &Record);
    Logic.FormShow();
    EXPECT_EQ(View.Typed, (TSpecifiedFields{"04", "01", "할머니 생신", true}));

    View.Answers = {TAnswer::No};
    Logic.btnDeleteClick();
    // 윤 goes before the month, which is written without a leading zero, while the day has two
    // digits: 4 and 1 become 윤4월 01일.
    EXPECT_EQ(View.Questions.back(), "기념일 '할머니 생신(윤4월 01일)'을\r\n삭제하시겠습니까?");

    View.Typed.IsLeapMonth = false;
    View.Answers = {TAnswer::No};
    Logic.btnCancelClick();
    EXPECT_EQ(View.Questions.back(), "변경된 내용이 있습니다.\r\n그래도 취소하시겠습니까?");
    EXPECT_FALSE(View.ModalResult.has_value());

    // False comes first because the record starts out as a leap month: both saves then change the
    // stored value, true to false and back.
    for (const bool Leap : {false, true}) {
        View.Typed.IsLeapMonth = Leap;
        View.ModalResult.reset();
        Logic.btnSaveClick();
        EXPECT_EQ(View.ModalResult, mrSpecifiedUpdate);
        EXPECT_EQ(Record.IsLeapMonth(), Leap);
    }

    TFakeSpecifiedView NewView;
    TSpecifiedFormLogic NewLogic(NewView, nullptr);
    NewView.Typed = {"6", "10", "아버지 생신", true};
    NewLogic.btnSaveClick();
    const std::unique_ptr<TSpecifiedData> Added = NewLogic.TakeNewData();
    ASSERT_TRUE(Added);
    EXPECT_TRUE(Added->IsLeapMonth());
    EXPECT_EQ(Added->Month(), 6);
}

// Day 30 asks nothing: a line under the day field says where it falls in a short month, while
// 30 is typed, and the anniversary is saved on day 30.
TEST(SpecifiedFormLogic, ADayOf30ShowsWhereItFallsInAShortMonth) {
    const std::string Hint = "30일이 없는 해에는 그믐(29일)에 표시됩니다.";
    TFakeSpecifiedView View;
    TSpecifiedFormLogic Logic(View, nullptr);
    // The day is read as a number, so 030 brings the line as 30 does, and a day other than 30
    // clears what the step before left. The pair spelled out first gives the compiler the type of
    // the rest.
    for (const auto& [Day, Shown] :
         {std::pair{"30", Hint}, {"3", ""}, {"29", ""}, {"030", Hint}, {"", ""}}) {
        View.Type("5", Day, "");
        Logic.edtLunarDayChange();
        EXPECT_EQ(View.DayHint, Shown) << Day;
    }
    View.Type("5", "30", "기일");
    Logic.edtLunarDayChange();
    View.SetLastDayChecked(true);
    // Ticking the box puts the last day in place of 30, so the line about day 30 has to go.
    Logic.chkLunarLastDayClick();
    EXPECT_EQ(View.DayHint, "");
    View.SetLastDayChecked(false);
    Logic.chkLunarLastDayClick();
    View.Typed.Day = "30";
    Logic.btnSaveClick();
    EXPECT_TRUE(View.Questions.empty());
    ASSERT_TRUE(Logic.Data());
    EXPECT_EQ(Logic.Data()->Day(), 30);

    // Opening a stored day 30 shows the line at once.
    TSpecifiedData Stored("a", 12, 30, "할아버지 제사");
    TFakeSpecifiedView Edit;
    TSpecifiedFormLogic EditLogic(Edit, &Stored);
    EditLogic.FormShow();
    EXPECT_EQ(Edit.DayHint, Hint);
}

TEST(SpecifiedFormLogic, EnterInTheSummarySavesWithTheSameChecks) {
    TFakeSpecifiedView View;
    TSpecifiedFormLogic Logic(View, nullptr);
    View.Type("5", "", "생일");
    // 13 is the Enter key. The handler takes it by reference and sets it to 0, which marks it as
    // used, even when the save it started was refused.
    char16_t Key = 13;
    Logic.edtSummaryKeyPress(Key);
    EXPECT_EQ(Key, 0);
    EXPECT_EQ(View.Notices, std::vector<std::string>{"'음력일자(일)'을(를) 입력해 주세요."});

    View.Type("5", "10", "생일");
    Key = 13;
    Logic.edtSummaryKeyPress(Key);
    EXPECT_EQ(View.ModalResult, mrSpecifiedAppend);

    // An ordinary key comes back unchanged, so that typing still reaches the field.
    Key = u'a';
    Logic.edtSummaryKeyPress(Key);
    EXPECT_EQ(Key, u'a');
}

} // namespace
