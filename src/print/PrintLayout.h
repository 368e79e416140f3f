#pragma once

#include "facts/MonthPage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TCalendarFacts;
class TSpecifiedDataList;

// What goes where on paper, without any painting: the month page (A4 landscape, a wall
// calendar's grid of weeks) and the family list (A4 portrait, a table over as many pages as it
// needs). Lengths are in points (1/72 inch) from the top left corner of the printable area,
// inside the page's margins; the painter draws exactly these boxes and texts.

struct TPrintBox {
    double X = 0, Y = 0, Width = 0, Height = 0;

    double Right() const { return X + Width; }
    double Bottom() const { return Y + Height; }
};

// A4 and its margins, in points.
inline constexpr double A4ShortSide = 595.276; // 210 mm
inline constexpr double A4LongSide = 841.890;  // 297 mm
inline constexpr double PrintMargin = 28.346;  // 10 mm on every side

// The printable area of an A4 page inside the margins.
TPrintBox PrintArea(bool ALandscape);

// How a text is written: its colour and whether it stands out.
enum class TInk : std::uint8_t { Normal, Red, Blue, Pale, Anniversary };

struct TPrintText {
    std::string Text;
    TInk Ink = TInk::Normal;
};

// One day's box of the month grid.
struct TMonthSheetCell {
    TPrintBox Box;
    // The solar day, large in its corner; empty for a day the page leaves blank.
    TPrintText Day;
    // The lunar day small beside it ("1.1", "윤6.1" on a lunar month's first day, else "15").
    std::string Lunar;
    // "손없는날" small under the lunar day when the page marks them; empty on the other days.
    std::string MovingDay;
    // The lines under them: the solar term with its minute, the holidays, the anniversaries;
    // "외 N건" last when the box holds fewer than the day has.
    std::vector<TPrintText> Lines;
};

// The font sizes of the month page, in points, and the room each line takes.
inline constexpr double MonthTitleSize = 22;
inline constexpr double MonthSubtitleSize = 12;
inline constexpr double WeekdaySize = 10;
inline constexpr double DaySize = 15;
inline constexpr double LunarSize = 8;
inline constexpr double CellLineSize = 7.5;
inline constexpr double CellLineHeight = 10;
inline constexpr double CellPadding = 3;
inline constexpr double FootSize = 8.5;

struct TMonthSheet {
    TYearMonth Month;
    std::string Title;    // "2027년 2월"
    std::string Subtitle; // "음력 12월~1월 · 정미년 丁未年"
    TPrintBox TitleBox;
    // The weekday names over the columns, 일 to 토, and their boxes.
    std::vector<TPrintText> Weekdays;
    std::vector<TPrintBox> WeekdayBoxes;
    int Weeks = 0; // 4 to 6: each week that holds a day of the month is one row
    TPrintBox Grid;
    std::vector<TMonthSheetCell> Cells; // Weeks * 7, a week a row from 일요일
    // The month's solar terms with their day and minute ("입춘 2월 4일 10:46"), at the foot.
    std::string Foot;
    TPrintBox FootBox;
};

// The page of AMonth (within the calendar's years): its days' facts from AFacts and the
// anniversaries of AList (none when nullptr); AMovingDays: the 손없는날 marked.
TMonthSheet LayOutMonth(TYearMonth AMonth, const TCalendarFacts& AFacts,
                        const TSpecifiedDataList* AList, bool AMovingDays = false);
// The weeks of a month page that hold a day of the month: 4 to 6.
int WeeksOfMonth(TYearMonth AMonth);
// The lines a cell of ABox's height shows of ALines: all of them when they fit, else as many
// as fit less one and then "외 N건" for the rest.
std::vector<TPrintText> FittedLines(std::vector<TPrintText> ALines, double ABoxHeight);

// One row of the family list.
struct TListRow {
    std::string Solar; // "2027-02-07 (일)"
    std::string Lunar; // "1월 1일", "윤6월 3일"
    std::string Title; // the anniversary's title that year
    // For a memorial day held on its eve: the day of the 기일 itself; empty for the rest.
    std::string Memorial;
};

inline constexpr double ListTitleSize = 18;
inline constexpr double ListTextSize = 10;
inline constexpr double ListRowHeight = 18;

struct TListColumn {
    std::string Header;
    double X = 0, Width = 0;
};

struct TListSheet {
    std::string Title; // "2027년 가족 기념일"
    TPrintBox TitleBox;
    std::vector<TListColumn> Columns;
    TPrintBox HeaderBox; // the header row, repeated on every page
    std::vector<TListRow> Rows;
    std::vector<TPrintBox> RowBoxes;
    // Said in the table's place when the year has no anniversary.
    std::string Empty;
    std::string PageNumber; // "1 / 2"
    TPrintBox PageNumberBox;
};

// The rows of the family list of AYear: every day of the solar year on which an anniversary
// of AList or one of its rite days after a death falls, in date order.
std::vector<TListRow> FamilyListRows(std::uint16_t AYear, const TSpecifiedDataList& AList);
// Those rows on pages: as many as fit under the title and the header row, the header on every
// page; one page saying so when there are none.
std::vector<TListSheet> LayOutList(std::uint16_t AYear, std::vector<TListRow> ARows);
// The rows of a list page below its header.
int ListRowsPerPage();

// What one print job puts on paper.
enum class TPrintKind : std::uint8_t { Month, Year, List };

struct TPrintJob {
    TPrintKind Kind = TPrintKind::Month;
    TYearMonth Month;        // the month of Month; the year of Year and List
    bool MovingDays = false; // the month pages mark the 손없는날
};

struct TPrintSheets {
    bool Landscape = true;
    std::vector<TMonthSheet> Months;
    std::vector<TListSheet> Lists;

    int PageCount() const { return static_cast<int>(Months.size() + Lists.size()); }
};

TPrintSheets LayOut(const TPrintJob& AJob, const TCalendarFacts& AFacts,
                    const TSpecifiedDataList* AList);

// The title of a job's pages, as a PDF reader shows it: "2027년 2월", "2027년 달력",
// "2027년 가족 기념일".
std::string PrintTitle(const TPrintJob& AJob);

// The file a job is saved in unless told: calendar-2027-02.pdf, calendar-2027.pdf,
// family-2027.pdf.
std::string PrintFileName(const TPrintJob& AJob);
