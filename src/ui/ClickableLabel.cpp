#include "ui/ClickableLabel.h"

#include <QMouseEvent>

void TClickableLabel::mouseReleaseEvent(QMouseEvent* AEvent) {
    QLabel::mouseReleaseEvent(AEvent);
    if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()))
        emit clicked();
}

void TClickableLabel::enterEvent(QEnterEvent* AEvent) {
    QLabel::enterEvent(AEvent);
    emit mouseEntered();
}

void TClickableLabel::leaveEvent(QEvent* AEvent) {
    QLabel::leaveEvent(AEvent);
    emit mouseLeft();
}
