#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace pennoxa {

// Dims the whole window under an in-window dialog and keeps the dialog centred on the screen its
// opener is on (the overlay spans every screen). A press on the dimmed area or Escape dismisses.
class ModalLayer : public QWidget {
    Q_OBJECT

public:
    ModalLayer(QWidget* opener, QWidget* dialog, std::function<void()> onDismiss);

    QWidget* dialog() const { return dialog_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutDialog();

    QPointer<QWidget> dialog_;
    QRect screenArea_; // in window coordinates
    std::function<void()> onDismiss_;
};

} // namespace pennoxa
