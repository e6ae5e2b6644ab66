#pragma once

namespace gemward::net {

// Ends both ways of a socket that another library reads and writes, such as a database's client library's,
// so that what it waits for fails at once; the descriptor stays that library's to close.
void ShutDown(int descriptor);

}  // namespace gemward::net
