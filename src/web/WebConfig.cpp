/*
 * Reads the web settings into one value, provides a key where none is usable, and builds the
 * address a browser opens. MachineAddresses asks the system for its IPv4 addresses, WebServerHost
 * picks the first of such a list or falls back to loopback, and WebServerUrl joins host, port and
 * key.
 */
#include "web/WebConfig.h"

#include "web/WebKey.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace {
const QString kLoopbackHost = QStringLiteral("127.0.0.1");
} // namespace

TWebConfig WebConfigOf(const TSettings& s) {
    TWebConfig config;
    config.Enabled = s.WebEnabled;
    config.Port = static_cast<quint16>(s.WebPort.load());
    config.Lan = s.WebLan;
    config.Key = s.WebKey.get().toStdString();
    return config;
}

bool EnsureWebKey(TSettings& s) {
    // A stored text that does not decode counts as no key and is replaced; one that does is left
    // alone, so links already given out keep working.
    if (DecodeWebKey(s.WebKey.get().toStdString()))
        return false;
    s.WebKey = QString::fromStdString(MakeWebKey());
    return true;
}

QString WebServerHost(bool lan, const QStringList& machineAddresses) {
    return lan && !machineAddresses.isEmpty() ? machineAddresses.front() : kLoopbackHost;
}

QString WebServerUrl(const QString& host, quint16 port, const std::string& key) {
    return QStringLiteral("http://%1:%2/?key=%3")
        .arg(host)
        .arg(port)
        .arg(QString::fromStdString(key));
}

QStringList MachineAddresses() {
    QStringList addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return addresses;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface may come without an address, so the pointer is tested before the family is
        // read through it.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET ||
            (entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
            addresses << QString::fromLatin1(text);
    }
    freeifaddrs(list);
    addresses.removeDuplicates();
    return addresses;
}
