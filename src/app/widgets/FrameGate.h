#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace pennoxa {

// Passes the repaint requests of the canvas layers on at most once per display frame, however
// many pointer events arrive: a request after a quiet frame goes out at once, later ones are
// merged until the frame is over. Every request is kept, so nothing drawn is ever skipped.
class FrameGate : public QObject {
    Q_OBJECT

public:
    static constexpr int frameMs = 16;

    explicit FrameGate(QObject* parent = nullptr);

    void update(QWidget* widget, const QRegion& region);

private:
    void flush();

    struct Request {
        QPointer<QWidget> widget;
        QRegion region;
    };
    std::vector<Request> pending_;
    QElapsedTimer sinceFlush_;
    QTimer timer_;
};

} // namespace pennoxa
