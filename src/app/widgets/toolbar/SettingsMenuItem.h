#pragma once

#include "widgets/toolbar/MenuRow.h"

#include <functional>

namespace pennoxa {

// A row of the settings popup; destructive rows are drawn in red.
class SettingsMenuItem : public MenuRow {
    Q_OBJECT

public:
    SettingsMenuItem(const QString& icon, const QString& label, std::function<void()> onTap,
        bool isDestructive, const ToolbarLook& look, QWidget* parent = nullptr);

protected:
    Colors colors() const override;
    void pressed() override;

private:
    std::function<void()> onTap_;
    bool isDestructive_;
};

} // namespace pennoxa
