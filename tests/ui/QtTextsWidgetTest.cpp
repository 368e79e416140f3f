// Qt's own texts speak Korean whatever the desktop's language: the test program starts under
// the C locale and sets the application up as the program does.
#include "ui/FormSupport.h"

#include "WidgetSupport.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

namespace {

TEST(QtTextsWidget, AQuestionAnswersWithKoreanButtonsAndANoticeShowsItsTitle) {
    QString Yes, No;
    TAnswer Answer = TAnswer::Yes;
    WithModals([&] { Answer = AskQuestionBox(nullptr, "질문"); }, {[&](QWidget& AModal) {
                   auto* Box = qobject_cast<QMessageBox*>(&AModal);
                   ASSERT_TRUE(Box);
                   Yes = Box->button(QMessageBox::Yes)->text();
                   No = Box->button(QMessageBox::No)->text();
                   Box->button(QMessageBox::No)->click();
               }});
    EXPECT_EQ(Answer, TAnswer::No);
    EXPECT_TRUE(Yes.startsWith(QString::fromUtf8("예"))) << Yes.toStdString();
    EXPECT_TRUE(No.startsWith(QString::fromUtf8("아니요"))) << No.toStdString();

    QString Ok;
    WithModals([&] { ShowNoticeBox(nullptr, "알림"); }, {[&](QWidget& AModal) {
                   auto* Box = qobject_cast<QMessageBox*>(&AModal);
                   ASSERT_TRUE(Box);
                   Ok = Box->button(QMessageBox::Ok)->text();
                   // Wide enough for its bold title beside a title bar's icon and buttons,
                   // which a window manager would cut otherwise.
                   QFont Bold = Box->font();
                   Bold.setBold(true);
                   EXPECT_GE(Box->width(),
                             QFontMetrics(Bold).horizontalAdvance(Box->windowTitle()) +
                                 4 * Box->fontMetrics().height());
                   Box->button(QMessageBox::Ok)->click();
               }});
    EXPECT_TRUE(Ok.startsWith(QString::fromUtf8("확인"))) << Ok.toStdString();
}

TEST(QtTextsWidget, TheSaveDialogSpeaksKorean) {
    QFileDialog Dialog;
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    QDialogButtonBox* Buttons = Find<QDialogButtonBox>(Dialog, "buttonBox");
    ASSERT_TRUE(Buttons);
    EXPECT_TRUE(Buttons->button(QDialogButtonBox::Save)->text().contains(QString::fromUtf8("저장")))
        << Buttons->button(QDialogButtonBox::Save)->text().toStdString();
    EXPECT_TRUE(
        Buttons->button(QDialogButtonBox::Cancel)->text().contains(QString::fromUtf8("취소")));
    EXPECT_TRUE(Find<QLabel>(Dialog, "fileNameLabel")->text().contains(QString::fromUtf8("파일")))
        << Find<QLabel>(Dialog, "fileNameLabel")->text().toStdString();
}

} // namespace
