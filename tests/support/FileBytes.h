#pragma once

// A file's bytes as they are, read and written without any translation; a file that cannot be
// read reads as empty.

#include <fstream>
#include <iterator>
#include <string>

inline std::string ReadBytes(const std::string& APath) {
    std::ifstream in(APath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& APath, const std::string& ABytes) {
    std::ofstream out(APath, std::ios::binary | std::ios::trunc);
    out << ABytes;
}
