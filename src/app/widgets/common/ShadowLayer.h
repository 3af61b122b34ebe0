#pragma once

#include "widgets/common/SoftShadow.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace pennoxa {

// Paints box shadows around another widget from just beneath it, in the same parent. It never
// takes the mouse, so the widget it decorates keeps its exact rectangle for hover and input.
class ShadowLayer : public QWidget {
    Q_OBJECT

public:
    explicit ShadowLayer(QWidget* target);

    void setShadows(const QList<BoxShadow>& shadows, qreal radius);
    const QList<BoxShadow>& shadows() const { return shadows_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QPointer<QWidget> target_;
    QList<BoxShadow> shadows_;
    qreal radius_ = 0;
    int extent_ = 0;
};

} // namespace pennoxa
