#pragma once

#include <QLabel>

// A label that says when the mouse enters or leaves it and when it is clicked with the left
// button, so that the windows can connect to it like to a button.
class TClickableLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();
    void mouseEntered();
    void mouseLeft();

protected:
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void enterEvent(QEnterEvent* AEvent) override;
    void leaveEvent(QEvent* AEvent) override;
};
