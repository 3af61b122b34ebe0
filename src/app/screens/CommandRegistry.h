#pragma once

#include "screens/CommandCatalogue.h"
#include "services/HotkeyService.h"

#include <QHash>
#include <QObject>

class QAction;

namespace pennoxa {

// Owns one QAction per command of the catalogue. Every source (toolbar, tray, shortcuts, bridge,
// command line) triggers a command by its id here, so each runs through its one handler.
class CommandRegistry final : public QObject {
    Q_OBJECT

public:
    enum class Outcome { done, unknown, disabled };

    explicit CommandRegistry(CommandContext context, QObject* parent = nullptr);

    // Runs the command when it is enabled now; a disabled command refuses and says so in the log.
    Outcome trigger(const QString& id);
    // Null for an id that is not a command.
    QAction* action(const QString& id) const;
    // Handlers for the global shortcuts: each triggers its command.
    HotkeyService::ActionHandlers hotkeyHandlers();
    const CommandContext& context() const { return context_; }

Q_SIGNALS:
    // After a command ran, with its id.
    void commandRun(const QString& id);

private:
    CommandContext context_;
    QHash<QString, QAction*> actions_;
};

} // namespace pennoxa
