// Blocking socket input and output for the connection threads of HttpServer. Every wait also
// watches the server's stop pipe (a descriptor that becomes readable, and stays readable, once
// the server is asked to stop), so no connection thread outlives a stop by more than a send
// timeout.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace tovrel::shell::http {

enum class ReadOutcome { Data, Closed, TimedOut, Stopping, Failed };

// Waits up to timeout for bytes on fd and appends at most maxBytes (and at most 64 KiB) of
// them to buffer.
ReadOutcome readSome(int fd, int stopFd, std::string& buffer, std::chrono::milliseconds timeout,
                     std::size_t maxBytes = 64 * 1024);

// Sends first and then second completely (one system call when the socket takes it all).
// False when the peer is gone or the socket's send timeout expired. Never raises SIGPIPE.
bool sendAll(int fd, std::string_view first, std::string_view second = {});

// Closes fd after an answer that may have left unread input behind (an error before the body
// was read): shuts down the sending side, drains input for up to a second so that the peer
// receives the answer instead of a reset, then closes.
void closeAfterDraining(int fd);

// Prepares an accepted connection: no Nagle delay, and sends that give up after sendTimeout.
void configureConnection(int fd, std::chrono::milliseconds sendTimeout);

}  // namespace tovrel::shell::http
