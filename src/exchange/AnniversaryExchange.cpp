#include "exchange/AnniversaryExchange.h"

#include "anniversaries/AnniversaryCount.h"
#include "anniversaries/AnniversaryOccurrences.h"
#include "anniversaries/SpecifiedDataController.h"
#include "common/Decimal.h"
#include "common/TextCodec.h"
#include "common/UserText.h"
#include "conversion/qzLunarDateConverter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <unordered_set>

namespace {

// A field's text as a message shows it: a long one cut short at a character boundary, so that
// a wrong file does not flood the terminal.
std::string Shown(std::string_view AText) {
    constexpr std::size_t MaxShown = 40;
    if (AText.size() <= MaxShown)
        return std::string(AText);
    std::size_t end = MaxShown;
    while (end > 0 && (static_cast<unsigned char>(AText[end]) & 0xC0) == 0x80)
        --end;
    return std::string(AText.substr(0, end)) + "...";
}

std::string_view Trimmed(std::string_view AText) {
    const auto first = AText.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return AText.substr(first, AText.find_last_not_of(" \t") - first + 1);
}

bool StartsWith(std::string_view AText, std::string_view APrefix) {
    return AText.substr(0, APrefix.size()) == APrefix;
}

bool EndsWith(std::string_view AText, std::string_view ASuffix) {
    return AText.size() >= ASuffix.size() && AText.substr(AText.size() - ASuffix.size()) == ASuffix;
}

std::string AsciiLower(std::string_view AText) {
    std::string lower(AText);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The bytes of a file as read, and the encoding its fields are read in.
struct TFileText {
    std::string Bytes;
    std::string Encoding;
};

const char* const NotAListMessage =
    "CSV 파일이나 vCard(연락처) 파일로 읽을 수 없습니다. 스프레드시트에서 CSV로 저장한 "
    "파일인지 확인해 주세요.";

// UTF-8 with or without its byte-order mark as it is; UTF-16 with its mark (Excel's "유니코드
// 텍스트") as UTF-8; anything else that is not valid UTF-8 is CP949, the code page Korean Excel
// saves CSV in. The bytes of CP949 never hide a comma, a quote, a tab or a line break inside a
// character, so the fields are cut first and each is decoded on its own, and a bad byte costs
// only its row.
TFileText FileText(std::string_view ABytes) {
    if (StartsWith(ABytes, Utf8Bom))
        ABytes.remove_prefix(Utf8Bom.size());
    else if (StartsWith(ABytes, Utf16LEBom) || StartsWith(ABytes, Utf16BEBom)) {
        const bool little = StartsWith(ABytes, Utf16LEBom);
        const auto utf8 = ConvertToUtf8(ABytes.substr(2), little ? "UTF-16LE" : "UTF-16BE");
        if (!utf8)
            throw Exception(NotAListMessage);
        return {*utf8, "UTF-8"};
    }
    // A NUL byte is in no text file: an image, a workbook (.xlsx), a program.
    if (ABytes.find('\0') != std::string_view::npos)
        throw Exception(NotAListMessage);
    return {std::string(ABytes), IsValidUtf8(ABytes) ? "UTF-8" : "CP949"};
}

void CheckRowCount(std::size_t ACount) {
    if (ACount > MaxImportRows)
        throw Exception(fmt::format("한 번에 가져올 수 있는 기념일은 {0}개까지입니다. 파일의 "
                                    "{1}개를 나누어 가져와 주세요.",
                                    MaxImportRows, ACount));
}

// One logical line or row and the line of the file it starts on.
struct TLine {
    int Number = 0;
    std::string Text;
};

std::string Decoded(std::string_view ABytes, const std::string& AEncoding,
                    std::string_view AFieldName) {
    // A line break in a quoted field or a tab in a text cannot stand in an anniversary's one
    // line: it becomes a space, as in a server's record, since the file cannot be asked again.
    return ReadIncomingText(ABytes, AEncoding, TTextSource::Received, AFieldName).Text;
}

// ---- CSV ----

struct TCsvRow {
    int Line = 0;
    std::vector<std::string> Fields; // bytes as in the file
    bool Unclosed = false;           // a quoted field ran to the end of the file
};

// The rows of RFC 4180 text: fields between ASeparator, a field in double quotes may hold the
// separator, line breaks and "" for a quote. Rows of nothing but empty fields are left out.
std::vector<TCsvRow> CsvRows(std::string_view AText, char ASeparator) {
    std::vector<TCsvRow> rows;
    int line = 1;
    std::size_t i = 0;
    while (i < AText.size()) {
        TCsvRow row;
        row.Line = line;
        std::string field;
        bool rowEnded = false;
        while (!rowEnded) {
            field.clear();
            if (i < AText.size() && AText[i] == '"') {
                ++i;
                bool closed = false;
                while (i < AText.size()) {
                    if (AText[i] == '"') {
                        if (i + 1 < AText.size() && AText[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (const std::size_t lineBreak = LineBreakAt(AText, i)) {
                        field.append(AText.substr(i, lineBreak));
                        i += lineBreak;
                        ++line;
                        continue;
                    }
                    field += AText[i++];
                }
                row.Unclosed = row.Unclosed || !closed;
            }
            // Unquoted text, or what a spreadsheet left after a closing quote, up to the
            // separator or the line's end.
            while (i < AText.size() && AText[i] != ASeparator && LineBreakAt(AText, i) == 0)
                field += AText[i++];
            row.Fields.push_back(field);
            if (i < AText.size() && AText[i] == ASeparator) {
                ++i;
                continue;
            }
            if (const std::size_t lineBreak = LineBreakAt(AText, i)) {
                i += lineBreak;
                ++line;
            }
            rowEnded = true;
        }
        const bool empty =
            std::all_of(row.Fields.begin(), row.Fields.end(),
                        [](const std::string& AField) { return IsBlankText(AField); });
        if (!empty || row.Unclosed)
            rows.push_back(std::move(row));
    }
    return rows;
}

// The separator the header uses: a tab when it has more tabs than commas.
char Separator(std::string_view AText) {
    const std::string_view header = AText.substr(0, AText.find_first_of("\r\n"));
    const auto tabs = std::count(header.begin(), header.end(), '\t');
    const auto commas = std::count(header.begin(), header.end(), ',');
    return tabs > commas ? '\t' : ',';
}

enum class TColumn { Month, Day, Leap, Text, Kind, Year, Eve, ManAge, Lunar, Rites, Burial };

// The column names the header may use, Korean or English; spaces and the letters' case aside.
constexpr std::pair<std::string_view, TColumn> ColumnNames[] = {
    {"음력월", TColumn::Month},    {"month", TColumn::Month},
    {"음력일", TColumn::Day},      {"day", TColumn::Day},
    {"윤달", TColumn::Leap},       {"leap", TColumn::Leap},
    {"내용", TColumn::Text},       {"text", TColumn::Text},
    {"종류", TColumn::Kind},       {"kind", TColumn::Kind},
    {"연도", TColumn::Year},       {"year", TColumn::Year},
    {"입제", TColumn::Eve},        {"eve", TColumn::Eve},
    {"만나이", TColumn::ManAge},   {"man-age", TColumn::ManAge},
    {"음력", TColumn::Lunar},      {"lunar", TColumn::Lunar},
    {"49재·백일", TColumn::Rites}, {"49재·백일일정", TColumn::Rites},
    {"rites", TColumn::Rites},     {"장례일", TColumn::Burial},
    {"burial", TColumn::Burial}};

// The names the header of an export uses, and the messages name.
std::string_view ColumnName(TColumn AColumn) {
    for (const auto& [name, column] : ColumnNames)
        if (column == AColumn)
            return name;
    return {};
}

std::optional<TColumn> ColumnOf(std::string_view AName) {
    std::string name;
    for (char c : AsciiLower(Trimmed(AName)))
        if (c != ' ')
            name += c;
    for (const auto& [known, column] : ColumnNames)
        if (known == name)
            return column;
    return std::nullopt;
}

// Yes and no as spreadsheets write them; none for anything else.
std::optional<bool> YesNo(std::string_view AText) {
    const std::string word = AsciiLower(Trimmed(AText));
    for (std::string_view yes : {"예", "네", "o", "y", "yes", "true", "1", "윤", "윤달"})
        if (word == yes)
            return true;
    for (std::string_view no : {"", "아니오", "아니요", "x", "n", "no", "false", "0", "평", "평달"})
        if (word == no)
            return false;
    return std::nullopt;
}

bool Flag(std::string_view AText, TColumn AColumn) {
    const auto value = YesNo(AText);
    if (!value)
        throw Exception(fmt::format("'{0}' 열에는 예 또는 아니오를 적어 주세요: '{1}'",
                                    ColumnName(AColumn), Shown(AText)));
    return *value;
}

// A month or a day as digits only: "+3" and "-3" are no dates a user means.
std::optional<std::int32_t> Digits(std::string_view AText) {
    if (AText.empty() || AText.front() < '0' || AText.front() > '9')
        return std::nullopt;
    return ParseDecimal(AText);
}

std::uint16_t ReadMonth(std::string_view AText) {
    const std::string_view text = Trimmed(AText);
    const auto month = Digits(text);
    if (!month || !IsAnniversaryMonth(*month))
        throw Exception(InvalidMonthMessage(Shown(text)));
    return static_cast<std::uint16_t>(*month);
}

std::uint16_t ReadDay(std::string_view AText) {
    const std::string_view text = Trimmed(AText);
    if (IsLastDayWord(text))
        return LastDayOfMonth;
    const auto day = Digits(text);
    if (!day || !IsAnniversaryDay(*day))
        throw Exception(InvalidDayMessage(Shown(text)));
    return static_cast<std::uint16_t>(*day);
}

struct TLunarDate {
    std::uint16_t Month = 0;
    std::uint16_t Day = 0;
    bool Leap = false;
};

// "3월 12일", "3/12", "03-12", "윤4월 1일", "12월 말일", and the leap mark roruv prints after a
// date ("4-1 (윤)").
TLunarDate ReadLunarDate(std::string_view AText) {
    std::string_view text = Trimmed(AText);
    TLunarDate date;
    constexpr std::string_view Leap = "윤";
    constexpr std::string_view PrintedLeap = "(윤)";
    if (StartsWith(text, Leap)) {
        date.Leap = true;
        text = Trimmed(text.substr(Leap.size()));
    } else if (EndsWith(text, PrintedLeap)) {
        date.Leap = true;
        text = Trimmed(text.substr(0, text.size() - PrintedLeap.size()));
    }
    std::string_view month, day;
    constexpr std::string_view MonthWord = "월";
    constexpr std::string_view DayWord = "일";
    if (const auto at = text.find(MonthWord); at != std::string_view::npos) {
        month = Trimmed(text.substr(0, at));
        day = Trimmed(text.substr(at + MonthWord.size()));
        if (EndsWith(day, DayWord) && !IsLastDayWord(day))
            day = Trimmed(day.substr(0, day.size() - DayWord.size()));
    } else if (const auto at = text.find_first_of("/-"); at != std::string_view::npos) {
        month = Trimmed(text.substr(0, at));
        day = Trimmed(text.substr(at + 1));
    } else
        throw Exception(fmt::format("음력 날짜를 읽을 수 없습니다: '{0}' (예: 3월 12일, 3/12, "
                                    "03-12, 윤4월 1일, 12월 말일)",
                                    Shown(AText)));
    date.Month = ReadMonth(month);
    date.Day = ReadDay(day);
    return date;
}

// The record of one row. Raises Exception with the reason when a field cannot be read.
TSpecifiedData CsvRecord(const TCsvRow& ARow, const std::vector<std::optional<TColumn>>& AColumns,
                         const std::string& AEncoding) {
    if (ARow.Unclosed)
        throw Exception("큰따옴표로 시작한 칸이 닫히지 않은 채 파일이 끝납니다.");
    std::vector<std::optional<std::string>> values(std::size(ColumnNames));
    for (std::size_t i = 0; i < AColumns.size() && i < ARow.Fields.size(); ++i)
        if (AColumns[i])
            values[static_cast<std::size_t>(*AColumns[i])] =
                Decoded(ARow.Fields[i], AEncoding, ColumnName(*AColumns[i]));
    const auto value = [&](TColumn AColumn) -> std::string_view {
        const auto& text = values[static_cast<std::size_t>(AColumn)];
        return text ? std::string_view(*text) : std::string_view{};
    };
    const auto given = [&](TColumn AColumn) { return !IsBlankText(value(AColumn)); };

    TLunarDate date;
    if (given(TColumn::Lunar))
        date = ReadLunarDate(value(TColumn::Lunar));
    else {
        for (TColumn column : {TColumn::Month, TColumn::Day})
            if (!given(column))
                throw Exception(BlankTextMessage(ColumnName(column)));
        date.Month = ReadMonth(value(TColumn::Month));
        date.Day = ReadDay(value(TColumn::Day));
    }
    const bool leap = date.Leap || Flag(value(TColumn::Leap), TColumn::Leap);
    const std::string_view text = value(TColumn::Text);
    if (IsBlankText(text))
        throw Exception(BlankTextMessage(ColumnName(TColumn::Text)));
    // A word too long for a kind or a year is refused all the same, shown cut short.
    const std::string kind = Shown(Trimmed(value(TColumn::Kind)));
    const std::string year = Shown(Trimmed(value(TColumn::Year)));
    const TAnniversaryPerson person = ParsePerson(
        kind.empty() ? std::nullopt : std::optional<std::string_view>(kind),
        year.empty() ? std::nullopt : std::optional<std::string_view>(year),
        Flag(value(TColumn::Eve), TColumn::Eve), Flag(value(TColumn::ManAge), TColumn::ManAge));
    TSpecifiedData record(std::string(), date.Month, date.Day, std::string(text), leap);
    SetPerson(record, person);
    // The rites and the burial day by the rule the command line and the dialog keep.
    const bool rites = Flag(value(TColumn::Rites), TColumn::Rites);
    std::optional<TSolarDateRec> burial;
    if (const std::string_view burialText = Trimmed(value(TColumn::Burial)); !burialText.empty()) {
        burial = ParseBurial(burialText);
        if (!burial)
            throw Exception(fmt::format("'{0}' 열에는 양력 날짜를 YYYY-MM-DD로 적어 주세요: '{1}'",
                                        ColumnName(TColumn::Burial), Shown(burialText)));
    }
    CheckRites(person, rites, burial.has_value());
    if (burial)
        CheckBurial(DeathDay(record, TqzLunarDateConverter()), *burial);
    record.SetRites(rites);
    record.SetBurial(burial);
    return record;
}

TImportedList ReadCsv(const TFileText& AText) {
    const std::vector<TCsvRow> rows = CsvRows(AText.Bytes, Separator(AText.Bytes));
    if (rows.empty())
        throw Exception("파일이 비어 있습니다.");
    CheckRowCount(rows.size() - 1);
    TImportedList list;
    std::vector<std::optional<TColumn>> columns;
    std::vector<bool> present(std::size(ColumnNames));
    for (const std::string& field : rows.front().Fields) {
        std::string name;
        try {
            name = Decoded(field, AText.Encoding, "열 이름");
        } catch (const ETextRefused&) {
            throw Exception(NotAListMessage);
        }
        const auto column = ColumnOf(name);
        // A column named twice is read once, from its first place.
        if (column && present[static_cast<std::size_t>(*column)])
            columns.emplace_back();
        else
            columns.push_back(column);
        if (column)
            present[static_cast<std::size_t>(*column)] = true;
        else if (!IsBlankText(name))
            list.IgnoredColumns.push_back(Shown(name));
    }
    const auto has = [&](TColumn AColumn) { return present[static_cast<std::size_t>(AColumn)]; };
    std::vector<std::string> missing;
    if (!has(TColumn::Lunar))
        for (TColumn column : {TColumn::Month, TColumn::Day})
            if (!has(column))
                missing.emplace_back(ColumnName(column));
    if (!has(TColumn::Text))
        missing.emplace_back(ColumnName(TColumn::Text));
    if (!missing.empty()) {
        std::string names;
        for (const std::string& name : missing)
            names += (names.empty() ? "" : ", ") + name;
        throw Exception(fmt::format(
            "첫 줄에 꼭 있어야 할 열이 없습니다: {0}. 첫 줄에는 열 이름(음력월, 음력일, 내용 "
            "또는 음력, 내용)을 적어 주세요.",
            names));
    }
    for (std::size_t i = 1; i < rows.size(); ++i) {
        try {
            list.Records.push_back({rows[i].Line, CsvRecord(rows[i], columns, AText.Encoding)});
        } catch (const Exception& e) {
            list.Unreadable.push_back({rows[i].Line, e.what()});
        }
    }
    return list;
}

// ---- vCard ----

// The logical lines of a vCard: a line that starts with a space or a tab continues the one
// before it, without that first blank (RFC 6350 folding).
std::vector<TLine> UnfoldedLines(std::string_view AText) {
    std::vector<TLine> lines;
    int number = 1;
    std::size_t i = 0;
    while (i < AText.size()) {
        std::size_t end = i;
        while (end < AText.size() && LineBreakAt(AText, end) == 0)
            ++end;
        const std::string_view line = AText.substr(i, end - i);
        if (!lines.empty() && !line.empty() && (line.front() == ' ' || line.front() == '\t'))
            lines.back().Text.append(line.substr(1));
        else
            lines.push_back({number, std::string(line)});
        i = end + LineBreakAt(AText, end);
        ++number;
    }
    return lines;
}

// A content line: its property name in capitals without its group ("item1."), its parameters
// and its value.
struct TContentLine {
    std::string Name;
    std::vector<std::string> Parameters; // "CALSCALE=chinese"
    std::string Value;
};

TContentLine ContentLine(std::string_view ALine) {
    TContentLine content;
    // The value starts at the first colon outside a quoted parameter value.
    bool quoted = false;
    std::size_t colon = std::string_view::npos;
    for (std::size_t i = 0; i < ALine.size(); ++i) {
        if (ALine[i] == '"')
            quoted = !quoted;
        else if (ALine[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    const std::string_view head = ALine.substr(0, colon);
    content.Value = colon == std::string_view::npos ? "" : std::string(ALine.substr(colon + 1));
    std::size_t at = 0;
    std::size_t next = head.find(';');
    std::string name(head.substr(0, next));
    if (const auto dot = name.rfind('.'); dot != std::string::npos)
        name.erase(0, dot + 1);
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    content.Name = name;
    while (next != std::string_view::npos) {
        at = next + 1;
        next = head.find(';', at);
        content.Parameters.emplace_back(head.substr(at, next - at));
    }
    return content;
}

// A text value without its escapes: "\," ",", "\;" ";", "\\" "\", "\n" a line break.
std::string Unescaped(std::string_view AValue) {
    std::string text;
    for (std::size_t i = 0; i < AValue.size(); ++i) {
        if (AValue[i] == '\\' && i + 1 < AValue.size()) {
            const char next = AValue[++i];
            text += next == 'n' || next == 'N' ? '\n' : next;
        } else
            text += AValue[i];
    }
    return text;
}

bool IsChineseCalendar(const std::vector<std::string>& AParameters) {
    return std::any_of(AParameters.begin(), AParameters.end(), [](const std::string& AParameter) {
        return AsciiLower(AParameter) == "calscale=chinese";
    });
}

struct TCard {
    int Line = 0;
    std::optional<std::string> Name;
    std::optional<std::string> LunarBirthday;
};

// "--0312" (month and day) or "19570312" (with the lunar year), each also with dashes.
TSpecifiedData CardRecord(const TCard& ACard, const std::string& AEncoding) {
    std::string date;
    std::string_view value = Trimmed(*ACard.LunarBirthday);
    const bool withoutYear = StartsWith(value, "--");
    if (withoutYear)
        value.remove_prefix(2);
    for (char c : value)
        if (c != '-')
            date += c;
    const std::size_t yearDigits = withoutYear ? 0 : 4;
    if (date.size() != yearDigits + 4 ||
        !std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw Exception(
            fmt::format("음력 생일을 읽을 수 없습니다: '{0}'", Shown(*ACard.LunarBirthday)));
    const std::uint16_t month = ReadMonth(std::string_view(date).substr(yearDigits, 2));
    const std::uint16_t day = ReadDay(std::string_view(date).substr(yearDigits + 2, 2));
    if (!ACard.Name || IsBlankText(*ACard.Name))
        throw Exception("연락처에 이름(FN)이 없습니다.");
    const std::string name(Trimmed(Decoded(Unescaped(*ACard.Name), AEncoding, "이름")));
    const TAnniversaryPerson person =
        ParsePerson(KindName(TAnniversaryKind::Birthday),
                    withoutYear ? std::nullopt : std::optional(std::string_view(date).substr(0, 4)),
                    false, false);
    TSpecifiedData record(std::string(), month, day, name + " 생신");
    SetPerson(record, person);
    return record;
}

TImportedList ReadVCard(const TFileText& AText) {
    TImportedList list;
    list.IsContacts = true;
    std::optional<TCard> card;
    const auto finish = [&] {
        if (!card->LunarBirthday)
            ++list.WithoutLunarBirthday;
        else {
            try {
                list.Records.push_back({card->Line, CardRecord(*card, AText.Encoding)});
            } catch (const Exception& e) {
                list.Unreadable.push_back({card->Line, e.what()});
            }
        }
        card.reset();
    };
    for (const TLine& line : UnfoldedLines(AText.Bytes)) {
        const TContentLine content = ContentLine(line.Text);
        if (content.Name == "BEGIN" && AsciiLower(Trimmed(content.Value)) == "vcard") {
            if (card) // a card left without its END
                finish();
            card = TCard{line.Number, {}, {}};
        } else if (!card)
            continue;
        else if (content.Name == "END")
            finish();
        else if (content.Name == "FN" && !card->Name)
            card->Name = content.Value;
        else if (content.Name == "X-ALTBDAY" && IsChineseCalendar(content.Parameters) &&
                 !card->LunarBirthday)
            card->LunarBirthday = content.Value;
    }
    if (card)
        finish();
    CheckRowCount(list.Records.size() + list.Unreadable.size() +
                  static_cast<std::size_t>(list.WithoutLunarBirthday));
    return list;
}

bool IsVCard(std::string_view AText) {
    const auto first = AText.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && AsciiLower(AText.substr(first, 11)) == "begin:vcard";
}

// ---- export ----

std::string CsvField(std::string_view AText) {
    if (AText.find_first_of(",\"\r\n\t") == std::string_view::npos &&
        Trimmed(AText).size() == AText.size())
        return std::string(AText);
    std::string field = "\"";
    for (char c : AText) {
        if (c == '"')
            field += '"';
        field += c;
    }
    return field + '"';
}

} // namespace

TImportedList ReadAnniversaries(std::string_view ABytes) {
    const TFileText text = FileText(ABytes);
    if (IsBlankText(text.Bytes))
        throw Exception("파일이 비어 있습니다.");
    return IsVCard(text.Bytes) ? ReadVCard(text) : ReadCsv(text);
}

TImportedList ReadAnniversaryFile(const std::string& APath) {
    const auto failed = [&](int AErrno) {
        return Exception(
            fmt::format("파일을 읽을 수 없습니다: {0} ({1})", APath, std::strerror(AErrno)));
    };
    const int fd = ::open(APath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw failed(errno);
    struct TClose {
        int Fd;
        ~TClose() { ::close(Fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throw failed(errno);
    if (S_ISDIR(status.st_mode))
        throw failed(EISDIR);
    const std::string tooLarge =
        fmt::format("파일이 너무 큽니다: {0} ({1} MB까지 읽습니다). 기념일 목록 파일이 맞는지 "
                    "확인해 주세요.",
                    APath, MaxImportFileSize / (1024 * 1024));
    if (S_ISREG(status.st_mode) && static_cast<std::size_t>(status.st_size) > MaxImportFileSize)
        throw Exception(tooLarge);
    // Read up to one byte past the limit, for a file that grows or is no regular file.
    std::string bytes;
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw failed(errno);
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > MaxImportFileSize)
            throw Exception(tooLarge);
    }
    try {
        return ReadAnniversaries(bytes);
    } catch (const Exception& e) {
        throw Exception(fmt::format("{0}: {1}", APath, e.what()));
    }
}

TImportResult ImportAnniversaries(TSpecifiedDateController& AController,
                                  const std::vector<TImportedRecord>& ARecords, bool ADryRun) {
    // The change is worked out on the list as the file holds it and applied only where no
    // record it adds has appeared meanwhile; another program's change in between means a
    // second try on the list read again.
    constexpr int Tries = 3;
    // A record's lunar date, month kind and text, and the IDs in use (letter case aside), looked
    // up in sets so that a long file costs no more than reading it.
    using TSameKey = std::tuple<std::uint16_t, std::uint16_t, bool, std::string>;
    const auto sameKey = [](const TSpecifiedData& AData) {
        return TSameKey(AData.Month(), AData.Day(), AData.IsLeapMonth(), AData.Summary());
    };
    const auto lowerID = [](std::string AID) {
        for (char& c : AID)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return AID;
    };
    for (int attempt = 1;; ++attempt) {
        TImportResult result;
        const TSpecifiedDataList& list = AController.DataList();
        std::set<TSameKey> known;
        std::unordered_set<std::string> ids;
        for (int i = 0; i < list.Count(); ++i) {
            known.insert(sameKey(*list.Get(i)));
            ids.insert(lowerID(list.Get(i)->ID()));
        }
        std::vector<TRecordChange> changes;
        for (const TImportedRecord& imported : ARecords) {
            if (!known.insert(sameKey(imported.Record)).second) {
                ++result.Skipped;
                continue;
            }
            TSpecifiedData record = imported.Record;
            std::string id;
            do
                id = GenerateID(SpecifiedIDLength);
            while (!ids.insert(id).second);
            record.SetID(id);
            changes.push_back({std::nullopt, record});
            result.Added.push_back(std::move(record));
        }
        if (ADryRun || changes.empty() || AController.ApplyChanges(changes))
            return result;
        if (attempt == Tries)
            throw Exception("다른 프로그램이 기념일 파일을 계속 바꾸고 있어 가져오지 못했습니다. "
                            "잠시 뒤에 다시 해 주세요.");
    }
}

std::string AnniversariesCsv(const TSpecifiedDataList& AList) {
    std::string csv(Utf8Bom);
    // The rites and the burial day come last, after the columns of the files made before them.
    constexpr TColumn Header[] = {TColumn::Month, TColumn::Day,   TColumn::Leap, TColumn::Text,
                                  TColumn::Kind,  TColumn::Year,  TColumn::Eve,  TColumn::ManAge,
                                  TColumn::Rites, TColumn::Burial};
    for (std::size_t i = 0; i < std::size(Header); ++i)
        csv += fmt::format("{0}{1}", i == 0 ? "" : ",", ColumnName(Header[i]));
    csv += "\r\n";
    const auto yes = [](bool AValue) { return AValue ? "예" : ""; };
    for (int i = 0; i < AList.Count(); ++i) {
        const TSpecifiedData& data = *AList.Get(i);
        const std::string day =
            data.Day() == LastDayOfMonth ? std::string("말일") : std::to_string(data.Day());
        csv += fmt::format("{0},{1},{2},{3},{4},{5},{6},{7},{8},{9}\r\n", data.Month(), day,
                           yes(data.IsLeapMonth()), CsvField(data.Summary()), KindName(data.Kind()),
                           data.Year() != 0 ? std::to_string(data.Year()) : std::string(),
                           yes(data.IsEve()), yes(data.IsManAge()), yes(data.IsRites()),
                           data.Burial() ? BurialText(*data.Burial()) : std::string());
    }
    return csv;
}
