#pragma once

#include <memory>

#include "net/sockets/serving_loop.h"
#include "net/sockets/web_socket.h"
#include "net/sockets/writer.h"

namespace gemward::net {

// The server's end of a plain WebSocket whose handshake has been answered, on the serving loop: it reads its
// client's frames itself, as many at once as have arrived, with one system call each time that the socket has
// something to read, and frames what it sends itself, since a server's frames are not masked. For the loop's
// thread only.
//
// Takes the descriptor, and closes it. Null when the loop cannot watch it. No callback comes before it
// returns, and `onOpen` never: the caller has opened the connection.
std::shared_ptr<WebSocket> Serve(int descriptor, ServingLoop& loop, Writer& writer,
                                 WebSocket::Callbacks callbacks);

}  // namespace gemward::net
