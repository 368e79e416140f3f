#pragma once

// What the widget tests share: finding a window's controls by name, activating a window, waiting
// for what the event loop brings, answering the modal windows (message boxes, the save dialog,
// the anniversary dialog) that a click opens, one after the other, while the click runs, and
// the fixture most of them start from: an anniversary file of the test's own and the main
// window on it.

#include "anniversaries/SpecifiedData.h"
#include "anniversaries/SpecifiedDataController.h"
#include "ui/MainForm.h"
#include "ui/SpecifiedForm.h"

#include "TempFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Waits, running the event loop, until ACondition holds or five seconds have gone.
inline bool WaitFor(const std::function<bool()>& ACondition) {
    QDeadlineTimer Deadline(5000);
    while (!ACondition()) {
        if (Deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

template <class TWidget> TWidget* Find(QWidget& AParent, const char* AName) {
    auto* Widget = AParent.findChild<TWidget*>(QString::fromLatin1(AName));
    if (!Widget)
        ADD_FAILURE() << "no control " << AName;
    return Widget;
}

inline void Activate(QWidget& AWindow) {
    AWindow.show();
    QApplication::setActiveWindow(&AWindow);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&AWindow));
}

using TModalHandler = std::function<void(QWidget&)>;

// Runs AAction; each modal window that opens meanwhile goes to the next of AHandlers, which
// must close it. Fails the test when fewer modal windows opened than there are handlers.
inline void WithModals(const std::function<void()>& AAction,
                       const std::vector<TModalHandler>& AHandlers) {
    std::size_t Next = 0;
    QPointer<QWidget> Handled;
    QTimer Poll;
    Poll.setInterval(10);
    QObject::connect(&Poll, &QTimer::timeout, [&] {
        QWidget* Modal = QApplication::activeModalWidget();
        if (!Modal || Modal == Handled.data() || Next >= AHandlers.size())
            return;
        Handled = Modal;
        AHandlers[Next++](*Modal);
    });
    Poll.start();
    AAction();
    Poll.stop();
    EXPECT_EQ(Next, AHandlers.size()) << "fewer modal windows opened than expected";
}

// A handler that presses one button of a message box and keeps its text.
inline TModalHandler Press(QMessageBox::StandardButton AButton, QString* AText = nullptr) {
    return [AButton, AText](QWidget& AModal) {
        auto* Box = qobject_cast<QMessageBox*>(&AModal);
        ASSERT_TRUE(Box) << "expected a message box, got " << AModal.metaObject()->className();
        if (AText)
            *AText = Box->text();
        ASSERT_TRUE(Box->button(AButton));
        Box->button(AButton)->click();
    };
}

// A record put in the anniversary file before the window reads it.
struct TRecordLine {
    std::uint16_t Month;
    std::uint16_t Day;
    std::string Summary;
    bool Leap = false;
};

// A temporary folder with the test's anniversary file (SpecifiedData.dat), the main window on
// that file and the dialog for a new anniversary over it. The fixture keeps the windows until
// the test ends, the dialog going before the window and the window before the folder.
class TWindowTest : public testing::Test {
protected:
    // AFolderPrefix names the temporary folder.
    explicit TWindowTest(const std::string& AFolderPrefix = "roruv-test") : Temp(AFolderPrefix) {}

    std::string DataPath() const { return Temp.File("SpecifiedData.dat"); }

    // Puts records in the file, as another program would.
    void WriteRecords(const std::vector<TRecordLine>& ARecords) const {
        TSpecifiedDateController Store(DataPath());
        for (const TRecordLine& Record : ARecords)
            Store.AppendData(std::make_unique<TSpecifiedData>("", Record.Month, Record.Day,
                                                              Record.Summary, Record.Leap));
    }

    // Runs "roruv anniversary" of the build on the test's file, as another program changes it
    // while the window is open; its exit status as std::system gives it.
    int RunRoruv(const std::string& AArgs) const {
        const std::string Command = std::string("'") + RORUV_PROGRAM_DIR +
                                    "/roruv' anniversary --data '" + DataPath() + "' " + AArgs +
                                    " >/dev/null";
        return std::system(Command.c_str());
    }

    // The window's options on the test's file; the rest as the program has them.
    TMainFormOptions WindowOptions() const {
        TMainFormOptions Options;
        Options.SpecifiedFilePath = DataPath();
        return Options;
    }
    // The same with the holidays of the source tree in place of the installed ones.
    TMainFormOptions WindowOptionsWithHolidayFile() const {
        TMainFormOptions Options = WindowOptions();
        Options.LoadFacts = [](const std::optional<std::string>&) {
            return TCalendarFacts::LoadFiles(RORUV_HOLIDAY_FILE, std::nullopt);
        };
        return Options;
    }

    // The main window, shown and active: on the test's file, or as the options say.
    TfrmMain& OpenWindow() { return OpenWindow(WindowOptions()); }
    TfrmMain& OpenWindow(const TMainFormOptions& AOptions) {
        FDialog.reset();
        FWindow = std::make_unique<TfrmMain>(AOptions);
        Activate(*FWindow);
        return *FWindow;
    }

    // The dialog for a new anniversary, active, over the window (on the test's file and not
    // shown, when the test opened none).
    TfrmSpecified& OpenNewAnniversaryDialog() {
        if (!FWindow)
            FWindow = std::make_unique<TfrmMain>(WindowOptions());
        FDialog = std::make_unique<TfrmSpecified>(nullptr, FWindow.get());
        Activate(*FDialog);
        return *FDialog;
    }

    TTempFolder Temp;

private:
    std::unique_ptr<TfrmMain> FWindow;
    std::unique_ptr<TfrmSpecified> FDialog;
};
