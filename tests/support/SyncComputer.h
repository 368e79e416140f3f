#pragma once

// One computer of the two-way sync tests: its own anniversary file and its own sync state,
// syncing the lunar years 2024 and 2025 with whatever collection it is given (one in memory or
// a real server's), so that two of them against one collection are two computers of a family.

#include "TempFolder.h"

#include "anniversaries/SpecifiedDataController.h"
#include "making/MakeCalendarController.h"
#include "sync/AnniversarySync.h"
#include "sync/SyncState.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class TComputer {
public:
    explicit TComputer(std::string AName)
        : FName(std::move(AName)), FFile(FFolder / "SpecifiedData.dat"),
          FState(FFolder / "sync.state", Key) {}

    TSyncResult Sync(TCalendarCollection& ACollection, bool AForceDelete = false,
                     bool ADryRun = false, TSyncObserver* AObserver = nullptr) {
        TAnniversarySyncOptions options;
        options.From = 2024;
        options.To = 2025;
        options.ForceDelete = AForceDelete;
        options.DryRun = ADryRun;
        options.NewFile = !std::filesystem::exists(FFile);
        TSpecifiedDateController local(TSpecifiedFilePlace{FFile, false});
        TMakeCalendarController maker{[this] { return FClock; }};
        FClock += std::chrono::minutes(1);
        return SyncAnniversaries(ACollection, &FState, local, maker, options, AObserver);
    }

    void Add(const TSpecifiedData& ARecord) {
        TSpecifiedDateController local(TSpecifiedFilePlace{FFile, false});
        ASSERT_TRUE(local.AppendData(std::make_unique<TSpecifiedData>(ARecord)));
    }
    void Add(const std::string& AID, const std::string& AText, std::uint16_t AMonth = 3) {
        Add(TSpecifiedData(AID, AMonth, 12, AText));
    }
    void Edit(const std::string& AID, const std::string& AText) {
        TSpecifiedDateController local(TSpecifiedFilePlace{FFile, false});
        for (int i = 0; i < local.Count(); ++i)
            if (local.Get(i)->ID() == AID) {
                local.Get(i)->SetSummary(AText);
                local.UpdateData(local.Get(i));
            }
    }
    void Delete(const std::string& AID) {
        TSpecifiedDateController local(TSpecifiedFilePlace{FFile, false});
        for (int i = 0; i < local.Count(); ++i)
            if (local.Get(i)->ID() == AID)
                local.DeleteData(local.Get(i));
    }
    // "id=text" of every record in the file, in list order, joined by "; ".
    std::string Records() const {
        TSpecifiedDateController local(TSpecifiedFilePlace{FFile, false});
        std::string text;
        for (int i = 0; i < local.Count(); ++i)
            text += (text.empty() ? "" : "; ") + local.Get(i)->ID() + "=" + local.Get(i)->Summary();
        return text;
    }
    const std::string& File() const { return FFile; }
    const TSyncStateFile& State() const { return FState; }

    // Each computer keeps its state in a file of its own; the key only has to be the same.
    static inline const TSyncStateKey Key{"tester", "memory:/cal/", "anniversaries"};

private:
    std::string FName;
    TTempFolder FFolder{"roruv-twoway"};
    std::string FFile;
    TSyncStateFile FState;
    std::chrono::system_clock::time_point FClock =
        std::chrono::sys_days{std::chrono::year{2024} / 1 / 1};
};
