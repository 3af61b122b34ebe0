#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace pennoxa {

// Keeps at most one popup of a toolbar open: every popup-carrying button listens and closes its
// popup when another id becomes active.
class MenuCoordinator : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The popup opened last; cleared only by closeAllMenus, not when a popup closes by itself.
    const std::optional<QString>& activeMenuId() const { return activeMenuId_; }

    void openMenu(const QString& id);
    void closeAllMenus();

Q_SIGNALS:
    void changed();

private:
    std::optional<QString> activeMenuId_;
};

} // namespace pennoxa
