#pragma once

#include <QObject>

class QSocketNotifier;

namespace pennoxa {

// Turns SIGTERM and SIGINT into a signal on the event loop, so quitting at logout or on Ctrl+C runs
// the same code as every other way out. Only one instance may exist at a time.
class TerminationSignals final : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    void drain();

    int readEnd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace pennoxa
