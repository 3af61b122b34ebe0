#pragma once

#include "models/DrawingTool.h"
#include "widgets/settings/SettingsTabPage.h"

namespace pennoxa {

// One switch per toolbar entry, in toolbar order; only the list scrolls.
class ToolsTab : public SettingsTabPage {
    Q_OBJECT

public:
    explicit ToolsTab(SettingsContext context, QWidget* parent = nullptr);

    ToggleSwitch* toggle(ToolbarEntry tool) const;
    QList<ToolbarEntry> shownOrder() const;

private:
    void rebuildRows();
    void syncRows();

    QVBoxLayout* listLayout_ = nullptr;
    QWidget* card_ = nullptr;
    QList<ToolbarEntry> order_;
    QHash<QString, ToggleSwitch*> toggles_; // by entry name
    QHash<QString, QWidget*> rows_;
};

} // namespace pennoxa
