/*
 * Keeps one QAction per catalogue command, named by the command's id, with its label as text and
 * its icon in an "iconName" property. Each action's triggered signal runs the command on the
 * registry's own CommandContext and then emits commandRun. trigger looks the command up, writes
 * its current enablement into the action, and fires the action only when enabled. The context's
 * lastDrawingTool follows the model's tool changes.
 */
#include "screens/CommandRegistry.h"

#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "models/ToolTraits.h"
#include "platform/Log.h"

#include <QAction>
#include <QPointer>

namespace pennoxa {

CommandRegistry::CommandRegistry(CommandContext context, QObject* parent)
    : QObject(parent)
    , context_(std::move(context))
{
    for (const Command& command : commandCatalogue()) {
        const QString id = QString::fromLatin1(command.id);
        auto* action = new QAction(QString::fromLatin1(command.label), this);
        action->setObjectName(id);
        action->setProperty("iconName", QString::fromLatin1(command.icon));
        // Runs on the stored context_, so toggleDrawing sees the lastDrawingTool kept up to date
        // below.
        connect(action, &QAction::triggered, this, [this, run = command.run, id] {
            run(context_);
            Q_EMIT commandRun(id);
        });
        actions_.insert(id, action);
    }
    // Tracked only when a model was present at construction.
    if (context_.model) {
        // "toggle_drawing" returns to the tool drawn with last.
        connect(&context_.model->drawingState(), &DrawingState::toolChanged, this, [this](DrawingTool tool) {
            // Pass-through tools are skipped, so "toggle_drawing" never returns to one of them.
            if (!traitsOf(tool).isPassThrough) {
                context_.lastDrawingTool = tool;
            }
        });
    }
}

CommandRegistry::Outcome CommandRegistry::trigger(const QString& id)
{
    const Command* command = findCommand(id);
    QAction* action = actions_.value(id);
    if (command == nullptr || action == nullptr) {
        return Outcome::unknown;
    }
    // Enabled is decided afresh: the palette, the screen and the models change under it.
    action->setEnabled(isCommandEnabled(*command, context_));
    if (!action->isEnabled()) {
        logLine(QStringLiteral("[Commands] Refused disabled command: ") + id);
        return Outcome::disabled;
    }
    // trigger() emits triggered synchronously: the command has run and commandRun has been emitted
    // before done is returned.
    action->trigger();
    return Outcome::done;
}

QAction* CommandRegistry::action(const QString& id) const
{
    return actions_.value(id);
}

HotkeyService::ActionHandlers CommandRegistry::hotkeyHandlers()
{
    HotkeyService::ActionHandlers handlers;
    // A shortcut that fires after the registry is destroyed finds the QPointer null and does
    // nothing.
    const QPointer<CommandRegistry> self(this);
    for (const Command& command : commandCatalogue()) {
        const QString id = QString::fromLatin1(command.id);
        handlers.insert(id, [self, id] {
            if (self) {
                self->trigger(id);
            }
        });
    }
    return handlers;
}

} // namespace pennoxa
