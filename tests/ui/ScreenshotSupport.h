#pragma once

// What the picture programs share: the output folder named on the command line, and a picture
// of a window as the screen shows it, title bar included.

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QWidget>

#include <iostream>

class TScreenshots {
public:
    // The folder from the command line, made if need be; Ok() is false, and the usage line is
    // written, when there is none.
    TScreenshots(int argc, char* argv[], const char* AProgram) {
        if (argc < 2) {
            std::cerr << "usage: " << AProgram << " OUTPUT_FOLDER\n";
            return;
        }
        FFolder = QString::fromLocal8Bit(argv[1]);
        QDir().mkpath(FFolder);
    }
    bool Ok() const { return !FFolder.isEmpty(); }

    // The screen around AWindow and, when there is one, the modal window over it, as AName in
    // the folder; its path and size go to standard output.
    void Save(QWidget& AWindow, const QString& AName, QWidget* AModal = nullptr) const {
        QTest::qWait(300);
        QRect Area = AWindow.frameGeometry();
        if (AModal)
            Area = Area.united(AModal->frameGeometry());
        Area.adjust(-8, -8, 8, 8);
        const QPixmap Shot = QGuiApplication::primaryScreen()->grabWindow(0).copy(Area);
        const QString Path = QDir(FFolder).filePath(AName);
        Shot.save(Path);
        std::cout << Path.toStdString() << ' ' << Area.width() << 'x' << Area.height() << '\n';
    }

private:
    QString FFolder;
};
