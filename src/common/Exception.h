#pragma once

#include <stdexcept>
#include <string>

// The base of every error the system raises; it carries the message the user sees.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& AMessage) : std::runtime_error(AMessage) {}
    std::string Message() const { return what(); }
};

// The system's reason for a failed file operation (an errno value), in Korean words.
std::string SystemReason(int AErrno);

// A file could not be created, written or put in place. Carries the path and the system's
// reason so that each writer can word the message the way its users know it.
class EFileError : public Exception {
public:
    EFileError(const std::string& AMessage, std::string APath, std::string AReason)
        : Exception(AMessage), FPath(std::move(APath)), FReason(std::move(AReason)) {}
    const std::string& Path() const { return FPath; }
    const std::string& Reason() const { return FReason; }

private:
    std::string FPath;
    std::string FReason;
};

// "파일을 만들 수 없습니다: %s (%s)": the file could not be opened or put in place.
class EFCreateError : public EFileError {
public:
    using EFileError::EFileError;
};

// A write stored fewer bytes than asked (full disk, file-size limit).
class EWriteError : public EFileError {
public:
    using EFileError::EFileError;
};

// Something that is no regular file (a named pipe, a device, a socket) stands where a file is to
// be written: it is never replaced.
class ENotRegularFile : public EFileError {
public:
    using EFileError::EFileError;
};

// A file was to be put only where no file stood, and one stands there (made meanwhile by
// someone else); it is left as it is.
class EFileExists : public EFileError {
public:
    using EFileError::EFileError;
};
