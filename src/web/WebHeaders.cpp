/*
 * Builds a bodiless reply as raw text, status line first, then the shared security headers, ready
 * for a socket.
 */
#include "web/WebHeaders.h"

std::string WebClosingReply(int status, const char* reason) {
    std::string reply = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    for (const auto& [name, value] : kWebSecurityHeaders)
        reply += std::string(name) + ": " + value + "\r\n";
    reply += "Content-Length: 0\r\nConnection: close\r\n\r\n";
    return reply;
}
