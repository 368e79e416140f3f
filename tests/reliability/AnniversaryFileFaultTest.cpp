// Failing writes of the anniversary file through the anniversary controller: adding, changing
// and deleting each end with "기념일 파일에 쓸 수 없습니다: <path>", the file stays byte for byte,
// no temporary file is left, the list in memory agrees with the file, and the controller takes the
// next change.
#include "FaultInjection.h"

#include "anniversaries/SpecifiedDataController.h"
#include "common/Exception.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace reliability;

namespace {

const std::string FileName = "SpecifiedData.dat";

std::unique_ptr<TSpecifiedData> NewAnniversary() {
    return std::make_unique<TSpecifiedData>("", 5, 99, "new anniversary");
}

std::string WriteMessage(const std::string& APath) {
    return "기념일 파일에 쓸 수 없습니다: " + APath;
}

// What a record holds, for comparing before and after.
std::string Show(const TSpecifiedData* AData) {
    if (AData == nullptr)
        return "none";
    return AData->ID() + " " + std::to_string(AData->Month()) + "/" + std::to_string(AData->Day()) +
           " " + AData->Summary();
}

std::string ShowAll(const TSpecifiedDateController& AController) {
    std::string all;
    for (int i = 0; i < AController.Count(); ++i)
        all += Show(AController.Get(i)) + "\n";
    return all;
}

// The three changes, each returning the message it failed with (empty when it did not fail).
enum class TChange { Append, Update, Delete };

const char* Name(TChange AChange) {
    switch (AChange) {
    case TChange::Append:
        return "append";
    case TChange::Update:
        return "update";
    case TChange::Delete:
        return "delete";
    }
    return "?";
}

std::string FailureOf(TSpecifiedDateController& AController, TChange AChange) {
    try {
        switch (AChange) {
        case TChange::Append:
            AController.AppendData(NewAnniversary());
            break;
        case TChange::Update: {
            TSpecifiedData* data = AController.Get(0);
            data->SetMonth(7);
            data->SetDay(30);
            data->SetSummary("changed");
            AController.UpdateData(data);
            break;
        }
        case TChange::Delete:
            AController.DeleteData(AController.Get(0));
            break;
        }
    } catch (const Exception& e) {
        return e.what();
    }
    return {};
}

class AnniversaryFileFault : public ::testing::Test {
protected:
    // Puts the worked example of two anniversaries at the path and returns its bytes.
    std::string PutExampleFile() {
        const std::string bytes = ReadBytes(std::string(RORUV_TEST_FIXTURES) + "/" + FileName);
        WriteBytes(FPath, bytes);
        return bytes;
    }

    TTempFolder FDir;
    const std::string FPath = FDir / FileName;
};

TEST_F(AnniversaryFileFault, AFileThatCannotBeCreatedRefusesEveryChangeAndKeepsTheListEmpty) {
    for (const TBadPath bad : {TBadPath::MissingFolder, TBadPath::ParentIsFile}) {
        SCOPED_TRACE(Name(bad));
        TTempFolder dir;
        const std::string path = MakeBadPath(dir, bad, FileName);
        const auto before = Entries(dir.Path());
        TSpecifiedDateController controller(path);
        ASSERT_EQ(controller.Count(), 0);

        // Tried twice: the first failure leaves the controller as able as before.
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_EQ(FailureOf(controller, TChange::Append), WriteMessage(path));
            EXPECT_EQ(controller.Count(), 0);
            EXPECT_EQ(controller.GetDatas(5, 99).Count(), 0);
        }
        EXPECT_EQ(Entries(dir.Path()), before);
    }
}

TEST_F(AnniversaryFileFault, AFolderAtTheFilePathIsReportedAndLeftAlone) {
    std::filesystem::create_directory(FPath);
    std::string message;
    try {
        TSpecifiedDateController controller(FPath);
        message = FailureOf(controller, TChange::Append);
        EXPECT_EQ(controller.Count(), 0);
    } catch (const Exception& e) {
        message = e.what();
    }
    EXPECT_NE(message.find(FPath), std::string::npos) << message;
    EXPECT_TRUE(std::filesystem::is_directory(FPath));
    EXPECT_TRUE(std::filesystem::is_empty(FPath));
    EXPECT_EQ(Entries(FDir.Path()), std::set<std::string>{FileName});
}

TEST_F(AnniversaryFileFault, AReadOnlyFileRefusesEveryChangeAndStaysByteForByte) {
    const std::string bytes = PutExampleFile();
    MakeReadOnly(FPath);
    TSpecifiedDateController controller(FPath);
    ASSERT_EQ(controller.Count(), 2);
    const std::string loaded = ShowAll(controller);

    for (const TChange change : {TChange::Append, TChange::Update, TChange::Delete}) {
        SCOPED_TRACE(Name(change));
        EXPECT_EQ(FailureOf(controller, change), WriteMessage(FPath));
        EXPECT_EQ(ShowAll(controller), loaded) << "the list no longer agrees with the file";
        EXPECT_TRUE(ReadBytes(FPath) == bytes) << "the anniversary file changed";
        EXPECT_EQ(Entries(FDir.Path()), std::set<std::string>{FileName});
    }

    // Once the file may be written again, the same controller stores the next change.
    ::chmod(FPath.c_str(), 0644);
    EXPECT_TRUE(controller.AppendData(NewAnniversary()));
    EXPECT_EQ(controller.Count(), 3);
    EXPECT_EQ(TSpecifiedDateController(FPath).Count(), 3);
}

TEST_F(AnniversaryFileFault, AFileSizeLimitInTheMiddleOfTheWriteKeepsTheOldFile) {
    const std::string bytes = PutExampleFile();
    // Smaller than any of the files the three changes write, so each write stops part way.
    const rlim_t limit = 40;
    for (const TChange change : {TChange::Append, TChange::Update, TChange::Delete}) {
        SCOPED_TRACE(Name(change));
        const auto report = RunWithFileSizeLimit(limit, [&]() -> std::vector<std::string> {
            TSpecifiedDateController controller(FPath);
            const std::string loaded = ShowAll(controller);
            const std::string message = FailureOf(controller, change);
            const bool agrees = ShowAll(controller) == loaded;
            const bool kept = ReadBytes(FPath) == bytes;
            LiftFileSizeLimit();
            const bool next = controller.AppendData(NewAnniversary());
            WriteBytes(FPath, bytes); // the example again, for the parent's checks
            return {message, agrees ? "list agrees" : "list changed",
                    kept ? "file kept" : "file changed", next ? "next stored" : "next refused"};
        });
        ASSERT_EQ(report.size(), 4u);
        EXPECT_EQ(report[0], WriteMessage(FPath));
        EXPECT_EQ(report[1], "list agrees");
        EXPECT_EQ(report[2], "file kept");
        EXPECT_EQ(report[3], "next stored");
        EXPECT_EQ(Entries(FDir.Path()), std::set<std::string>{FileName});
    }
}

} // namespace
