#include "ui/WallClockTimer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(WallClockTimerTest, FiresWhenTheClockReachesTheMomentAndAtOnceForAMomentPassed) {
    TWallClockTimer timer;
    QSignalSpy fired(&timer, &TWallClockTimer::timeout);
    const QDateTime when = QDateTime::currentDateTime().addMSecs(400);
    timer.StartAt(when);
    ASSERT_TRUE(fired.wait(5000));
    EXPECT_GE(QDateTime::currentDateTime(), when);
    EXPECT_EQ(fired.count(), 1);

    // A later moment replaces an earlier one.
    timer.StartAt(QDateTime::currentDateTime().addSecs(3600));
    timer.StartAt(QDateTime::currentDateTime().addSecs(-60));
    QElapsedTimer waited;
    waited.start();
    ASSERT_TRUE(fired.wait(5000));
    EXPECT_LT(waited.elapsed(), 1000);
    // Fired once, it stays quiet until asked again.
    EXPECT_FALSE(fired.wait(300));
    EXPECT_EQ(fired.count(), 2);
}

} // namespace
