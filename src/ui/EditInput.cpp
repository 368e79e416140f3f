#include "ui/EditInput.h"

std::string WithLineBreaks(std::string AText) {
    std::string Result;
    Result.reserve(AText.size());
    for (std::size_t I = 0; I < AText.size(); ++I) {
        if (AText[I] == '\r' && I + 1 < AText.size() && AText[I + 1] == '\n')
            continue;
        Result += AText[I];
    }
    return Result;
}
