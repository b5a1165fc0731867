#pragma once

#include <string_view>

// The raw client side of a loopback connection, for the benches and the tests that speak
// HTTP to our servers byte by byte (dribbling heads, oversized ones).
namespace httpd {

// A connected socket to 127.0.0.1:port with TCP_NODELAY, or -1.
int connectLoopback(int port);
// Sends all of data; false once the peer has gone.
bool sendAll(int fd, std::string_view data);

} // namespace httpd
