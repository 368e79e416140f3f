#include "ui/FormSupport.h"
#include "ui/MainForm.h"
#include "ui/Tray.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    if (TrayAsked(argc, argv))
        return RunTray(argc, argv);
    QApplication Application(argc, argv);
    SetUpApplication(Application);
    TfrmMain MainForm;
    MainForm.show();
    return Application.exec();
}
