// Writes the table of the solar terms' minutes that the core reads: for each solar year of
// the range, the 24 terms as UTC minutes from 1970-01-01, rounded to the nearest minute.

#include "conversion/astronomy/SolarTermSearch.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FIRST-YEAR LAST-YEAR OUTPUT\n", argv[0]);
        return 2;
    }
    const int first = std::atoi(argv[1]);
    const int last = std::atoi(argv[2]);
    std::FILE* out = std::fopen(argv[3], "w");
    if (out == nullptr) {
        std::perror(argv[3]);
        return 1;
    }
    std::fprintf(out, "// Made by MakeSolarTermTable from ERFA's sun; do not edit.\n");
    for (int year = first; year <= last; ++year) {
        double instants[24];
        SolarTermInstants(year, instants);
        std::fprintf(out, "/* %d */", year);
        for (double seconds : instants)
            std::fprintf(out, " %.0f,", std::floor(seconds / 60 + 0.5));
        std::fprintf(out, "\n");
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
