/*
 * Starts the overlay window and wires up how the process ends. setUpWindowWhenReady sizes a
 * transparent, always-on-top window to span every monitor once the window reports it is ready to
 * show. runApp then routes two things to one QuitSequence: a window close request, through a
 * stack-owned listener, and the TerminationSignals notification. It enters the event loop and
 * detaches the listener after the loop returns.
 */
#include "App.h"
#include "platform/Facilities.h"
#include "platform/TerminationSignals.h"
#include "platform/WindowFacility.h"
#include "screens/QuitSequence.h"
#include "services/MultiMonitorService.h"

#include <QApplication>
#include <QTimer>

namespace pennoxa {

namespace {

// The overlay screen will own the window's close request; until it is on screen, a close request
// ends the process the same way.
class CloseQuits final : public WindowEventListener {
public:
    explicit CloseQuits(QuitSequence& quit)
        : quit_(quit)
    {
    }

    void onWindowFocus() override { }
    void onWindowBlur() override { }
    void onWindowClose() override { quit_.run(); }
    void onWindowRestore() override { }

private:
    QuitSequence& quit_;
};

} // namespace

void setUpWindowWhenReady(WindowFacility& window, QPointF totalOffset, QSizeF totalSize)
{
    window.setAlwaysOnTop(true);
    window.setBackgroundColor(Qt::transparent);
    // The callback captures the window by reference, so the facility must outlive it. Its bounds
    // come from MultiMonitorService, so one window covers the union of all screens.
    window.waitUntilReadyToShow([&window, totalOffset, totalSize] {
        window.setBounds(QRectF(totalOffset, totalSize));
        window.setBackgroundColor(Qt::transparent);
        window.setAlwaysOnTop(true);
        window.setVisibleOnAllWorkspaces(true);
        window.show();
        window.focus();
        // The timer's context is qApp, so Qt drops the callback if the application object is
        // destroyed before the 100 ms pass.
        QTimer::singleShot(100, qApp, [&window] {
            window.setBackgroundColor(Qt::transparent);
            // The overlay starts click-through; the overlay screen switches it from here on.
            window.setInputRegion(InputRegion::rectangles({}));
        });
    });
}

int runApp(QApplication& application, const Facilities& facilities)
{
    WindowFacility& window = *facilities.window;

    const QSizeF totalSize = MultiMonitorService::getTotalSize();
    const QPointF totalOffset = MultiMonitorService::getTotalOffset();
    setUpWindowWhenReady(window, totalOffset, totalSize);

    // The listener and the signal lambda point at these locals; they stay valid because exec()
    // below blocks until the event loop ends.
    QuitSequence quit(window);
    CloseQuits closeQuits(quit);
    window.setPreventClose(true);
    window.addListener(&closeQuits);
    TerminationSignals termination;
    QObject::connect(
        &termination, &TerminationSignals::terminationRequested, &application, [&quit] { quit.run(); });

    const int status = application.exec();
    // Detaching here happens before closeQuits goes out of scope, so the window never keeps a
    // pointer to a destroyed listener.
    window.removeListener(&closeQuits);
    return status;
}

} // namespace pennoxa
