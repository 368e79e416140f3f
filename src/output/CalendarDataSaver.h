#pragma once

#include "common/TextCodec.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class TAtomicFile;
class TCalendarData;

// Writes calendar entries to a file. The file is built beside the path and put in place only by
// Commit: a writer that is destroyed without it leaves whatever stood at the path untouched.
// A concrete writer knows one calendar format; the caller calls BeginSave, AddData once per
// entry, EndSave and Commit, in that order. The lines themselves come from the iCalendar unit;
// each writer names the encoding of its format and appends its lines in that encoding to the
// buffer that this class owns and writes to the file.
class TCalendarDataSaver {
public:
    // Raises EFCreateError ("파일을 만들 수 없습니다: ...") when the file cannot be made, and
    // ENotRegularFile when a pipe, a device or a socket stands at the path.
    TCalendarDataSaver(std::string APath, TTextEncoding AEncoding);
    virtual ~TCalendarDataSaver();
    TCalendarDataSaver(const TCalendarDataSaver&) = delete;
    TCalendarDataSaver& operator=(const TCalendarDataSaver&) = delete;

    virtual void BeginSave() {}
    virtual void EndSave() {}
    // Writes one entry; reads AData during the call only.
    virtual void AddData(const TCalendarData& AData) = 0;

    // Stores everything written and puts the file at the path, replacing what stood there.
    // Raises EWriteError or EFCreateError; the old file then stays as it was.
    void Commit();
    // From now on Commit puts the file only where none stands; when one stands there (made
    // meanwhile by someone else), Commit raises EFileExists and leaves it as it is.
    void KeepExistingFile() { FKeepExisting = true; }

    const std::string& FilePath() const { return FFilePath; }

protected:
    // The writer's encoding, which its lines are appended in.
    TTextEncoding Encoding() const { return FEncoding; }
    // The file's bytes not yet handed to the file: a writer appends its lines here straight in
    // its encoding, each ending in CR LF, and calls EntryWritten after each entry.
    std::string FOut;
    // Hands the bytes over to the file in blocks of OutBlockSize, written from where they stand,
    // so that the buffer stays small whatever the calendar's size. A larger block saves a few
    // system calls but costs a page fault for every 4 KB of its first use, more than it saves
    // (bench/README.md).
    void EntryWritten() {
        if (FOut.size() >= OutBlockSize)
            HandOver();
    }

    std::string FFilePath;
    std::unique_ptr<TAtomicFile> FFileStream;

private:
    static constexpr std::size_t OutBlockSize = 64 * 1024;
    void HandOver();

    TTextEncoding FEncoding;
    bool FKeepExisting = false;
};
