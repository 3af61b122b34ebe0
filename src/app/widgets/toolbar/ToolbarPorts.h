#pragma once

#include "models/DrawingTool.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QtGui/qrgb.h>

#include <functional>

namespace pennoxa {

// One entry of the user's tool configuration as the toolbar sees it.
struct ToolbarToolEntry {
    ToolbarEntry tool = DrawingTool::cursor;
    QString name;
    bool enabled = true;
};

// One configured shortcut: action name and key-combination text ("" when unassigned).
struct ToolbarShortcut {
    QString action;
    QString keyCombo;
};

// The annotation values the toolbar shows and the operations it calls. `changed()` fires after
// every change of the annotation model.
class ToolbarAnnotations : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QPointF toolbarPosition() const = 0;
    virtual bool isDrawingMode() const = 0;
    virtual bool isDraggingToolbar() const = 0;
    virtual DrawingTool currentTool() const = 0;
    virtual double currentStrokeWidth() const = 0;
    virtual QRgb currentColor() const = 0;
    virtual bool areDrawingsVisible() const = 0;
    virtual bool isWhiteboardMode() const = 0;
    virtual bool isToolbarCollapsed() const = 0;
    virtual bool isLocating() const = 0;

    virtual void setTool(DrawingTool tool) = 0;
    virtual void setColor(QRgb color) = 0;
    virtual void setStrokeWidth(double width) = 0;
    virtual void toggleToolbarCollapse() = 0;
    virtual void setDraggingToolbar(bool value) = 0;
    virtual void setToolbarPosition(QPointF position) = 0;
    virtual void saveContent() = 0;

Q_SIGNALS:
    void changed();
};

// The settings the toolbar reads and the two it writes. `changed()` fires on every notification of
// the settings model.
class ToolbarSettings : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QList<ToolbarToolEntry> toolConfigs() const = 0;
    virtual QList<ToolbarShortcut> shortcuts() const = 0;
    virtual bool isToolbarHorizontal() const = 0;
    virtual QRgb accentColor() const = 0;
    virtual QList<QRgb> quickColors() const = 0;
    virtual bool mouseWheelToolGroup() const = 0;
    virtual QRgb whiteboardColor() const = 0;
    virtual bool isDarkModeActive() const = 0;
    virtual bool rememberContentAfterExit() const = 0;

    virtual void setToolbarPosition(QPointF position) = 0;
    virtual void setWhiteboardColor(QRgb color) = 0;

Q_SIGNALS:
    void changed();
};

// What the toolbar asks of the desktop around it: the overlay window's focus, hiding the app to the
// tray, and ending the process.
class ToolbarDesktop {
public:
    virtual ~ToolbarDesktop() = default;

    virtual bool isWindowFocused() const = 0;
    // Runs `then` once the overlay window has the keyboard focus (at once when it has it already).
    virtual void requestFocus(std::function<void()> then) = 0;
    virtual void hideApp() = 0;
    virtual void hideWindow() = 0;
    // Destroys the overlay window and ends the process with status 0.
    virtual void destroyWindowAndExit() = 0;
};

} // namespace pennoxa
