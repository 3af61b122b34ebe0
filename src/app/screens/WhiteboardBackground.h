#pragma once

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

namespace pennoxa {

class MultiMonitorService;
class SettingsState;

// The opaque background of the whiteboard mode, under the drawing canvas: the whole overlay, or
// only the displays the settings choose, in the whiteboard colour. Fades in and out over 200 ms and
// never takes the pointer.
class WhiteboardBackground final : public QWidget {
    Q_OBJECT

public:
    static constexpr int fadeMs = 200;

    WhiteboardBackground(
        SettingsState& settings, const MultiMonitorService& displays, QWidget* parent = nullptr);

    void setShown(bool shown);
    bool isShown() const { return shown_; }
    // The areas filled, in overlay coordinates; an absent entry stands for the whole overlay.
    const QList<std::optional<QRectF>>& areas() const { return areas_; }
    double opacity() const { return opacity_; }
    QVariantAnimation& fade() { return fade_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onSettingsChanged();
    QList<std::optional<QRectF>> fetchAndValidateRects(const QStringList& ids);

    QPointer<SettingsState> settings_;
    const MultiMonitorService& displays_;
    bool shown_ = false;
    double opacity_ = 0.0;
    QVariantAnimation fade_;
    QList<std::optional<QRectF>> areas_;
    std::optional<QStringList> lastIds_;
    int lastRefresh_ = -1;
};

} // namespace pennoxa
