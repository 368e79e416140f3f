// The widget tests need a QApplication; without a display they run on Qt's offscreen platform.
#include "ui/FormSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication Application(argc, argv);
    SetUpApplication(Application);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
