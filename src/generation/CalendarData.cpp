#include "generation/CalendarData.h"

#include <utility>

std::chrono::system_clock::time_point SystemClockNow() {
    return std::chrono::system_clock::now();
}

TCalendarData::TCalendarData(TClock AClock) : FClock(std::move(AClock)) {}

TCalendarData& TCalendarData::SetData(const TSolarDateRec& ASolarDate,
                                      const TLunarDateRec& ALunarDate, std::string ASummary,
                                      std::string ADescription) {
    FCreated = FClock();
    FSolarDate = ASolarDate;
    FLunarDate = ALunarDate;
    FSummary = std::move(ASummary);
    FDescription = std::move(ADescription);
    return *this;
}

void TCalendarData::SetLunarDayOrigin(TLunarDaysDisplayType ADisplayType) {
    FOrigin = ceoLunarDay;
    FDisplayType = ADisplayType;
    FAnniversaryID.clear();
    FRiteWord = {};
    FSolarTermIndex = 0;
}

void TCalendarData::SetAnniversaryOrigin(std::string_view AAnniversaryID) {
    FOrigin = ceoAnniversary;
    FAnniversaryID.assign(AAnniversaryID);
    FRiteWord = {};
    FSolarTermIndex = 0;
}

void TCalendarData::SetRiteOrigin(std::string_view AAnniversaryID, std::string_view ARiteWord) {
    FOrigin = ceoRite;
    FAnniversaryID.assign(AAnniversaryID);
    FRiteWord = ARiteWord;
    FSolarTermIndex = 0;
}

void TCalendarData::SetSolarTermOrigin(int ATermIndex) {
    FOrigin = ceoSolarTerm;
    FAnniversaryID.clear();
    FRiteWord = {};
    FSolarTermIndex = ATermIndex;
}
