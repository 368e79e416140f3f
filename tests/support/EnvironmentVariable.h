#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Sets an environment variable for as long as it lives and puts the old value back after.
class TEnvironmentVariable {
public:
    TEnvironmentVariable(const char* AName, const std::string& AValue) : FName(AName) {
        if (const char* old = std::getenv(AName))
            FOld = old;
        ::setenv(AName, AValue.c_str(), 1);
    }
    ~TEnvironmentVariable() {
        if (FOld)
            ::setenv(FName, FOld->c_str(), 1);
        else
            ::unsetenv(FName);
    }
    TEnvironmentVariable(const TEnvironmentVariable&) = delete;
    TEnvironmentVariable& operator=(const TEnvironmentVariable&) = delete;

private:
    const char* FName;
    std::optional<std::string> FOld;
};
