/*
 * Fills the anniversary dialog, keeps its hints and boxes in step with the input, and checks the
 * input before it becomes a record. A null FData means a new anniversary, and the handlers for
 * showing, saving, cancelling and deleting branch on it. Saving checks one field after another and
 * then either replaces the given record or builds one in FNewData. The other outcomes are only
 * reported through EndDialog, for the caller to act on.
 */
#include "ui/SpecifiedFormLogic.h"

#include "anniversaries/AnniversaryCount.h"
#include "anniversaries/AnniversaryOccurrences.h"
#include "anniversaries/SpecifiedData.h"
#include "common/Decimal.h"
#include "common/UserText.h"
#include "conversion/qzLunarDateConverter.h"
#include "ui/EditInput.h"

#include <fmt/format.h>

std::string SpecifiedMonthText(const TSpecifiedData& AData) {
    return fmt::format("{0}{1}", AData.IsLeapMonth() ? LeapMonthMark : "", AData.Month());
}

std::string YearHint(TAnniversaryKind AKind) {
    switch (AKind) {
    case TAnniversaryKind::Birthday:
        return "태어난 해 (음력)";
    case TAnniversaryKind::Memorial:
        return "돌아가신 해 (음력)";
    case TAnniversaryKind::Wedding:
        return "결혼한 해 (음력)";
    case TAnniversaryKind::None:
        break;
    }
    return {};
}

namespace {

// A year of 0 stands for none given and shows as an empty field. btnCancelClick compares with this
// same text, so an untouched empty year is no change.
std::string YearText(const TSpecifiedData& AData) {
    return AData.Year() == 0 ? std::string() : std::to_string(AData.Year());
}

// Whether the kind chosen and the year typed take the rites after a death: a 기일 with a year
// that the rule takes.
bool RitesApply(const TSpecifiedFields& AFields) {
    // This runs whenever the year or the kind changes, so a year that ParsePerson refuses just
    // means no rites; the message for it waits until saving.
    try {
        const TAnniversaryPerson Person =
            ParsePerson(KindName(AFields.Kind), AFields.Year, false, false);
        return TakesRites(Person.Kind, Person.Year);
    } catch (const Exception&) {
        return false;
    }
}

} // namespace

// AData stays owned by the caller and must outlive this object, since saving writes through the
// pointer.
TSpecifiedFormLogic::TSpecifiedFormLogic(ISpecifiedFormView& AView, TSpecifiedData* AData)
    : FView(AView), FData(AData) {}

TSpecifiedFormLogic::~TSpecifiedFormLogic() = default;

// Hands over the ownership, so a second call gives null, as does a call before a new record was
// saved. FData goes on pointing to the record, which now lives as long as the caller keeps it.
std::unique_ptr<TSpecifiedData> TSpecifiedFormLogic::TakeNewData() {
    return std::move(FNewData);
}

void TSpecifiedFormLogic::FormShow() {
    if (!FData) {
        FView.SetDeleteAllowed(false);
        // Reads the fields as they stand, so a kind set through FillNew gets its boxes and hint as
        // well.
        cmbKindChange();
        return;
    }
    FView.SetFields({fmt::format("{0:02}", FData->Month()), FData->DayStr(), FData->Summary(),
                     FData->IsLeapMonth(), FData->Kind(), YearText(*FData), FData->IsEve(),
                     FData->IsManAge(), FData->IsRites()});
    // Called directly because setting a kind that is already selected raises no change signal.
    cmbKindChange();
    FView.SetLastDayChecked(FData->Day() == LastDayOfMonth);
    // Ticking the box from code does not run its handler, so it is called here to lock the day
    // field. It must not run for other days: with the box clear it would empty the day just filled
    // in.
    if (FData->Day() == LastDayOfMonth)
        chkLunarLastDayClick();
    edtLunarDayChange();
}

bool TSpecifiedFormLogic::RequireText(TSpecifiedField AField, const std::string& AName) {
    const TSpecifiedFields Fields = FView.Fields();
    const std::string& Text = AField == TSpecifiedField::Month ? Fields.Month
                              : AField == TSpecifiedField::Day ? Fields.Day
                                                               : Fields.Summary;
    if (IsBlankText(Text)) {
        FView.ShowNotice(BlankTextMessage(AName));
        FView.FocusField(AField);
        return false;
    }
    return true;
}

// Each check that fails shows its message, puts the focus on the field concerned and returns with
// the dialog open and the record unchanged. The first failure ends the checking, so the user gets
// one message at a time.
void TSpecifiedFormLogic::btnSaveClick() {
    if (!RequireText(TSpecifiedField::Month, "음력일자(월)") ||
        !RequireText(TSpecifiedField::Day, "음력일자(일)") ||
        !RequireText(TSpecifiedField::Summary, "기념일내용"))
        return;

    // An anniversary must be a date that the calendar can hold: a month or day that the
    // converter would refuse later is refused here, where the user can still correct it.
    TSpecifiedFields Fields = FView.Fields();
    const std::optional<std::int32_t> MonthValue = ParseDecimal(Fields.Month);
    if (!MonthValue || !IsAnniversaryMonth(*MonthValue)) {
        FView.ShowNotice(InvalidMonthMessage(Fields.Month));
        FView.FocusField(TSpecifiedField::Month);
        return;
    }
    // The last-day word is not a number and is turned into LastDayOfMonth before the range check.
    const std::optional<std::int32_t> DayValue = IsLastDayWord(Fields.Day)
                                                     ? std::optional<std::int32_t>(LastDayOfMonth)
                                                     : ParseDecimal(Fields.Day);
    if (!DayValue || !IsAnniversaryDay(*DayValue)) {
        FView.ShowNotice(InvalidDayMessage(Fields.Day));
        FView.FocusField(TSpecifiedField::Day);
        return;
    }
    // Narrowing is correct only after the checks above: unchecked, 65537 would turn into 1 in 16
    // bits.
    const auto Month = static_cast<std::uint16_t>(*MonthValue);
    const auto Day = static_cast<std::uint16_t>(*DayValue);
    // The text passes the rule every text that comes in passes: a tab or a control character
    // pasted into the field is refused here, where it can still be taken out.
    std::string Summary;
    try {
        Summary = ReadIncomingText(Fields.Summary, "UTF-8", TTextSource::Typed, "기념일내용").Text;
    } catch (const ETextRefused& E) {
        FView.ShowNotice(E.what());
        FView.FocusField(TSpecifiedField::Summary);
        return;
    }
    // What the kind chosen does not take (the year of 기타, a box it disables) is not given;
    // the rest is checked by the rule the command line uses.
    const TAnniversaryKind Kind = Fields.Kind;
    const bool HasKind = Kind != TAnniversaryKind::None;
    TAnniversaryPerson Person;
    try {
        Person = ParsePerson(
            HasKind ? std::optional<std::string_view>(KindName(Kind)) : std::nullopt,
            HasKind && !Fields.Year.empty() ? std::optional<std::string_view>(Fields.Year)
                                            : std::nullopt,
            Fields.IsEve && TakesEve(Kind), Fields.IsManAge && TakesManAge(Kind));
    } catch (const Exception& E) {
        FView.ShowNotice(E.what());
        FView.FocusField(TSpecifiedField::Year);
        return;
    }

    // A rites tick that the parsed kind and year do not take is dropped without a message.
    const bool IsRites = Fields.IsRites && TakesRites(Person.Kind, Person.Year);

    if (FData) {
        // The edits go into a copy, so that a burial day refused below leaves the caller's record
        // as it was; it is replaced only after every check has passed.
        TSpecifiedData Changed = *FData;
        Changed.SetMonth(Month);
        Changed.SetDay(Day);
        Changed.SetLeapMonth(Fields.IsLeapMonth);
        Changed.SetSummary(std::move(Summary));
        SetPerson(Changed, Person);
        Changed.SetRites(IsRites);
        // A burial day given on the command line stays, and must still follow the day of
        // death once the date or the year has changed.
        if (Changed.Burial()) {
            try {
                CheckBurial(DeathDay(Changed, TqzLunarDateConverter()), *Changed.Burial());
            } catch (const Exception& E) {
                FView.ShowNotice(E.what());
                FView.FocusField(TSpecifiedField::Year);
                return;
            }
        }
        *FData = std::move(Changed);
        FView.EndDialog(mrSpecifiedUpdate);
    } else {
        FNewData = std::make_unique<TSpecifiedData>(std::string(), Month, Day, std::move(Summary),
                                                    Fields.IsLeapMonth);
        SetPerson(*FNewData, Person);
        FNewData->SetRites(IsRites);
        // Lets the new record be reached through FData like an edited one, while FNewData owns it
        // until TakeNewData.
        FData = FNewData.get();
        FView.EndDialog(mrSpecifiedAppend);
    }
}

void TSpecifiedFormLogic::btnCancelClick() {
    if (!FData) {
        FView.EndDialog(mrSpecifiedCancel);
        return;
    }
    const TSpecifiedFields Fields = FView.Fields();
    // Month and day are compared as numbers, so the padded "03" that FormShow writes equals a
    // stored 3. The last-day word does not parse and falls back to LastDayOfMonth, which matches a
    // record stored that way.
    const bool Unchanged = ParseDecimal(Fields.Month).value_or(0) == FData->Month() &&
                           ParseDecimal(Fields.Day).value_or(LastDayOfMonth) == FData->Day() &&
                           Fields.IsLeapMonth == FData->IsLeapMonth() &&
                           Fields.Summary == FData->Summary() && Fields.Kind == FData->Kind() &&
                           Fields.Year == YearText(*FData) && Fields.IsEve == FData->IsEve() &&
                           Fields.IsManAge == FData->IsManAge() &&
                           Fields.IsRites == FData->IsRites();
    // The question comes only when something differs, and answering No keeps the dialog open.
    if (!Unchanged &&
        FView.AskQuestion("변경된 내용이 있습니다.\r\n그래도 취소하시겠습니까?") == TAnswer::No)
        return;
    FView.EndDialog(mrSpecifiedCancel);
}

void TSpecifiedFormLogic::btnDeleteClick() {
    if (!FData)
        return;
    // The question names the stored record, not what may have been typed over it since.
    if (FView.AskQuestion(fmt::format("기념일 '{0}({1}월 {2}일)'을\r\n삭제하시겠습니까?",
                                      FData->Summary(), SpecifiedMonthText(*FData),
                                      FData->DayStr())) == TAnswer::No)
        return;
    // The record is not touched here; the result tells the caller to remove it.
    FView.EndDialog(mrSpecifiedDelete);
}

// Ticking the box writes the last-day text and locks the field. Unticking empties it: a 15 typed
// before the tick does not come back.
void TSpecifiedFormLogic::chkLunarLastDayClick() {
    const bool LastDay = FView.LastDayChecked();
    FView.SetDayEditable(!LastDay);
    FView.SetDay(LastDay ? std::string(LastDayText) : std::string());
    edtLunarDayChange();
}

void TSpecifiedFormLogic::edtLunarDayChange() {
    // An empty or unreadable day parses to no value, which is not equal to 30, so the hint goes
    // away.
    const bool Day30 = ParseDecimal(FView.Fields().Day) == 30;
    FView.SetDayHint(Day30 ? Day30Hint : "");
}

void TSpecifiedFormLogic::cmbKindChange() {
    const TSpecifiedFields Fields = FView.Fields();
    const TAnniversaryKind Kind = Fields.Kind;
    // The rites depend on the year as well as on the kind, which is why edtYearChange comes
    // through here too.
    FView.SetPersonFieldsEnabled(Kind != TAnniversaryKind::None, TakesEve(Kind), TakesManAge(Kind),
                                 RitesApply(Fields));
    FView.SetYearHint(YearHint(Kind));
}

void TSpecifiedFormLogic::edtYearChange() {
    cmbKindChange();
}

void TSpecifiedFormLogic::edtSummaryKeyPress(char16_t& AKey) {
    if (AKey != 13)
        return;
    // Cleared before saving, so the key counts as consumed even when the save is refused.
    AKey = 0;
    btnSaveClick();
}
