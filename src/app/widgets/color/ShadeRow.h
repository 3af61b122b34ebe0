#pragma once

#include <QList>
#include <QWidget>

namespace pennoxa {

// A row of lighter and darker shades of one colour (same hue and saturation).
class ShadeRow : public QWidget {
    Q_OBJECT

public:
    ShadeRow(int swatchSize, int spacing, int count, QWidget* parent = nullptr);

    // The colour whose shades are shown, and the one marked as selected.
    void setColors(QRgb base, QRgb selected);
    const QList<QRgb>& shades() const { return shades_; }
    QRect swatchRect(int index) const;
    QSize sizeHint() const override;

    static QList<QRgb> shadesOf(QRgb color, int count);

Q_SIGNALS:
    void colorPicked(QRgb color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int swatchSize_;
    int spacing_;
    int count_;
    QList<QRgb> shades_;
    QRgb selected_ = 0;
};

} // namespace pennoxa
