#!/usr/bin/env bash
# Two games on one profile would serve its accounts twice. The second says so on one line and ends, without a
# window, and once the first is killed the next game takes the profile at once.
#
#   tests/lab/game_twice.sh GAME_PROGRAM
set -euo pipefail

game=$1

# A display of its own, gone when this ends.
source "$(dirname "$0")/own_display.sh"
own_display

profile=$(mktemp -d)
logs=$(mktemp -d)
games=()
trap 'for pid in "${games[@]}"; do kill -9 "$pid" 2>/dev/null || true; done; rm -rf "$profile" "$logs"' EXIT

# Starts a game on the profile, and waits until it holds it: the lock file names the game.
start_game() {
  "$game" --profile "$profile" >"$logs/game-${#games[@]}.log" 2>&1 &
  game_pid=$!
  games+=("$game_pid")
  for _ in $(seq 1 300); do
    [[ $(cat "$profile/server/lock" 2>/dev/null) == "$game_pid" ]] && return
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "the game did not take its profile:" >&2
  cat "$logs/game-$((${#games[@]} - 1)).log" >&2
  exit 1
}

start_game
first=$game_pid
if errors=$(timeout 60 "$game" --profile "$profile" 2>&1 >/dev/null); then
  echo "a second game started on the profile" >&2
  exit 1
fi
expected="gemward: Gemward is already running on the profile $profile, as process $first"
if [[ $errors != "$expected" ]]; then
  echo "the second game said:"$'\n'"$errors"$'\n'"rather than:"$'\n'"$expected" >&2
  exit 1
fi

kill -9 "$first"
wait "$first" 2>/dev/null || true
start_game
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
echo "3 passed, 0 failed"
