#pragma once
// The HTTP clients of the program's downloads, configured from the settings values.
#include "http/HttpCreate.h"
#include "http/HttpGet.h"

// The configuration from the settings values and the current time-outs.
THttpConfig HttpConfigFromSettings();

// Frees the client held in client, then makes a new one from the current settings. Never throws;
// on failure client holds nothing.
void CreateHttp(std::unique_ptr<THttpClient>& client);

// HttpRecovering and HttpGet with a reset connection's client made anew from the settings.
bool HttpRecovering(std::unique_ptr<THttpClient>& client,
                    const std::function<void(THttpClient&)>& request);
bool HttpGet(std::unique_ptr<THttpClient>& client, const QString& url, QByteArray& out);

// The program keeps 20 s for both; tests shorten them so a stalled server fails fast.
void SetHttpTimeouts(int connectMs, int readMs);
