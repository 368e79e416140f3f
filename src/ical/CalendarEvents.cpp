#include "ical/CalendarEvents.h"

#include "common/Decimal.h"
#include "common/Exception.h"
#include "common/UserText.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <iterator>
#include <utility>

namespace {

// An anniversary's identifier as it stands in a UID: letters, digits, '-', '_' and '.' as they
// are, every other byte as %XX, so that two identifiers never give the same text.
void AppendUIDWord(std::string& AOut, std::string_view AWord) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (const char c : AWord) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
            b == '-' || b == '_' || b == '.') {
            AOut.push_back(c);
        } else {
            AOut.push_back('%');
            AOut.push_back(Hex[b >> 4]);
            AOut.push_back(Hex[b & 0x0F]);
        }
    }
}

std::string_view DisplayTypeWord(TLunarDaysDisplayType AType) {
    switch (AType) {
    case lddt5:
        return "d5";
    case lddt10:
        return "d10";
    case lddt15:
        return "d15";
    case lddtKor:
        break;
    }
    return "kor";
}

} // namespace

TEventDays EventDaysOf(const TCalendarData& AData) {
    using namespace std::chrono;
    const TSolarDateRec& solar = AData.Solar();
    const year_month_day date{year{solar.Year}, month{solar.Month}, day{solar.Day}};
    if (!date.ok())
        throw Exception("Invalid argument to date encode");
    return {date, year_month_day{sys_days{date} + days{1}}};
}

const std::string& TTimeStampText::Of(std::chrono::system_clock::time_point ATime, bool AUtc) {
    const std::time_t second = std::chrono::system_clock::to_time_t(ATime);
    if (second == FSecond && AUtc == FUtc && !FText.empty())
        return FText;
    std::tm parts{};
    if ((AUtc ? ::gmtime_r(&second, &parts) : ::localtime_r(&second, &parts)) == nullptr ||
        parts.tm_year + 1900 < 0 || parts.tm_year + 1900 > 9999)
        throw Exception("Invalid argument to date encode");
    FText.clear();
    if (AUtc)
        fmt::format_to(std::back_inserter(FText), "{:%Y%m%dT%H%M%SZ}", parts);
    else
        fmt::format_to(std::back_inserter(FText), "{:%Y%m%dT%H%M%S}", parts);
    FSecond = second;
    FUtc = AUtc;
    return FText;
}

void AppendStandardUID(std::string& AOut, const TCalendarData& AData, std::uint32_t AEntryNumber) {
    // A UID names what the entry stands for, not what it says: a lunar day by its lunar date
    // and the calendar's display mode, an anniversary by its identifier and the lunar year, a
    // solar term by its solar year and its place in it (01 소한 to 24 동지). A term's UID
    // starts as a lunar day's does: both belong to the lunar calendar.
    // Within one file no two entries share one; the same calendar made again repeats them.
    const TLunarDateRec& lunar = AData.Lunar();
    switch (AData.Origin()) {
    case ceoLunarDay:
        AOut.append("lunar-").append(DisplayTypeWord(AData.DisplayType())).push_back('-');
        AppendFixedDigits(AOut, lunar.Year, 4);
        AOut.push_back('-');
        AppendFixedDigits(AOut, lunar.Month, 2);
        if (lunar.IsLeapMonth)
            AOut.push_back('L');
        AOut.push_back('-');
        AppendFixedDigits(AOut, lunar.Day, 2);
        break;
    case ceoAnniversary:
        AOut.append("anniversary-");
        AppendUIDWord(AOut, AData.AnniversaryID());
        AOut.push_back('-');
        AppendFixedDigits(AOut, lunar.Year, 4);
        break;
    case ceoSolarTerm:
        AOut.append("lunar-term-");
        AppendFixedDigits(AOut, AData.Solar().Year, 4);
        AOut.push_back('-');
        AppendFixedDigits(AOut, static_cast<unsigned>(AData.SolarTermIndex() + 1), 2);
        break;
    case ceoNone: {
        // An entry that knows no origin: its date and its place in the file.
        AOut.append("entry-");
        const TSolarDateRec& solar = AData.Solar();
        AppendFixedDigits(AOut, solar.Year, 4);
        AppendFixedDigits(AOut, solar.Month, 2);
        AppendFixedDigits(AOut, solar.Day, 2);
        fmt::format_to(std::back_inserter(AOut), "-{}", AEntryNumber);
        break;
    }
    }
    AOut.push_back('@');
    AOut.append(StandardUIDDomain);
}

std::optional<std::string> AnniversaryIDOfUID(std::string_view AUID) {
    constexpr std::string_view Prefix = "anniversary-";
    const std::string suffix = "@" + std::string(StandardUIDDomain);
    // "anniversary-" ID "-" YYYY "@" domain
    if (!AUID.starts_with(Prefix) || !AUID.ends_with(suffix) ||
        AUID.size() < Prefix.size() + suffix.size() + 6)
        return std::nullopt;
    std::string_view word = AUID.substr(Prefix.size(), AUID.size() - Prefix.size() - suffix.size());
    if (word[word.size() - 5] != '-')
        return std::nullopt;
    word.remove_suffix(5);
    std::string id;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            id.push_back(word[i]);
            continue;
        }
        if (i + 2 >= word.size())
            return std::nullopt;
        const auto hex = [](char c) {
            return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        };
        const int high = hex(word[i + 1]), low = hex(word[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        id.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    if (id.empty())
        return std::nullopt;
    return id;
}

void AppendPhoneHeader(std::string& AOut) {
    AOut.append("BEGIN:VCALENDAR\r\nPRODID:").append(ICalProductID);
    AOut.append("\r\nVERSION:2.0\r\nMETHOD:PUBLISH\r\n"
                "BEGIN:VTIMEZONE\r\nTZID:Asia/Seoul\r\nX-LIC-LOCATION:Asia/Seoul\r\n"
                "BEGIN:STANDARD\r\nTZOFFSETFROM:+0900\r\nTZOFFSETTO:+0900\r\nTZNAME:KST\r\n"
                "DTSTART:19700101T000000Z\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n");
}

void AppendPhoneEvent(std::string& AOut, const TCalendarData& AData, std::string_view ACreated) {
    const TEventDays eventDays = EventDaysOf(AData);
    AOut.append("BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:");
    AppendDate(AOut, eventDays.Start);
    AOut.append("\r\nDTEND;VALUE=DATE:");
    AppendDate(AOut, eventDays.End);
    AOut.append("\r\nCREATED:").append(ACreated);
    AOut.append("\r\nDESCRIPTION:");
    // Only a solar term has a description (its minute); the others' line stays empty.
    if (!AData.Description().empty())
        AOut.append(EscapeLineBreaks(AData.Description()));
    AOut.append("\r\nLAST-MODIFIED:").append(ACreated);
    AOut.append("\r\nLOCATION:");
    AOut.append("\r\nSEQUENCE:0");
    AOut.append("\r\nSTATUS:CONFIRMED");
    AOut.append("\r\nSUMMARY:");
    const std::string_view summary = AData.Summary();
    // A summary fit for one line; everything else stays as stored.
    if (HasLineBreak(summary))
        AOut.append(EscapeLineBreaks(summary));
    else
        AOut.append(summary);
    AOut.append("\r\nTRANSP:TRANSPARENT");
    AOut.append("\r\nEND:VEVENT\r\n");
}

TStandardEventWriter::TStandardEventWriter(TReminderDays AReminders)
    : FReminders(std::move(AReminders)) {}

void TStandardEventWriter::AppendEvent(std::string& AOut, const TCalendarData& AData,
                                       std::uint32_t AEntryNumber, const TSpecifiedData* ARecord) {
    const TEventDays eventDays = EventDaysOf(AData);
    const std::string& created = FStamp.Of(AData.Created(), true);
    FUID.clear();
    AppendStandardUID(FUID, AData, AEntryNumber);
    FWriter.AppendEvent(AOut, {FUID, eventDays.Start, created, AData.Summary(), &FReminders,
                               AData.Description(), ARecord});
}

TEntryEventCalendar EntryEventCalendar(const TCalendarData& AData, std::uint32_t AEntryNumber,
                                       const TReminderDays& AReminders,
                                       const TSpecifiedData* ARecord) {
    TStandardEventWriter writer(AReminders);
    TEntryEventCalendar event;
    writer.AppendHeader(event.Text, {});
    writer.AppendEvent(event.Text, AData, AEntryNumber, ARecord);
    TICalWriter::AppendFooter(event.Text);
    event.UID = writer.UID();
    return event;
}
