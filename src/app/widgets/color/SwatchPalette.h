#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

namespace pennoxa {

// Named colour swatches in rows that wrap to the available width; hovering one shows its name.
class SwatchPalette : public QWidget {
    Q_OBJECT

public:
    SwatchPalette(const QList<QPair<QRgb, QString>>& swatches, int swatchSize, int spacing, int width,
        QWidget* parent = nullptr);

    void setSelectedColor(QRgb color);
    QRect swatchRect(int index) const;
    const QList<QPair<QRgb, QString>>& swatches() const { return swatches_; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void colorPicked(QRgb color);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int indexAt(QPoint point) const;
    int columns() const;

    QList<QPair<QRgb, QString>> swatches_;
    int swatchSize_;
    int spacing_;
    int width_;
    QRgb selected_ = 0;
};

} // namespace pennoxa
