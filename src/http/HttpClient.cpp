/*
 * Runs blocking HTTP requests on one reusable libcurl handle and turns their failures into
 * exceptions. Get, GetIfChanged and Post set the method and headers, then call Perform, which runs
 * one or more Transfers and checks the status. During a transfer libcurl calls back into Impl to
 * collect the body and headers and to watch for a stop or a silent peer; the callbacks leave notes
 * in Impl that ThrowFailure reads afterwards. Options stay on the handle between requests, so
 * temporary ones are put back after use.
 */
#include "http/HttpClient.h"

#include "http/HttpErrors.h"
#include "http/HttpStop.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <curl/curl.h>
#include <mutex>
#include <new>

namespace {
using Clock = std::chrono::steady_clock;

void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Handles run with CURLOPT_NOSIGNAL (several threads); a peer closing a TLS socket must
        // then not kill the program with SIGPIPE.
        std::signal(SIGPIPE, SIG_IGN);
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw EHttpError(QStringLiteral("libcurl could not be initialised"));
    });
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
} // namespace

// The state behind one client. The handle keeps this object's address for its callbacks and error
// buffer, so an Impl must stay where it was created; THttpClient holds it by pointer.
struct THttpClient::Impl {
    THttpConfig Config;
    std::unique_ptr<CURL, CurlDeleter> Curl;
    std::unique_ptr<curl_slist, SlistDeleter> Headers;
    QByteArray UserAgent, ProxyServer, ProxyUsername, ProxyPassword, PostBody;

    // State of the transfer under way.
    QByteArray* Body = nullptr;
    qsizetype MaxBody = MaxBodyBytes;
    QByteArray StatusLine;
    THttpValidators Validators; // of the last reply of a redirect chain
    QByteArray Date;            // likewise
    bool RequestStarted = false;
    bool ReadTimedOut = false;
    // Why a callback stopped the transfer: no exception may cross libcurl's C frames, so the
    // callbacks only note it and the request throws once libcurl has returned.
    enum class TStop { None, Requested, BodyTooLarge, OutOfMemory };
    TStop Stopped = TStop::None;
    Clock::time_point LastActivity;
    curl_off_t LastDown = 0, LastUp = 0;
    char ErrorBuffer[CURL_ERROR_SIZE] = {};

    explicit Impl(const THttpConfig& config);
    void Open();
    void Configure();
    void Perform(const QString& url, QByteArray& body, qsizetype maxBody = MaxBodyBytes,
                 const THttpRedirectCheck& redirects = {});
    // One request without the status check; redirects are followed only by libcurl's own rule.
    void Transfer(const QString& url, QByteArray& body, qsizetype maxBody);
    [[noreturn]] void ThrowFailure(CURLcode code);

    static size_t OnBody(char* data, size_t size, size_t count, void* self) noexcept;
    static size_t OnHeader(char* data, size_t size, size_t count, void* self) noexcept;
    static int OnRequestStart(void* self, char*, char*, int, int);
    static int OnProgress(void* self, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up);
};

THttpClient::Impl::Impl(const THttpConfig& config) : Config(config) {
    GlobalInitOnce();
    UserAgent = Config.UserAgent.toUtf8();
    ProxyServer = Config.ProxyServer.toUtf8();
    ProxyUsername = Config.ProxyUsername.toUtf8();
    ProxyPassword = Config.ProxyPassword.toUtf8();

    curl_slist* list = curl_slist_append(nullptr, "Accept: */*");
    // An empty user agent is sent as an empty header rather than left out.
    if (list && UserAgent.isEmpty())
        list = curl_slist_append(list, "User-Agent;");
    Headers.reset(list);
    if (!Headers)
        throw EHttpError(QStringLiteral("Out of memory"));
    Open();
}

// Replacing the handle also closes the old one's connections. If libcurl gives none, Curl stays
// null, and later requests test for that before using it.
void THttpClient::Impl::Open() {
    Curl.reset(curl_easy_init());
    if (!Curl)
        throw EHttpError(QStringLiteral("libcurl could not create a handle"));
    Configure();
}

// A new handle has libcurl's defaults, so the whole configuration is applied again whenever one is
// opened. No limit is set on a transfer's total time: a long download may go on while bytes keep
// coming.
void THttpClient::Impl::Configure() {
    CURL* h = Curl.get();
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, ErrorBuffer);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(Config.MaxRedirects));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(Config.ConnectTimeoutMs));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, Headers.get());
    if (!UserAgent.isEmpty())
        curl_easy_setopt(h, CURLOPT_USERAGENT, UserAgent.constData());
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);

    // An empty proxy also keeps libcurl from taking one from the environment.
    const bool useProxy = Config.ProxyEnabled && !ProxyServer.isEmpty();
    curl_easy_setopt(h, CURLOPT_PROXY, useProxy ? ProxyServer.constData() : "");
    if (useProxy) {
        curl_easy_setopt(h, CURLOPT_PROXYPORT, static_cast<long>(Config.ProxyPort));
        if (Config.ProxyAuthEnabled) {
            curl_easy_setopt(h, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
            curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, ProxyUsername.constData());
            curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, ProxyPassword.constData());
        }
    }

    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, &Impl::OnRequestStart);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, this);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Impl::OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
    // Progress calls are off by default; without this OnProgress would not run, and neither the
    // stop flag nor the read time-out could end a running transfer.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
}

// Returning fewer bytes than given makes libcurl end the transfer with CURLE_WRITE_ERROR.
size_t THttpClient::Impl::OnBody(char* data, size_t size, size_t count, void* self) noexcept {
    auto* impl = static_cast<Impl*>(self);
    const size_t bytes = size * count;
    impl->LastActivity = Clock::now();
    // The limit itself is allowed: with MaxBody 10 and 8 bytes held, a chunk of 2 is appended and
    // one of 3 stops the transfer. The test comes before the append, so the excess is not stored
    // first.
    if (bytes > static_cast<size_t>(impl->MaxBody - impl->Body->size())) {
        impl->Stopped = TStop::BodyTooLarge;
        return 0;
    }
    try {
        impl->Body->append(data, static_cast<qsizetype>(bytes));
    } catch (const std::bad_alloc&) {
        impl->Stopped = TStop::OutOfMemory;
        return 0;
    }
    return bytes;
}

size_t THttpClient::Impl::OnHeader(char* data, size_t size, size_t count, void* self) noexcept {
    auto* impl = static_cast<Impl*>(self);
    const size_t bytes = size * count;
    impl->LastActivity = Clock::now();
    try {
        const QByteArray line(data, static_cast<qsizetype>(bytes));
        // Every reply of a redirect chain starts with a status line; the last one counts.
        if (line.startsWith("HTTP/")) {
            impl->StatusLine = line.trimmed();
            // Without this, a redirect's Last-Modified, ETag or Date would survive into a final
            // reply that sends none.
            impl->Validators = {};
            impl->Date.clear();
        }
        // The first colon splits the line, so those within a time stay in the value. A line
        // without one gives -1 and matches no branch below.
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon).trimmed().toLower();
        if (colon > 0 && name == "last-modified")
            impl->Validators.LastModified = line.mid(colon + 1).trimmed();
        else if (colon > 0 && name == "etag")
            impl->Validators.ETag = line.mid(colon + 1).trimmed();
        else if (colon > 0 && name == "date")
            impl->Date = line.mid(colon + 1).trimmed();
    } catch (const std::bad_alloc&) {
        impl->Stopped = TStop::OutOfMemory;
        return 0;
    }
    return bytes;
}

// libcurl calls this once the connection is ready and before it sends the request, so connecting
// to the first host counts against ConnectTimeoutMs and not the read time-out.
int THttpClient::Impl::OnRequestStart(void* self, char*, char*, int, int) {
    auto* impl = static_cast<Impl*>(self);
    impl->RequestStarted = true;
    impl->LastActivity = Clock::now();
    return CURL_PREREQFUNC_OK;
}

// The holder's stop flag, and the read time-out: the connection is up and no byte has moved
// for ReadTimeoutMs.
int THttpClient::Impl::OnProgress(void* self, curl_off_t, curl_off_t down, curl_off_t,
                                  curl_off_t up) {
    auto* impl = static_cast<Impl*>(self);
    // libcurl calls this about once a second even while no byte moves.
    if (HttpStopRequested()) {
        impl->Stopped = TStop::Requested;
        return 1;
    }
    // Until the request starts, LastActivity may still date from an earlier transfer and would
    // give a false time-out.
    if (!impl->RequestStarted)
        return 0;
    const Clock::time_point now = Clock::now();
    if (down != impl->LastDown || up != impl->LastUp) {
        impl->LastDown = down;
        impl->LastUp = up;
        impl->LastActivity = now;
        return 0;
    }
    // At the default 20000 ms, with a call about once a second, a silent peer is given up after
    // some 20 to 21 seconds.
    if (now - impl->LastActivity > std::chrono::milliseconds(impl->Config.ReadTimeoutMs)) {
        impl->ReadTimedOut = true;
        return 1;
    }
    return 0;
}

// Runs one transfer into body. A reply such as 404 counts as success here, since to libcurl the
// transfer itself worked; Perform judges the status.
void THttpClient::Impl::Transfer(const QString& url, QByteArray& body, qsizetype maxBody) {
    if (!Curl)
        throw EHttpError(QStringLiteral("No HTTP connection handle"));
    // A holder asked to stop starts nothing new; a request under way ends at the next progress
    // call.
    if (HttpStopRequested())
        throw EHttpError(QStringLiteral("Request stopped."));
    CURL* h = Curl.get();
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, address.constData());
    body.clear();
    Body = &body;
    MaxBody = maxBody;
    // What the callbacks noted last time is cleared, as ThrowFailure would otherwise blame an old
    // stop or time-out for a new failure.
    Validators = {};
    Date.clear();
    StatusLine.clear();
    RequestStarted = false;
    ReadTimedOut = false;
    Stopped = TStop::None;
    LastDown = LastUp = 0;
    ErrorBuffer[0] = '\0';

    const CURLcode code = curl_easy_perform(h);
    Body = nullptr;
    if (code != CURLE_OK) {
        body.clear();
        ThrowFailure(code);
    }
}

// Without a check libcurl follows redirects by itself within one Transfer. With one, the loop
// below makes a Transfer per hop and asks redirects about each target. Both paths end in the same
// status test.
void THttpClient::Impl::Perform(const QString& url, QByteArray& body, qsizetype maxBody,
                                const THttpRedirectCheck& redirects) {
    if (!redirects) {
        Transfer(url, body, maxBody);
    } else {
        // Each hop is put to the check before it is taken, so libcurl follows none itself.
        if (Curl)
            curl_easy_setopt(Curl.get(), CURLOPT_FOLLOWLOCATION, 0L);
        // Following is a setting of the reused handle, so it is turned on again on the way out,
        // including after the throws below.
        struct TFollowAgain {
            Impl& F;
            ~TFollowAgain() {
                if (F.Curl)
                    curl_easy_setopt(F.Curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
            }
        } followAgain{*this};
        QString hop = url;
        for (int hops = 0;; ++hops) {
            Transfer(hop, body, maxBody);
            long status = 0;
            curl_easy_getinfo(Curl.get(), CURLINFO_RESPONSE_CODE, &status);
            char* location = nullptr;
            // With following off, libcurl reports here the absolute address it would have gone to.
            // It is null for a 3xx without a Location, such as a usual 304, which then leaves the
            // loop as the final reply.
            curl_easy_getinfo(Curl.get(), CURLINFO_REDIRECT_URL, &location);
            if (status < 300 || status >= 400 || !location)
                break;
            body.clear();
            // With MaxRedirects 15, hops 0 to 14 may each follow one redirect; a sixteenth
            // redirect arrives at hops 15 and throws.
            if (hops >= Config.MaxRedirects)
                throw EHttpError(
                    QStringLiteral("Maximum (%1) redirects followed").arg(Config.MaxRedirects));
            hop = QString::fromUtf8(location);
            const QString why = redirects(hop);
            if (!why.isEmpty())
                throw EHttpRedirectRefused(why);
        }
    }
    long status = 0;
    curl_easy_getinfo(Curl.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400) {
        body.clear();
        const QString message = StatusLine.isEmpty() ? QStringLiteral("HTTP error %1").arg(status)
                                                     : QString::fromLatin1(StatusLine);
        throw EHttpProtocolError(static_cast<int>(status), message);
    }
}

// The callbacks' notes are read before code, because libcurl reports a stop by a callback merely
// as an aborted transfer or a write error.
void THttpClient::Impl::ThrowFailure(CURLcode code) {
    if (Stopped == TStop::Requested)
        throw EHttpError(QStringLiteral("Request stopped."));
    if (ReadTimedOut)
        throw EHttpTimeout(QStringLiteral("Read timed out."));
    if (Stopped == TStop::BodyTooLarge)
        throw EHttpError(
            QStringLiteral("Reply body larger than %1 MB").arg(MaxBody / (1024 * 1024)));
    if (Stopped == TStop::OutOfMemory)
        throw EHttpError(QStringLiteral("Out of memory"));
    const QString detail =
        QString::fromUtf8(ErrorBuffer[0] ? ErrorBuffer : curl_easy_strerror(code));
    if (code == CURLE_OPERATION_TIMEDOUT)
        throw EHttpTimeout(detail);
    if (code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY)
        throw EHttpNameLookup(detail);
    // A socket error keeps the system's number, for instance from a refused connection; the same
    // codes without a number end as a plain EHttpError.
    long osErrno = 0;
    curl_easy_getinfo(Curl.get(), CURLINFO_OS_ERRNO, &osErrno);
    const bool socketCall =
        code == CURLE_RECV_ERROR || code == CURLE_SEND_ERROR || code == CURLE_COULDNT_CONNECT;
    if (socketCall && osErrno != 0)
        throw EHttpSocketError(static_cast<int>(osErrno),
                               QStringLiteral("Socket Error # %1: %2").arg(osErrno).arg(detail));
    throw EHttpError(detail);
}

THttpClient::THttpClient(const THttpConfig& config) : F(std::make_unique<Impl>(config)) {}

THttpClient::~THttpClient() = default;

void THttpClient::Get(const QString& url, QByteArray& body, qsizetype maxBytes,
                      const THttpRedirectCheck& redirects) {
    // A Post leaves the handle set to POST, so the method is chosen anew for each GET.
    if (F->Curl)
        curl_easy_setopt(F->Curl.get(), CURLOPT_HTTPGET, 1L);
    F->Perform(url, body, std::min(maxBytes, MaxBodyBytes), redirects);
}

bool THttpClient::GetIfChanged(const QString& url, THttpValidators& validators, QByteArray& body,
                               qsizetype maxBytes, const THttpRedirectCheck& redirects) {
    // The client's own headers and the conditions, for this request only.
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    // Extending a list returns its same head, so the old pointer is released before reset;
    // otherwise reset would free the list just extended. On failure headers still owns the old
    // list and frees it.
    const auto append = [&headers](const QByteArray& line) {
        curl_slist* longer = curl_slist_append(headers.get(), line.constData());
        if (!longer)
            throw EHttpError(QStringLiteral("Out of memory"));
        headers.release();
        headers.reset(longer);
    };
    // Setting a header list replaces the whole previous one, so the client's own lines are copied
    // in first.
    for (const curl_slist* item = F->Headers.get(); item; item = item->next)
        append(item->data);
    if (!validators.LastModified.isEmpty())
        append("If-Modified-Since: " + validators.LastModified);
    if (!validators.ETag.isEmpty())
        append("If-None-Match: " + validators.ETag);
    if (F->Curl) {
        curl_easy_setopt(F->Curl.get(), CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(F->Curl.get(), CURLOPT_HTTPHEADER, headers.get());
    }
    // Puts the client's own headers back, also after a throw. Being declared after headers, it is
    // destroyed first, so the handle lets go of the temporary list before that is freed.
    struct TRestore {
        Impl& F;
        ~TRestore() {
            if (F.Curl)
                curl_easy_setopt(F.Curl.get(), CURLOPT_HTTPHEADER, F.Headers.get());
        }
    } restore{*F};
    F->Perform(url, body, std::min(maxBytes, MaxBodyBytes), redirects);
    long status = 0;
    curl_easy_getinfo(F->Curl.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status == 304) {
        body.clear();
        return false;
    }
    validators = F->Validators;
    return true;
}

void THttpClient::Post(const QString& url, const QStringList& fields, QByteArray& body) {
    if (F->Curl) {
        // libcurl keeps just the pointer given as POSTFIELDS, so the joined text lives in Impl for
        // the whole transfer. Fields a=1 and b=2 give a=1&b=2.
        F->PostBody = fields.join(QLatin1Char('&')).toUtf8();
        curl_easy_setopt(F->Curl.get(), CURLOPT_POSTFIELDSIZE,
                         static_cast<long>(F->PostBody.size()));
        curl_easy_setopt(F->Curl.get(), CURLOPT_POSTFIELDS, F->PostBody.constData());
    }
    F->Perform(url, body);
}

// Cleared when a transfer starts, so it is empty after one that failed before any header arrived.
QByteArray THttpClient::ReplyDate() const {
    return F->Date;
}

// libcurl names the socket of its last connection, or CURL_SOCKET_BAD once that is no longer
// usable.
bool THttpClient::Connected() const {
    if (!F->Curl)
        return false;
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(F->Curl.get(), CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK)
        return false;
    return socket != CURL_SOCKET_BAD;
}

void THttpClient::Disconnect() {
    // A new handle starts without the old one's connection cache.
    try {
        F->Open();
    } catch (const EHttpException&) {
        // Without a handle the next request fails with EHttpError, as a client would.
    }
}
