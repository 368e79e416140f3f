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
      FFileStream(std::make_unique<TAtomicFile>(ExpandFileName(FFilePath))), FEncoding(AEncoding) {
    // Room for a block and the entry that fills it, so that the buffer grows no more.
    FOut.reserve(OutBlockSize + 16 * 1024);
}

TCalendarDataSaver::~TCalendarDataSaver() = default;

void TCalendarDataSaver::Commit() {
    HandOver();
    FFileStream->Commit(FKeepExisting ? TAtomicFile::TPlacement::KeepExisting
                                      : TAtomicFile::TPlacement::Replace);
}

void TCalendarDataSaver::HandOver() {
    FFileStream->Write(FOut.data(), FOut.size());
    FOut.clear();
}
