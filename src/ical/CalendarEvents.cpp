#include "ical/CalendarEvents.h"

#include "common/Decimal.h"
#include "common/Exception.h"
#include "common/UserText.h"

#include <array>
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
    case ceoRite:
        // One event per rite of the record, whatever the year its day falls in: the word after
        // "-rite-" is never four letters long, so no rite's UID reads as a year's.
        AOut.append("anniversary-");
        AppendUIDWord(AOut, AData.AnniversaryID());
        AOut.append("-rite-").append(AData.RiteWord());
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
    // "anniversary-" ID "-" YYYY "@" domain, or a rite's "anniversary-" ID "-rite-" WORD "@"
    // domain, whose WORD is never four letters long.
    if (!AUID.starts_with(Prefix) || !AUID.ends_with(suffix) ||
        AUID.size() < Prefix.size() + suffix.size() + 6)
        return std::nullopt;
    std::string_view word = AUID.substr(Prefix.size(), AUID.size() - Prefix.size() - suffix.size());
    constexpr std::string_view RiteMark = "-rite-";
    if (word[word.size() - 5] == '-') {
        word.remove_suffix(5);
    } else if (const auto mark = word.rfind(RiteMark);
               mark != std::string_view::npos && mark > 0 && mark + RiteMark.size() < word.size()) {
        word = word.substr(0, mark);
    } else {
        return std::nullopt;
    }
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

namespace {

// A fixed ASCII text of the phone form, in both encodings, made when the program is built, so
// that writing it in UTF-16LE is one copy.
template <std::size_t N> struct TFixedText {
    std::array<char, N - 1> Utf8{};
    std::array<char, 2 * (N - 1)> Utf16LE{};
    consteval TFixedText(const char (&AText)[N]) {
        for (std::size_t i = 0; i + 1 < N; ++i) {
            Utf8[i] = AText[i];
            Utf16LE[2 * i] = AText[i];
        }
    }
};

// Where the phone form's lines go: its fixed texts (Fixed), other ASCII (Ascii: digits, time
// stamps) and the entry's texts (Text), appended to a string in one encoding. In UTF-16LE they
// go straight into the file's bytes, with no UTF-8 copy of the lines in between.
struct TUtf8Lines {
    std::string& Out;
    template <std::size_t N> void Fixed(const TFixedText<N>& AText) {
        Out.append(AText.Utf8.data(), AText.Utf8.size());
    }
    void Ascii(std::string_view AText) { Out.append(AText); }
    void Text(std::string_view AText) { Out.append(AText); }
};
struct TUtf16LELines {
    std::string& Out;
    template <std::size_t N> void Fixed(const TFixedText<N>& AText) {
        Out.append(AText.Utf16LE.data(), AText.Utf16LE.size());
    }
    void Ascii(std::string_view AText) { AppendAsciiUtf16LE(Out, AText); }
    void Text(std::string_view AText) { AppendUtf16LE(Out, AText); }
};

// Calls AWrite with the lines of AOut's encoding.
template <typename TWrite>
void WithLines(std::string& AOut, TTextEncoding AEncoding, const TWrite& AWrite) {
    if (AEncoding == TTextEncoding::Utf16LE)
        AWrite(TUtf16LELines{AOut});
    else
        AWrite(TUtf8Lines{AOut});
}

template <typename TLines> void PutDate(TLines AOut, const std::chrono::year_month_day& ADate) {
    char digits[8];
    char* end = PutFixedDigits(digits, static_cast<unsigned>(static_cast<int>(ADate.year())), 4);
    end = PutFixedDigits(end, static_cast<unsigned>(ADate.month()), 2);
    end = PutFixedDigits(end, static_cast<unsigned>(ADate.day()), 2);
    AOut.Ascii(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// A text fit for one line: its line breaks escaped, everything else as stored.
template <typename TLines> void PutOneLineText(TLines AOut, std::string_view AText) {
    if (HasLineBreak(AText))
        AOut.Text(EscapeLineBreaks(AText));
    else
        AOut.Text(AText);
}

template <typename TLines>
void PutPhoneEvent(TLines AOut, const TCalendarData& AData, std::string_view ACreated) {
    static constexpr TFixedText Start("BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:");
    static constexpr TFixedText End("\r\nDTEND;VALUE=DATE:");
    static constexpr TFixedText Created("\r\nCREATED:");
    static constexpr TFixedText Description("\r\nDESCRIPTION:");
    static constexpr TFixedText Modified("\r\nLAST-MODIFIED:");
    static constexpr TFixedText Summary(
        "\r\nLOCATION:\r\nSEQUENCE:0\r\nSTATUS:CONFIRMED\r\nSUMMARY:");
    static constexpr TFixedText Close("\r\nTRANSP:TRANSPARENT\r\nEND:VEVENT\r\n");
    const TEventDays eventDays = EventDaysOf(AData);
    AOut.Fixed(Start);
    PutDate(AOut, eventDays.Start);
    AOut.Fixed(End);
    PutDate(AOut, eventDays.End);
    AOut.Fixed(Created);
    AOut.Ascii(ACreated);
    AOut.Fixed(Description);
    // Only a solar term has a description (its minute); the others' line stays empty.
    PutOneLineText(AOut, AData.Description());
    AOut.Fixed(Modified);
    AOut.Ascii(ACreated);
    AOut.Fixed(Summary);
    PutOneLineText(AOut, AData.Summary());
    AOut.Fixed(Close);
}

} // namespace

void AppendPhoneHeader(std::string& AOut, TTextEncoding AEncoding) {
    static constexpr TFixedText Start("BEGIN:VCALENDAR\r\nPRODID:");
    static constexpr TFixedText Rest(
        "\r\nVERSION:2.0\r\nMETHOD:PUBLISH\r\n"
        "BEGIN:VTIMEZONE\r\nTZID:Asia/Seoul\r\nX-LIC-LOCATION:Asia/Seoul\r\n"
        "BEGIN:STANDARD\r\nTZOFFSETFROM:+0900\r\nTZOFFSETTO:+0900\r\nTZNAME:KST\r\n"
        "DTSTART:19700101T000000Z\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n");
    WithLines(AOut, AEncoding, [](auto ALines) {
        ALines.Fixed(Start);
        ALines.Ascii(ICalProductID);
        ALines.Fixed(Rest);
    });
}

void AppendPhoneFooter(std::string& AOut, TTextEncoding AEncoding) {
    static constexpr TFixedText Footer("END:VCALENDAR\r\n");
    WithLines(AOut, AEncoding, [](auto ALines) { ALines.Fixed(Footer); });
}

void AppendPhoneEvent(std::string& AOut, const TCalendarData& AData, std::string_view ACreated,
                      TTextEncoding AEncoding) {
    WithLines(AOut, AEncoding, [&](auto ALines) { PutPhoneEvent(ALines, AData, ACreated); });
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
