#include "output/CalendarDataSaverToICS.h"

#include "common/DebugTrace.h"

TCalendarSaverToICS::TCalendarSaverToICS(std::string APath)
    : TCalendarDataSaver(std::move(APath), TTextEncoding::Utf16LE) {}

TCalendarSaverToICS::~TCalendarSaverToICS() {
    DebugTrace("TCalendarSaverToICS.Destroy");
}

void TCalendarSaverToICS::BeginSave() {
    WriteBytes(Utf16LEBom.data(), Utf16LEBom.size());
    FLine.clear();
    AppendPhoneHeader(FLine);
    WriteLines(FLine);
}

void TCalendarSaverToICS::EndSave() {
    FLine.clear();
    TICalWriter::AppendFooter(FLine);
    WriteLines(FLine);
}

void TCalendarSaverToICS::AddData(const TCalendarData& AData) {
    // The twelve lines go out together: the texts hold no line break once escaped.
    FLine.clear();
    AppendPhoneEvent(FLine, AData, FCreated.Of(AData.Created(), false));
    WriteLines(FLine);
}
