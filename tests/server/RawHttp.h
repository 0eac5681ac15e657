#pragma once
// Raw HTTP over loopback for the server tests: bytes sent exactly as written (broken ones
// too), replies read with a bounded wait.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace quox::server_test {

// What a raw exchange brought back.
struct RawReply {
    std::string text;     // everything received
    bool closed = false;  // the server ended the connection
};

// A connected loopback socket to port (from the loopback address from when given, e.g.
// "127.0.0.2"), or −1.
inline int RawConnect(int port, const char* from = nullptr) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd >= 0 && from != nullptr) {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        if (inet_pton(AF_INET, from, &source.sin_addr) != 1 ||
            bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
            close(fd);
            return -1;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

inline bool RawSend(int fd, const std::string& bytes) {
    return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// Reads the first whole reply on fd (headers and the body its Content-Length announces),
// waiting at most seconds in all; with checkClose, then waits up to half a second to see
// whether the server ends the connection.
inline RawReply RawRead(int fd, double seconds, bool checkClose = true) {
    RawReply reply;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto whole = [&reply] {
        const size_t end = reply.text.find("\r\n\r\n");
        if (end == std::string::npos) {
            return false;
        }
        const size_t at = reply.text.find("Content-Length: ");
        const size_t length = at < end ? std::stoul(reply.text.substr(at + 16)) : 0;
        return reply.text.size() >= end + 4 + length;
    };
    while (!reply.closed && !whole()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char chunk[4096];
        const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0) {
            reply.closed = true;
        } else {
            reply.text.append(chunk, static_cast<size_t>(got));
        }
    }
    if (checkClose && !reply.closed && whole()) {
        pollfd wait{fd, POLLIN, 0};
        char byte = 0;
        reply.closed = poll(&wait, 1, 500) == 1 && recv(fd, &byte, 1, 0) == 0;
    }
    return reply;
}

// Sends request bytes as they are on a fresh connection (from the address from when given)
// and reads the first whole reply.
inline RawReply RawExchange(int port, const std::string& request, double seconds = 3,
                            const char* from = nullptr) {
    const int fd = RawConnect(port, from);
    if (fd < 0) {
        return {};
    }
    RawReply reply = RawSend(fd, request) ? RawRead(fd, seconds) : RawReply{};
    close(fd);
    return reply;
}

}  // namespace quox::server_test
