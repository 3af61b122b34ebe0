/*
 * Holds the id of the one active popup and emits changed only when that id really changes.
 */
#include "widgets/toolbar/MenuCoordinator.h"

namespace pennoxa {

void MenuCoordinator::openMenu(const QString& id)
{
    if (activeMenuId_ == id) {
        return;
    }
    activeMenuId_ = id;
    Q_EMIT changed();
}

void MenuCoordinator::closeAllMenus()
{
    if (!activeMenuId_) {
        return;
    }
    activeMenuId_.reset();
    Q_EMIT changed();
}

} // namespace pennoxa
