#include "StartUp.h"

#include "PennoxaApp.h"
#include "models/MultiWorkspaceState.h"
#include "models/PreferencesStore.h"
#include "models/SettingsState.h"
#include "platform/ChannelRegistry.h"
#include "platform/CrashHandler.h"
#include "platform/Facilities.h"
#include "platform/HotkeyFacility.h"
#include "platform/Log.h"
#include "platform/TerminationSignals.h"
#include "platform/WindowFacility.h"
#include "platform/Worker.h"
#include "screens/CommandRegistry.h"
#include "screens/OverlayBridgeHandlers.h"
#include "screens/OverlayInteraction.h"
#include "screens/OverlayScreenCapture.h"
#include "screens/QuitSequence.h"
#include "services/CommandServer.h"
#include "services/CrashReportSender.h"
#include "services/LaunchAtStartup.h"
#include "services/LeftoverPictures.h"
#include "services/MultiMonitorService.h"
#include "services/OverlayFreeCaptureSource.h"
#include "services/ScreenshotService.h"
#include "services/SingleInstanceService.h"
#include "services/SystemAppearance.h"
#include "services/TrayService.h"
#include "services/TrayWindowPort.h"
#include "services/WebSocketBridgeService.h"
#include "services/WorkspaceService.h"
#include "widgets/DesktopComposite.h"
#include "widgets/DrawingCanvas.h"
#include "widgets/PulsingCursor.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QTimer>

#include <exception>

namespace pennoxa {

namespace {

// How the user asked to leave; decides which quit steps apply.
enum class QuitReason { windowClosed, terminated, trayExit, toolbarQuit };

// A desktop without system-wide shortcuts still gets an overlay; the shortcuts simply never fire.
class NoHotkeys final : public HotkeyFacility {
public:
    std::optional<QString> registerHotkey(const HotkeyRegistration&, std::function<void()>) override
    {
        return QStringLiteral("no hotkey facility on this desktop");
    }
    std::optional<QString> unregisterHotkey(const QString&) override { return std::nullopt; }
    void unregisterAll() override { }
};

// Only the copy that runs sweeps, so a second launch never touches the running copy's pictures.
void sweepLeftoverPicturesInBackground()
{
    runOnWorker([folder = QDir::tempPath()] {
        return sweepLeftoverPictures(folder, QDateTime::currentMSecsSinceEpoch());
    }).then(qApp, [](const QStringList& removed) {
        if (!removed.isEmpty()) {
            logLine(
                QStringLiteral("Removed %1 temporary pictures left by an earlier run").arg(removed.size()));
        }
    });
}

} // namespace

void setUpWindowWhenReady(
    WindowFacility& window, QPointF totalOffset, QSizeF totalSize, std::function<void()> onClickThrough)
{
    window.setAlwaysOnTop(true);
    window.setBackgroundColor(Qt::transparent);
    window.waitUntilReadyToShow([&window, totalOffset, totalSize, onClickThrough] {
        window.setBounds(QRectF(totalOffset, totalSize));
        window.setBackgroundColor(Qt::transparent);
        window.setAlwaysOnTop(true);
        window.setVisibleOnAllWorkspaces(true);
        window.show();
        window.focus();
        QTimer::singleShot(100, qApp, [&window, onClickThrough] {
            window.setBackgroundColor(Qt::transparent);
            // The overlay starts click-through; the overlay screen switches it from here on.
            window.setInputRegion(InputRegion::rectangles({}));
            if (onClickThrough) {
                onClickThrough();
            }
        });
    });
}

bool handOverToRunningInstance(SingleInstanceService& instance)
{
    if (instance.acquireLock() != SingleInstanceService::LockOutcome::heldElsewhere) {
        return false;
    }
    SingleInstanceService::requestExistingInstanceFocus();
    return true;
}

int runApp(QApplication& application, const Facilities& facilities, ChannelRegistry& channels,
    SingleInstanceService& instance)
{
    // The host normally asked already, before it made its window; then this keeps the lock.
    if (handOverToRunningInstance(instance)) {
        return 0;
    }

    // As early as possible, so a crash during start-up is reported too; only the copy that runs.
    const QString crashFolder = CrashHandler::defaultFolder();
    if (!CrashHandler::install(crashFolder, QCoreApplication::applicationVersion())) {
        logFailure(QStringLiteral("Error preparing crash reports: "), crashFolder);
    }

    sweepLeftoverPicturesInBackground();

    WindowFacility& window = *facilities.window;
    NoHotkeys noHotkeys;
    HotkeyFacility& hotkeys = facilities.hotkeys != nullptr ? *facilities.hotkeys : noHotkeys;

    instance.startFocusServer([&window] {
        try {
            window.show();
            window.focus();
        } catch (const std::exception&) {
            // A focus request must never disturb the running copy.
        }
    });

    hotkeys.unregisterAll();
    WorkspaceService workspaces(channels);
    workspaces.initialize();

    SystemAppearance appearance;
    TrayWindowPort trayWindow(window);
    TrayService tray;
    const MultiMonitorService displays(channels);
    tray.init(
        &trayWindow, [&displays] { return displays.getTotalBounds(); }, &appearance);

    const QSizeF totalSize = displays.getTotalSize();
    const QPointF totalOffset = displays.getTotalOffset();
    ScreenshotService screenshots(channels);
    if (facilities.fallbackDesktopGrab) {
        screenshots.setFallbackGrabber(facilities.fallbackDesktopGrab);
    }
    OverlayFreeCaptureSource desktopPictures(screenshots);
    std::unique_ptr<PennoxaApp> app;
    setUpWindowWhenReady(window, totalOffset, totalSize, [&app] {
        // The window was just made click-through as a whole; the overlay puts its controls back.
        if (app && app->overlay()) {
            app->overlay()->refreshScope();
        }
    });

    SettingsState settings(SettingsState::defaultStoreProvider(), LaunchAtStartup(&channels));
    settings.loadSettings();

    // A start that failed (the port taken) is tried again on the next settings change.
    WebSocketBridgeService bridge;
    bridge.followSetting(settings.enableBrowserExtension());
    QObject::connect(&settings, &SettingsState::changed, &bridge,
        [&settings, &bridge] { bridge.followSetting(settings.enableBrowserExtension()); });
    // Reports of earlier crashes, each sent only while the user allows it.
    CrashReportSender crashReports(
        crashFolder, facilities.crashReportEndpoint, [&settings] { return settings.sendCrashData(); });
    crashReports.sendPending();

    QuitSequence quit(window);
    QuitReason reason = QuitReason::windowClosed;
    quit.addStep([&] {
        // The toolbar's quit item has saved the content itself before it asked to leave.
        if (app && reason != QuitReason::toolbarQuit && settings.rememberContentAfterExit()) {
            app->workspace().saveContent();
        }
    });
    quit.addStep([&settings] {
        QString error;
        if (settings.preferences() != nullptr && !settings.preferences()->flush(&error)) {
            logFailure(QStringLiteral("Error saving settings: "), error);
        }
    });
    // A desktop picture still being written must not be left in the temporary folder.
    quit.addStep([&screenshots] { screenshots.discardPendingFiles(); });
    quit.addStep([&reason, &instance] {
        if (reason == QuitReason::windowClosed || reason == QuitReason::terminated) {
            instance.releaseLock();
        }
    });
    const auto quitFor = [&quit, &reason](QuitReason why) {
        if (!quit.hasRun()) {
            reason = why;
            quit.run();
        }
    };

    app = std::make_unique<PennoxaApp>(settings, appearance, window, hotkeys, displays);
    // Before the overlay shows: restored privacy rectangles ask for a picture right after start.
    app->workspace().setCaptureSource(&desktopPictures);
    app->workspace().setAnnotationCompositor(
        compositeAnnotationsOnDesktop, [&displays] { return displays.getTotalSize(); });
    app->show();
    OverlayScreen* overlay = app->overlay();
    overlay->canvas()->cursorIndicator()->setDisplay(facilities.ringDisplay);
    overlay->canvas()->setPointerFeed(facilities.pointerFeed);
    QObject::connect(overlay, &OverlayScreen::hideAppRequested, &tray, &TrayService::hideApp);
    QObject::connect(
        overlay, &OverlayScreen::trayMenuStateChanged, &tray, &TrayService::updateContextMenuState);
    QObject::connect(overlay, &OverlayScreen::quitAfterWindowCloseRequested, &application,
        [quitFor] { quitFor(QuitReason::windowClosed); });
    QObject::connect(overlay, &OverlayScreen::quitFromToolbarRequested, &application,
        [quitFor] { quitFor(QuitReason::toolbarQuit); });

    OverlayScreenCapture userCapture(facilities.screenCapture, *app->overlay());
    screenshots.setUserCaptureSource(&userCapture);
    OverlayInteraction interaction(*app->overlay(), app->workspace(), settings, tray, screenshots,
        [quitFor] { quitFor(QuitReason::trayExit); });
    OverlayBridgeHandlers bridgeHandlers(*app->overlay(), app->workspace(), interaction.commands(), bridge);
    // `pennoxa --action` reaches the commands from here on, so a command sent to a copy that is
    // starting runs once the overlay is up.
    CommandServer commandServer([&interaction](const QString& id) {
        switch (interaction.commands().trigger(id)) {
        case CommandRegistry::Outcome::done:
            return QStringLiteral("done");
        case CommandRegistry::Outcome::disabled:
            return QStringLiteral("disabled");
        case CommandRegistry::Outcome::unknown:
            break;
        }
        return QStringLiteral("unknown");
    });
    if (const auto error = commandServer.listen(CommandServer::defaultSocketPath())) {
        logFailure(QStringLiteral("Could not start the command server: "), *error);
    }
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &application,
        [quitFor] { quitFor(QuitReason::terminated); });

    const int status = application.exec();
    app.reset();
    return status;
}

} // namespace pennoxa
