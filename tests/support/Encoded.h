#pragma once

// UTF-8 text in another encoding (CP949, EUC-KR), as a spreadsheet or a terminal in the Korean
// code page writes it: the bytes that the tests feed to the program.

#include <cstddef>
#include <iconv.h>
#include <stdexcept>
#include <string>

inline std::string Encoded(const std::string& AUtf8, const char* AEncoding) {
    const iconv_t converter = ::iconv_open(AEncoding, "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv cannot convert to this encoding");
    std::string input = AUtf8;
    std::string output(AUtf8.size() * 4 + 16, '\0');
    char* in = input.data();
    char* out = output.data();
    std::size_t inLeft = input.size();
    std::size_t outLeft = output.size();
    const std::size_t done = ::iconv(converter, &in, &inLeft, &out, &outLeft);
    ::iconv_close(converter);
    if (done == static_cast<std::size_t>(-1))
        throw std::runtime_error("iconv failed");
    output.resize(output.size() - outLeft);
    return output;
}
