#!/usr/bin/env bash
# Every program answers --help and --version, and a wrong flag, like a missing display, gets one line.
#
#   tests/lab/command_lines.sh BUILD_DIR
set -uo pipefail

build=$1
failures=0
checks=0
profile=$(mktemp -d)
data=$(mktemp -d)
trap 'rm -rf "$profile" "$data"' EXIT

# check NAME EXPECTED_STATUS STDERR_LINES COMMAND...
check() {
  local name=$1 expected=$2 lines=$3
  shift 3
  local errors status
  errors=$("$@" 2>&1 >/dev/null)
  status=$?
  ((checks++))
  if [[ $expected == 0 && $status != 0 ]] || [[ $expected != 0 && $status == 0 ]] ||
    [[ $lines != any && $(printf '%s' "$errors" | grep -c '') != "$lines" ]]; then
    echo "$name: exit $status, with this on standard error:"$'\n'"$errors" >&2
    ((failures++))
  fi
}

for program in gemward gemward-server gemward-lab gemward-pack; do
  check "$program --help" 0 0 "$build/$program" --help
  check "$program --version" 0 0 "$build/$program" --version
  check "$program --no-such-flag" 1 1 "$build/$program" --no-such-flag
done
# A network's length is digits alone: "/-0" would trust every address to name its players.
check "gemward-server --forwarded-from 10.0.0.0/-0" 1 1 timeout -s KILL 20 "$build/gemward-server" \
  --listen 127.0.0.1:0 --data "$data" --forwarded-from 10.0.0.0/-0
# The game's help is for players, in a terminal of 80 columns.
((checks++))
wide=$("$build/gemward" --help | awk 'length($0) > 80')
if [[ -n $wide ]]; then
  echo "gemward --help is wider than 80 columns:"$'\n'"$wide" >&2
  ((failures++))
fi
# A developer's tool opens only with --develop, and only by a name that is a tool's.
check "gemward --scene without --develop" 1 1 "$build/gemward" --profile "$profile" --scene CardEditor
check "gemward --scene of no tool" 1 1 "$build/gemward" --profile "$profile" --develop --scene MainScene
# The profile holds the player's sign-in: the game makes it its owner's alone before it looks for a display.
chmod 755 "$profile"
check "gemward without a display" 1 1 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$build/gemward" \
  --profile "$profile"
((checks++))
if [[ $(stat -c %a "$profile") != 700 ]]; then
  echo "gemward leaves its profile folder open to others: $(stat -c %a "$profile")" >&2
  ((failures++))
fi

echo "$((checks - failures)) passed, $failures failed"
((failures == 0))
