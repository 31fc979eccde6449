#pragma once
// The feed's own host: the agency's reports lie beside its feed, and nothing the feed or a
// report points to is read from anywhere else, redirects included.
#include <QString>

// Why url may not be read for the feed at feedUrl; empty when it may. Allowed are http and https
// on the feed's host, on the feed's port or, where the feed uses its scheme's usual port, on the
// usual port of http or https.
QString FeedHostRefusal(const QString& feedUrl, const QString& url);
