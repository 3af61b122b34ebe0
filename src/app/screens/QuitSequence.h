#pragma once

#include <functional>
#include <vector>

namespace pennoxa {

class WindowFacility;

// The one way the process ends when the user quits, the window is closed or the session ends:
// hide the window, run the steps that keep the user's work (in the order they were added), take
// the window down and leave the event loop with status 0. Runs once; later requests are ignored.
class QuitSequence {
public:
    using Step = std::function<void()>;
    using Exit = std::function<void(int status)>;

    explicit QuitSequence(WindowFacility& window, Exit exit = defaultExit());

    void addStep(Step step);
    void run();
    bool hasRun() const { return ran_; }

    static Exit defaultExit();

private:
    WindowFacility& window_;
    Exit exit_;
    std::vector<Step> steps_;
    bool ran_ = false;
};

} // namespace pennoxa
