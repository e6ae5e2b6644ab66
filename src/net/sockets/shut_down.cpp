/*
 * Ignores the result of shutdown, so a socket already disconnected passes silently.
 */
#include "net/sockets/shut_down.h"

#include <sys/socket.h>

namespace gemward::net {

void ShutDown(int descriptor) { shutdown(descriptor, SHUT_RDWR); }

}  // namespace gemward::net
