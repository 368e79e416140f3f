#include "ui/MainFormLogic.h"

#include "anniversaries/AnniversaryCount.h"

#include "anniversaries/SpecifiedData.h"
#include "anniversaries/SpecifiedDataController.h"
#include "anniversaries/SpecifiedDataFileToIni.h"
#include "common/AtomicFile.h"
#include "common/Decimal.h"
#include "common/Exception.h"
#include "common/SpecifiedFilePlace.h"
#include "exchange/AnniversaryExchange.h"
#include "making/MakeCalendarController.h"
#include "RoruvVersion.h"
#include "ui/EditInput.h"
#include "ui/SpecifiedFormLogic.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

bool GetAppVersion(std::uint16_t& Major, std::uint16_t& Minor, std::uint16_t& Release,
                   std::uint16_t& Build) {
    Major = RORUV_VERSION_MAJOR;
    Minor = RORUV_VERSION_MINOR;
    Release = RORUV_VERSION_PATCH;
    Build = RORUV_VERSION_TWEAK;
    return true;
}

std::chrono::year_month_day LocalToday() {
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    localtime_r(&Now, &Local);
    return std::chrono::year_month_day{std::chrono::year{Local.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(Local.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(Local.tm_mday)}};
}

namespace {

std::string NumberText(std::int32_t AValue) {
    return fmt::format("{0}", AValue);
}

// A date part or year as the window reads it: a number that no 16-bit field holds (it can get
// there only by pasting) reads as 0, like any other text that is no usable number, instead of
// being cut to a different, valid-looking one.
std::uint16_t ReadWord(const std::string& AText) {
    const std::int32_t Value = ParseDecimal(AText).value_or(0);
    return Value >= 0 && Value <= 0xFFFF ? static_cast<std::uint16_t>(Value) : 0;
}

// The month of a lunar date as the notices name it: "윤4" for the leap month after the 4th.
std::string LunarMonthText(const TLunarDateRec& ADate) {
    return fmt::format("{0}{1}", ADate.IsLeapMonth ? LeapMonthMark : "", ADate.Month);
}

// Brackets one change of the anniversary list's records, also when the change raises.
class TSpecifiedListChange {
public:
    explicit TSpecifiedListChange(IMainFormView& AView) : FView(AView) {
        FView.SpecifiedListChanging();
    }
    ~TSpecifiedListChange() { FView.SpecifiedListChanged(); }
    TSpecifiedListChange(const TSpecifiedListChange&) = delete;
    TSpecifiedListChange& operator=(const TSpecifiedListChange&) = delete;

private:
    IMainFormView& FView;
};

} // namespace

TMainFormLogic::TMainFormLogic(IMainFormView& AView, const std::string& ASpecifiedFilePath,
                               TToday AToday, TCalendarFacts AFacts)
    : FView(AView), FToday(std::move(AToday)), FFacts(std::move(AFacts)),
      FMakeCalendarCtrl(std::make_unique<TMakeCalendarController>()),
      // A file that cannot be read must not end the program at start: the window opens with
      // no anniversaries, says why, and the file is left as it is.
      FSpecifiedDataCtrl(std::make_unique<TSpecifiedDateController>(
          ASpecifiedFilePath, TSpecifiedDateController::TLoadFailure::Keep)) {}

TMainFormLogic::~TMainFormLogic() {
    FMakeCalendarCtrl.reset();
    FSpecifiedDataCtrl.reset();
}

void TMainFormLogic::FormShow() {
    std::uint16_t Major = 0, Minor = 0, Release = 0, Build = 0;
    if (GetAppVersion(Major, Minor, Release, Build))
        FView.SetCaption(FView.Caption() + fmt::format("(ver.{0}.{1}.{2})", Major, Minor, Release));

    const std::chrono::year_month_day Today = FToday();
    const auto Year = static_cast<std::uint16_t>(static_cast<int>(Today.year()));
    const auto Month = static_cast<std::uint16_t>(static_cast<unsigned>(Today.month()));
    const auto Day = static_cast<std::uint16_t>(static_cast<unsigned>(Today.day()));

    // A system date outside the converter's range leaves the lunar fields as they are; the
    // rest of the window is still filled in before the error is shown.
    std::optional<std::string> ConversionFailure;
    try {
        const TLunarDateRec Lunar =
            FMakeCalendarCtrl->SolarToLunar(MakeSolarDate(Year, Month, Day));
        FView.SetLunarDate({NumberText(Lunar.Year), NumberText(Lunar.Month), NumberText(Lunar.Day),
                            Lunar.IsLeapMonth});
    } catch (const Exception& E) {
        ConversionFailure = E.Message();
    }
    FView.SetSolarDate({NumberText(Year), NumberText(Month), NumberText(Day)});
    FView.SetYearRange({NumberText(Year), NumberText(Year + 50)});

    LoadSpecifiedList();

    if (!FSpecifiedDataCtrl->LoadError().empty())
        FView.ShowNotice(fmt::format(
            "기념일 파일을 읽을 수 없어 기념일 목록이 비어 있습니다.\r\n(오류내용: {0})",
            FSpecifiedDataCtrl->LoadError()));
    // What the file held but could not be read, one line a record: the rest is in the list.
    if (!FSpecifiedDataCtrl->DataFile().LoadMessages().empty())
        FView.ShowNotice(
            fmt::format("{0}", fmt::join(FSpecifiedDataCtrl->DataFile().LoadMessages(), "\r\n")));
    // Said once: the month view goes on with what could be read, or with no holidays.
    if (!FFacts.Notices().empty())
        FView.ShowNotice(fmt::format("{0}", fmt::join(FFacts.Notices(), "\r\n")));
    if (ConversionFailure)
        throw Exception(*ConversionFailure);
}

void TMainFormLogic::btnLunarToSolarClick() {
    const TLunarDateFields Fields = FView.LunarDate();
    const TLunarDateRec Lunar = MakeLunarDate(ReadWord(Fields.Year), ReadWord(Fields.Month),
                                              ReadWord(Fields.Day), Fields.IsLeapMonth);
    try {
        const TSolarDateRec Solar = FMakeCalendarCtrl->LunarToSolar(Lunar);
        FView.ShowNotice(fmt::format(
            "음력 '{0}년 {1}월 {2}'일은\r\n\r\n양력 '{3}년 {4}월 {5}일' 입니다.", Lunar.Year,
            LunarMonthText(Lunar), Lunar.Day, Solar.Year, Solar.Month, Solar.Day));
    } catch (const std::exception& E) {
        FView.ShowNotice(E.what());
    }
}

void TMainFormLogic::btnSolarToLunarClick() {
    const TSolarDateFields Fields = FView.SolarDate();
    const TSolarDateRec Solar =
        MakeSolarDate(ReadWord(Fields.Year), ReadWord(Fields.Month), ReadWord(Fields.Day));
    try {
        const TLunarDateRec Lunar = FMakeCalendarCtrl->SolarToLunar(Solar);
        // The lunar row takes the answer, leap box included, so that converting it back gives
        // the same day.
        FView.SetLunarDate({NumberText(Lunar.Year), NumberText(Lunar.Month), NumberText(Lunar.Day),
                            Lunar.IsLeapMonth});
        FView.ShowNotice(fmt::format(
            "양력 '{0}년 {1}월 {2}일'은\r\n\r\n음력 '{3}년 {4}월 {5}'일 입니다.", Solar.Year,
            Solar.Month, Solar.Day, Lunar.Year, LunarMonthText(Lunar), Lunar.Day));
    } catch (const std::exception& E) {
        FView.ShowNotice(E.what());
    }
}

bool TMainFormLogic::ReadYearRange(std::uint16_t& AStart, std::uint16_t& AEnd) {
    const TYearRangeFields Range = FView.YearRange();
    AStart = ReadWord(Range.Start);
    AEnd = ReadWord(Range.End);
    if (AStart == 0 || AEnd == 0) {
        FView.ShowNotice("달력 생성연도를 정확히 입력해 주세요.");
        FView.FocusYearRangeStart();
        return false;
    }
    for (const std::uint16_t Year : {AStart, AEnd}) {
        std::string Msg;
        if (!FMakeCalendarCtrl->SupportRangeYear(Year, Msg)) {
            FView.ShowNotice(Msg);
            return false;
        }
    }
    // A reversed range would make an empty calendar; it is refused before the save dialog.
    if (AStart > AEnd) {
        FView.ShowNotice(TCalendarMaker::ReversedRangeMessage(AStart, AEnd) +
                         "\r\n달력 생성연도를 정확히 입력해 주세요.");
        FView.FocusYearRangeStart();
        return false;
    }
    return true;
}

TLunarDaysDisplayType TMainFormLogic::SelectedDisplayType() const {
    return FView.DisplayType().value_or(lddt5);
}

const std::vector<TFileFilter>& TMainFormLogic::CalendarFileFilters() {
    // The phone form comes first and stays the default; the second entry asks for the standard
    // form that web and desktop calendars read.
    static const std::vector<TFileFilter> Filters{
        {"iCalendar(iPhone ical)", "*.ics"},
        {"iCalendar UTF-8 표준 (Google, Outlook, Thunderbird)", "*.ics"}};
    return Filters;
}

TCalendarFileForm TMainFormLogic::CalendarFileFormOf(const TSaveChoice& AChoice) {
    return AChoice.FilterIndex == 1 ? cffStandard : cffPhone;
}

void TMainFormLogic::MakeCalendarFile(
    std::string (*ADefaultFileName)(std::uint16_t, std::uint16_t),
    const std::function<void(std::uint16_t, std::uint16_t, const TSaveChoice&)>& AMake) {
    std::uint16_t Start = 0, End = 0;
    if (!ReadYearRange(Start, End))
        return;

    const std::optional<TSaveChoice> Choice =
        FView.ChooseSavePath(CalendarSaveFolder(FView.ProgramFolder(), FView.DocumentsFolder()),
                             ADefaultFileName(Start, End), CalendarFileFilters());
    if (!Choice)
        return;

    std::error_code Ignored;
    if (TMakeCalendarController::FileExists(Choice->Path) &&
        FView.AskQuestion(TMakeCalendarController::FileExistsMessage(Choice->Path) +
                          "\r\n이 파일을 바꾸시겠습니까?") == TAnswer::No)
        return;

    try {
        AMake(Start, End, *Choice);
        // Where the file went, and its folder one click away.
        const std::filesystem::path Written =
            std::filesystem::absolute(std::filesystem::path(Choice->Path), Ignored);
        std::string Notice =
            std::string(TMakeCalendarController::DoneMessage) + "\r\n" + Written.string();
        if (FView.ShowNoticeOfferingFolder(Notice))
            FView.OpenFolder(Written.parent_path().string());
    } catch (const std::exception& E) {
        FView.ShowNotice(std::string("달력파일 생성 중 오류가 발생했습니다.\r\n") +
                         fmt::format("(오류내용: {0})", E.what()));
    }
}

void TMainFormLogic::btnMakeLunarCalendarClick() {
    MakeCalendarFile(TMakeCalendarController::LunarCalendarFileName,
                     [this](std::uint16_t AStart, std::uint16_t AEnd, const TSaveChoice& AChoice) {
                         FMakeCalendarCtrl->MakeLunarCalendar(
                             AStart, AEnd, SelectedDisplayType(), AChoice.Path,
                             CalendarFileFormOf(AChoice), {}, FView.LunarWithTerms());
                     });
}

void TMainFormLogic::btnMakeSpecifiedCalendarClick() {
    MakeCalendarFile(TMakeCalendarController::SpecifiedCalendarFileName,
                     [this](std::uint16_t AStart, std::uint16_t AEnd, const TSaveChoice& AChoice) {
                         // The reminders go into the standard form only; the phone form is
                         // written as it always was.
                         FMakeCalendarCtrl->MakeSpecifiedCalendar(
                             AStart, AEnd, FView.SpecifiedDispDate(),
                             FSpecifiedDataCtrl->DataList(), AChoice.Path,
                             CalendarFileFormOf(AChoice), FView.SpecifiedReminders());
                     });
}

std::optional<TSyncJob> TMainFormLogic::LunarCalendarSyncJob() {
    std::uint16_t Start = 0, End = 0;
    if (!ReadYearRange(Start, End))
        return std::nullopt;
    return LunarSyncJob(*FMakeCalendarCtrl, Start, End, SelectedDisplayType(), {},
                        FView.LunarWithTerms());
}

std::optional<TSyncJob> TMainFormLogic::SpecifiedCalendarSyncJob() {
    std::uint16_t Start = 0, End = 0;
    if (!ReadYearRange(Start, End))
        return std::nullopt;
    // A file that could not be read is no empty list: nothing of it goes to the server.
    if (!FSpecifiedDataCtrl->LoadError().empty()) {
        FView.ShowNotice(fmt::format(
            "기념일 파일을 읽을 수 없어 동기화하지 않습니다.\r\n(오류내용: {0})",
            FSpecifiedDataCtrl->LoadError()));
        return std::nullopt;
    }
    // A list emptied since the last sync would take every anniversary event of the program off
    // the server.
    const bool Emptied = FSpecifiedDataCtrl->Count() == 0;
    if (Emptied &&
        FView.AskQuestion("기념일 목록이 비어 있습니다.\r\n지난 동기화 뒤에 목록을 비웠다면 서버에 "
                          "있는 이 프로그램의 기념일 일정이 모두 지워집니다.\r\n"
                          "동기화하시겠습니까?") != TAnswer::Yes)
        return std::nullopt;
    TSyncJob Job = AnniversarySyncJob(*FMakeCalendarCtrl, Start, End, FView.SpecifiedDispDate(),
                                      FSpecifiedDataCtrl->DataList(), FView.SpecifiedReminders());
    Job.DataFile = TSpecifiedFilePlace{SpecifiedFilePath(), true};
    Job.ForceDelete = Emptied;
    return Job;
}

void TMainFormLogic::btnAboutClick() {
    std::uint16_t Major = 0, Minor = 0, Release = 0, Build = 0;
    GetAppVersion(Major, Minor, Release, Build);
    FView.ShowNotice(fmt::format(
        "{0}\r\n(ver.{1}.{2}.{3})\r\n\r\n"
        "음력과 양력 날짜를 서로 변환하고, 음력 달력과 음력 기념일 달력 파일(.ics)을 만듭니다.",
        ApplicationTitle, Major, Minor, Release));
}

std::string TMainFormLogic::SpecifiedCaption(const TSpecifiedData& ARecord) {
    return fmt::format("{0}{1:02}월 {2}일", ARecord.IsLeapMonth() ? LeapMonthMark : "",
                       ARecord.Month(), ARecord.DayStr());
}

std::string TMainFormLogic::SpecifiedOrderKey(const TSpecifiedData& ARecord) {
    // A leap month follows the ordinary month of its number; the last day (99) follows the
    // numbered days of its month.
    return fmt::format("{0:05}-{1}-{2:05}", ARecord.Month(), ARecord.IsLeapMonth() ? 1 : 0,
                       ARecord.Day());
}

std::string TMainFormLogic::NextDateText(const std::optional<TSpecifiedNextDate>& ANext) {
    if (!ANext)
        return {};
    const std::string Date = fmt::format("{0:04}-{1:02}-{2:02}", ANext->Solar.Year,
                                         ANext->Solar.Month, ANext->Solar.Day);
    if (ANext->DaysUntil == 0)
        return Date + " (오늘)";
    return fmt::format("{0} (D-{1})", Date, ANext->DaysUntil);
}

std::optional<TSpecifiedNextDate>
TMainFormLogic::NextSpecifiedDate(const TSpecifiedData& ARecord) const {
    const std::chrono::year_month_day Today = FToday();
    const TSolarDateRec From =
        MakeSolarDate(static_cast<std::uint16_t>(static_cast<int>(Today.year())),
                      static_cast<std::uint16_t>(static_cast<unsigned>(Today.month())),
                      static_cast<std::uint16_t>(static_cast<unsigned>(Today.day())));
    const std::optional<TAnniversaryOccurrence> Next =
        FMakeCalendarCtrl->NextOccurrence(ARecord, From);
    if (!Next)
        return std::nullopt;
    // The count of that day: once this year's day has passed, the next one is a year on.
    return TSpecifiedNextDate{Next->Solar, DaysBetween(From, Next->Solar),
                              CountText(ARecord, Next->Lunar.Year)};
}

void TMainFormLogic::LoadSpecifiedList() {
    FView.ShowSpecifiedList(FSpecifiedDataCtrl->DataList(), [this](const TSpecifiedData& ARecord) {
        return NextSpecifiedDate(ARecord);
    });
}

void TMainFormLogic::btnAddSpecifiedClick() {
    ShowSpecifiedForm(nullptr);
}

void TMainFormLogic::lvSpecifiedDblClick() {
    const std::vector<TSpecifiedData*> Selected = FView.SelectedSpecifiedData();
    if (!Selected.empty())
        ShowSpecifiedForm(Selected.front());
}

void TMainFormLogic::btnDelSpecifiedClick() {
    const std::vector<TSpecifiedData*> Selected = FView.SelectedSpecifiedData();
    if (Selected.empty())
        return;
    // Deleting is for good: only Yes goes on.
    if (FView.AskQuestion(fmt::format("선택한 기념일 {0}개를 삭제하시겠습니까?",
                                      Selected.size())) != TAnswer::Yes)
        return;
    // One that another program removed meanwhile does not stop the others; it is told after.
    std::size_t Gone = 0;
    for (TSpecifiedData* Record : Selected) {
        try {
            DeleteSpecified(Record);
        } catch (const ESpecifiedDataGone&) {
            ++Gone;
        }
    }
    if (Gone > 0)
        FView.ShowNotice(
            fmt::format("선택한 기념일 중 {0}개는 다른 프로그램에서 이미 삭제되었습니다.", Gone));
}

void TMainFormLogic::SpecifiedFileChanged() {
    try {
        const TSpecifiedListChange Change(FView);
        FSpecifiedDataCtrl->Reload();
    } catch (const std::exception& E) {
        if (FReloadError != E.what()) {
            FReloadError = E.what();
            FView.ShowNotice(fmt::format(
                "기념일 파일을 다시 읽을 수 없어 목록을 그대로 둡니다.\r\n(오류내용: {0})",
                E.what()));
        }
        return;
    }
    FReloadError.clear();
}

std::string TMainFormLogic::SpecifiedFilePath() const {
    const TSpecifiedDataFile& File = FSpecifiedDataCtrl->DataFile();
    if (const auto* Ini = dynamic_cast<const TSpecifiedDataFileToIni*>(&File))
        return Ini->FullPath();
    return File.FilePath();
}

void TMainFormLogic::MonthDayChosen(const TSolarDateRec& ADate) {
    const TLunarDateRec Lunar = FMakeCalendarCtrl->SolarToLunar(ADate);
    FView.SetSolarDate({NumberText(ADate.Year), NumberText(ADate.Month), NumberText(ADate.Day)});
    FView.SetLunarDate({NumberText(Lunar.Year), NumberText(Lunar.Month), NumberText(Lunar.Day),
                        Lunar.IsLeapMonth});
}

void TMainFormLogic::MonthDayDblClick(const TSolarDateRec& ADate) {
    const TLunarDateRec Lunar = FMakeCalendarCtrl->SolarToLunar(ADate);
    // As the dialog shows a stored anniversary's date.
    ApplySpecifiedFormResult(
        FView.RunNewSpecifiedForm({fmt::format("{0:02}", Lunar.Month),
                                   fmt::format("{0:02}", Lunar.Day), "", Lunar.IsLeapMonth}));
}

void TMainFormLogic::ShowSpecifiedForm(TSpecifiedData* ARecord) {
    ApplySpecifiedFormResult(FView.RunSpecifiedForm(ARecord));
}

void TMainFormLogic::ApplySpecifiedFormResult(TSpecifiedFormResult Result) {
    switch (Result.ModalResult) {
    case mrSpecifiedAppend:
        AddSpecified(std::move(Result.NewData));
        break;
    case mrSpecifiedUpdate:
        UpdateSpecified(Result.Data);
        break;
    case mrSpecifiedDelete:
        DeleteSpecified(Result.Data);
        break;
    default:
        break;
    }
}

void TMainFormLogic::AddSpecified(std::unique_ptr<TSpecifiedData> ARecord) {
    if (!ARecord)
        return;
    const TSpecifiedDatas& SameDate =
        FSpecifiedDataCtrl->GetDatas(ARecord->Month(), ARecord->Day(), ARecord->IsLeapMonth());
    if (SameDate.Count() > 0) {
        std::string Question =
            fmt::format("[{0}월 {1}일]에는 이미 {2}개의 기념일이 등록되어 있습니다.",
                        SpecifiedMonthText(*ARecord), ARecord->DayStr(), SameDate.Count());
        for (int Index = 0; Index < SameDate.Count(); ++Index)
            Question += fmt::format("\r\n - {0}", SameDate.Get(Index)->Summary());
        Question += "\r\n\r\n추가로 기념일을 등록하시겠습니까?";
        if (FView.AskQuestion(Question) == TAnswer::No)
            return; // the new record is released here, never stored
    }
    const TSpecifiedListChange Change(FView);
    FSpecifiedDataCtrl->AppendData(std::move(ARecord));
}

void TMainFormLogic::UpdateSpecified(TSpecifiedData* ARecord) {
    if (!ARecord)
        return;
    const TSpecifiedListChange Change(FView);
    FSpecifiedDataCtrl->UpdateData(ARecord);
}

void TMainFormLogic::DeleteSpecified(TSpecifiedData* ARecord) {
    if (!ARecord)
        return;
    // A failing store keeps the record in list and file, and the list goes on showing it.
    const TSpecifiedListChange Change(FView);
    FSpecifiedDataCtrl->DeleteData(ARecord);
}

namespace {

// The most records and rows that the import's question names one by one; the rest are counted.
constexpr std::size_t ImportLinesShown = 15;

// What an import would do, as the question before it says it.
std::string ImportPreview(const TImportedList& AList, const TImportResult& APreview) {
    std::string Text = fmt::format("추가할 기념일: {0}개", APreview.Added.size());
    for (std::size_t Index = 0; Index < APreview.Added.size() && Index < ImportLinesShown; ++Index)
        Text +=
            fmt::format("\r\n - {0} {1}", TMainFormLogic::SpecifiedCaption(APreview.Added[Index]),
                        APreview.Added[Index].Summary());
    if (APreview.Added.size() > ImportLinesShown)
        Text += fmt::format("\r\n - 외 {0}개", APreview.Added.size() - ImportLinesShown);
    Text += fmt::format("\r\n이미 있어 건너뛸 기념일: {0}개", APreview.Skipped);
    if (AList.IsContacts)
        Text += fmt::format("\r\n음력 생일이 없는 연락처: {0}개", AList.WithoutLunarBirthday);
    Text += fmt::format("\r\n읽지 못한 줄: {0}개", AList.Unreadable.size());
    for (std::size_t Index = 0; Index < AList.Unreadable.size() && Index < ImportLinesShown;
         ++Index)
        Text += fmt::format("\r\n - {0}번째 줄: {1}", AList.Unreadable[Index].Line,
                            AList.Unreadable[Index].Reason);
    if (!AList.IgnoredColumns.empty())
        Text += fmt::format("\r\n읽지 않은 열: {0}", fmt::join(AList.IgnoredColumns, ", "));
    return Text;
}

// The file filters of the two dialogs.
const std::vector<TFileFilter>& ImportFileFilters() {
    static const std::vector<TFileFilter> Filters = {
        {"CSV 또는 연락처(vCard) 파일", "*.csv *.txt *.vcf"}, {"모든 파일", "*"}};
    return Filters;
}

const std::vector<TFileFilter>& ExportFileFilters() {
    static const std::vector<TFileFilter> Filters = {{"CSV 파일", "*.csv"}};
    return Filters;
}

} // namespace

void TMainFormLogic::btnImportSpecifiedClick() {
    const std::optional<std::string> Path = FView.ChooseOpenPath(
        CalendarSaveFolder(FView.ProgramFolder(), FView.DocumentsFolder()), ImportFileFilters());
    if (!Path)
        return;
    TImportedList List;
    try {
        List = ReadAnniversaryFile(*Path);
    } catch (const Exception& E) {
        FView.ShowNotice(E.what());
        return;
    }
    const std::string Preview =
        ImportPreview(List, ImportAnniversaries(*FSpecifiedDataCtrl, List.Records, true));
    if (FView.AskQuestion(Preview + "\r\n\r\n기념일을 추가하시겠습니까?") != TAnswer::Yes)
        return;
    TImportResult Result;
    {
        const TSpecifiedListChange Change(FView);
        Result = ImportAnniversaries(*FSpecifiedDataCtrl, List.Records, false);
    }
    FView.ShowNotice(fmt::format("기념일 {0}개를 추가하였습니다. 이미 있어 건너뛴 기념일: {1}개",
                                 Result.Added.size(), Result.Skipped));
}

void TMainFormLogic::btnExportSpecifiedClick() {
    const std::optional<TSaveChoice> Choice =
        FView.ChooseSavePath(CalendarSaveFolder(FView.ProgramFolder(), FView.DocumentsFolder()),
                             "기념일목록.csv", ExportFileFilters());
    if (!Choice)
        return;
    if (TMakeCalendarController::FileExists(Choice->Path) &&
        FView.AskQuestion(TMakeCalendarController::FileExistsMessage(Choice->Path) +
                          "\r\n이 파일을 바꾸시겠습니까?") == TAnswer::No)
        return;
    try {
        // Written beside the path and put in place whole, as the calendar files are.
        TAtomicFile File(Choice->Path);
        File.Write(AnniversariesCsv(FSpecifiedDataCtrl->DataList()));
        File.Commit();
        std::error_code Ignored;
        const std::filesystem::path Written =
            std::filesystem::absolute(std::filesystem::path(Choice->Path), Ignored);
        if (FView.ShowNoticeOfferingFolder("기념일 목록을 저장하였습니다.\r\n" + Written.string()))
            FView.OpenFolder(Written.parent_path().string());
    } catch (const std::exception& E) {
        FView.ShowNotice(std::string("기념일 목록 저장 중 오류가 발생했습니다.\r\n") +
                         fmt::format("(오류내용: {0})", E.what()));
    }
}
