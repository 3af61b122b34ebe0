#pragma once

#include "widgets/toolbar/ToolbarPorts.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QWidget>

#include <functional>

namespace pennoxa::tools {

// A toolbar laid out offscreen has no overlay window to focus, hide or close.
class NoWindow : public ToolbarDesktop {
public:
    bool isWindowFocused() const override { return true; }
    void requestFocus(std::function<void()> then) override { then(); }
    void hideApp() override { }
    void hideWindow() override { }
    void destroyWindowAndExit() override { }
};

// Runs pending events and jumps every running animation below root to its end, so what is read
// or rendered is the settled look.
inline void settle(QWidget* root)
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::processEvents();
        for (auto* animation : root->findChildren<QAbstractAnimation*>()) {
            if (animation->state() == QAbstractAnimation::Running) {
                animation->setCurrentTime(animation->totalDuration());
            }
        }
    }
    QCoreApplication::processEvents();
}

} // namespace pennoxa::tools
