#include "cli/Roruv.h"

#include "anniversaries/SpecifiedDataController.h"
#include "common/AtomicFile.h"
#include "common/Exception.h"
#include "facts/CalendarFacts.h"
#include "making/MakeCalendarController.h"
#include "print/PrintPainter.h"

#include <ostream>

// print month, print year and print list: the printed pages as a PDF file, made by the same
// renderer that the window prints with. They run in roruv-print, which loads Qt's GUI library.

namespace {

int Print(TRoruvContext& AContext, const TPrintJob& AJob) {
    const std::string path = AContext.Value("-o").value_or(PrintFileName(AJob));
    const bool force = AContext.Has("--force");
    if (!force && TMakeCalendarController::FileExists(path))
        throw Exception(TMakeCalendarController::FileExistsMessage(path));
    const TCalendarFacts facts = LoadFacts(AContext);
    const auto anniversaries = OpenAnniversaries(AContext);
    const TPrintSheets sheets = LayOut(AJob, facts, &anniversaries->DataList());
    const QByteArray pdf = SheetsPdf(sheets, QString::fromStdString(PrintTitle(AJob)));
    // Written beside the path and put in place whole, as the calendar files are; without
    // --force only if the name is still free, whatever another program made there meanwhile.
    TAtomicFile file(path);
    file.Write(pdf.constData(), static_cast<std::size_t>(pdf.size()));
    try {
        file.Commit(force ? TAtomicFile::TPlacement::Replace
                          : TAtomicFile::TPlacement::KeepExisting);
    } catch (const EFileExists&) {
        throw Exception(TMakeCalendarController::FileExistsMessage(path));
    }
    AContext.Out << path << "\n";
    return ExitOk;
}

int PrintMonthInProcess(TRoruvContext& AContext) {
    const TSolarDateRec month = ReadMonth(AContext.Args.at(0));
    return Print(AContext,
                 {TPrintKind::Month, {month.Year, month.Month}, AContext.Has("--moving-days")});
}

int PrintYearInProcess(TRoruvContext& AContext) {
    return Print(AContext, {TPrintKind::Year, {ReadYear(AContext.Args.at(0)), 1}});
}

int PrintListInProcess(TRoruvContext& AContext) {
    return Print(AContext, {TPrintKind::List, {ReadYear(AContext.Args.at(0)), 1}});
}

} // namespace

int RunRoruvWithPrint(const std::vector<std::string>& AArgs, std::istream& AIn, std::ostream& AOut,
                      std::ostream& AErr) {
    static const TPrintCommands inProcess = {PrintMonthInProcess, PrintYearInProcess,
                                             PrintListInProcess};
    return RunRoruv(AArgs, AIn, AOut, AErr, nullptr, &inProcess);
}
