#pragma once
// The web server's settings as one value: whether it runs, where it listens and its key.
#include "settings/Settings.h"

#include <QString>
#include <string>

struct TWebConfig {
    bool Enabled = false;
    quint16 Port = 8765;
    bool Lan = false; // every IPv4 address of the machine; else 127.0.0.1 only
    std::string Key;
    bool operator==(const TWebConfig&) const = default;
};

TWebConfig WebConfigOf(const TSettings& s);
// The first time the server is enabled it gets its key: true when s held no valid key and now
// holds a new one.
bool EnsureWebKey(TSettings& s);

// The host a browser is given: 127.0.0.1 for the local server, else the first of the machine's
// addresses on the network (127.0.0.1 when it has none).
QString WebServerHost(bool lan, const QStringList& machineAddresses);
// "http://host:port/?key=KEY", the address to open, with its key.
QString WebServerUrl(const QString& host, quint16 port, const std::string& key);
// The machine's IPv4 addresses a phone on the network can reach: those of the interfaces that
// are up, loopback left out.
QStringList MachineAddresses();
