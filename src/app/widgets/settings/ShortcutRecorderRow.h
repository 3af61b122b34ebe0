#pragma once

#include "models/ShortcutConfig.h"
#include "widgets/settings/SettingsLook.h"

#include <QSet>
#include <QWidget>

class QKeyEvent;

namespace pennoxa {

// One row of the Shortcuts tab: the shortcut's label and combination. A tap on the chip records
// the next combination pressed on the keyboard (with the window's own focus, not a global grab).
class ShortcutRecorderRow : public QWidget {
    Q_OBJECT

public:
    ShortcutRecorderRow(const ShortcutConfig& shortcut, const SettingsLook& look, QWidget* parent = nullptr);

    // The combination text of a key press: held modifiers, then the key unless it is a modifier,
    // named as it prints without Shift.
    static QString formatKeyEvent(const QKeyEvent& event);

    void setShortcut(const ShortcutConfig& shortcut);
    const ShortcutConfig& shortcut() const { return shortcut_; }
    bool isRecording() const { return recording_; }
    bool isClearButtonShown() const;
    QString chipText() const;
    QRect chipRect() const;
    QRect clearRect() const;
    QSize sizeHint() const override { return { 400, 44 }; }

Q_SIGNALS:
    void recorded(const QString& keyCombo);
    void cleared();
    void recordingChanged(bool recording);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void startRecording();
    void stopRecording();
    void finish(const QString& keyCombo);
    bool handleKeyEvent(QKeyEvent& event);

    ShortcutConfig shortcut_;
    const SettingsLook& look_;
    bool recording_ = false;
    bool hovered_ = false;
    QSet<int> pressedKeys_;
};

} // namespace pennoxa
