#pragma once

#include "widgets/toolbar/ToolbarLook.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace pennoxa {

class TinyColorButton;

// The quick colours as swatches in rows of two, centred in the strip.
class QuickColorGrid : public QWidget {
    Q_OBJECT

public:
    explicit QuickColorGrid(QWidget* parent = nullptr);

    void setColors(const QList<QRgb>& colors, QRgb current, const ToolbarLook& look);
    void setOnPick(std::function<void(QRgb)> onPick) { onPick_ = std::move(onPick); }
    QList<TinyColorButton*> swatches() const;

private:
    QList<QRgb> colors_;
    QRgb current_ = 0;
    ToolbarLook look_;
    bool built_ = false;
    QWidget* grid_ = nullptr;
    std::function<void(QRgb)> onPick_;
};

} // namespace pennoxa
