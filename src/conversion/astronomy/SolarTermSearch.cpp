#include "conversion/astronomy/SolarTermSearch.h"

#include <chrono>
#include <cmath>
#include <erfa.h>
#include <erfam.h>

namespace {

constexpr double SecondsPerDay = 86400.0;
// Julian date of 1970-01-01 00:00, the start of the system clock.
constexpr double UnixEpochJD = 2440587.5;

// The decimal year of a Julian date, close enough for ΔT, which changes by well under a
// second a year.
double DecimalYear(double AJulianDate) {
    return 2000.0 + (AJulianDate - ERFA_DJ00) / ERFA_DJY;
}

// The difference from ATarget to ALongitude, within -180 to 180 degrees.
double LongitudeGap(double ALongitude, double ATarget) {
    return std::remainder(ALongitude - ATarget, 360.0);
}

// The TT Julian date at which the sun reaches ATarget degrees, by Newton's method from a
// guess within a few days; it ends once a step is under a tenth of a second.
double FindLongitude(double ATarget, double AGuess) {
    double tt = AGuess;
    for (int step = 0; step < 20; ++step) {
        const TSunLongitude sun = SunLongitude(tt);
        const double change = -LongitudeGap(sun.Degrees, ATarget) / sun.DegreesPerDay;
        tt += change;
        if (std::abs(change) < 0.1 / SecondsPerDay)
            break;
    }
    return tt;
}

} // namespace

// F. Espenak and J. Meeus, "Polynomial Expressions for Delta T", in the NASA Five Millennium
// Canon of Solar Eclipses (NASA/TP-2006-214141, 2006); the pieces for 1860 to 2150, with the
// decimal year taken at the instant itself rather than at the middle of its month.
double DeltaT(double AYear) {
    const double y = AYear;
    if (y < 1900) {
        const double t = y - 1860;
        return 7.62 + 0.5737 * t - 0.251754 * t * t + 0.01680668 * t * t * t -
               0.0004473624 * std::pow(t, 4) + std::pow(t, 5) / 233174;
    }
    if (y < 1920) {
        const double t = y - 1900;
        return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * t * t * t -
               0.000197 * std::pow(t, 4);
    }
    if (y < 1941) {
        const double t = y - 1920;
        return 21.20 + 0.84493 * t - 0.076100 * t * t + 0.0020936 * t * t * t;
    }
    if (y < 1961) {
        const double t = y - 1950;
        return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
    }
    if (y < 1986) {
        const double t = y - 1975;
        return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
    }
    if (y < 2005) {
        const double t = y - 2000;
        return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t +
               0.000651814 * std::pow(t, 4) + 0.00002373599 * std::pow(t, 5);
    }
    if (y < 2050) {
        const double t = y - 2000;
        return 62.92 + 0.32217 * t + 0.005589 * t * t;
    }
    const double u = (y - 1820) / 100;
    return -20 + 32 * u * u - 0.5628 * (2150 - y);
}

// The Earth's heliocentric and barycentric position and velocity (eraEpv00); the direction to
// the sun corrected for annual aberration with the Earth's barycentric velocity (eraAb; the
// sun's own light-time shifts it by some 0.01"); then turned to the ecliptic and true equinox
// of date with the Fukushima-Williams bias-precession angles (eraPfw06) and the IAU 2000B
// nutation in longitude (eraNut00b, within 1 mas of 2000A): the matrix that eraFw2m builds
// with zero obliquity takes GCRS to the ecliptic of date.
TSunLongitude SunLongitude(double ATT) {
    const double sinceJ2000 = ATT - ERFA_DJ00;
    double heliocentric[2][3], barycentric[2][3];
    eraEpv00(ERFA_DJ00, sinceJ2000, heliocentric, barycentric);
    double toSun[3], direction[3], distance;
    eraSxp(-1.0, heliocentric[0], toSun);
    eraPn(toSun, &distance, direction);
    double velocity[3]; // the Earth's barycentric velocity in units of c
    eraSxp(ERFA_AULT / ERFA_DAYSEC, barycentric[1], velocity);
    double apparent[3];
    eraAb(direction, velocity, distance, std::sqrt(1 - eraPdp(velocity, velocity)), apparent);

    double gamb, phib, psib, epsa, dpsi, deps;
    eraPfw06(ERFA_DJ00, sinceJ2000, &gamb, &phib, &psib, &epsa);
    eraNut00b(ERFA_DJ00, sinceJ2000, &dpsi, &deps);
    double toEcliptic[3][3];
    eraFw2m(gamb, phib, psib + dpsi, 0.0, toEcliptic);
    double ecliptic[3];
    eraRxp(toEcliptic, apparent, ecliptic);
    // The rate from the heliocentric motion alone: aberration and nutation change it by parts
    // in 10^5, which Newton's method does not need.
    double place[3], motion[3];
    eraRxp(toEcliptic, heliocentric[0], place);
    eraRxp(toEcliptic, heliocentric[1], motion);
    const double rate =
        (place[0] * motion[1] - place[1] * motion[0]) / (place[0] * place[0] + place[1] * place[1]);
    return {eraAnp(std::atan2(ecliptic[1], ecliptic[0])) * ERFA_DR2D, rate * ERFA_DR2D};
}

void SolarTermInstants(int AYear, double (&AInstants)[24]) {
    using namespace std::chrono;
    // 소한 falls on January 5 or 6: the search starts from January 5, 0h, each later term
    // from the one before it plus a mean interval.
    double tt = UnixEpochJD + sys_days{year{AYear} / January / 5}.time_since_epoch().count();
    for (int index = 0; index < 24; ++index) {
        tt = FindLongitude(std::fmod(285.0 + 15.0 * index, 360.0), tt);
        // TT to UT by ΔT; UT1 and UTC differ by under a second.
        const double ut = tt - DeltaT(DecimalYear(tt)) / SecondsPerDay;
        AInstants[index] = (ut - UnixEpochJD) * SecondsPerDay;
        tt += 15.2;
    }
}
