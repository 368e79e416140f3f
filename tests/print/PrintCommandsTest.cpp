// roruv print as a user runs it: roruv runs roruv-print, which writes a real PDF. The files are
// read back with poppler's tools, as a reader or a printer would take them: the text a reader
// can search, the page size and orientation, and the fonts embedded.
#include "TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string ReadText(const std::string& APath) {
    std::ifstream In(APath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
}

std::string Quoted(const std::string& AText) {
    std::string Quoted = "'";
    for (const char C : AText)
        Quoted += C == '\'' ? std::string("'\\''") : std::string(1, C);
    return Quoted + "'";
}

struct TRun {
    int Status;
    std::string Out, Err;
};

// Runs a shell command in AFolder; its standard output and error as texts.
TRun Shell(const TTempFolder& AFolder, const std::string& ACommand) {
    const std::string Command =
        "cd " + Quoted(AFolder.Path().string()) + " && (" + ACommand + ") >.out 2>.err";
    const int Status = std::system(Command.c_str());
    TRun Run{WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, ReadText(AFolder / ".out"),
             ReadText(AFolder / ".err")};
    std::filesystem::remove(AFolder / ".out");
    std::filesystem::remove(AFolder / ".err");
    return Run;
}

const std::string Roruv = std::string(RORUV_PROGRAM_DIR) + "/roruv";

// roruv with the folder's own anniversary file.
std::string RoruvIn(const TTempFolder& AFolder) {
    return Quoted(Roruv) + " --data " + Quoted(AFolder / "SpecifiedData.dat");
}

class PrintCommands : public testing::Test {
protected:
    void Add(const std::string& AWords) {
        ASSERT_EQ(Shell(FFolder, RoruvIn(FFolder) + " anniversary add " + AWords).Status, 0)
            << AWords;
    }
    TRun Print(const std::string& AWords) {
        return Shell(FFolder, RoruvIn(FFolder) + " print " + AWords);
    }
    std::string Tool(const std::string& ACommand) { return Shell(FFolder, ACommand).Out; }
    // pdfinfo's lines with the runs of spaces after each label made one.
    std::string Info(const std::string& AFile) {
        return std::regex_replace(Tool("pdfinfo " + AFile), std::regex(": +"), ": ");
    }

    TTempFolder FFolder{"roruv-print"};
};

TEST_F(PrintCommands, AMonthIsOneA4LandscapePageOfSearchableTextInEmbeddedFonts) {
    Add("6 3 '윤달 제사' --leap");
    Add("6 10 '할머니 생신' --kind 생신 --year 1956");
    const TRun Run = Print("month 2025-07");
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.Out, "calendar-2025-07.pdf\n");

    const std::string Month = Info("calendar-2025-07.pdf");
    EXPECT_NE(Month.find("Pages: 1\n"), std::string::npos) << Month;
    EXPECT_NE(Month.find("Page size: 842 x 595 pts (A4)"), std::string::npos) << Month;
    EXPECT_NE(Month.find("Title: 2025년 7월"), std::string::npos) << Month;

    const std::string Text = Tool("pdftotext -layout calendar-2025-07.pdf -");
    // The title copies out as it reads, the mark between the lunar months included, so that a
    // reader's search finds it.
    for (const char* Expected :
         {"2025년 7월", "음력 6월~윤6월 · 을사년 乙巳年", "윤6.1", "대서 22:29", "윤달 제사 (윤)",
          "할머니 생신", "소서 7월 7일 05:05", "일", "토"})
        EXPECT_NE(Text.find(Expected), std::string::npos) << Expected << "\n" << Text;

    // Every font embedded; the Korean ones are Nanum's.
    const std::string Fonts = Tool("pdffonts calendar-2025-07.pdf | tail -n +3");
    ASSERT_FALSE(Fonts.empty());
    EXPECT_NE(Fonts.find("Nanum"), std::string::npos) << Fonts;
    std::istringstream Lines(Fonts);
    for (std::string Line; std::getline(Lines, Line);)
        EXPECT_NE(Line.find(" yes "), std::string::npos) << "not embedded: " << Line;
}

TEST_F(PrintCommands, MovingDaysMarksTheSonFreeDaysOnThePage) {
    auto Marks = [](const std::string& AText) {
        int Count = 0;
        for (auto At = AText.find("손없는날"); At != std::string::npos;
             At = AText.find("손없는날", At + 1))
            ++Count;
        return Count;
    };
    ASSERT_EQ(Print("month 2025-07 --moving-days").Status, 0);
    EXPECT_EQ(Marks(Tool("pdftotext calendar-2025-07.pdf -")), 6);
    ASSERT_EQ(Print("month 2025-07 --force").Status, 0);
    EXPECT_EQ(Marks(Tool("pdftotext calendar-2025-07.pdf -")), 0);
}

TEST_F(PrintCommands, AYearIsTwelveMonthPagesWithTheHolidaysAndTheirSubstituteDays) {
    const TRun Run = Print("year 2027");
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_NE(Info("calendar-2027.pdf").find("Pages: 12\n"), std::string::npos);
    const std::string February = Tool("pdftotext -layout -f 2 -l 2 calendar-2027.pdf -");
    for (const char* Expected : {"2027년 2월", "설날", "대체공휴일(설날)", "입춘 10:46", "1.1"})
        EXPECT_NE(February.find(Expected), std::string::npos) << Expected << "\n" << February;
    const std::string September = Tool("pdftotext -layout -f 9 -l 9 calendar-2027.pdf -");
    EXPECT_NE(September.find("추석"), std::string::npos) << September;
}

TEST_F(PrintCommands, TheFamilyListGoesOnToASecondPortraitPageWithItsHeaderRepeated) {
    // One anniversary on each of 45 lunar days: more than one page holds.
    std::string Adds;
    for (int Month = 1; Month <= 9; ++Month)
        for (int Day = 1; Day <= 5; ++Day)
            Adds += RoruvIn(FFolder) + " anniversary add " + std::to_string(Month) + " " +
                    std::to_string(Day) + " '기념일 " + std::to_string(Month) + "-" +
                    std::to_string(Day) + "' >/dev/null && ";
    ASSERT_EQ(Shell(FFolder, Adds + "true").Status, 0);
    Add("8 30 '할아버지 제사' --kind 기일 --year 2015 --eve");

    const TRun Run = Print("list 2025");
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    const std::string List = Info("family-2025.pdf");
    EXPECT_NE(List.find("Pages: 2\n"), std::string::npos) << List;
    EXPECT_NE(List.find("Page size: 595 x 842 pts (A4)"), std::string::npos) << List;
    const std::string First = Tool("pdftotext -layout -f 1 -l 1 family-2025.pdf -");
    const std::string Second = Tool("pdftotext -layout -f 2 -l 2 family-2025.pdf -");
    for (const std::string* Page : {&First, &Second}) {
        EXPECT_NE(Page->find("2025년 가족 기념일"), std::string::npos) << *Page;
        EXPECT_NE(Page->find("양력"), std::string::npos) << *Page;
        EXPECT_NE(Page->find("기념일"), std::string::npos) << *Page;
    }
    EXPECT_NE(First.find("2025-01-29 (수)"), std::string::npos) << First;
    EXPECT_NE(First.find("기념일 1-1"), std::string::npos) << First;
    // 8월 30일 falls on the 29th in 2025, a short month (2025-10-20), and is held on its eve:
    // listed on the eve with its count, the 기일 itself beside it.
    EXPECT_NE(Second.find("기일"), std::string::npos) << Second;
    const std::regex Eve("2025-10-19 \\(일\\) +8월 29일 +할아버지 제사 \\(입제 · 10주기\\) +"
                         "2025-10-20 \\(월\\)");
    EXPECT_TRUE(std::regex_search(Second, Eve)) << Second;
}

struct TBadCase {
    const char* Words;
    int Status;
    const char* Message;
};

TEST_F(PrintCommands, BadInputWritesNoFile) {
    const TBadCase Cases[] = {
        {"month 2027-13", 1, "'13'월은 유효하지 않은 월입니다."},
        {"month 1880-12", 1, "1880"},
        {"month 2101-01", 1, "2101"},
        {"year 2101", 1, "2101"},
        {"list 1880", 1, "1880"},
        {"month 2027/02", 2, "YYYY-MM"},
        {"year abc", 2, "연도는 숫자여야 합니다"},
        {"month", 2, "사용법"},
    };
    for (const TBadCase& Case : Cases) {
        const TRun Run = Print(Case.Words);
        EXPECT_EQ(Run.Status, Case.Status) << Case.Words << "\n" << Run.Err;
        EXPECT_NE(Run.Err.find(Case.Message), std::string::npos) << Case.Words << "\n" << Run.Err;
        EXPECT_EQ(FFolder.Names(), std::set<std::string>{}) << Case.Words;
    }
}

TEST_F(PrintCommands, AnExistingFileIsReplacedOnlyWithForce) {
    {
        std::ofstream Old(FFolder / "calendar-2027-02.pdf");
        Old << "old";
    }
    TRun Run = Print("month 2027-02");
    EXPECT_EQ(Run.Status, 1);
    EXPECT_NE(Run.Err.find("calendar-2027-02.pdf 파일이 이미 존재합니다."), std::string::npos)
        << Run.Err;
    EXPECT_EQ(ReadText(FFolder / "calendar-2027-02.pdf"), "old");

    Run = Print("month 2027-02 --force");
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(ReadText(FFolder / "calendar-2027-02.pdf").substr(0, 5), "%PDF-");

    // -o names the file, wherever its value starts.
    Run = Print("month 2027-02 -o -2027-02.pdf");
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(ReadText(FFolder / "-2027-02.pdf").substr(0, 5), "%PDF-");
}

// A file that another program makes at the name after roruv found it free is kept. The
// anniversaries come through a pipe, which holds roruv until the other file is there.
TEST_F(PrintCommands, AFileMadeMeanwhileIsNeverReplacedWithoutForce) {
    const TRun Run =
        Shell(FFolder, "mkfifo a.pipe && { exec 3>a.pipe; echo other >list.pdf;"
                       " printf '[a]\\nMonth=8\\nDay=15\\nSummary=T1\\n' >&3; exec 3>&-; } & " +
                           Quoted(Roruv) +
                           " --data a.pipe print list 2025 -o list.pdf; s=$?; wait; exit $s");
    EXPECT_EQ(Run.Status, 1) << Run.Err;
    EXPECT_NE(Run.Err.find("list.pdf 파일이 이미 존재합니다."), std::string::npos) << Run.Err;
    EXPECT_EQ(ReadText(FFolder / "list.pdf"), "other\n");
    EXPECT_EQ(FFolder.Names(), (std::set<std::string>{"a.pipe", "list.pdf"}));
}

TEST_F(PrintCommands, AFolderThatCannotBeWrittenKeepsNoPartOfTheFile) {
    { std::ofstream NotAFolder(FFolder / "plain"); }
    TRun Run = Print("month 2027-02 -o plain/february.pdf");
    EXPECT_EQ(Run.Status, 1);
    EXPECT_FALSE(Run.Err.empty());
    EXPECT_EQ(FFolder.Names(), std::set<std::string>{"plain"});

    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    std::filesystem::create_directory(FFolder / "locked");
    std::filesystem::permissions(FFolder / "locked", std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_exec);
    Run = Print("month 2027-02 -o locked/february.pdf");
    EXPECT_EQ(Run.Status, 1);
    EXPECT_FALSE(Run.Err.empty());
    EXPECT_TRUE(std::filesystem::is_empty(FFolder / "locked"));
    std::filesystem::permissions(FFolder / "locked", std::filesystem::perms::owner_all);
}

// --force replaces a file only: a named pipe, a socket or a device at the name (or at the end of
// a link) is what another program reads or writes through, and stays as it is, for the
// calendar files and the printed pages alike.
TEST_F(PrintCommands, ForceNeverReplacesWhatIsNotAFile) {
    const std::string Folder = FFolder.Path().string();
    ASSERT_EQ(::mkfifo((Folder + "/pipe").c_str(), 0600), 0);
    const int Socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const std::string SocketPath = Folder + "/socket";
    ASSERT_LT(SocketPath.size(), sizeof Address.sun_path);
    std::copy(SocketPath.begin(), SocketPath.end(), Address.sun_path);
    ASSERT_EQ(::bind(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof Address), 0);
    std::filesystem::create_symlink("pipe", FFolder / "link");
    std::vector<std::string> Names = {"pipe", "socket", "link"};
    // /dev/full's own device numbers, made here where root may: a write to it fails as a full
    // disk does.
    if (::mknod((Folder + "/full").c_str(), S_IFCHR | 0600, ::makedev(1, 7)) == 0)
        Names.push_back("full");
    const auto Kinds = [&] {
        std::map<std::string, std::filesystem::file_type> Kinds;
        for (const std::string& Name : Names)
            Kinds[Name] = std::filesystem::symlink_status(FFolder / Name).type();
        return Kinds;
    };
    const auto Before = Kinds();
    for (const std::string& Name : Names) {
        const std::string Target = Name == "link" ? "pipe" : Name;
        for (const std::string Command : {"print month 2027-02", "lunar-ics 2027 2027"}) {
            const TRun Run =
                Shell(FFolder, RoruvIn(FFolder) + " " + Command + " -o " + Name + " --force");
            EXPECT_EQ(Run.Status, 1) << Command << " -o " << Name;
            EXPECT_THAT(Run.Err, testing::EndsWith(Target + ": 보통 파일이 아니어서(파이프, "
                                                            "장치, 소켓 등) 바꾸지 않았습니다.\n"))
                << Command << " -o " << Name;
        }
    }
    EXPECT_EQ(Kinds(), Before);
    EXPECT_EQ(FFolder.Names(), std::set<std::string>(Names.begin(), Names.end()));
    ::close(Socket);
}

} // namespace
