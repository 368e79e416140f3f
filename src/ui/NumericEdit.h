#pragma once

#include <QLineEdit>

// The windows' number fields (years, months, days). Only digits get in, however they arrive:
// typed, pasted or dropped. Entering the field selects its text, so typing replaces it. When a
// typed digit makes the field full, the focus moves on to the next control in tab order; no
// other key moves it, so the arrows, Shift, Ctrl+A and Tab work in a full field as anywhere.
class TNumericEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TNumericEdit(QWidget* AParent = nullptr);

    // The field a full field moves on to, passing over what stands between them in tab order
    // (a check box that Tab reaches but typing should not); nullptr for the next in tab order,
    // as also while ANext cannot take the focus.
    void SetNextOnFull(QWidget* ANext) { FNextOnFull = ANext; }

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void focusInEvent(QFocusEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;

private:
    // Set when a click gave the field the focus: that click selects the text instead of
    // placing the cursor.
    bool FSelectOnClick = false;
    QWidget* FNextOnFull = nullptr;
};
