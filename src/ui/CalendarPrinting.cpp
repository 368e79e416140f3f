#include "ui/CalendarPrinting.h"

#include "common/AtomicFile.h"
#include "common/SpecifiedFilePlace.h"
#include "making/MakeCalendarController.h"
#include "print/PrintPainter.h"
#include "ui/MainFormView.h"

#include <QComboBox>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>

#include <fmt/format.h>

#include <filesystem>

namespace {

QString Q(const std::string& AText) {
    return QString::fromStdString(AText);
}

// The preview's pick of what to print, at the end of its tool bar.
QComboBox* AddChoiceBox(QPrintPreviewDialog& ADialog, TYearMonth AShown, const TPrintJob& AJob) {
    QToolBar* Bar = ADialog.findChild<QToolBar*>();
    auto* Box = new QComboBox(&ADialog);
    Box->setObjectName(QStringLiteral("cboPrintChoice"));
    Box->setAccessibleName(QStringLiteral("인쇄할 내용"));
    const std::vector<TPrintJob> Choices = PrintChoices(AShown, AJob.MovingDays);
    for (std::size_t Index = 0; Index < Choices.size(); ++Index) {
        Box->addItem(PrintChoiceText(Choices[Index]));
        if (Choices[Index].Kind == AJob.Kind)
            Box->setCurrentIndex(static_cast<int>(Index));
    }
    if (Bar) {
        Bar->addSeparator();
        Bar->addWidget(Box);
    }
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        auto* NoPrinter = new QLabel(
            QStringLiteral("  이 컴퓨터에 연결된 프린터가 없습니다. 인쇄 창에서 PDF 파일로 "
                           "저장할 수 있습니다."),
            &ADialog);
        NoPrinter->setObjectName(QStringLiteral("lblNoPrinter"));
        if (Bar)
            Bar->addWidget(NoPrinter);
    }
    return Box;
}

} // namespace

std::vector<TPrintJob> PrintChoices(TYearMonth AShown, bool AMovingDays) {
    return {{TPrintKind::Month, AShown, AMovingDays},
            {TPrintKind::Year, {AShown.Year, 1}, AMovingDays},
            {TPrintKind::List, {AShown.Year, 1}, AMovingDays}};
}

QString PrintChoiceText(const TPrintJob& AJob) {
    switch (AJob.Kind) {
    case TPrintKind::Month:
        return Q(fmt::format("{0}년 {1}월", AJob.Month.Year, AJob.Month.Month));
    case TPrintKind::Year:
        return Q(fmt::format("{0}년 달력 (12쪽)", AJob.Month.Year));
    case TPrintKind::List:
        break;
    }
    return Q(fmt::format("{0}년 가족 기념일 목록", AJob.Month.Year));
}

void RunPrintPreview(QWidget* AParent, TYearMonth AShown, const TPrintJob& AJob,
                     const TPrintSources& ASources) {
    QPrinter Printer(QPrinter::HighResolution);
    Printer.setDocName(PrintChoiceText(AJob));
    QPrintPreviewDialog Dialog(&Printer, AParent);
    Dialog.setWindowTitle(QStringLiteral("인쇄 미리 보기"));
    QComboBox* Choice = AddChoiceBox(Dialog, AShown, AJob);
    const std::vector<TPrintJob> Choices = PrintChoices(AShown, AJob.MovingDays);
    auto Chosen = [&] { return Choices[static_cast<std::size_t>(Choice->currentIndex())]; };
    // The pages are laid out when the preview asks for them, so that the chosen job and the
    // anniversaries as they are then are printed.
    QObject::connect(&Dialog, &QPrintPreviewDialog::paintRequested, &Dialog,
                     [&](QPrinter* APrinter) {
                         const TPrintJob Job = Chosen();
                         APrinter->setDocName(PrintChoiceText(Job));
                         PaintSheets(*APrinter, LayOut(Job, ASources.Facts(), ASources.List()));
                     });
    QObject::connect(Choice, &QComboBox::currentIndexChanged, &Dialog, [&Dialog] {
        if (auto* Preview = Dialog.findChild<QPrintPreviewWidget*>())
            Preview->updatePreview();
    });
    Dialog.exec();
}

void SavePrintedPdf(IMainFormView& AView, TYearMonth AShown, const TPrintSources& ASources,
                    bool AMovingDays) {
    const std::vector<TPrintJob> Choices = PrintChoices(AShown, AMovingDays);
    std::vector<TFileFilter> Filters;
    for (const TPrintJob& Job : Choices)
        Filters.push_back({PrintChoiceText(Job).toStdString() + " PDF", "*.pdf"});
    const std::optional<TSaveChoice> Choice =
        AView.ChooseSavePath(CalendarSaveFolder(AView.ProgramFolder(), AView.DocumentsFolder()),
                             PrintFileName(Choices.front()), Filters);
    if (!Choice)
        return;
    if (TMakeCalendarController::FileExists(Choice->Path) &&
        AView.AskQuestion(TMakeCalendarController::FileExistsMessage(Choice->Path) +
                          "\r\n이 파일을 바꾸시겠습니까?") == TAnswer::No)
        return;
    const TPrintJob Job =
        Choices[static_cast<std::size_t>(std::clamp<int>(Choice->FilterIndex, 0, 2))];
    try {
        const QByteArray Pdf =
            SheetsPdf(LayOut(Job, ASources.Facts(), ASources.List()), Q(PrintTitle(Job)));
        // Written beside the path and put in place whole, as the calendar files are.
        TAtomicFile File(Choice->Path);
        File.Write(Pdf.constData(), static_cast<std::size_t>(Pdf.size()));
        File.Commit();
        std::error_code Ignored;
        const std::filesystem::path Written =
            std::filesystem::absolute(std::filesystem::path(Choice->Path), Ignored);
        if (AView.ShowNoticeOfferingFolder("PDF 파일을 저장하였습니다.\r\n" + Written.string()))
            AView.OpenFolder(Written.parent_path().string());
    } catch (const std::exception& E) {
        AView.ShowNotice(std::string("PDF 파일 저장 중 오류가 발생했습니다.\r\n") +
                         fmt::format("(오류내용: {0})", E.what()));
    }
}
