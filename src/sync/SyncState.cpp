#include "sync/SyncState.h"

#include "anniversaries/AnniversaryCount.h"
#include "common/AtomicFile.h"
#include "common/Decimal.h"
#include "common/Exception.h"
#include "common/SpecifiedFilePlace.h"
#include "common/UserFolders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr std::string_view FirstLine = "qzRoruvIradadodUzidudiro sync state 2";
// A state of the version before records were kept: read as one that knows none.
constexpr std::string_view FirstLineWithoutRecords = "qzRoruvIradadodUzidudiro sync state 1";

// A field as it stands in a line: tab, line ends and '%' as %XX, so that no field can split a
// line or a line its fields. Appended to the text of the file.
void AppendEncoded(std::string& AText, std::string_view AField) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (;;) {
        const auto plain = std::find_if(AField.begin(), AField.end(), [](char c) {
            const auto b = static_cast<unsigned char>(c);
            return b < 0x20 || b == '%' || b == 0x7F;
        });
        AText.append(AField.begin(), plain);
        if (plain == AField.end())
            return;
        const auto b = static_cast<unsigned char>(*plain);
        AText.push_back('%');
        AText.push_back(Hex[b >> 4]);
        AText.push_back(Hex[b & 0x0F]);
        AField.remove_prefix(static_cast<std::size_t>(plain - AField.begin()) + 1);
    }
}

std::optional<std::string> Decoded(std::string_view AField) {
    std::string out;
    for (std::size_t i = 0; i < AField.size(); ++i) {
        if (AField[i] != '%') {
            out.push_back(AField[i]);
            continue;
        }
        if (i + 2 >= AField.size())
            return std::nullopt;
        unsigned value = 0;
        for (int k = 1; k <= 2; ++k) {
            const char h = AField[i + static_cast<std::size_t>(k)];
            const int digit = h >= '0' && h <= '9'   ? h - '0'
                              : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                     : -1;
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        out.push_back(static_cast<char>(value));
        i += 2;
    }
    return out;
}

std::vector<std::string> Fields(std::string_view ALine) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = ALine.find('\t', start);
        fields.emplace_back(ALine.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

// A record as one field: its values joined by tabs (which the field's encoding hides), in the
// anniversary file's words. The rites and the burial day follow the text, and only for a record
// that has either, so that the state of a list without them reads as it did before.
std::string RecordField(const TSpecifiedData& ARecord) {
    std::string field = ARecord.ID();
    field.append(1, '\t').append(std::to_string(ARecord.Month()));
    field.append(1, '\t').append(std::to_string(ARecord.Day()));
    field.append(ARecord.IsLeapMonth() ? "\t1\t" : "\t0\t");
    field.append(KindFileWord(ARecord.Kind())).append(1, '\t');
    field.append(std::to_string(ARecord.Year()));
    field.append(ARecord.IsEve() ? "\t1" : "\t0").append(ARecord.IsManAge() ? "\t1\t" : "\t0\t");
    field.append(ARecord.Summary());
    if (ARecord.IsRites() || ARecord.Burial()) {
        field.append(ARecord.IsRites() ? "\t1\t" : "\t0\t");
        if (ARecord.Burial())
            field.append(BurialText(*ARecord.Burial()));
    }
    return field;
}

std::optional<TSpecifiedData> RecordOfField(const std::string& AField) {
    std::vector<std::string> values = Fields(AField);
    if ((values.size() != 9 && values.size() != 11) || values[0].empty())
        return std::nullopt;
    std::optional<TSolarDateRec> burial;
    if (values.size() == 11 && !values[10].empty()) {
        burial = ParseBurial(values[10]);
        if (!burial)
            return std::nullopt;
    }
    const auto number = [](const std::string& AText) -> std::optional<std::uint16_t> {
        const auto value = ParseDecimal(AText);
        if (!value || *value < 0 || *value > 65535)
            return std::nullopt;
        return static_cast<std::uint16_t>(*value);
    };
    const auto month = number(values[1]), day = number(values[2]), year = number(values[5]);
    const auto kind =
        values[4].empty() ? std::optional(TAnniversaryKind::None) : KindFromFileWord(values[4]);
    if (!month || !day || !year || !kind)
        return std::nullopt;
    TSpecifiedData record(values[0], *month, *day, values[8], values[3] == "1");
    record.SetKind(*kind);
    record.SetYear(*year);
    record.SetEve(values[6] == "1");
    record.SetManAge(values[7] == "1");
    record.SetRites(values.size() == 11 && values[9] == "1");
    record.SetBurial(burial);
    return record;
}

// 64-bit FNV-1a: a name for a file, not a secret.
std::uint64_t NameDigest(std::string_view AText) {
    std::uint64_t hash = 0xCBF29CE484222325u;
    for (const char c : AText) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3u;
    }
    return hash;
}

} // namespace

TSyncStateFile::TSyncStateFile(std::string APath, TSyncStateKey AKey)
    : FPath(std::move(APath)), FKey(std::move(AKey)) {}

std::optional<TSyncState> TSyncStateFile::Load() const {
    std::ifstream in(FPath, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string line;
    const auto next = [&](std::string_view AName) -> std::optional<std::string> {
        if (!std::getline(in, line))
            return std::nullopt;
        const std::vector<std::string> fields = Fields(line);
        if (fields.size() != 2 || fields[0] != AName)
            return std::nullopt;
        return Decoded(fields[1]);
    };
    if (!std::getline(in, line) || (line != FirstLine && line != FirstLineWithoutRecords))
        return std::nullopt;
    if (next("account") != FKey.Account || next("calendar") != FKey.Calendar ||
        next("kind") != FKey.Kind)
        return std::nullopt;
    const auto token = next("token");
    if (!token)
        return std::nullopt;
    TSyncState state;
    state.SyncToken = *token;
    std::string recordsExpected;
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = Fields(line);
        if (fields.size() == 1 && fields[0] == "records-dropped") {
            state.RecordsDropped = true;
            continue;
        }
        if (fields.size() == 2 && fields[0] == "records") {
            if (state.Records)
                return std::nullopt;
            state.Records.emplace();
            recordsExpected = fields[1];
            continue;
        }
        if (fields.size() == 2 && fields[0] == "d") {
            const auto text = Decoded(fields[1]);
            const auto record = text ? RecordOfField(*text) : std::nullopt;
            if (!state.Records || !record)
                return std::nullopt;
            state.Records->push_back(*record);
            continue;
        }
        if (fields.size() == 2 && fields[0] == "end") {
            // Only a file that ends as it was written counts: a cut one may lack resources.
            if (fields[1] != std::to_string(state.Resources.size()) || std::getline(in, line) ||
                (state.Records && recordsExpected != std::to_string(state.Records->size())))
                return std::nullopt;
            return state;
        }
        if ((fields.size() != 5 && fields.size() != 6) || fields[0] != "r")
            return std::nullopt;
        const auto href = Decoded(fields[1]), etag = Decoded(fields[2]), uid = Decoded(fields[3]),
                   digest = Decoded(fields[4]);
        if (!href || !etag || !uid || !digest || href->empty())
            return std::nullopt;
        TSyncStateEntry& entry = state.Resources[*href];
        entry = {*etag, *uid, *digest, std::nullopt};
        if (fields.size() == 6) {
            const auto text = Decoded(fields[5]);
            entry.Record = text ? RecordOfField(*text) : std::nullopt;
            if (!entry.Record)
                return std::nullopt;
        }
    }
    return std::nullopt;
}

void TSyncStateFile::Save(const TSyncState& AState) const {
    const std::filesystem::path folder = std::filesystem::path(FPath).parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        std::filesystem::create_directories(folder, error);
        ::chmod(folder.c_str(), 0700);
    }
    std::string text(FirstLine);
    const auto line = [&](std::initializer_list<std::string_view> AFields) {
        bool first = true;
        for (const std::string_view field : AFields) {
            if (!first)
                text.push_back('\t');
            first = false;
            AppendEncoded(text, field);
        }
        text.push_back('\n');
    };
    text.push_back('\n');
    line({"account", FKey.Account});
    line({"calendar", FKey.Calendar});
    line({"kind", FKey.Kind});
    line({"token", AState.SyncToken});
    if (AState.RecordsDropped)
        line({"records-dropped"});
    if (AState.Records) {
        line({"records", std::to_string(AState.Records->size())});
        for (const TSpecifiedData& record : *AState.Records)
            line({"d", RecordField(record)});
    }
    for (const auto& [href, entry] : AState.Resources) {
        if (entry.Record)
            line({"r", href, entry.ETag, entry.UID, entry.Digest, RecordField(*entry.Record)});
        else
            line({"r", href, entry.ETag, entry.UID, entry.Digest});
    }
    line({"end", std::to_string(AState.Resources.size())});
    TAtomicFile file(FPath);
    file.Write(text);
    file.Commit();
}

std::string SyncStateFolder() {
    return UserStateFolder();
}

std::string SyncStatePath(const std::string& AFolder, const TSyncStateKey& AKey) {
    char name[64];
    const std::string key = AKey.Account + '\n' + AKey.Calendar + '\n' + AKey.Kind;
    std::snprintf(name, sizeof name, "sync-%016llx.state",
                  static_cast<unsigned long long>(NameDigest(key)));
    return (std::filesystem::path(AFolder) / name).string();
}
