#pragma once

#include <cstdint>

// The search for the instants of the 24 solar terms with ERFA. It runs when the program is
// built: each evaluation of the Earth's position takes some 150 microseconds, too slow for a
// calendar that asks for a year's terms at every month it shows.

// ΔT = TT - UT in seconds at a decimal year.
double DeltaT(double AYear);

// The sun's apparent geocentric ecliptic longitude of date, in degrees (0 to 360), and its
// rate in degrees a day, at a TT Julian date.
struct TSunLongitude {
    double Degrees;
    double DegreesPerDay;
};
TSunLongitude SunLongitude(double ATT);

// The UTC instants, in seconds from 1970-01-01 (not rounded), at which the sun reaches 285,
// 300, ... 270 degrees in solar year AYear: the 24 terms in time order.
void SolarTermInstants(int AYear, double (&AInstants)[24]);
