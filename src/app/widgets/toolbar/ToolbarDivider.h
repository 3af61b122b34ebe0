#pragma once

#include "widgets/toolbar/ToolbarLook.h"

#include <QWidget>

namespace pennoxa {

// A one-pixel line across the strip between groups of buttons.
class ToolbarDivider : public QWidget {
    Q_OBJECT

public:
    explicit ToolbarDivider(QWidget* parent = nullptr);

    void setLook(const ToolbarLook& look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ToolbarLook look_;
};

} // namespace pennoxa
