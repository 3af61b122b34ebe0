#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QScreen;

namespace pennoxa {

// The screens as Qt knows them, in device pixels, primary first.
struct ScreenLayout {
    struct Screen {
        QString name;
        QRect frame;
        QRect available;
    };
    QList<Screen> screens;
    qsizetype primaryIndex = -1;
    qreal devicePixelRatio = 1.0;

    QPoint primaryTopLeft() const;
    QList<QRect> frames() const;
};

QRect nativeFrame(const QScreen& screen);
ScreenLayout currentScreenLayout();

} // namespace pennoxa
