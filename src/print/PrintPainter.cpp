#include "print/PrintPainter.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace {

// Nanum Barun Gothic, which the package depends on (fonts-nanum); Qt falls back to another
// Korean font without it. Of the Nanum fonts it alone maps the space and the 한자 of the
// years to glyphs of their own, so that they copy out of a PDF as the characters they are.
const QString FontFamily = QStringLiteral("NanumBarunGothic");
constexpr double PointsPerInch = 72.0;
// Below this a cell's line is shortened with "…" rather than written smaller.
constexpr double SmallestLineSize = 6.0;

QString Q(const std::string& AText) {
    return QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()));
}

QRectF Rect(const TPrintBox& ABox) {
    return {ABox.X, ABox.Y, ABox.Width, ABox.Height};
}

QColor Colour(TInk AInk) {
    switch (AInk) {
    case TInk::Red:
        return {0xC6, 0x28, 0x28};
    case TInk::Blue:
        return {0x15, 0x65, 0xC0};
    case TInk::Pale:
        return {0xB0, 0xB0, 0xB0};
    case TInk::Anniversary:
        return {0x2E, 0x5E, 0x2E};
    case TInk::Normal:
        break;
    }
    return {0x21, 0x21, 0x21};
}

// The painter draws in points from the printable area's corner whatever the device's
// resolution. Font sizes in points are pixel sizes of the painter's own units, so that they
// keep their size on any device; sizes below a point are kept with a scale.
class TSheetPainter {
public:
    explicit TSheetPainter(QPainter& APainter) : FPainter(APainter) {}

    void SetFont(double ASize, bool ABold = false) {
        // The size is set ten times over and the painter scaled down, so that tenths of a
        // point count.
        QFont Font(FontFamily);
        Font.setPixelSize(static_cast<int>(ASize * 10 + 0.5));
        Font.setBold(ABold);
        Font.setHintingPreference(QFont::PreferNoHinting);
        FPainter.setFont(Font);
    }

    void Text(const TPrintBox& ABox, const QString& AText, TInk AInk, int AFlags) {
        FPainter.setPen(Colour(AInk));
        FPainter.save();
        FPainter.scale(0.1, 0.1);
        const QRectF Box(ABox.X * 10, ABox.Y * 10, ABox.Width * 10, ABox.Height * 10);
        FPainter.drawText(Box, AFlags | Qt::TextSingleLine, AText);
        FPainter.restore();
    }

    // One line of a cell: written smaller while it is too wide, down to SmallestLineSize, then
    // shortened with "…".
    void FittedText(const TPrintBox& ABox, const QString& AText, TInk AInk, double ASize) {
        double Size = ASize;
        for (;; Size -= 0.5) {
            SetFont(Size);
            if (Size <= SmallestLineSize || Width(AText) <= ABox.Width)
                break;
        }
        QString Shown = AText;
        if (Width(AText) > ABox.Width)
            Shown =
                QFontMetricsF(FPainter.font()).elidedText(AText, Qt::ElideRight, ABox.Width * 10);
        Text(ABox, Shown, AInk, Qt::AlignLeft | Qt::AlignVCenter);
    }

    void Line(double AX1, double AY1, double AX2, double AY2, const QColor& AColour,
              double AWidth) {
        FPainter.setPen(QPen(AColour, AWidth));
        FPainter.drawLine(QPointF(AX1, AY1), QPointF(AX2, AY2));
    }

    void Frame(const TPrintBox& ABox, const QColor& AColour, double AWidth) {
        FPainter.setPen(QPen(AColour, AWidth));
        FPainter.setBrush(Qt::NoBrush);
        FPainter.drawRect(Rect(ABox));
    }

    void Fill(const TPrintBox& ABox, const QColor& AColour) {
        FPainter.fillRect(Rect(ABox), AColour);
    }

private:
    // The width of a text in points with the painter's font.
    double Width(const QString& AText) const {
        return QFontMetricsF(FPainter.font()).horizontalAdvance(AText) / 10;
    }

    QPainter& FPainter;
};

const QColor GridColour(0x9E, 0x9E, 0x9E);
const QColor RuleColour(0xBD, 0xBD, 0xBD);
const QColor HeaderFill(0xEE, 0xEE, 0xEE);

void PaintMonth(TSheetPainter& APainter, const TMonthSheet& ASheet) {
    APainter.SetFont(MonthTitleSize, true);
    APainter.Text(ASheet.TitleBox, Q(ASheet.Title), TInk::Normal, Qt::AlignLeft | Qt::AlignBottom);
    APainter.SetFont(MonthSubtitleSize);
    APainter.Text(ASheet.TitleBox, Q(ASheet.Subtitle), TInk::Normal,
                  Qt::AlignRight | Qt::AlignBottom);

    APainter.SetFont(WeekdaySize, true);
    for (std::size_t Column = 0; Column < ASheet.Weekdays.size(); ++Column) {
        APainter.Fill(ASheet.WeekdayBoxes[Column], HeaderFill);
        APainter.Text(ASheet.WeekdayBoxes[Column], Q(ASheet.Weekdays[Column].Text),
                      ASheet.Weekdays[Column].Ink, Qt::AlignCenter);
    }

    for (const TMonthSheetCell& Cell : ASheet.Cells) {
        const TPrintBox Inner{Cell.Box.X + CellPadding, Cell.Box.Y + CellPadding,
                              Cell.Box.Width - 2 * CellPadding, Cell.Box.Height - 2 * CellPadding};
        APainter.SetFont(DaySize, true);
        APainter.Text({Inner.X, Inner.Y, Inner.Width, DaySize * 1.3}, Q(Cell.Day.Text),
                      Cell.Day.Ink, Qt::AlignLeft | Qt::AlignTop);
        if (!Cell.Lunar.empty()) {
            APainter.SetFont(LunarSize);
            APainter.Text({Inner.X, Inner.Y + 1, Inner.Width, DaySize}, Q(Cell.Lunar), TInk::Normal,
                          Qt::AlignRight | Qt::AlignTop);
        }
        if (!Cell.MovingDay.empty()) {
            APainter.SetFont(CellLineSize);
            APainter.Text(
                {Inner.X, Inner.Y + 2 + LunarSize * 1.25, Inner.Width, CellLineSize * 1.3},
                Q(Cell.MovingDay), TInk::Normal, Qt::AlignRight | Qt::AlignTop);
        }
        double Y = Cell.Box.Y + CellPadding + DaySize * 1.4;
        for (const TPrintText& Line : Cell.Lines) {
            APainter.FittedText({Inner.X, Y, Inner.Width, CellLineHeight}, Q(Line.Text), Line.Ink,
                                CellLineSize);
            Y += CellLineHeight;
        }
    }

    // The grid's lines over the cells.
    const TPrintBox& Grid = ASheet.Grid;
    const double RowHeight = Grid.Height / ASheet.Weeks;
    const double ColumnWidth = Grid.Width / 7;
    for (int Row = 1; Row < ASheet.Weeks; ++Row)
        APainter.Line(Grid.X, Grid.Y + Row * RowHeight, Grid.Right(), Grid.Y + Row * RowHeight,
                      GridColour, 0.5);
    for (int Column = 1; Column < 7; ++Column)
        APainter.Line(Grid.X + Column * ColumnWidth, Grid.Y, Grid.X + Column * ColumnWidth,
                      Grid.Bottom(), GridColour, 0.5);
    APainter.Frame(Grid, GridColour, 0.8);

    if (!ASheet.Foot.empty()) {
        APainter.SetFont(FootSize);
        APainter.Text(ASheet.FootBox, Q("절기   " + ASheet.Foot), TInk::Normal,
                      Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void PaintList(TSheetPainter& APainter, const TListSheet& ASheet) {
    APainter.SetFont(ListTitleSize, true);
    APainter.Text(ASheet.TitleBox, Q(ASheet.Title), TInk::Normal, Qt::AlignLeft | Qt::AlignBottom);

    constexpr double Inset = 4;
    auto Cell = [&](const TListColumn& AColumn, const TPrintBox& ARow) {
        return TPrintBox{AColumn.X + Inset, ARow.Y, AColumn.Width - 2 * Inset, ARow.Height};
    };
    APainter.Fill(ASheet.HeaderBox, HeaderFill);
    APainter.SetFont(ListTextSize, true);
    for (const TListColumn& Column : ASheet.Columns)
        APainter.Text(Cell(Column, ASheet.HeaderBox), Q(Column.Header), TInk::Normal,
                      Qt::AlignLeft | Qt::AlignVCenter);
    APainter.Line(ASheet.HeaderBox.X, ASheet.HeaderBox.Bottom(), ASheet.HeaderBox.Right(),
                  ASheet.HeaderBox.Bottom(), GridColour, 0.8);

    for (std::size_t Index = 0; Index < ASheet.Rows.size(); ++Index) {
        const TListRow& Row = ASheet.Rows[Index];
        const TPrintBox& Box = ASheet.RowBoxes[Index];
        const std::string* Texts[] = {&Row.Solar, &Row.Lunar, &Row.Title, &Row.Memorial};
        for (std::size_t Column = 0; Column < ASheet.Columns.size(); ++Column)
            APainter.FittedText(Cell(ASheet.Columns[Column], Box), Q(*Texts[Column]), TInk::Normal,
                                ListTextSize);
        APainter.Line(Box.X, Box.Bottom(), Box.Right(), Box.Bottom(), RuleColour, 0.4);
    }
    if (!ASheet.Empty.empty()) {
        APainter.SetFont(ListTextSize);
        APainter.Text({ASheet.HeaderBox.X + Inset, ASheet.HeaderBox.Bottom(),
                       ASheet.HeaderBox.Width, ListRowHeight * 2},
                      Q(ASheet.Empty), TInk::Normal, Qt::AlignLeft | Qt::AlignVCenter);
    }
    APainter.SetFont(ListTextSize - 1);
    APainter.Text(ASheet.PageNumberBox, Q(ASheet.PageNumber), TInk::Pale, Qt::AlignCenter);
}

} // namespace

QPageLayout SheetPageLayout(bool ALandscape) {
    const double Margin = PrintMargin;
    return QPageLayout(QPageSize(QPageSize::A4),
                       ALandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(Margin, Margin, Margin, Margin), QPageLayout::Point);
}

bool PaintSheets(QPagedPaintDevice& ADevice, const TPrintSheets& ASheets) {
    ADevice.setPageLayout(SheetPageLayout(ASheets.Landscape));
    QPainter Painter;
    if (!Painter.begin(&ADevice))
        return false;
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setRenderHint(QPainter::TextAntialiasing);
    // From here on one unit is one point, from the corner of the printable area.
    Painter.scale(ADevice.logicalDpiX() / PointsPerInch, ADevice.logicalDpiY() / PointsPerInch);
    TSheetPainter Sheet(Painter);
    bool First = true;
    auto NextPage = [&] {
        if (!First)
            ADevice.newPage();
        First = false;
    };
    for (const TMonthSheet& Month : ASheets.Months) {
        NextPage();
        PaintMonth(Sheet, Month);
    }
    for (const TListSheet& List : ASheets.Lists) {
        NextPage();
        PaintList(Sheet, List);
    }
    return Painter.end();
}

QByteArray SheetsPdf(const TPrintSheets& ASheets, const QString& ATitle) {
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter Writer(&Buffer);
        Writer.setTitle(ATitle);
        Writer.setCreator(QStringLiteral("roruv"));
        Writer.setResolution(600);
        PaintSheets(Writer, ASheets);
    }
    return Bytes;
}
