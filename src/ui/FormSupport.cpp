#include "ui/FormSupport.h"

#include "RoruvVersion.h"
#include "ui/EditInput.h"

#include <QApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <iostream>

QSettings UserSettings() {
    return QSettings(QString::fromLatin1(SettingsApplication),
                     QString::fromLatin1(SettingsApplication));
}

void WatchFiles(QFileSystemWatcher& AWatcher, const QStringList& AFiles) {
    QStringList Watched;
    for (const QString& File : AFiles) {
        QString Place = File;
        while (!QFileInfo::exists(Place)) {
            const QString Above = QFileInfo(Place).absolutePath();
            if (Above == Place)
                break;
            Place = Above;
        }
        if (QFileInfo::exists(Place) && !Watched.contains(Place))
            Watched.append(Place);
    }
    const QStringList Now = AWatcher.files() + AWatcher.directories();
    if (!Now.isEmpty())
        AWatcher.removePaths(Now);
    if (!Watched.isEmpty())
        AWatcher.addPaths(Watched);
}

void SetUpApplication(QApplication& AApplication) {
    AApplication.setApplicationName(QString::fromUtf8(ApplicationTitle));
    // The desktop finds the menu entry and the icon by this name; the icon comes from the
    // installed theme (a build tree has none, and the window manager's default serves).
    QGuiApplication::setDesktopFileName(QStringLiteral(RORUV_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(RORUV_APP_ID)));
    // The program speaks Korean whatever the desktop's language, Qt's own texts (the buttons of
    // every box, the save dialog) included.
    const QLocale Korean(QLocale::Korean, QLocale::SouthKorea);
    QLocale::setDefault(Korean);
    auto* QtTexts = new QTranslator(&AApplication);
    const QString Folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (QtTexts->load(Korean, QStringLiteral("qtbase"), QStringLiteral("_"), Folder))
        QCoreApplication::installTranslator(QtTexts);
    else
        std::cerr << "qtbase_ko.qm not found in " << Folder.toStdString()
                  << "; Qt's own buttons and dialogs stay in English\n";
    // The windows are laid out for a Korean gothic face at 9 points; Nanum Gothic comes with
    // the setup script, and the platform's default serves where it is missing.
    QFont Font = AApplication.font();
    if (QFontDatabase::families().contains(QStringLiteral("NanumGothic")))
        Font.setFamily(QStringLiteral("NanumGothic"));
    Font.setPointSize(9);
    AApplication.setFont(Font);
}

namespace {

// A message box of the two kinds, plain text with its line breaks, at least as wide as its
// title needs: a window manager cuts a title that is wider than its window.
class TMessageBox : public QMessageBox {
public:
    TMessageBox(QWidget* AOwner, Icon AIcon, const char* ATitle, const std::string& AText,
                StandardButtons AButtons)
        : QMessageBox(AIcon, QString::fromUtf8(ATitle), ToQString(WithLineBreaks(AText)), AButtons,
                      AOwner) {
        setTextFormat(Qt::PlainText);
        QFont TitleFont = font();
        TitleFont.setBold(true);
        // The window manager's title font is not ours: a quarter more than our bold face, and
        // room for the title bar's icon and three buttons beside it.
        const int TitleWidth = QFontMetrics(TitleFont).horizontalAdvance(windowTitle()) * 5 / 4 +
                               6 * fontMetrics().height();
        if (auto* Grid = qobject_cast<QGridLayout*>(layout()))
            Grid->addItem(new QSpacerItem(TitleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                          Grid->rowCount(), 0, 1, Grid->columnCount());
    }
};

int RunBox(QWidget* AOwner, QMessageBox::Icon AIcon, const char* ATitle, const std::string& AText,
           QMessageBox::StandardButtons AButtons) {
    TMessageBox Box(AOwner, AIcon, ATitle, AText, AButtons);
    return Box.exec();
}

} // namespace

void ShowNoticeBox(QWidget* AOwner, const std::string& AText) {
    RunBox(AOwner, QMessageBox::NoIcon, ApplicationTitle, AText, QMessageBox::Ok);
}

TAnswer AskQuestionBox(QWidget* AOwner, const std::string& AText) {
    switch (RunBox(AOwner, QMessageBox::Question, QuestionTitle, AText,
                   QMessageBox::Yes | QMessageBox::No)) {
    case QMessageBox::Yes:
        return TAnswer::Yes;
    case QMessageBox::No:
        return TAnswer::No;
    default:
        return TAnswer::Closed;
    }
}

bool ShowNoticeBoxOfferingFolder(QWidget* AOwner, const std::string& AText) {
    TMessageBox Box(AOwner, QMessageBox::NoIcon, ApplicationTitle, AText, QMessageBox::Ok);
    QPushButton* OpenFolder =
        Box.addButton(QString::fromUtf8("폴더 열기"), QMessageBox::ActionRole);
    Box.setDefaultButton(QMessageBox::Ok);
    Box.exec();
    return Box.clickedButton() == OpenFolder;
}

void ShowErrorBox(QWidget* AOwner, const std::string& AText) {
    RunBox(AOwner, QMessageBox::Critical, ApplicationTitle, AText, QMessageBox::Ok);
}
