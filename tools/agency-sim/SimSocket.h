#pragma once
// Socket-level faults that the HTTP server library offers no hook for. Both act only on this
// process's own server-side sockets: local address 127.0.0.1:localPort.

// Drops the connection from remotePort with a TCP reset (SO_LINGER 0). The descriptor is replaced
// by an unconnected socket so the server library's later close is harmless. False if not found.
bool ResetConnection(int localPort, int remotePort);

// Shuts down every accepted connection on localPort, so idle keep-alive waits end at once.
void ShutdownConnections(int localPort);
