#pragma once

namespace gemward {

// Counts the writes of every SQLite database that this process opens from now on: each row that a
// statement changes, each write to one of the database's files, each truncation and each sync; and of a
// PostgreSQL database, each statement that writes as it is sent, and each commit again once it is sent. Call
// it in a process that is there to be killed, before it opens a database.
void CountDatabaseWrites();

// Kills this process with SIGKILL at its n-th counted write from now, as a kill -9 or a crash would cut it
// short; 0 disarms it.
void KillAtWrite(int writes);

}  // namespace gemward
