#pragma once

#include "models/DrawingTool.h"

#include <QList>
#include <QPair>
#include <QString>

namespace pennoxa {

// Every width the model stores lies in this range.
inline constexpr double minStrokeWidth = 2.0;
inline constexpr double maxStrokeWidth = 24.0;
inline constexpr double mediumStrokeWidth = 12.0;
// The width shortcuts step through a narrower range than the toolbar and the wheel offer.
inline constexpr double maxShortcutStrokeWidth = 20.0;

// Font size and stroke width are tied: a text is as large as four stroke widths.
inline constexpr double fontSizePerStrokeWidth = 4.0;
inline constexpr double minTextFontSize = 16.0;
inline constexpr double maxTextFontSize = 72.0;

double clampStrokeWidth(double width);
// The size the text entry box types with: not clamped, as the box shows it.
double textEntryFontSize(double strokeWidth);
// The size a placed or resized text element gets: clamped to the text size range.
double textElementFontSize(double strokeWidth);
// The stroke width that selecting a text of this size takes on.
double strokeWidthForFontSize(double fontSize);

// The per-tool stroke widths. The five shapes share the entry of `line`; a tool without an entry
// reports the medium width. Entries keep their insertion order, which is the order of toMap().
class StrokeWidthTable {
public:
    StrokeWidthTable();

    double widthFor(DrawingTool tool) const;
    void setWidthFor(DrawingTool tool, double width); // adds an entry when the tool had none
    void setAll(double width);
    // For each known tool with an entry, in the given order, its width clamped; the rest is skipped.
    void load(const QList<QPair<QString, double>>& widthsByToolName);
    QList<QPair<QString, double>> toMap() const;

private:
    QList<QPair<DrawingTool, double>> entries_;
};

} // namespace pennoxa
