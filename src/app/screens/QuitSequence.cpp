/*
 * Runs the quit steps once, between hiding and destroying the window, then calls the exit
 * callback, which by default leaves Qt's event loop.
 */
#include "screens/QuitSequence.h"

#include "platform/Log.h"
#include "platform/WindowFacility.h"

#include <QCoreApplication>

#include <exception>

namespace pennoxa {

QuitSequence::QuitSequence(WindowFacility& window, Exit exit)
    : window_(window)
    , exit_(std::move(exit))
{
}

QuitSequence::Exit QuitSequence::defaultExit()
{
    return [](int status) { QCoreApplication::exit(status); };
}

void QuitSequence::addStep(Step step)
{
    steps_.push_back(std::move(step));
}

void QuitSequence::run()
{
    if (ran_) {
        return;
    }
    // Set before any step runs, so a step that asks to quit again returns at once instead of
    // recursing.
    ran_ = true;
    window_.hide();
    for (const Step& step : steps_) {
        // A step that fails must not keep the process from ending.
        try {
            step();
        } catch (const std::exception& error) {
            logFailure(QStringLiteral("Quit step failed: "), QString::fromUtf8(error.what()));
        }
    }
    window_.destroy();
    exit_(0);
}

} // namespace pennoxa
