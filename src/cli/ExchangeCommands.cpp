#include "cli/Roruv.h"

#include "anniversaries/SpecifiedDataController.h"
#include "common/AtomicFile.h"
#include "common/Exception.h"
#include "exchange/AnniversaryExchange.h"
#include "making/MakeCalendarController.h"

#include <fmt/format.h>
#include <ostream>

// anniversary import | export: the list in from a spreadsheet or the phone's contacts, and out
// to a spreadsheet.

int RunAnniversaryImport(TRoruvContext& AContext) {
    const std::string& path = AContext.Args[0];
    // The whole file is read and checked before the anniversary file is opened.
    const TImportedList list = ReadAnniversaryFile(path);
    if (!list.IgnoredColumns.empty()) {
        std::string names;
        for (const std::string& name : list.IgnoredColumns)
            names += (names.empty() ? "" : ", ") + name;
        AContext.Err << fmt::format("{0}: 모르는 열은 읽지 않았습니다: {1}\n", path, names);
    }
    for (const TUnreadableRow& row : list.Unreadable)
        AContext.Err << fmt::format("{0}: {1}번째 줄을 읽지 못했습니다: {2}\n", path, row.Line,
                                    row.Reason);
    const bool dryRun = AContext.Has("--dry-run");
    const auto controller = OpenAnniversaries(AContext);
    const TImportResult result = ImportAnniversaries(*controller, list.Records, dryRun);
    if (dryRun)
        for (const TSpecifiedData& record : result.Added)
            AContext.Out << RecordColumns(record) << "\n";
    std::string counts = fmt::format("added {0}, skipped {1} (already there), unreadable {2}",
                                     result.Added.size(), result.Skipped, list.Unreadable.size());
    if (list.IsContacts)
        counts += fmt::format(", without a lunar birthday {0}", list.WithoutLunarBirthday);
    AContext.Out << counts << "\n";
    return list.Unreadable.empty() ? ExitOk : ExitFailure;
}

int RunAnniversaryExport(TRoruvContext& AContext) {
    const std::string& path = AContext.Args[0];
    const bool force = AContext.Has("--force");
    if (!force && TMakeCalendarController::FileExists(path))
        throw Exception(TMakeCalendarController::FileExistsMessage(path));
    const auto controller = OpenAnniversaries(AContext);
    // Written beside the path and put in place whole; without --force only if the name is
    // still free, whatever another program made there meanwhile.
    TAtomicFile file(path);
    file.Write(AnniversariesCsv(controller->DataList()));
    try {
        file.Commit(force ? TAtomicFile::TPlacement::Replace
                          : TAtomicFile::TPlacement::KeepExisting);
    } catch (const EFileExists&) {
        throw Exception(TMakeCalendarController::FileExistsMessage(path));
    }
    return ExitOk;
}
