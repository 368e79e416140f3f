#include "FileBytes.h"
#include "TempFolder.h"
#include "anniversaries/SpecifiedDataController.h"
#include "anniversaries/SpecifiedDataFileToIni.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TSummaries = std::set<std::string>;

TSummaries Summaries(const TSpecifiedDateController& AController) {
    TSummaries summaries;
    for (int i = 0; i < AController.Count(); ++i)
        summaries.insert(AController.Get(i)->Summary());
    return summaries;
}

TSpecifiedData* Find(const TSpecifiedDateController& AController, const std::string& ASummary) {
    for (int i = 0; i < AController.Count(); ++i)
        if (AController.Get(i)->Summary() == ASummary)
            return AController.Get(i);
    return nullptr;
}

TSpecifiedData* Add(TSpecifiedDateController& AController, std::uint16_t AMonth,
                    const std::string& ASummary) {
    auto data = std::make_unique<TSpecifiedData>("", AMonth, 1, ASummary);
    TSpecifiedData* added = data.get();
    EXPECT_TRUE(AController.AppendData(std::move(data)));
    return added;
}

mode_t ModeOf(const std::string& APath) {
    struct stat st {};
    ::stat(APath.c_str(), &st);
    return st.st_mode & 07777;
}

} // namespace

TEST(SeveralWriters, EachChangeTakesTheFileAsItIsAndTheListFollowsIt) {
    TTempFolder folder;
    const std::string path = folder / "SpecifiedData.dat";
    TSpecifiedDateController window(path);
    TSpecifiedDateController other(path);

    TSpecifiedData* x = Add(window, 1, "x");
    TSpecifiedData* y = Add(window, 2, "y");
    Add(other, 3, "z"); // loaded before x and y were there
    EXPECT_EQ(Summaries(other), (TSummaries{"x", "y", "z"})) << "a change reads the file again";

    EXPECT_TRUE(window.Reload());
    EXPECT_EQ(Summaries(window), (TSummaries{"x", "y", "z"}));
    EXPECT_FALSE(window.Reload()) << "nothing new";

    // Changed elsewhere: the window's record is the same object with the new values.
    TSpecifiedData* otherY = Find(other, "y");
    otherY->SetMonth(12);
    otherY->SetSummary("y2");
    ASSERT_TRUE(other.UpdateData(otherY));
    EXPECT_TRUE(window.Reload());
    EXPECT_EQ(y->Summary(), "y2");
    EXPECT_EQ(y->Month(), 12);
    EXPECT_EQ(window.DataList().IndexOf(y), 2) << "sorted by its new month";

    // Removed elsewhere: an edit or a delete of it is refused, and nothing comes back.
    ASSERT_TRUE(other.DeleteData(Find(other, "x")));
    x->SetSummary("x2");
    EXPECT_THROW(window.UpdateData(x), ESpecifiedDataGone);
    EXPECT_EQ(Summaries(window), (TSummaries{"y2", "z"})) << "the list was read again";
    EXPECT_THROW(window.DeleteData(x), ESpecifiedDataGone) << "a record set aside stays known";
    EXPECT_EQ(Summaries(TSpecifiedDateController(path)), (TSummaries{"y2", "z"}));

    // The same when the list had not yet heard of the removal.
    TSpecifiedData* z = Find(window, "z");
    ASSERT_TRUE(other.DeleteData(Find(other, "z")));
    EXPECT_THROW(window.DeleteData(z), ESpecifiedDataGone);
    EXPECT_EQ(Summaries(TSpecifiedDateController(path)), (TSummaries{"y2"}));
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"SpecifiedData.dat"}));
}

TEST(SeveralWriters, ALockHeldElsewhereRefusesTheChangeAndLeavesTheFile) {
    TTempFolder folder;
    const std::string path = folder / "SpecifiedData.dat";
    WriteBytes(path, "[a]\nMonth=1\nDay=2\nSummary=a\n");
    const std::string before = ReadBytes(path);
    auto store = std::make_unique<TSpecifiedDataFileToIni>(path);
    store->SetLockTimeout(std::chrono::milliseconds(100));
    TSpecifiedDateController controller(std::move(store));

    const int held = ::open(path.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_THROW(controller.AppendData(std::make_unique<TSpecifiedData>("", 5, 5, "b")),
                 ESpecifiedFileBusy);
    TSpecifiedData* a = controller.Get(0);
    a->SetSummary("changed");
    try {
        controller.UpdateData(a);
        ADD_FAILURE() << "no error";
    } catch (const ESpecifiedFileBusy& e) {
        EXPECT_NE(e.Message().find("다른 프로그램이 기념일 파일을 쓰고 있어"), std::string::npos);
        EXPECT_NE(e.Message().find(path), std::string::npos);
    }
    EXPECT_EQ(a->Summary(), "a") << "the record holds the file's values again";
    EXPECT_THROW(controller.DeleteData(a), ESpecifiedFileBusy);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(Summaries(controller), (TSummaries{"a"}));

    ::close(held);
    Add(controller, 5, "b");
    EXPECT_EQ(Summaries(controller), (TSummaries{"a", "b"}));
}

TEST(SeveralWriters, AChangeOfAMissingRecordMakesNoFile) {
    TTempFolder folder;
    TSpecifiedDataFileToIni file(folder / "SpecifiedData.dat");
    EXPECT_FALSE(file.Update(TSpecifiedData("a", 1, 1, "a")));
    EXPECT_FALSE(file.Delete(TSpecifiedData("a", 1, 1, "a")));
    EXPECT_TRUE(folder.Names().empty());
    EXPECT_TRUE(file.Append(TSpecifiedData("a", 1, 1, "a")));
    EXPECT_FALSE(file.Append(TSpecifiedData("a", 2, 2, "other"))) << "an ID is never taken over";
}

TEST(SeveralWriters, TheDataHomeFolderIsMadePrivateByTheFirstWrite) {
    TTempFolder folder;
    const std::string dataFolder = folder / "share/qzRoruvIradadodUzidudiro";
    TSpecifiedDateController controller(
        TSpecifiedFilePlace{dataFolder + "/SpecifiedData.dat", true});
    EXPECT_TRUE(folder.Names().empty()) << "reading makes nothing";
    Add(controller, 1, "a");
    EXPECT_EQ(ModeOf(folder / "share"), 0700u);
    EXPECT_EQ(ModeOf(dataFolder), 0700u);
    EXPECT_EQ(Summaries(TSpecifiedDateController(dataFolder + "/SpecifiedData.dat")),
              (TSummaries{"a"}));

    // A file where a folder should be: a clear message, nothing written.
    WriteBytes(folder / "file", "");
    TSpecifiedDateController blocked(
        TSpecifiedFilePlace{folder / "file/sub/SpecifiedData.dat", true});
    try {
        blocked.AppendData(std::make_unique<TSpecifiedData>("", 1, 1, "a"));
        ADD_FAILURE() << "no error";
    } catch (const ESpecifiedFolderNotMade& e) {
        EXPECT_EQ(e.Message(),
                  "기념일 파일을 둘 폴더를 만들 수 없습니다: " + (folder / "file/sub") +
                      " (경로 중에 폴더가 아닌 것이 있습니다)");
    }
    EXPECT_EQ(blocked.Count(), 0);
}
