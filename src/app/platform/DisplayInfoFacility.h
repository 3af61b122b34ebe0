#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace pennoxa {

// One display in the program's coordinates (logical pixels, origin at the primary's top-left).
struct DisplayInfo {
    QString id;
    QString name;
    QSizeF size;
    // Top-left of the part not covered by panels; unknown on some desktops.
    std::optional<QPointF> visiblePosition;
    QSizeF visibleSize;
    qreal scaleFactor = 1.0;

    bool operator==(const DisplayInfo& other) const = default;
};

// Lists the displays and names the primary one. Raises std::runtime_error when there is no display.
class DisplayInfoFacility {
public:
    virtual ~DisplayInfoFacility() = default;

    virtual QList<DisplayInfo> allDisplays() const = 0;
    virtual DisplayInfo primaryDisplay() const = 0;
};

} // namespace pennoxa
