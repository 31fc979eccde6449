#pragma once
// Headless Chromium driven over its DevTools protocol on a pipe (--remote-debugging-pipe): the
// browser reads commands on its descriptor 3 and answers on 4, each message JSON ended by a zero
// byte. No port, no websocket and no driver program are needed, only Debian's chromium.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <chrono>
#include <deque>
#include <filesystem>
#include <string>

class TDevTools {
public:
    // Chromium on PATH (or TESMORA_CHROMIUM); empty when there is none.
    static std::string FindChromium();

    // Starts chromium headless with a new profile in profileDir. Throws std::runtime_error when
    // it cannot be started.
    TDevTools(const std::string& chromium, const std::filesystem::path& profileDir);
    // Closes the browser and waits for it.
    ~TDevTools();
    TDevTools(const TDevTools&) = delete;
    TDevTools& operator=(const TDevTools&) = delete;

    // Sends a command (to the page of session, or to the browser) and returns its result; throws
    // std::runtime_error on an error answer or when none comes within timeout.
    QJsonObject Call(const QString& method, const QJsonObject& params = {},
                     const QString& session = {},
                     std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Waits for the next event method (from session, or from the browser) that came after the
    // last one taken; throws when none comes within timeout.
    QJsonObject WaitForEvent(const QString& method, const QString& session = {},
                             std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // A new tab attached with a flat session, its page events on; returns the session's id.
    QString OpenPage();
    // Opens url in the page of session and waits for its load event.
    void Navigate(const QString& session, const QString& url);
    // The value of expression in the page, a promise's once it settles; throws on an exception
    // or when it has not settled within timeout.
    QJsonValue Evaluate(const QString& session, const QString& expression,
                        std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Returns once condition (a JavaScript expression) holds, tested again after every change of
    // the document, so nothing polls (a picture's loading is no change: await its load event).
    void WaitUntil(const QString& session, const QString& condition,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20));

private:
    // Reads until a whole message has come; false when it was an event (kept in FEvents).
    QJsonObject ReadMessage(std::chrono::steady_clock::time_point deadline, const QString& what);

    int FPid = -1;
    int FToBrowser = -1;
    int FFromBrowser = -1;
    int FNextId = 0;
    std::string FPending; // bytes read after the last whole message
    std::deque<QJsonObject> FEvents;
};
