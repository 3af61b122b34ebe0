#pragma once

#include <QWidget>

namespace pennoxa {

// A painted control that tracks whether the pointer is over it and reacts to left-button presses
// (on press, as toolbar controls do, not on release).
class PressableWidget : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    bool isHovered() const { return isHovered_; }

protected:
    virtual void pressed() = 0;

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool isHovered_ = false;
};

} // namespace pennoxa
