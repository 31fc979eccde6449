#pragma once
// Turns SIGTERM and SIGINT into a Qt signal on the interface thread, so that the program closes
// the way the "終了" menu item does. The signal handler only writes a byte into a pipe.
#include <QObject>
#include <memory>

class QSocketNotifier;

class TTerminationSignals : public QObject {
    Q_OBJECT

public:
    // Installs the handlers; at most one instance lives at a time.
    explicit TTerminationSignals(QObject* parent = nullptr);
    // Restores the default handlers.
    ~TTerminationSignals() override;

Q_SIGNALS:
    void Requested();

private:
    void ReadPipe();

    std::unique_ptr<QSocketNotifier> FNotifier;
};
