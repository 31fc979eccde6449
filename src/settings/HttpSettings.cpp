/*
 * Builds the HTTP clients from the settings values. The configuration is composed afresh each time
 * a client is made, so a changed proxy, user agent or time-out reaches a client when it is next
 * created. HttpRecovering and HttpGet pass RenewFromSettings on as the step that renews the
 * client.
 */
#include "settings/HttpSettings.h"

#include "settings/Settings.h"

#include <atomic>

namespace {
std::atomic<int> connectTimeoutMs{20000};
std::atomic<int> readTimeoutMs{20000};

void RenewFromSettings(std::unique_ptr<THttpClient>& client) {
    CreateHttp(client);
}
} // namespace

void SetHttpTimeouts(int connectMs, int readMs) {
    connectTimeoutMs = connectMs;
    readTimeoutMs = readMs;
}

THttpConfig HttpConfigFromSettings() {
    const TSettings& s = Settings();
    THttpConfig config;
    config.ConnectTimeoutMs = connectTimeoutMs;
    config.ReadTimeoutMs = readTimeoutMs;
    config.UserAgent = s.UserAgent;
    config.ProxyEnabled = s.ProxyEnabled;
    // Proxy fields are copied only while their switch is on: a stored password stays out of the
    // configuration when the login is off.
    if (config.ProxyEnabled) {
        config.ProxyServer = s.ProxyServer;
        config.ProxyPort = s.ProxyPort;
        config.ProxyAuthEnabled = s.ProxyAuthEnabled;
        if (config.ProxyAuthEnabled) {
            config.ProxyUsername = s.ProxyUsername;
            config.ProxyPassword = s.ProxyPassword;
        }
    }
    return config;
}

void CreateHttp(std::unique_ptr<THttpClient>& client) {
    CreateHttp(client, HttpConfigFromSettings());
}

bool HttpRecovering(std::unique_ptr<THttpClient>& client,
                    const std::function<void(THttpClient&)>& request) {
    return HttpRecovering(client, request, RenewFromSettings);
}

bool HttpGet(std::unique_ptr<THttpClient>& client, const QString& url, QByteArray& out) {
    return HttpGet(client, url, out, RenewFromSettings);
}
