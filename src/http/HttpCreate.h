#pragma once
// The one factory of configured HTTP clients.
#include "http/HttpClient.h"

#include <memory>

// Frees the client held in client, then makes a new one from the current settings. Never throws;
// on failure client holds nothing.
void CreateHttp(std::unique_ptr<THttpClient>& client);
