#pragma once

#include "widgets/toolbar/MenuRow.h"

#include <functional>

namespace pennoxa {

// A row of the Draw, Shapes and Screenshot popups: marked in the accent colour when selected.
class SubMenuItem : public MenuRow {
    Q_OBJECT

public:
    SubMenuItem(const QString& icon, const QString& label, bool isSelected, std::function<void()> onTap,
        const ToolbarLook& look, QWidget* parent = nullptr);

    // How a press first brings the overlay window into focus before acting.
    void setFocusRequest(std::function<void(std::function<void()>)> request)
    {
        requestFocus_ = std::move(request);
    }
    bool isSelected() const { return isSelected_; }

protected:
    Colors colors() const override;
    void pressed() override;

private:
    bool isSelected_;
    std::function<void()> onTap_;
    std::function<void(std::function<void()>)> requestFocus_;
};

} // namespace pennoxa
