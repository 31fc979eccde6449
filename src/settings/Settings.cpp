/*
 * Holds the one settings object and the addresses behind the Default functions. SetAgencyBase
 * replaces all four addresses and the flag under one mutex, which the getters also take, so each
 * call returns a complete text.
 */
#include "settings/Settings.h"

#include <mutex>

namespace {
struct AgencyAddresses {
    QString cameraList;
    QString images;
    QString sokuho;
    QString feed;
};

AgencyAddresses BuiltInAddresses() {
    return {QStringLiteral("https://www.data.jma.go.jp/svd/volcam/data/volc_img.php"),
            QStringLiteral("https://www.data.jma.go.jp/svd/volcam/data/gazo/"),
            QStringLiteral("https://www.data.jma.go.jp/svd/vois/data/tokyo/STOCK/funkasokuho/"),
            QStringLiteral("https://www.data.jma.go.jp/developer/xml/feed/eqvol.xml")};
}

std::mutex addressMutex;
AgencyAddresses addresses = BuiltInAddresses();
bool baseGiven = false;
} // namespace

TSettings& Settings() {
    // Built on the first call, which the language makes safe between threads.
    static TSettings settings;
    return settings;
}

QString DefaultCameraListURL() {
    std::lock_guard lock(addressMutex);
    return addresses.cameraList;
}

QString DefaultImageURL() {
    std::lock_guard lock(addressMutex);
    return addresses.images;
}

QString DefaultSokuhoURL() {
    std::lock_guard lock(addressMutex);
    return addresses.sokuho;
}

QString DefaultFeedURL() {
    std::lock_guard lock(addressMutex);
    return addresses.feed;
}

void SetAgencyBase(const QString& baseUrl) {
    std::lock_guard lock(addressMutex);
    baseGiven = !baseUrl.isEmpty();
    if (!baseGiven) {
        addresses = BuiltInAddresses();
        return;
    }
    QString base = baseUrl;
    // Without the slash the last folder would run into the page name: "site/a" would give
    // "site/avolc_img.php".
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // The bulletin folder lies directly under the base, not as deep as in the built-in address.
    addresses = {base + QStringLiteral("volc_img.php"), base + QStringLiteral("gazo/"),
                 base + QStringLiteral("funkasokuho/"),
                 base + QStringLiteral("developer/xml/feed/eqvol.xml")};
}

bool AgencyBaseGiven() {
    std::lock_guard lock(addressMutex);
    return baseGiven;
}
