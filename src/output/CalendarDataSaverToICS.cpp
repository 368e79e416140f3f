#include "output/CalendarDataSaverToICS.h"

#include "common/DebugTrace.h"

TCalendarSaverToICS::TCalendarSaverToICS(std::string APath)
    : TCalendarDataSaver(std::move(APath), TTextEncoding::Utf16LE) {}

TCalendarSaverToICS::~TCalendarSaverToICS() {
    DebugTrace("TCalendarSaverToICS.Destroy");
}

void TCalendarSaverToICS::BeginSave() {
    FOut.append(Utf16LEBom);
    AppendPhoneHeader(FOut, Encoding());
}

void TCalendarSaverToICS::EndSave() {
    AppendPhoneFooter(FOut, Encoding());
}

void TCalendarSaverToICS::AddData(const TCalendarData& AData) {
    AppendPhoneEvent(FOut, AData, FCreated.Of(AData.Created(), false), Encoding());
    EntryWritten();
}
