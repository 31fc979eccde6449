#pragma once
// The web server's sockets and threads: one thread accepts, a fixed set of workers serves one
// connection each. A connection beyond the set is answered 503 and closed by the accepting thread
// at once, so that held connections can neither queue others up nor use more threads.
#include "web/WebStream.h"

#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TWebListener {
public:
    using TServe = std::function<void(TWebStream&)>;

    TWebListener(int maxConnections, TWebStream::TTimeouts timeouts);
    // Stops, and waits for every thread.
    ~TWebListener();
    TWebListener(const TWebListener&) = delete;
    TWebListener& operator=(const TWebListener&) = delete;

    // Listens on address:port (port 0: any free one). An empty text on success, otherwise what
    // went wrong, for the user.
    QString Bind(const std::string& address, quint16 port);
    quint16 Port() const { return FPort; }
    int Socket() const { return FListenSocket; }
    // Starts accepting; serve runs on a worker for each admitted connection.
    void Run(TServe serve);
    // Wakes every wait of the threads (reads, writes, the accept) and joins them.
    void Stop();

    int Connections() const;
    // Waits until exactly count connections are being served; false on timeout.
    bool WaitForConnections(int count, std::chrono::milliseconds timeout) const;

private:
    void Accept();
    void Work();
    void Refuse(int socket) const;

    const int FMaxConnections;
    const TWebStream::TTimeouts FTimeouts;
    TServe FServe;
    int FListenSocket = -1;
    int FStopFd = -1; // an eventfd: readable from the stop on, for every poll
    quint16 FPort = 0;
    mutable std::mutex FLock;
    std::condition_variable FWork;
    mutable std::condition_variable FCountChanged;
    std::deque<int> FWaiting; // admitted, not yet taken by a worker
    int FBusy = 0;            // admitted and not yet closed
    bool FStopping = false;
    std::thread FAcceptor;
    std::vector<std::thread> FWorkers;
};
