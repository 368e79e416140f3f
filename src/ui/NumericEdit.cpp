/*
 * Decides about the focus by comparing the text before and after QLineEdit has handled a key,
 * while a validator keeps everything but digits out. The focus and mouse handlers work as a pair
 * through FSelectOnClick.
 */
#include "ui/NumericEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

TNumericEdit::TNumericEdit(QWidget* AParent) : QLineEdit(AParent) {
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    // An input method's text would arrive without a key; digits are typed directly.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setInputMethodHints(Qt::ImhDigitsOnly);
}

void TNumericEdit::keyPressEvent(QKeyEvent* AEvent) {
    const QString Typed = AEvent->text();
    const bool TypedDigit =
        Typed.size() == 1 && Typed.at(0) >= u'0' && Typed.at(0) <= u'9' &&
        !(AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString Before = text();
    QLineEdit::keyPressEvent(AEvent);
    // With a maximum length of 2, typing 2 after 1 gives 12 and moves on; a third digit is
    // refused, leaves the text unchanged and moves nothing.
    if (!TypedDigit || text() == Before || text().size() != maxLength())
        return;
    if (FNextOnFull && FNextOnFull->isEnabled() && FNextOnFull->isVisible())
        FNextOnFull->setFocus(Qt::TabFocusReason);
    else
        focusNextChild();
}

void TNumericEdit::focusInEvent(QFocusEvent* AEvent) {
    QLineEdit::focusInEvent(AEvent);
    // The press that follows would place the cursor and undo a selection made now, so
    // mousePressEvent makes it instead.
    if (AEvent->reason() == Qt::MouseFocusReason)
        FSelectOnClick = true;
    else if (AEvent->reason() != Qt::PopupFocusReason &&
             AEvent->reason() != Qt::ActiveWindowFocusReason)
        selectAll();
}

void TNumericEdit::mousePressEvent(QMouseEvent* AEvent) {
    QLineEdit::mousePressEvent(AEvent);
    if (FSelectOnClick) {
        FSelectOnClick = false;
        selectAll();
    }
}
