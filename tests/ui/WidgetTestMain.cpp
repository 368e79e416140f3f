// The widget tests need a QApplication; without a display they run on Qt's offscreen platform.
// A model checker's complaint (QAbstractItemModelTester) fails the running test.
#include "ui/FormSupport.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

QtMessageHandler QtDefaultHandler = nullptr;

void FailOnModelComplaints(QtMsgType AType, const QMessageLogContext& AContext,
                           const QString& AMessage) {
    if (AContext.category && std::strncmp(AContext.category, "qt.modeltest", 12) == 0 &&
        AType >= QtWarningMsg)
        ADD_FAILURE() << AMessage.toStdString();
    QtDefaultHandler(AType, AContext, AMessage);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The data files the window reads (the holidays), where the build tree keeps them.
    qputenv("XDG_DATA_DIRS", RORUV_BINARY_DIR "/share");
    QtDefaultHandler = qInstallMessageHandler(FailOnModelComplaints);
    QApplication Application(argc, argv);
    // The window's settings (a switch a test turns on) go to a folder of the run's own, never
    // into the user's.
    const QTemporaryDir Settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Settings.path());
    SetUpApplication(Application);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
