/*
 * Shows a window with an OverlayBoundsKeeper whose callbacks read and set its geometry, then
 * checks that a move, a resize and maximising are each put back to the target while shown, and
 * that a move after hiding is kept.
 */
#include "platform/x11/OverlayBoundsKeeper.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using pennoxa::OverlayBoundsKeeper;

namespace {

// A window manager's move, resize or maximise is undone; a hidden window is left alone.
TEST(OverlayBoundsKeeper, PutsBoundsAndStateBackWhileShown)
{
    QWidget window;
    const QRect target(0, 0, 640, 360);
    window.setGeometry(target);
    int restores = 0;
    // The restore callback counts its calls, so the test can tell the keeper, not the window
    // manager, undid each change.
    OverlayBoundsKeeper keeper(
        &window, [&window] { return window.geometry(); },
        [&](const QRect& bounds) {
            ++restores;
            window.setGeometry(bounds);
        });
    keeper.setTarget(target);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    window.move(120, 80);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.geometry() == target; }, 2000));
    window.resize(300, 200);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.geometry() == target; }, 2000));
    EXPECT_GE(restores, 2);

    window.setWindowState(Qt::WindowMaximized);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(window.windowState() & Qt::WindowMaximized); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.geometry() == target; }, 2000));

    window.hide();
    const int shownRestores = restores;
    window.move(50, 50);
    // Three restore delays give any pending restore time to run; none may while hidden.
    QTest::qWait(3 * OverlayBoundsKeeper::restoreDelayMs);
    EXPECT_EQ(restores, shownRestores);
    EXPECT_EQ(window.pos(), QPoint(50, 50));
}

} // namespace
