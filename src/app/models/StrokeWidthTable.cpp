/*
 * Converts between stroke widths and font sizes and keeps one stored width per tool. widthFor and
 * setWidthFor go through widthKeyOf, so every shape reads and writes the entry of line. load
 * matches saved names to entries directly and clamps each width. toMap returns all entries in
 * insertion order.
 */
#include "models/StrokeWidthTable.h"

#include "models/ToolTraits.h"

#include <algorithm>

namespace pennoxa {

double clampStrokeWidth(double width)
{
    // For example, 30 becomes 24 and 1 becomes 2.
    return std::clamp(width, minStrokeWidth, maxStrokeWidth);
}

double textEntryFontSize(double strokeWidth)
{
    return strokeWidth * fontSizePerStrokeWidth;
}

double textElementFontSize(double strokeWidth)
{
    // For example, width 20 gives 80, clamped to 72; width 2 gives 8, raised to 16.
    return std::clamp(textEntryFontSize(strokeWidth), minTextFontSize, maxTextFontSize);
}

double strokeWidthForFontSize(double fontSize)
{
    // The inverse of textEntryFontSize. For example, 72 gives width 18, unclamped.
    return fontSize / fontSizePerStrokeWidth;
}

// Every entry starts at the medium width of 12. The shapes after line have entries of their own,
// which widthFor never reads because it maps them to line.
StrokeWidthTable::StrokeWidthTable()
    : entries_ {
        { DrawingTool::freehand, mediumStrokeWidth },
        { DrawingTool::highlighter, mediumStrokeWidth },
        { DrawingTool::text, mediumStrokeWidth },
        { DrawingTool::laserPointer, mediumStrokeWidth },
        { DrawingTool::line, mediumStrokeWidth },
        { DrawingTool::rectangle, mediumStrokeWidth },
        { DrawingTool::circle, mediumStrokeWidth },
        { DrawingTool::ellipse, mediumStrokeWidth },
        { DrawingTool::arrow, mediumStrokeWidth },
        { DrawingTool::blur, mediumStrokeWidth },
    }
{
}

double StrokeWidthTable::widthFor(DrawingTool tool) const
{
    // The list is short, so it is searched in order. A tool with no entry, such as eraser, gets
    // 12.
    const DrawingTool key = widthKeyOf(tool);
    for (const auto& [entry, width] : entries_) {
        if (entry == key) {
            return width;
        }
    }
    return mediumStrokeWidth;
}

void StrokeWidthTable::setWidthFor(DrawingTool tool, double width)
{
    const DrawingTool key = widthKeyOf(tool);
    for (auto& entry : entries_) {
        if (entry.first == key) {
            // Stores the width as given; this method does no clamping.
            entry.second = width;
            return;
        }
    }
    entries_.append({ key, width });
}

void StrokeWidthTable::setAll(double width)
{
    // Changes only existing entries, without clamping, and adds none.
    for (auto& entry : entries_) {
        entry.second = width;
    }
}

void StrokeWidthTable::load(const QList<QPair<QString, double>>& widthsByToolName)
{
    for (const auto& [name, width] : widthsByToolName) {
        // Unknown names are skipped. A known tool that has no entry is also skipped, because load
        // never appends.
        const auto tool = toolFromName(name);
        if (!tool) {
            continue;
        }
        for (auto& entry : entries_) {
            if (entry.first == *tool) {
                entry.second = clampStrokeWidth(width);
                break;
            }
        }
    }
}

QList<QPair<QString, double>> StrokeWidthTable::toMap() const
{
    QList<QPair<QString, double>> result;
    result.reserve(entries_.size());
    for (const auto& [tool, width] : entries_) {
        result.append({ toolName(tool), width });
    }
    return result;
}

} // namespace pennoxa
