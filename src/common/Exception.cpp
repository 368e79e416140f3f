#include "common/Exception.h"

#include <cerrno>
#include <cstring>
#include <fmt/format.h>

std::string SystemReason(int AErrno) {
    switch (AErrno) {
    case ENOENT:
        return "그런 파일이나 폴더가 없습니다";
    case EACCES:
        return "권한이 없습니다";
    case EPERM:
        return "허용되지 않는 작업입니다";
    case EISDIR:
        return "폴더입니다";
    case ENOTDIR:
        return "경로 중에 폴더가 아닌 것이 있습니다";
    case ENOSPC:
        return "디스크에 남은 공간이 없습니다";
    case EDQUOT:
        return "디스크 사용 한도를 넘었습니다";
    case EFBIG:
        return "파일이 너무 큽니다";
    case EROFS:
        return "읽기 전용 파일 시스템입니다";
    case EEXIST:
        return "파일이 이미 있습니다";
    case ELOOP:
        return "심볼릭 링크가 너무 많거나 돌고 돕니다";
    case ENAMETOOLONG:
        return "이름이 너무 깁니다";
    case EIO:
        return "입출력 오류가 났습니다";
    case EBUSY:
    case ETXTBSY:
        return "다른 곳에서 사용 중입니다";
    case EMFILE:
    case ENFILE:
        return "열린 파일이 너무 많습니다";
    case EXDEV:
        return "다른 파일 시스템에 있습니다";
    case ENXIO:
    case ENODEV:
        return "장치가 없습니다";
    case EBADF:
        return "파일이 열려 있지 않습니다";
    default:
        // A rare failure keeps the system's own words, so that it can still be looked up.
        return fmt::format("시스템 오류 {0}: {1}", AErrno, std::strerror(AErrno));
    }
}
