/*
 * Fake window facility that keeps the state each setter sets and logs each call as a short line in
 * calls. Getters answer from that state, except the always-on-top and all-workspaces queries,
 * which answer true whatever was set. close tells every listener before it acts, and leaves the
 * window visible while preventClose is set. waitUntilReadyToShow only stores its callback, so a
 * test decides when the window becomes ready.
 */
#pragma once

#include "platform/WindowFacility.h"

#include <QStringList>
#include <QWidget>

#include <memory>

namespace pennoxa {

// Records every call as a short line, e.g. "show" or "bounds 0,0 1440x900", and keeps the state
// the calls set.
class FakeWindowFacility final : public WindowFacility {
public:
    QStringList calls;
    QRectF currentBounds;
    bool visible = false;
    bool focused = false;
    bool preventClose = false;
    bool destroyed = false;
    // Until setInputRegion is called the whole window takes input.
    InputRegion region = InputRegion::wholeWindow();
    QList<WindowEventListener*> listeners;
    std::unique_ptr<QWidget> content;

    void waitUntilReadyToShow(std::function<void()> callback) override
    {
        calls << QStringLiteral("waitUntilReadyToShow");
        // Never invoked here; a test calls readyCallback to act as the window becoming ready, and
        // a second wait replaces the first callback.
        readyCallback = std::move(callback);
    }
    // The fake owns the widget from now on; any earlier content is deleted.
    void setContent(QWidget* widget) override { content.reset(widget); }
    void setBounds(const QRectF& bounds) override
    {
        currentBounds = bounds;
        // For bounds of 0,0 and 1440 by 900 this logs "bounds 0,0 1440x900".
        calls << QStringLiteral("bounds %1,%2 %3x%4")
                     .arg(bounds.x())
                     .arg(bounds.y())
                     .arg(bounds.width())
                     .arg(bounds.height());
    }
    QRectF bounds() const override { return currentBounds; }
    void setAlwaysOnTop(bool) override { calls << QStringLiteral("alwaysOnTop"); }
    bool isAlwaysOnTop() const override { return true; }
    void setVisibleOnAllWorkspaces(bool all) override
    {
        calls << QStringLiteral("allWorkspaces %1").arg(all);
    }
    bool isVisibleOnAllWorkspaces() const override { return true; }
    void setSkipTaskbar(bool skip) override { calls << QStringLiteral("skipTaskbar %1").arg(skip); }
    void setBackgroundColor(const QColor& color) override
    {
        calls << QStringLiteral("background %1").arg(color.name(QColor::HexArgb));
    }
    void show() override
    {
        visible = true;
        calls << QStringLiteral("show");
    }
    void hide() override
    {
        visible = false;
        calls << QStringLiteral("hide");
    }
    bool isVisible() const override { return visible; }
    void focus() override
    {
        focused = true;
        calls << QStringLiteral("focus");
    }
    void blur() override
    {
        focused = false;
        calls << QStringLiteral("blur");
    }
    bool isFocused() const override { return focused; }
    void close() override
    {
        calls << QStringLiteral("close");
        // Listeners hear of the close even when preventClose then keeps the window visible, which
        // lets a test check a refused close.
        for (WindowEventListener* listener : listeners) {
            listener->onWindowClose();
        }
        if (!preventClose) {
            visible = false;
        }
    }
    void setPreventClose(bool prevent) override { preventClose = prevent; }
    void destroy() override
    {
        // Unlike close, destroy tells no listener.
        destroyed = true;
        visible = false;
        calls << QStringLiteral("destroy");
    }
    void addListener(WindowEventListener* listener) override { listeners.append(listener); }
    void removeListener(WindowEventListener* listener) override { listeners.removeAll(listener); }
    void setInputRegion(const InputRegion& newRegion) override
    {
        region = newRegion;
        // Only the number of rectangles is logged, e.g. "input 2 rects", not their positions.
        calls << (newRegion.isWholeWindow() ? QStringLiteral("input whole")
                                            : QStringLiteral("input %1 rects").arg(newRegion.rects().size()));
    }
    InputRegion inputRegion() const override { return region; }

    std::function<void()> readyCallback;
};

} // namespace pennoxa
