#pragma once

#include "models/DrawingTool.h"
#include "widgets/settings/SettingsTabPage.h"

namespace pennoxa {

// One switch per toolbar entry, in toolbar order; only the list scrolls.
class ToolsTab : public SettingsTabPage {
    Q_OBJECT

public:
    explicit ToolsTab(SettingsContext context, QWidget* parent = nullptr);

    ToggleSwitch* toggle(DrawingTool tool) const;
    QList<DrawingTool> shownOrder() const;

private:
    void rebuildRows();
    void syncRows();

    QVBoxLayout* listLayout_ = nullptr;
    QWidget* card_ = nullptr;
    QList<DrawingTool> order_;
    QHash<int, ToggleSwitch*> toggles_;
    QHash<int, QWidget*> rows_;
};

} // namespace pennoxa
