// Damaged anniversary files, found by the loader's fuzz target: what loads must write back and
// load again to the same records.
#include "FaultInjection.h"

#include "anniversaries/SpecifiedDataFileToIni.h"

#include <gtest/gtest.h>
#include <string>

using namespace reliability;
using namespace std::string_literals;

namespace {

std::string Show(const TSpecifiedDataList& AList) {
    std::string text;
    for (int i = 0; i < AList.Count(); ++i) {
        const TSpecifiedData& data = *AList.Get(i);
        text += "[" + data.ID() + "] " + std::to_string(data.Month()) + "/" +
                std::to_string(data.Day()) + " " + data.Summary() + "\n";
    }
    return text;
}

// Loads the file's bytes, writes every record back as the program stores one, loads that again
// and expects the same records, none with an ID that spans lines.
void ExpectLoadsAndWritesBack(const std::string& ABytes) {
    TTempFolder dir;
    WriteBytes(dir / "SpecifiedData.dat", ABytes);
    TSpecifiedDataList loaded;
    TSpecifiedDataFileToIni(dir / "SpecifiedData.dat").Load(loaded);
    for (int i = 0; i < loaded.Count(); ++i)
        EXPECT_EQ(loaded.Get(i)->ID().find_first_of("\r\n"), std::string::npos)
            << loaded.Get(i)->ID();

    TSpecifiedDataFileToIni copy(dir / "WrittenBack.dat");
    for (int i = 0; i < loaded.Count(); ++i)
        copy.Append(*loaded.Get(i));
    TSpecifiedDataList again;
    copy.Load(again);
    EXPECT_EQ(Show(again), Show(loaded));
}

TEST(AnniversaryLoaderInput, ADamagedSectionHeaderNeverBecomesAnID) {
    ExpectLoadsAndWritesBack("[a1]\n[Month = 3\nDay=\n padMonth=2\nDde[A1]\n");
}

TEST(AnniversaryLoaderInput, ANulBeforeADamagedSectionHeaderChangesNothing) {
    ExpectLoadsAndWritesBack("\0[k3v9\nMonth=3\r\nDay=1\r\n"s);
}

TEST(AnniversaryLoaderInput, ADoubledByteOrderMarkBeforeADamagedHeaderChangesNothing) {
    ExpectLoadsAndWritesBack("\xEF\xBB\xBF\xEF\xBB\xBF[k3v9\r\nMonth=3\r\n[b1]\nDay=2\n");
}

} // namespace
