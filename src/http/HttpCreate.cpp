#include "http/HttpCreate.h"

void CreateHttp(std::unique_ptr<THttpClient>& client, const THttpConfig& config) {
    client.reset();
    try {
        client = std::make_unique<THttpClient>(config);
    } catch (...) {
        // The holder goes on without a client; its next request fails like any other.
        client.reset();
    }
}
