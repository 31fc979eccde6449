/*
 * Runs one browser process and exchanges zero-ended JSON messages with it over two pipes. Call
 * numbers each command and reads until the answer with that number comes, queueing the events it
 * meets in FEvents; WaitForEvent empties that queue before it reads on. ReadMessage is the only
 * reader of the pipe and keeps the start of an unfinished message in FPending for the next call.
 * The page methods are built on these. Nothing is locked, so only one thread may use an object at
 * a time.
 */
#include "DevTools.h"

#include <QJsonDocument>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The condition is tested before the observer starts, since one that already holds might see no
// further change. An exception in it counts as not yet true, for example when an element is still
// missing.
const QString kUntilScript = QStringLiteral(R"(new Promise((resolve) => {
  const test = () => { try { return !!(%1); } catch (e) { return false; } };
  if (test()) return resolve(true);
  const observer = new MutationObserver(() => {
    if (test()) { observer.disconnect(); resolve(true); }
  });
  observer.observe(document, {subtree: true, childList: true, attributes: true,
                              characterData: true});
}))");

} // namespace

std::string TDevTools::FindChromium() {
    if (const char* set = std::getenv("TESMORA_CHROMIUM"); set && *set)
        return set;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin";
    // With "/usr/bin:/bin", 13 characters long, the first folder ends at 8, the second runs from 9
    // to 13, and start becomes 14, which ends the loop.
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        for (const char* name : {"chromium", "chromium-browser"}) {
            const std::string candidate = folders.substr(start, end - start) + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

TDevTools::TDevTools(const std::string& chromium, const std::filesystem::path& profileDir) {
    int commands[2];
    int answers[2];
    // Close-on-exec keeps these descriptors out of the browser; the copies made on 3 and 4 below
    // do not carry the flag and stay open there.
    if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(answers, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for the browser");
    std::vector<std::string> args = {chromium,
                                     "--headless",
                                     "--disable-gpu",
                                     "--disable-quic",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--remote-debugging-pipe",
                                     "--user-data-dir=" + profileDir.string(),
                                     "about:blank"};
    // Chromium will not start as root with its sandbox; users never run it so.
    if (geteuid() == 0)
        args.push_back("--no-sandbox");
    // Holds pointers into the strings of args, so args must be complete before this and unchanged
    // until the spawn.
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, commands[0], 3);
    posix_spawn_file_actions_adddup2(&actions, answers[1], 4);
    // Its complaints about the missing session bus are no test output.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned =
        posix_spawn(&FPid, chromium.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(commands[0]);
    // While this process kept the writing end open, a read would never report that the browser had
    // gone.
    close(answers[1]);
    FToBrowser = commands[1];
    FFromBrowser = answers[0];
    if (spawned != 0) {
        FPid = -1;
        throw std::runtime_error("chromium could not be started");
    }
}

TDevTools::~TDevTools() {
    if (FPid > 0) {
        try {
            // An exception must not leave the destructor. If the browser does not answer in 5 s it
            // is killed, so that the waitpid below can end.
            Call("Browser.close", {}, {}, std::chrono::seconds(5));
        } catch (const std::runtime_error&) {
            kill(FPid, SIGKILL);
        }
        int status = 0;
        waitpid(FPid, &status, 0);
    }
    if (FToBrowser >= 0)
        close(FToBrowser);
    if (FFromBrowser >= 0)
        close(FFromBrowser);
}

QJsonObject TDevTools::Call(const QString& method, const QJsonObject& params,
                            const QString& session, std::chrono::milliseconds timeout) {
    const int id = ++FNextId;
    QJsonObject message{{"id", id}, {"method", method}, {"params", params}};
    if (!session.isEmpty())
        message["sessionId"] = session;
    QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact);
    bytes.append('\0');
    // A write may take only part of the message, and an interrupted one adds 0 and is tried again.
    for (qsizetype sent = 0; sent < bytes.size();) {
        const ssize_t n = write(FToBrowser, bytes.constData() + sent,
                                static_cast<std::size_t>(bytes.size() - sent));
        if (n < 0 && errno != EINTR)
            throw std::runtime_error("the browser's pipe is closed");
        sent += n > 0 ? n : 0;
    }

    // Set once, after sending, so a stream of events cannot prolong the wait for the answer.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const QJsonObject answer = ReadMessage(deadline, method);
        if (answer.contains("method")) {
            FEvents.push_back(answer);
            continue;
        }
        // The late answer to an earlier command that had timed out is dropped.
        if (answer["id"].toInt() != id)
            continue;
        if (answer.contains("error"))
            throw std::runtime_error(
                method.toStdString() + ": " +
                QJsonDocument(answer["error"].toObject()).toJson().toStdString());
        return answer["result"].toObject();
    }
}

QJsonObject TDevTools::ReadMessage(std::chrono::steady_clock::time_point deadline,
                                   const QString& what) {
    for (;;) {
        // One read can bring several messages, so those already here are handed out before the
        // pipe is waited on, even past the deadline.
        if (const std::size_t end = FPending.find('\0'); end != std::string::npos) {
            QJsonObject message =
                QJsonDocument::fromJson(QByteArray(FPending.data(), static_cast<qsizetype>(end)))
                    .object();
            FPending.erase(0, end + 1);
            return message;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd fd{FFromBrowser, POLLIN, 0};
        // The time left is checked first because poll takes a negative timeout as waiting without
        // end. Less than a millisecond rounds to 0 and counts as out of time.
        if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) == 0)
            throw std::runtime_error(what.toStdString() + ": nothing from the browser in time");
        char buffer[65536];
        const ssize_t got = read(FFromBrowser, buffer, sizeof buffer);
        if (got == 0 || (got < 0 && errno != EINTR))
            throw std::runtime_error("the browser closed its pipe");
        if (got > 0)
            FPending.append(buffer, static_cast<std::size_t>(got));
    }
}

QJsonObject TDevTools::WaitForEvent(const QString& method, const QString& session,
                                    std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Events that do not match are thrown away. If A came before B, waiting for B loses that
        // A, so wait for events in the order they come.
        while (!FEvents.empty()) {
            const QJsonObject event = FEvents.front();
            FEvents.pop_front();
            if (event["method"].toString() == method && event["sessionId"].toString() == session)
                return event["params"].toObject();
        }
        const QJsonObject message = ReadMessage(deadline, method);
        if (message.contains("method"))
            FEvents.push_back(message);
    }
}

void TDevTools::Navigate(const QString& session, const QString& url) {
    Call("Page.navigate", {{"url", url}}, session);
    // A load event that arrives before the command's answer was queued by Call, so it is not
    // missed here.
    WaitForEvent("Page.loadEventFired", session);
}

QString TDevTools::OpenPage() {
    const QString target =
        Call("Target.createTarget", {{"url", "about:blank"}})["targetId"].toString();
    const QString session =
        Call("Target.attachToTarget", {{"targetId", target}, {"flatten", true}})["sessionId"]
            .toString();
    // Without this the page sends no load events and Navigate would time out.
    Call("Page.enable", {}, session);
    return session;
}

QJsonValue TDevTools::Evaluate(const QString& session, const QString& expression,
                               std::chrono::milliseconds timeout) {
    const QJsonObject result =
        Call("Runtime.evaluate",
             {{"expression", expression}, {"awaitPromise", true}, {"returnByValue", true}}, session,
             timeout);
    // A script's exception comes inside a successful answer, so Call does not throw for it.
    if (result.contains("exceptionDetails"))
        throw std::runtime_error(
            "script failed: " +
            QJsonDocument(result["exceptionDetails"].toObject()).toJson().toStdString());
    return result["result"].toObject()["value"];
}

void TDevTools::WaitUntil(const QString& session, const QString& condition,
                          std::chrono::milliseconds timeout) {
    // The promise never rejects, so a condition that never holds ends in Call's timeout; one with
    // a syntax error throws at once.
    Evaluate(session, kUntilScript.arg(condition), timeout);
}
