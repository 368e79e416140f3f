#pragma once

#include "ui/FormView.h"

#include <QString>

#include <exception>
#include <string>

class QKeyEvent;
class QObject;
class QLineEdit;
class QWidget;
class QApplication;

// What the two windows share on the Qt side: text conversion, the message boxes, the numeric
// edits' keys and the guard that keeps exceptions out of Qt's event loop.

inline QString ToQString(const std::string& AText) {
    return QString::fromStdString(AText);
}
inline std::string ToStdString(const QString& AText) {
    return AText.toStdString();
}

// The application title and the windows' font (a Korean one where it is installed).
void SetUpApplication(QApplication& AApplication);

void ShowNoticeBox(QWidget* AOwner, const std::string& AText);
TAnswer AskQuestionBox(QWidget* AOwner, const std::string& AText);
// A notice with a second button that offers to open the folder of a file just written; true
// when that button was chosen.
bool ShowNoticeBoxOfferingFolder(QWidget* AOwner, const std::string& AText);
// The application's error display: error icon, OK, the application title, the message.
void ShowErrorBox(QWidget* AOwner, const std::string& AText);

// Runs a handler; whatever it raises is shown in the error box, and the window goes on.
template <class THandler> void RunGuarded(QWidget* AOwner, THandler&& AHandler) {
    try {
        AHandler();
    } catch (const std::exception& E) {
        ShowErrorBox(AOwner, E.what());
    }
}

// Prepares one of the numeric edits: its keys go to AFilter's event filter first, and input
// methods are kept away from it, since their text arrives without a key to refuse.
void SetUpNumericEdit(QLineEdit& AEdit, QObject& AFilter);

// True when the event types a character that a numeric edit refuses (anything but the digits,
// backspace, carriage return and code 25). Navigation keys, Tab, Escape and the Ctrl
// shortcuts (copy, paste, undo) are not typed characters and are left alone.
bool RefusedByNumericEdit(const QKeyEvent& AEvent);

// On a key release in a full edit (text length equal to its maximum length), moves the focus
// to the next control in tab order and returns true (the key is consumed). With
// AExemptTabAndShift, the release of Tab or Shift changes nothing, so that tabbing into a full
// edit stays there.
bool MoveFocusWhenFull(QLineEdit& AEdit, const QKeyEvent& AEvent, bool AExemptTabAndShift);
