#!/usr/bin/env bash
# Two real games and a real server, each game on a virtual display of its own: they meet, one is killed and
# rejoins from the menu, and the server's records are checked; or, with --friends, two new players become
# friends both ways and play a friend match (see the lab's meet command), in the window size and language given.
#
#   tests/lab/meet_in_windows.sh LAB_PROGRAM DIR [--friends] [--size WxH] [--language en|zh]
set -euo pipefail

lab=$1
folder=$2
shift 2

# Each run starts with new players and a new server.
rm -rf "$folder"
mkdir -p "$folder"
"$lab" meet "$folder" --patience 90 "$@"
echo "1 passed, 0 failed"
