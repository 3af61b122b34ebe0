#pragma once

#include "widgets/toolbar/PopupButton.h"

#include <QVariantAnimation>

#include <functional>

namespace pennoxa {

class HoverTooltip;

// The general toolbar button: an 18-pixel icon in a 34 × 32 rounded cell with a delayed tooltip,
// optionally carrying a popup that opens on hover and stays pinned when opened by a press.
class CompactToolButton : public PopupButton {
    Q_OBJECT

public:
    using MenuBuilder = std::function<QWidget*(std::function<void()> close)>;

    struct Config {
        QString icon;
        QString tooltip;
        std::function<void()> onTap;
        bool isActive = false;
        bool hasMenu = false;
        MenuBuilder menuBuilder;
        // Receives the vertical scroll delta (positive when scrolling down); true when it acted.
        std::function<bool(double)> onWheel;
    };

    explicit CompactToolButton(QWidget* parent = nullptr);

    // Takes the new inputs; an open popup is built again so its marks follow.
    void setConfig(Config config);
    const Config& config() const { return config_; }
    // How a press first brings the overlay window into focus before acting.
    void setFocusRequest(std::function<void(std::function<void()>)> request)
    {
        requestFocus_ = std::move(request);
    }

    HoverTooltip& tooltip() { return *tooltip_; }
    QSize sizeHint() const override { return { 36, 34 }; }

protected:
    PopupSpec popupSpec() const override { return { 160, 150, -4, 12, 8 }; }
    PointerRules pointerRules() const override { return { true, true, false }; }
    QWidget* buildPopupContent() override;
    bool canOpenPopup() const override { return config_.hasMenu && config_.menuBuilder != nullptr; }

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void pressed() override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void press();
    void animateTo();

    Config config_;
    std::function<void(std::function<void()>)> requestFocus_;
    HoverTooltip* tooltip_;
    QVariantAnimation hoverAnimation_;
    QVariantAnimation activeAnimation_;
};

} // namespace pennoxa
