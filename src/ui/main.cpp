#include "ui/FormSupport.h"
#include "ui/MainForm.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication Application(argc, argv);
    SetUpApplication(Application);
    TfrmMain MainForm;
    MainForm.show();
    return Application.exec();
}
