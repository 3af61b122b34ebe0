#pragma once

#include "widgets/ToolbarFakes.h"
#include "widgets/toolbar/FloatingToolbar.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace pennoxa::testing {

// Runs a timer's timeout now instead of waiting for it.
inline void fire(QTimer& timer)
{
    ASSERT_TRUE(timer.isActive());
    timer.stop();
    QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection);
}

// Jumps every running animation below `root` to its end.
inline void finishAnimations(QObject* root)
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        for (auto* animation : root->findChildren<QAbstractAnimation*>()) {
            if (animation->state() == QAbstractAnimation::Running) {
                animation->setCurrentTime(animation->totalDuration());
            }
        }
    }
    QCoreApplication::processEvents();
}

// A mouse-wheel turn over the middle of a widget; positive turns away from the user.
inline void wheel(QWidget* widget, int angleY)
{
    const QPointF local = QRectF(widget->rect()).center();
    QWheelEvent event(local, widget->mapToGlobal(local), QPoint(), QPoint(0, angleY), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// A toolbar in a window standing in for the overlay; its signals are counted.
class ToolbarHarness : public ::testing::Test {
protected:
    void TearDown() override
    {
        toolbar.reset();
        window.reset();
        QCoreApplication::processEvents();
    }

    FloatingToolbar& make(QSize windowSize = { 1280, 800 })
    {
        window = std::make_unique<QWidget>();
        window->resize(windowSize);
        window->move(0, 0);
        toolbar = std::make_unique<FloatingToolbar>(model, settings, desktop, window.get());
        FloatingToolbar* bar = toolbar.get();
        const auto count = [bar](void (FloatingToolbar::*signal)(), int& counter) {
            QObject::connect(bar, signal, [&counter] { ++counter; });
        };
        QObject::connect(bar, &FloatingToolbar::commandRequested, [this](const QString& id) {
            commands.append(id);
            if (const auto tool = toolOfCommand(id)) {
                model.setTool(*tool);
            }
            int* counter = id == QLatin1String("undo")     ? &undos
                : id == QLatin1String("redo")              ? &redos
                : id == QLatin1String("clear")             ? &clears
                : id == QLatin1String("screenshot_full")   ? &fullShots
                : id == QLatin1String("screenshot_region") ? &regionShots
                : id == QLatin1String("toggle_whiteboard") ? &whiteboardToggles
                                                           : nullptr;
            if (counter != nullptr) {
                ++*counter;
            }
        });
        count(&FloatingToolbar::hoverEntered, hoverEnters);
        count(&FloatingToolbar::hoverExited, hoverExits);
        count(&FloatingToolbar::menuOpened, menusOpened);
        count(&FloatingToolbar::menuClosed, menusClosed);
        QObject::connect(bar, &FloatingToolbar::sizeChanged, [this](QSizeF size) { sizes.append(size); });
        QObject::connect(bar, &FloatingToolbar::settingsTabRequested, [this](int tab) { tabs.append(tab); });
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Each test starts with the pointer away from the toolbar, wherever the last one left it.
        hoverAt({ windowSize.width() - 2, windowSize.height() - 2 });
        finishAnimations(window.get());
        return *toolbar;
    }

    QWidget* item(StripItem kind, int occurrence = 0) const { return toolbar->stripWidget(kind, occurrence); }

    // Pointer input goes through the window, as a real pointer's does, so enter and leave
    // events, the implicit grab while a button is held and press routing all happen.
    QWindow* handle() const { return window->windowHandle(); }
    QPoint at(QWidget* widget, QPoint local = {}) const
    {
        return widget->mapTo(window.get(), local.isNull() ? widget->rect().center() : local);
    }
    void hover(QWidget* widget) const
    {
        ASSERT_NE(widget, nullptr);
        hoverAt(at(widget));
    }
    void hoverAt(QPoint point) const
    {
        QTest::mouseMove(handle(), point);
        QCoreApplication::processEvents();
    }
    void press(QWidget* widget, QPoint local = {}) const
    {
        ASSERT_NE(widget, nullptr);
        const QPoint point = at(widget, local);
        QTest::mouseMove(handle(), point);
        QTest::mouseClick(handle(), Qt::LeftButton, {}, point);
        QCoreApplication::processEvents();
    }

    int openMenus() const { return menusOpened - menusClosed; }

    FakeAnnotations model;
    FakeSettings settings;
    FakeDesktop desktop;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<FloatingToolbar> toolbar;

    QStringList commands;
    int undos = 0;
    int redos = 0;
    int clears = 0;
    int fullShots = 0;
    int regionShots = 0;
    int hoverEnters = 0;
    int hoverExits = 0;
    int menusOpened = 0;
    int menusClosed = 0;
    int whiteboardToggles = 0;
    QList<QSizeF> sizes;
    QList<int> tabs;
};

} // namespace pennoxa::testing
