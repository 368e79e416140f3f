#pragma once

#include "conversion/CalendarCommons.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

// The 24 solar terms: the instants at which the sun's apparent geocentric ecliptic longitude of
// date reaches a multiple of 15 degrees, in Korea Standard Time (UTC+9 all year), rounded to
// the minute as the observatory publishes them.

// Number of terms in a year, and their names in the order they fall in a solar year: 소한
// (285 degrees) first, 동지 (270 degrees) last.
inline constexpr int SolarTermCount = 24;
inline constexpr std::array<std::string_view, SolarTermCount> SolarTermNames = {
    "소한", "대한", "입춘", "우수", "경칩", "춘분", "청명", "곡우", "입하", "소만", "망종", "하지",
    "소서", "대서", "입추", "처서", "백로", "추분", "한로", "상강", "입동", "소설", "대설", "동지"};

struct TSolarTerm {
    int Index = 0;         // 0 (소한) to 23 (동지), the position in SolarTermNames
    std::string_view Name; // "입춘"
    // The minute in Korea Standard Time: its date and its time of day.
    TSolarDateRec Date;
    std::uint8_t Hour = 0;
    std::uint8_t Minute = 0;
    // The same minute as a UTC time point.
    std::chrono::sys_seconds Instant;
    // The sun's longitude it marks, in degrees (315 for 입춘).
    int Longitude() const { return (285 + 15 * Index) % 360; }
};

// The years whose terms are computed.
inline constexpr std::uint16_t SolarTermFirstYear = 1881;
inline constexpr std::uint16_t SolarTermLastYear = 2100;

// The 24 terms of a solar year, in time order. A year outside 1881-2100 raises ERangeError
// with the converter's year message.
std::vector<TSolarTerm> SolarTermsOfYear(std::uint16_t AYear);

// The terms whose Korean date lies from AFrom through ATo, both included, in time order; days
// outside 1881-2100 have none.
std::vector<TSolarTerm> SolarTermsBetween(const TSolarDateRec& AFrom, const TSolarDateRec& ATo);
