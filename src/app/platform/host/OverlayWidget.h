#pragma once

#include <QColor>
#include <QWidget>

namespace pennoxa {

// The overlay's top-level window: frameless, per-pixel transparent, holding the library's view.
// It reports focus, close and restore and lets a close request be refused.
class OverlayWidget final : public QWidget {
    Q_OBJECT

public:
    OverlayWidget();

    void setContent(QWidget* content);
    void setBackgroundColor(const QColor& color);
    void setPreventClose(bool prevent) { preventClose_ = prevent; }
    // Paints the window fully transparent, at once, where no compositor can be told to leave it
    // out of a picture; the content keeps its state, focus included.
    void setHiddenFromScreen(bool hidden);

Q_SIGNALS:
    void focused();
    void blurred();
    void closeRequested();
    void restored();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QColor background_ = Qt::transparent;
    bool preventClose_ = false;
    bool active_ = false;
    bool hiddenFromScreen_ = false;
};

} // namespace pennoxa
