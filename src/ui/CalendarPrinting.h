#pragma once

#include "print/PrintLayout.h"

#include <QString>

#include <functional>

class QWidget;
class IMainFormView;

// The window's printing: Qt's print preview of the shown month, with the year's twelve pages
// and the family list to choose, printed on any printer the desktop knows; and the same pages
// as a PDF file through the program's save dialog. The pages are the ones roruv print makes,
// painted by the one renderer.

// The three jobs offered for a shown month, in the order the preview and the save dialog list
// them: the month, its year's twelve pages, its year's family list. AMovingDays: the month pages
// mark the 손없는날.
std::vector<TPrintJob> PrintChoices(TYearMonth AShown, bool AMovingDays = false);
// "2027년 2월", "2027년 달력 (12쪽)", "2027년 가족 기념일 목록".
QString PrintChoiceText(const TPrintJob& AJob);

// Where the pages' facts and anniversaries come from, asked when a job is laid out.
struct TPrintSources {
    std::function<const TCalendarFacts&()> Facts;
    std::function<const TSpecifiedDataList*()> List;
};

// Runs the print preview over AParent on AJob, the other choices of its month a pick away.
// When the desktop knows no printer it says so in the dialog (Qt's print dialog can still write
// a PDF file).
void RunPrintPreview(QWidget* AParent, TYearMonth AShown, const TPrintJob& AJob,
                     const TPrintSources& ASources);

// Saves the pages of one of the choices of AShown as a PDF file: the save dialog offers the
// three (the month first), asks before replacing a file, writes beside it and renames, and then
// says where the file went. Failures are said in the window's words. AMovingDays as for
// PrintChoices.
void SavePrintedPdf(IMainFormView& AView, TYearMonth AShown, const TPrintSources& ASources,
                    bool AMovingDays = false);
