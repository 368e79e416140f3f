#include "ui/WallClockTimer.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

TWallClockTimer::TWallClockTimer(QObject* AParent)
    : QObject(AParent), FFd(::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC)) {
    if (FFd < 0)
        return;
    FNotifier = new QSocketNotifier(FFd, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TWallClockTimer::Fired);
}

TWallClockTimer::~TWallClockTimer() {
    if (FFd >= 0)
        ::close(FFd);
}

void TWallClockTimer::StartAt(const QDateTime& AWhen) {
    if (FFd < 0)
        return;
    const qint64 Msecs = AWhen.toMSecsSinceEpoch();
    itimerspec When{};
    When.it_value.tv_sec = static_cast<time_t>(Msecs / 1000);
    When.it_value.tv_nsec = static_cast<long>(Msecs % 1000) * 1000000;
    // Zero would disarm the timer: a moment at the epoch's start or before is a moment passed.
    if (When.it_value.tv_sec <= 0 && When.it_value.tv_nsec <= 0)
        When.it_value.tv_nsec = 1;
    ::timerfd_settime(FFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &When, nullptr);
}

void TWallClockTimer::Fired() {
    // The count of expiries, or ECANCELED when the clock was set: both call for a look at the
    // clock. The timer is then disarmed until the caller asks again.
    std::uint64_t Expiries = 0;
    if (::read(FFd, &Expiries, sizeof Expiries) < 0 && errno == EAGAIN)
        return;
    const itimerspec Off{};
    ::timerfd_settime(FFd, 0, &Off, nullptr);
    emit timeout();
}
