#include "output/CalendarDataSaverToStandardICS.h"

#include <utility>

TCalendarSaverToStandardICS::TCalendarSaverToStandardICS(std::string APath,
                                                         std::string ACalendarName,
                                                         TReminderDays AReminders)
    : TCalendarDataSaver(std::move(APath), TTextEncoding::Utf8),
      FCalendarName(std::move(ACalendarName)), FWriter(std::move(AReminders)) {}

void TCalendarSaverToStandardICS::BeginSave() {
    FLine.clear();
    FWriter.AppendHeader(FLine, FCalendarName);
    WriteLines(FLine);
}

void TCalendarSaverToStandardICS::EndSave() {
    FLine.clear();
    TICalWriter::AppendFooter(FLine);
    WriteLines(FLine);
}

void TCalendarSaverToStandardICS::AddData(const TCalendarData& AData) {
    FLine.clear();
    FWriter.AppendEvent(FLine, AData, ++FEntryCount);
    WriteLines(FLine);
}
