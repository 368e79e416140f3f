#include "output/CalendarDataSaver.h"

#include "common/AtomicFile.h"

#include <filesystem>

namespace {

// The file to replace, as an absolute path, which the messages name. A link stays a link: the
// atomic file replaces the file it points to, existing or not yet.
std::string ExpandFileName(const std::string& APath) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(APath, error);
    return error ? APath : path.string();
}

} // namespace

TCalendarDataSaver::TCalendarDataSaver(std::string APath, TTextEncoding AEncoding)
    : FFilePath(std::move(APath)),
      FFileStream(std::make_unique<TAtomicFile>(ExpandFileName(FFilePath))), FEncoding(AEncoding) {}

TCalendarDataSaver::~TCalendarDataSaver() = default;

void TCalendarDataSaver::Commit() {
    FFileStream->Commit(FKeepExisting ? TAtomicFile::TPlacement::KeepExisting
                                      : TAtomicFile::TPlacement::Replace);
}

void TCalendarDataSaver::WriteLines(std::string_view ALines) {
    if (FEncoding == TTextEncoding::Utf8) // the text is its own encoding: no copy
        return WriteBytes(ALines.data(), ALines.size());
    FEncoded.clear();
    AppendEncoded(FEncoded, ALines, FEncoding);
    WriteBytes(FEncoded.data(), FEncoded.size());
}

void TCalendarDataSaver::WriteBytes(const void* AData, std::size_t ACount) {
    FFileStream->Write(AData, ACount);
}
