#pragma once

#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace pennoxa {

// How long the card's entry and exit take and how long it stays, in milliseconds.
struct PreviewPopupTiming {
    int animationMs = 300;
    int autoDismissMs = 5000;
    int afterLeaveMs = 2000;
};

// The card that shows a saved screenshot for a few seconds: a click opens the file, the cross
// dismisses it, hovering keeps it; a right click offers the file's other actions.
class ScreenshotPreviewPopup final : public QWidget {
    Q_OBJECT

public:
    using Timing = PreviewPopupTiming;

    static constexpr int cardWidth = 200;
    static constexpr int maxImageHeight = 140;
    static constexpr int brokenImageHeight = 80;

    // openInViewer opens the file in the desktop's viewer; dismissed runs once the card has slid away.
    ScreenshotPreviewPopup(const QString& path, std::function<void(const QString&)> openInViewer,
        std::function<void()> dismissed, QWidget* parent = nullptr, Timing timing = {});

    // What the right-click menu offers besides opening and dismissing.
    void setFileActions(std::function<void(const QString&)> reveal, std::function<void(const QString&)> copy);
    // The menu's entries, in order; the menu is open while it is not null.
    static const QStringList menuEntries;
    QMenu* menu() const { return menu_; }

    const QString& path() const { return path_; }
    bool hasImage() const { return !thumbnail_.isNull(); }
    bool isLeaving() const { return leaving_; }
    bool isDismissTimerActive() const { return dismissTimer_.isActive(); }
    int dismissTimerInterval() const { return dismissTimer_.interval(); }
    // Where the card rests once it has slid in; the parent keeps it in its corner.
    void setRestingPosition(QPoint topLeft);
    QRect restingGeometry() const { return { resting_, size() }; }
    // The card itself, without the room for its shadow.
    QSize cardSize() const;
    QRect cardRect() const;
    QRect closeIconRect() const;
    void animateOut();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void applyProgress(qreal progress);
    void openInViewer();
    void showMenu(QPoint at);

    QString path_;
    std::function<void(const QString&)> openInViewer_;
    std::function<void()> dismissed_;
    std::function<void(const QString&)> reveal_;
    std::function<void(const QString&)> copy_;
    QPointer<QMenu> menu_;
    Timing timing_;
    QPixmap thumbnail_;
    QVariantAnimation animation_;
    QTimer dismissTimer_;
    QPoint resting_;
    qreal progress_ = 0;
    bool leaving_ = false;
};

} // namespace pennoxa
