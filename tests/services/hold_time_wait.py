#!/usr/bin/env python3
"""Keeps loopback's ephemeral ports taken by sockets in TIME_WAIT, as other tests' closed connections leave
them, so that a test run beside it shows whether it depends on those ports being free.

    tests/services/hold_time_wait.py [--count 20000] [--seconds 600]

It connects from 127.0.0.1 to a listener of its own and closes each connection first, which leaves the
connecting side's port in TIME_WAIT for a minute; it tops the count up every second until the time is up.
"""

import argparse
import socket
import threading
import time

# Connections made before their accepted sides are closed.
BATCH = 1000


def time_wait_count():
    """The sockets of 127.0.0.1 in TIME_WAIT, whoever made them."""
    count = 0
    with open("/proc/net/tcp") as table:
        next(table)
        for line in table:
            fields = line.split()
            if fields[3] == "06" and fields[1].startswith("0100007F:"):
                count += 1
    return count


def serve(listener, accepted, lock):
    """Keeps each accepted connection until the other side has closed it, to be closed then."""
    while True:
        connection, _ = listener.accept()
        with lock:
            accepted.append(connection)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--count", type=int, default=20000)
    parser.add_argument("--seconds", type=float, default=600)
    options = parser.parse_args()

    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(4096)
    accepted = []
    lock = threading.Lock()
    threading.Thread(target=serve, args=(listener, accepted, lock), daemon=True).start()
    address = listener.getsockname()

    end = time.monotonic() + options.seconds
    while time.monotonic() < end:
        missing = options.count - time_wait_count()
        while missing > 0:
            # In batches, whose accepted sides are closed before the next: all at once they would hold more
            # descriptors than a process may.
            batch = min(missing, BATCH)
            made = 0
            for _ in range(batch):
                # Bound first, as a client that names its own address is: the connection then takes a port
                # that no socket holds, rather than one whose TIME_WAIT it could end.
                client = socket.socket()
                try:
                    client.bind(("127.0.0.1", 0))
                except OSError:
                    # No port is free for now: the others' ports count as well.
                    client.close()
                    break
                client.connect(address)
                client.close()
                made += 1
            # The connecting sides have closed first: closing these now leaves those in TIME_WAIT.
            deadline = time.monotonic() + 2
            while time.monotonic() < deadline:
                with lock:
                    if len(accepted) >= made:
                        break
                time.sleep(0.01)
            with lock:
                for connection in accepted:
                    connection.close()
                accepted.clear()
            if made < batch:
                break
            missing -= made
        print(f"{time_wait_count()} in TIME_WAIT", flush=True)
        time.sleep(1)

if __name__ == "__main__":
    main()
