# Sourced by the scripts that drive a real window. `own_display` starts a virtual display whose number no other
# can take, even when several start at once, and points DISPLAY at it; the display ends when the shell that
# asked for it ends, whatever traps that shell sets.
own_display() {
  local said display="" owner=$BASHPID
  said=$(mktemp -u)
  mkfifo "$said"
  Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp -noreset 3>"$said" >/dev/null 2>&1 &
  local server=$!
  (while kill -0 "$owner" 2>/dev/null; do sleep 0.5; done; kill "$server" 2>/dev/null) </dev/null >/dev/null 2>&1 &
  # It says the number once it is ready for clients.
  read -r -t 30 display <"$said" || true
  rm -f "$said"
  if [[ -z $display ]]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=:$display
}

# Prints the id of the game's window on the display, waiting for it to show for up to a minute, and fails with
# a word on standard error if it does not.
game_window() {
  local window="" tries
  for ((tries = 0; tries < 600; ++tries)); do
    window=$(xdotool search --name '^Gemward$' 2>/dev/null | head -1) || true
    [[ -n $window ]] && { echo "$window"; return; }
    sleep 0.1
  done
  echo "the game's window did not show" >&2
  return 1
}

# The commands that move the pointer to a point of the game's window $window, wherever that window lies on the
# display, and wait until it is there, for one run of xdotool that goes on with more: each run costs a tenth of
# a second or more on a busy machine. A synchronous move to where the pointer already is waits for a motion that
# never comes, and gives up only after many seconds; so the pointer first steps a point aside.
move_to() {
  echo mousemove --window "$window" $(($1 + 1)) "$2" mousemove --window "$window" --sync "$1" "$2"
}

# Tells the lab that the input which the line $1 asked for has been given: the number of its ask goes to the
# lab's standard input, the descriptor $lab_input, so that the lab gives the input again if nothing comes of
# it. A lab that has ended by then is not told.
# BASH_REMATCH is left as it was, for the caller.
given() {
  local ask=${1##*\"ask\":}
  [[ $ask != "$1" ]] || return 0
  ask=${ask%%[!0-9]*}
  (
    trap '' PIPE
    # shellcheck disable=SC2154 # the caller opens it
    echo "$ask" >&"$lab_input"
  ) 2>/dev/null || true
}

# For the test of the walks' second tries: with LOSE_INPUTS=N, every Nth input asked for is not given, as if
# the display had lost it, though the lab is told that it was. True for an input so lost.
lost() {
  [[ ${LOSE_INPUTS:-0} -gt 0 && $1 == *\"ask\":* ]] || return 1
  inputs_asked=$((${inputs_asked:-0} + 1))
  ((inputs_asked % LOSE_INPUTS == 0)) || return 1
  given "$1"
}
