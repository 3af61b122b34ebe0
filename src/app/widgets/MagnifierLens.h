#pragma once

#include <QImage>
#include <QRgb>
#include <QWidget>

#include <optional>

namespace pennoxa {

// A round lens centred on the pointer that shows the desktop picture under it twice as large. It
// takes no pointer events. A new picture is read after the current frame, so the previous one stays
// on screen until it is ready.
class MagnifierLens : public QWidget {
    Q_OBJECT

public:
    static constexpr int diameter = 200;

    explicit MagnifierLens(QWidget* parent = nullptr);

    void setCentre(QPointF centre);
    void setScreenSize(QSizeF size);
    void setImagePath(const std::optional<QString>& path);
    void setRingColor(QRgb color);

    QPointF centre() const { return centre_; }
    // The picture being shown (null while there is none).
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void loadPending();
    QRectF lensRect() const;

    QPointF centre_;
    QSizeF screenSize_;
    std::optional<QString> path_;
    std::optional<QString> loadedPath_;
    QImage picture_;
    QRgb ringColor_ = 0xFF22D3EE;
    bool loadScheduled_ = false;
};

} // namespace pennoxa
