#pragma once

#include "common/Exception.h"

#include <string>

// A sync that failed: the server could not be reached or refused, or answered what a calendar
// server does not answer. The message, in Korean, names the cause; nothing of the password.
class ESyncError : public Exception {
public:
    enum TKind {
        skUsage,       // the address or an option is not usable; nothing was sent
        skConnection,  // no connection, a time-out, a certificate that does not verify
        skLogin,       // the login was refused (401, 403)
        skHttp,        // any other refusal; HttpStatus holds the status
        skAnswer,      // an answer that is not what a CalDAV server sends
        skConflict,    // someone else changed a resource twice over while we synced
        skCancelled,   // the user stopped the sync
    };

    ESyncError(TKind AKind, const std::string& AMessage, long AHttpStatus = 0)
        : Exception(AMessage), FKind(AKind), FHttpStatus(AHttpStatus) {}
    TKind Kind() const { return FKind; }
    long HttpStatus() const { return FHttpStatus; }

private:
    TKind FKind;
    long FHttpStatus;
};
