#pragma once

#include "models/BlurRegion.h"
#include "models/ShortcutConfig.h"
#include "models/ToolConfig.h"

#include <QList>
#include <QMap>
#include <QRgb>
#include <QString>

namespace pennoxa {

// The settings whose stored value is a JSON text, read and written. A reader throws JsonError when
// the text as a whole is unusable; a single unusable entry is skipped where another version may
// have written it.
namespace settingsText {

// The known tools in the stored order with their stored switch; tools the text leaves out follow
// in their order in `current`, and then built-in tools missing from both.
QList<ToolConfig> readToolOrder(const QString& text, const QList<ToolConfig>& current);
// At most `limit` colours.
QList<QRgb> readQuickColors(const QString& text, int limit);
// Takes the stored key combination of every known action; the labels stay.
void readShortcutKeys(const QString& text, QList<ShortcutConfig>& shortcuts);
QMap<QString, double> readStrokeWidths(const QString& text);
PrivacyEffect readPrivacyEffect(const QString& text);

QString writeToolOrder(const QList<ToolConfig>& configs);
QString writeQuickColors(const QList<QRgb>& colors);
QString writeShortcuts(const QList<ShortcutConfig>& shortcuts);
QString writeStrokeWidths(const QMap<QString, double>& widths);
QString writePrivacyEffect(const PrivacyEffect& effect);

} // namespace settingsText

} // namespace pennoxa
