#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace pennoxa {

// Keeps the overlay where it was put. The window tells window managers it can be neither moved nor
// resized, but a move can still come (a tiling request, a client's configure, full screen); whenever
// the window ends up elsewhere or maximised, its state and bounds are put back. Restores are spaced a little,
// so a window manager that insists costs a few requests a second, not a busy loop.
class OverlayBoundsKeeper final : public QObject {
    Q_OBJECT

public:
    static constexpr int restoreDelayMs = 50;

    // `current` reads where the window is, `restore` puts it at the given place (device pixels).
    OverlayBoundsKeeper(QWidget* window, std::function<QRect()> current,
        std::function<void(const QRect&)> restore, QObject* parent = nullptr);

    // Where the window belongs; an empty rectangle keeps nothing.
    void setTarget(const QRect& target);
    const QRect& target() const { return target_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check();

    QPointer<QWidget> window_;
    std::function<QRect()> current_;
    std::function<void(const QRect&)> restore_;
    QRect target_;
    QTimer timer_;
};

} // namespace pennoxa
