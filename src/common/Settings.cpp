/*
 * Holds one settings object for the whole process and three agency addresses that can be moved
 * together to another base. The address getters and SetAgencyBase share one mutex, so a reader on
 * another thread gets a complete string during a change.
 */
#include "common/Settings.h"

#include <mutex>

namespace {
struct AgencyAddresses {
    QString cameraList = QStringLiteral("https://www.data.jma.go.jp/svd/volcam/data/volc_img.php");
    QString images = QStringLiteral("https://www.data.jma.go.jp/svd/volcam/data/gazo/");
    QString sokuho =
        QStringLiteral("https://www.data.jma.go.jp/svd/vois/data/tokyo/STOCK/funkasokuho/");
};
std::mutex addressMutex;
AgencyAddresses addresses;
} // namespace

TSettings& Settings() {
    // Built on the first call, which C++ lets only one thread do; the address mutex plays no part
    // here.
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

void SetAgencyBase(const QString& baseUrl) {
    QString base = baseUrl;
    // A base ending in "data" and one ending in "data/" both give "data/gazo/".
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    std::lock_guard lock(addressMutex);
    addresses.cameraList = base + QStringLiteral("volc_img.php");
    addresses.images = base + QStringLiteral("gazo/");
    addresses.sokuho = base + QStringLiteral("funkasokuho/");
}
