#pragma once
// What a new HTTP client is configured with: the user's network settings and the time-outs.
#include <QString>

struct THttpConfig {
    int ConnectTimeoutMs = 20000;
    int ReadTimeoutMs = 20000; // longest wait for the next byte of a reply
    int MaxRedirects = 15;
    QString UserAgent;
    bool ProxyEnabled = false;
    QString ProxyServer;
    int ProxyPort = 0;
    bool ProxyAuthEnabled = false;
    QString ProxyUsername;
    QString ProxyPassword;
};
