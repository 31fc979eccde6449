#pragma once
// The one factory of configured HTTP clients.
#include "http/HttpClient.h"
#include "http/HttpConfig.h"

#include <memory>

// Frees the client held in client, then makes a new one with config. Never throws; on failure
// client holds nothing.
void CreateHttp(std::unique_ptr<THttpClient>& client, const THttpConfig& config);
