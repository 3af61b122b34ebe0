#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>

namespace pennoxa {

// A short message at the bottom of the screen, optionally with one action ("Open"). It closes
// itself after its duration unless it persists; whoever shows it may close it earlier.
class MessageBar final : public QWidget {
    Q_OBJECT

public:
    explicit MessageBar(QWidget* parent = nullptr);

    // Replaces whatever was shown. A persisting bar waits for close().
    void showMessage(const QString& text, const QString& actionLabel, std::function<void()> action,
        int durationMs, bool persist);
    void close();

    bool isShown() const { return isVisible(); }
    QString text() const { return text_; }
    QString actionLabel() const { return actionLabel_; }
    QRect actionRect() const;
    QSize sizeHint() const override;

Q_SIGNALS:
    // After every close, whatever the reason.
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString text_;
    QString actionLabel_;
    std::function<void()> action_;
    QTimer timer_;
};

} // namespace pennoxa
