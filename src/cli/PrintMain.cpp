#include "cli/Roruv.h"

#include "common/DebugTrace.h"

#include <QGuiApplication>

#include <cstdlib>
#include <iostream>

// roruv-print: roruv with its print commands in-process. roruv runs it for print, the only
// commands that need Qt's GUI library (fonts and the PDF writer). It never needs a display.
int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt's own remarks (no XDG_RUNTIME_DIR, say) are for a developer, not the user's terminal.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& AMessage) {
        DebugTrace(AMessage.toStdString());
    });
    // Qt is given the program's name alone: the command's words are roruv's, not Qt's options.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunRoruvWithPrint(args, std::cin, std::cout, std::cerr);
}
