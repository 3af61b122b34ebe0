/*
 * Keeps a grid of colour swatches, two per row, and forwards a swatch press to the pick callback.
 * setColors throws away the previous grid widget and builds a fresh one whenever the colours, the
 * current colour or the look change. swatches returns the buttons of the grid currently shown.
 */
#include "widgets/toolbar/QuickColorGrid.h"

#include "widgets/toolbar/TinyColorButton.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace pennoxa {

QuickColorGrid::QuickColorGrid(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("quickColors"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void QuickColorGrid::setColors(const QList<QRgb>& colors, QRgb current, const ToolbarLook& look)
{
    // The skip applies only after a first build, so the first call always builds, even for an
    // empty list.
    if (built_ && colors == colors_ && current == current_ && look == look_) {
        return;
    }
    built_ = true;
    colors_ = colors;
    current_ = current;
    look_ = look;

    // The swatch that was pressed may still be handling its press.
    if (grid_) {
        // Hidden at once but deleted later by the event loop, so the swatch whose press led here
        // is not destroyed inside its own handler.
        grid_->hide();
        grid_->deleteLater();
        grid_ = nullptr;
    }
    // Padded by 4 across the strip.
    layout()->setContentsMargins(
        look.horizontal ? 4 : 0, look.horizontal ? 0 : 4, look.horizontal ? 4 : 0, look.horizontal ? 0 : 4);
    // With no colours no grid is created and grid_ stays null, so swatches returns an empty list.
    if (colors_.isEmpty()) {
        updateGeometry();
        return;
    }
    grid_ = new QWidget(this);
    auto* rows = new QVBoxLayout(grid_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    // Swatch callbacks hold a guarded pointer, so a press after this widget is gone does nothing.
    QPointer<QuickColorGrid> self(this);
    for (int first = 0; first < colors_.size(); first += 2) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addStretch(1);
        // Each row takes colours first and first + 1; with five colours the last row holds one
        // swatch, centred by the stretches on both sides.
        for (int i = first; i < qMin<int>(first + 2, colors_.size()); ++i) {
            const QRgb color = colors_.at(i);
            row->addWidget(new TinyColorButton(
                color, color == current_,
                [self, color] {
                    if (self && self->onPick_) {
                        self->onPick_(color);
                    }
                },
                look_));
        }
        row->addStretch(1);
        rows->addLayout(row);
    }
    layout()->addWidget(grid_);
    layout()->setAlignment(grid_, Qt::AlignCenter);
    updateGeometry();
}

QList<TinyColorButton*> QuickColorGrid::swatches() const
{
    return grid_ ? grid_->findChildren<TinyColorButton*>() : QList<TinyColorButton*>();
}

} // namespace pennoxa
