#pragma once

#include <QDateTime>
#include <QObject>

class QSocketNotifier;

// A single-shot timer on the wall clock: it fires when the clock reaches the moment asked for,
// after a sleep of the system too, and at once when the clock is set (by hand or by the network's
// time), so that the caller looks at the clock again. Qt's own timers count only the time awake
// and know nothing of a clock that was set.
class TWallClockTimer : public QObject {
    Q_OBJECT

public:
    explicit TWallClockTimer(QObject* AParent = nullptr);
    ~TWallClockTimer() override;

    // Fires at AWhen (at once when it has passed), in place of any moment asked for before.
    void StartAt(const QDateTime& AWhen);

signals:
    void timeout();

private:
    void Fired();

    int FFd = -1;
    QSocketNotifier* FNotifier = nullptr;
};
