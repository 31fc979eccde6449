/*
 * Compares a link's scheme, host and port with those of the feed and answers with the reason for
 * refusal, where an empty text means allowed.
 */
#include "feed/FeedHost.h"

#include <QUrl>

namespace {
int DefaultPort(const QString& scheme) {
    return scheme == QStringLiteral("https") ? 443 : 80;
}

bool WebScheme(const QString& scheme) {
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
}
} // namespace

QString FeedHostRefusal(const QString& feedUrl, const QString& url) {
    const QUrl feed(feedUrl);
    const QUrl target(url);
    const QString scheme = target.scheme().toLower();
    // A relative link has no scheme and is refused here, so callers resolve it against its base
    // first.
    if (!target.isValid() || !WebScheme(scheme))
        return QStringLiteral("Not an http or https link: ") + url;
    const QString feedScheme = feed.scheme().toLower();
    const int feedPort = feed.port(DefaultPort(feedScheme));
    const int port = target.port(DefaultPort(scheme));
    // http and https of the same site differ only in their usual ports.
    const bool samePort =
        port == feedPort || (feedPort == DefaultPort(feedScheme) && port == DefaultPort(scheme));
    // A feed on port 443 thus also admits its host's port 80 over http, while a feed on 8443
    // admits 8443 only.
    if (target.host().compare(feed.host(), Qt::CaseInsensitive) != 0 || !samePort)
        return QStringLiteral("A link to another host: ") + url;
    return {};
}
