#include "cli/Roruv.h"

// The print commands run in roruv-print, the program installed beside roruv, unless this program
// runs them itself: roruv never loads Qt's GUI libraries.

namespace {

const char* const HelperName = "roruv-print";
const char* const NoHelperMessage = "인쇄 프로그램({0})을 실행할 수 없습니다: {1}";

int RunHelper(TRoruvContext& AContext, std::string_view ACommand) {
    return RunHelperProgram(AContext, HelperName, ACommand, NoHelperMessage);
}

} // namespace

int RunPrintMonth(TRoruvContext& AContext) {
    if (AContext.Print != nullptr)
        return AContext.Print->PrintMonth(AContext);
    return RunHelper(AContext, "print month");
}

int RunPrintYear(TRoruvContext& AContext) {
    if (AContext.Print != nullptr)
        return AContext.Print->PrintYear(AContext);
    return RunHelper(AContext, "print year");
}

int RunPrintList(TRoruvContext& AContext) {
    if (AContext.Print != nullptr)
        return AContext.Print->PrintList(AContext);
    return RunHelper(AContext, "print list");
}
