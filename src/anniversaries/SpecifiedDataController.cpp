#include "anniversaries/SpecifiedDataController.h"

#include "anniversaries/Environment.h"
#include "anniversaries/SpecifiedDataFileToIni.h"

ESummaryLineBreak::ESummaryLineBreak() : Exception("기념일 내용에는 줄바꿈을 넣을 수 없습니다.") {}

TSpecifiedDateController::TSpecifiedDateController(const std::string& AFilePath,
                                                   TLoadFailure AOnLoadFailure)
    : TSpecifiedDateController(
          std::make_unique<TSpecifiedDataFileToIni>(
              AFilePath.empty() ? GetEnvironment().SpecifiedFileName() : AFilePath),
          GenerateID, AOnLoadFailure) {}

TSpecifiedDateController::TSpecifiedDateController(std::unique_ptr<TSpecifiedDataFile> ADataFile,
                                                   TIDGenerator AGenerateID,
                                                   TLoadFailure AOnLoadFailure)
    : FDataList(std::make_unique<TSpecifiedDataList>(std::move(AGenerateID))),
      FDataFile(std::move(ADataFile)) {
    try {
        FDataFile->Load(*FDataList);
    } catch (const Exception& e) {
        if (AOnLoadFailure == TLoadFailure::Raise)
            throw;
        // Start empty rather than with part of a file that could not be read.
        while (FDataList->Count() > 0)
            FDataList->DeleteData(0);
        FLoadError = e.what();
    }
}

TSpecifiedDateController::~TSpecifiedDateController() = default;

bool TSpecifiedDateController::AppendData(std::unique_ptr<TSpecifiedData> AData) {
    if (!AData)
        return false;
    if (HasLineBreak(AData->Summary()))
        throw ESummaryLineBreak();
    TSpecifiedData* data = FDataList->AppendData(std::move(AData));
    if (AData)
        return false; // not taken: the list already holds its key or ID
    bool stored = false;
    try {
        stored = FDataFile->Append(*data);
    } catch (...) {
        FDataList->DeleteData(data);
        throw;
    }
    if (!stored)
        FDataList->DeleteData(data);
    return stored;
}

bool TSpecifiedDateController::UpdateData(TSpecifiedData* AData) {
    if (FDataList->IndexOf(AData) < 0)
        return false;
    // The caller has changed the record already: give it back what the file holds.
    auto restore = [&] {
        try {
            FDataFile->Restore(*AData);
        } catch (const std::exception&) {
            // The error that brought us here is the one to report.
        }
    };
    if (HasLineBreak(AData->Summary())) {
        restore();
        throw ESummaryLineBreak();
    }
    try {
        return FDataFile->Update(*AData);
    } catch (...) {
        restore();
        throw;
    }
}

bool TSpecifiedDateController::DeleteData(TSpecifiedData* AData) {
    if (FDataList->IndexOf(AData) < 0)
        return false;
    if (FDataFile->Delete(*AData))
        FDataList->DeleteData(AData);
    return true;
}
