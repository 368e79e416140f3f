#include "output/CalendarDataSaverToStandardICS.h"

#include <utility>

TCalendarSaverToStandardICS::TCalendarSaverToStandardICS(std::string APath,
                                                         std::string ACalendarName,
                                                         TReminderDays AReminders)
    : TCalendarDataSaver(std::move(APath), TTextEncoding::Utf8),
      FCalendarName(std::move(ACalendarName)), FWriter(std::move(AReminders)) {}

void TCalendarSaverToStandardICS::BeginSave() {
    FWriter.AppendHeader(FOut, FCalendarName);
}

void TCalendarSaverToStandardICS::EndSave() {
    TICalWriter::AppendFooter(FOut);
}

void TCalendarSaverToStandardICS::AddData(const TCalendarData& AData) {
    FWriter.AppendEvent(FOut, AData, ++FEntryCount);
    EntryWritten();
}
