#pragma once

#include "ui/FormView.h"

#include <QSettings>
#include <QString>
#include <QStringList>

#include <exception>
#include <string>

class QWidget;
class QApplication;
class QFileSystemWatcher;

// What the two windows share on the Qt side: text conversion, the message boxes, the numeric
// edits' keys and the guard that keeps exceptions out of Qt's event loop.

inline QString ToQString(const std::string& AText) {
    return QString::fromStdString(AText);
}
inline std::string ToStdString(const QString& AText) {
    return AText.toStdString();
}

// The window's own settings, kept between runs (the sync's server and calendar, the month view's
// switches).
QSettings UserSettings();
// Its name, which the keyring's entries carry too.
inline const char* const SettingsApplication = "qzRoruvIradadodUzidudiro";

// The application title and the windows' font (a Korean one where it is installed).
void SetUpApplication(QApplication& AApplication);

void ShowNoticeBox(QWidget* AOwner, const std::string& AText);
TAnswer AskQuestionBox(QWidget* AOwner, const std::string& AText);
// A notice with a second button that offers to open the folder of a file just written; true
// when that button was chosen.
bool ShowNoticeBoxOfferingFolder(QWidget* AOwner, const std::string& AText);
// The application's error display: error icon, OK, the application title, the message.
void ShowErrorBox(QWidget* AOwner, const std::string& AText);

// Watches each of AFiles, or while there is none the nearest folder above it that exists, so
// that a file made or replaced (written elsewhere and renamed over it) is seen. Watched afresh
// on every call: after a rename over a file the old watch may still name the path while it
// follows the replaced file.
void WatchFiles(QFileSystemWatcher& AWatcher, const QStringList& AFiles);

// Runs a handler; whatever it raises is shown in the error box, and the window goes on.
template <class THandler> void RunGuarded(QWidget* AOwner, THandler&& AHandler) {
    try {
        AHandler();
    } catch (const std::exception& E) {
        ShowErrorBox(AOwner, E.what());
    }
}
