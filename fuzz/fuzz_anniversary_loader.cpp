// Fuzzes the anniversary file loader with arbitrary bytes as "SpecifiedData.dat". The bytes
// either load or are refused with the system's message; whatever loads is written back
// anniversary by anniversary, as the program stores them, and loads again to the same records
// in the same order.
#include "anniversaries/SpecifiedData.h"
#include "anniversaries/SpecifiedDataFileToIni.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A private folder for the two files, in memory where the system offers it: every write of the
// store is synced to disk.
const fs::path& WorkFolder() {
    static const fs::path folder = [] {
        const fs::path base =
            fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "roruv-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

struct TRecord {
    std::string ID;
    std::uint16_t Month, Day;
    std::string Summary;
    friend bool operator==(const TRecord&, const TRecord&) = default;
};

std::vector<TRecord> Records(const TSpecifiedDataList& AList) {
    std::vector<TRecord> records;
    for (int i = 0; i < AList.Count(); ++i) {
        const TSpecifiedData& data = *AList.Get(i);
        records.push_back({data.ID(), data.Month(), data.Day(), data.Summary()});
    }
    return records;
}

std::string Show(const std::vector<TRecord>& ARecords) {
    std::string text;
    for (const auto& r : ARecords)
        text += fmt::format("  [{0}] {1}/{2} '{3}'\n", r.ID, r.Month, r.Day, r.Summary);
    return text;
}

[[noreturn]] void Fail(const std::string& AWhat) {
    fmt::print(stderr, "fuzz_anniversary_loader: {0}\n", AWhat);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
    const fs::path input = WorkFolder() / "SpecifiedData.dat";
    const fs::path copy = WorkFolder() / "WrittenBack.dat";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(AData), static_cast<std::streamsize>(ASize));
    }
    fs::remove(copy);

    TSpecifiedDataList loaded;
    try {
        TSpecifiedDataFileToIni(input.string()).Load(loaded);
    } catch (const Exception& e) {
        if (std::string(e.what()).empty())
            Fail("a file was refused without a message");
        return 0;
    }

    TSpecifiedDataFileToIni store(copy.string());
    for (int i = 0; i < loaded.Count(); ++i)
        store.Append(*loaded.Get(i));
    TSpecifiedDataList again;
    store.Load(again);

    const auto before = Records(loaded), after = Records(again);
    if (before != after)
        Fail(fmt::format("written back and loaded again, the records differ.\nloaded:\n{0}"
                         "loaded again:\n{1}",
                         Show(before), Show(after)));
    return 0;
}
