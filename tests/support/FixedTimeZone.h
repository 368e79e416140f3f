#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

// Sets the process's time zone for as long as it lives and puts the old one back after, so
// that local wall-clock times in a test are known.
class TFixedTimeZone {
public:
    explicit TFixedTimeZone(const char* AZone) {
        if (const char* zone = std::getenv("TZ"))
            FOldZone = zone;
        ::setenv("TZ", AZone, 1);
        ::tzset();
    }
    ~TFixedTimeZone() {
        if (FOldZone)
            ::setenv("TZ", FOldZone->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    TFixedTimeZone(const TFixedTimeZone&) = delete;
    TFixedTimeZone& operator=(const TFixedTimeZone&) = delete;

private:
    std::optional<std::string> FOldZone;
};
