#include "reminders/GivenNoticesFile.h"

#include "common/AtomicFile.h"
#include "common/Exception.h"
#include "common/FileLock.h"
#include "common/SpecifiedFilePlace.h"
#include "common/UserFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

std::string GivenNoticesPath() {
    return (std::filesystem::path(UserStateFolder()) / "notices-given").string();
}

std::string TrayLockPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && std::filesystem::path(runtime).is_absolute())
        return (std::filesystem::path(runtime) /
                (std::string(SpecifiedDataFolderName) + "-tray.lock"))
            .string();
    return (std::filesystem::path(UserStateFolder()) / "tray.lock").string();
}

std::vector<TNotice> GiveDueNotices(const std::string& APath,
                                    const std::vector<TNoticeEvent>& AEvents,
                                    const TNoticeSettings& ASettings,
                                    const TNoticeMoment& AMoment) {
    const std::filesystem::path folder = std::filesystem::path(APath).parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        std::filesystem::create_directories(folder, error);
        ::chmod(folder.c_str(), 0700);
    }
    // The lock is on the file itself, which every writer replaces whole (TFileLock).
    const TFileLock lock(APath, TFileLock::DefaultTimeout);
    std::ifstream in(lock.Path(), std::ios::binary);
    if (!in)
        throw Exception(fmt::format("알림 기록 파일 {0}을(를) 읽을 수 없습니다.", lock.Path()));
    std::ostringstream text;
    text << in.rdbuf();
    TGivenNotices given = TGivenNotices::FromText(text.str());
    std::vector<TNotice> notices = DueNotices(AEvents, ASettings, AMoment, given);
    if (!notices.empty()) {
        TAtomicFile file(lock.Path());
        file.Write(given.Text(AMoment.Date));
        file.Commit();
    }
    return notices;
}
