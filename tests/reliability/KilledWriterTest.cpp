// A writer killed between writing its temporary file and renaming it over the file leaves no
// temporary behind once the file is written again: the anniversary file's next writer, under
// the file's lock, removes every temporary of that file; a calendar file's next writer removes
// the temporaries whose writing process no longer runs. The next writer's file is whole.
#include "FaultInjection.h"

#include "anniversaries/SpecifiedDataController.h"
#include "common/AtomicFile.h"
#include "common/FileLock.h"
#include "making/MakeCalendarController.h"

#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace reliability;

namespace {

using TTemporary = TAtomicFile::TTemporary;

const char* Name(TTemporary ATemporary) {
    return ATemporary == TTemporary::Unnamed ? "unnamed" : "named";
}

// How the writer in the child ends before its rename: killed, or gone by _exit.
enum class TDeath { Killed, Exited };

// In a child process: takes the file's lock when asked, writes half a file through a
// temporary of the kind given, and dies before renaming it.
void KillWriterBeforeRename(const std::string& APath, TTemporary ATemporary, TDeath ADeath,
                            bool ALock) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::optional<TFileLock> lock;
        if (ALock)
            lock.emplace(APath, TFileLock::DefaultTimeout);
        TAtomicFile file(APath, ATemporary);
        file.Write("[half]\nMonth=");
        if (ADeath == TDeath::Killed)
            ::kill(::getpid(), SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (ADeath == TDeath::Killed)
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    else
        EXPECT_TRUE(WIFEXITED(status)) << status;
}

// True when the folder's file system gives writers unnamed temporaries.
bool UnnamedWhereAllowed(const TTempFolder& ADir) {
    return TAtomicFile(ADir / "probe").Unnamed();
}

std::set<std::string> Hidden(const TTempFolder& ADir) {
    std::set<std::string> hidden;
    for (const std::string& name : Entries(ADir.Path()))
        if (name[0] == '.')
            hidden.insert(name);
    return hidden;
}

TEST(KilledWriter, TheAnniversaryFilesNextWriterRemovesEveryTemporaryOfTheFile) {
    for (const TTemporary temporary : {TTemporary::Unnamed, TTemporary::Named})
        for (const TDeath death : {TDeath::Killed, TDeath::Exited}) {
            SCOPED_TRACE(std::string(Name(temporary)) +
                         (death == TDeath::Killed ? ", killed" : ", exited"));
            TTempFolder dir;
            const std::string path = dir / "SpecifiedData.dat";
            WriteBytes(path, ReadBytes(std::string(RORUV_TEST_FIXTURES) + "/SpecifiedData.dat"));
            // One left before temporaries carried their writer's id, and one of another file.
            WriteBytes(dir / ".SpecifiedData.dat.tmp-Ab12Cd", "[old]\n");
            WriteBytes(dir / ".calendar.ics.tmp-Ab12Cd", "BEGIN:");

            KillWriterBeforeRename(path, temporary, death, true);
            const std::size_t left = Hidden(dir).size();
            if (temporary == TTemporary::Named || !UnnamedWhereAllowed(dir))
                EXPECT_EQ(left, 3u) << "the dead writer's temporary is there";
            else
                EXPECT_EQ(left, 2u) << "an unnamed temporary leaves nothing";

            TSpecifiedDateController controller(path);
            const int before = controller.Count();
            ASSERT_TRUE(controller.AppendData(std::make_unique<TSpecifiedData>("", 8, 30, "생신")));
            EXPECT_EQ(Hidden(dir), std::set<std::string>{".calendar.ics.tmp-Ab12Cd"});
            TSpecifiedDateController reread(path);
            ASSERT_EQ(reread.Count(), before + 1);
            EXPECT_EQ(reread.GetDatas(8, 30, false).Count(), 1);
        }
}

TEST(KilledWriter, ACalendarFilesNextWriterRemovesTheTemporariesOfWritersThatAreGone) {
    TTempFolder dir;
    const std::string path = dir / "calendar.ics";
    KillWriterBeforeRename(path, TTemporary::Named, TDeath::Killed, false);
    ASSERT_EQ(Hidden(dir).size(), 1u);
    // A writer that still runs (this process) keeps its temporary, and one whose name carries
    // no writer is nobody's to judge.
    const std::string running = ".calendar.ics.tmp-" + std::to_string(::getpid()) + "-Ab12Cd";
    WriteBytes(dir / running, "BEGIN:");
    WriteBytes(dir / ".calendar.ics.tmp-Ab12Cd", "BEGIN:");

    TMakeCalendarController maker;
    ASSERT_TRUE(maker.MakeLunarCalendar(2017, 2017, lddtKor, path, cffStandard));
    EXPECT_EQ(Hidden(dir), (std::set<std::string>{running, ".calendar.ics.tmp-Ab12Cd"}));
    const std::string text = ReadBytes(path);
    EXPECT_EQ(text.rfind("END:VCALENDAR\r\n"), text.size() - 15);
}

} // namespace
