#!/usr/bin/env bash
# Walks the silver-coin box and the shop (or, with SHOP_WALK=milestone-window, the profile's milestones to a
# claim) in a real window on a virtual display, in each language given (English and Traditional Chinese when
# none is), at 1600x900 and at 1024x768 (or at each size in SHOP_WINDOW_SIZES), with the desktop's own pointer:
# the lab says where each click goes and waits until it has taken effect, and checks the balances after each
# step. The pictures stay behind, in DIR/LANGUAGE/SIZE.
#
#   tests/lab/shop_in_window.sh LAB_PROGRAM DIR [LANGUAGE...]
set -euo pipefail

lab=$1
folder=$2
shift 2
languages=("$@")
[[ ${#languages[@]} -gt 0 ]] || languages=(en zh)
read -r -a sizes <<<"${SHOP_WINDOW_SIZES:-1600x900 1024x768}"
walk_command=${SHOP_WALK:-shop-window}

# A display of its own, gone when this ends.
source "$(dirname "$0")/own_display.sh"
own_display

walks=()
for language in "${languages[@]}"; do
  for size in "${sizes[@]}"; do walks+=("$language/$size"); done
done
for walk in "${walks[@]}"; do
  language=${walk%/*}
  size=${walk#*/}
  mkdir -p "$folder/$walk"
  coproc lab_process { "$lab" "$walk_command" "$folder/$walk" --language "$language" --size "$size" --patience 120 2>&1; }
  lab_pid=$lab_process_PID
  exec {output}<&"${lab_process[0]}" {lab_input}>&"${lab_process[1]}"
  finished=""
  window=""
  while read -r -t 120 line <&"$output"; do
    # The points are the window's own, wherever the window lies on the display: a window smaller than the
    # display lies in its middle.
    [[ -n $window ]] || window=$(game_window)
    if [[ $line =~ ^\{\"click\":\[([0-9]+),([0-9]+)\] ]]; then
      # shellcheck disable=SC2046 # the words of the commands
      xdotool $(move_to "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}") click 1
      given "$line"
    elif [[ $line =~ ^\{\"drag\":\[([0-9]+),([0-9]+)\],\"to\":\[([0-9]+),([0-9]+)\] ]]; then
      # Held down and moved in steps, each long enough for a frame of its own.
      m=("${BASH_REMATCH[@]}")
      # shellcheck disable=SC2207 # the words of the commands
      moves=($(move_to "${m[1]}" "${m[2]}") mousedown 1 sleep 0.05)
      for step in 1 2 3 4 5 6 7 8; do
        moves+=(mousemove --window "$window" --sync $((m[1] + (m[3] - m[1]) * step / 8))
          $((m[2] + (m[4] - m[2]) * step / 8)) sleep 0.05)
      done
      xdotool "${moves[@]}" mouseup 1
      given "$line"
    elif [[ $line =~ ^\{\"wheel\":\[([0-9]+),([0-9]+)\],\"notches\":(-?[0-9]+) ]]; then
      # Button 4 turns the wheel away from the user, 5 towards.
      notches=${BASH_REMATCH[3]}
      button=4
      [[ $notches -gt 0 ]] || button=5
      # shellcheck disable=SC2046 # the words of the commands
      xdotool $(move_to "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}") click --repeat "${notches#-}" --delay 30 "$button"
      given "$line"
    elif [[ $line =~ ^\{\"step\" ]]; then
      echo "$walk: $line"
    elif [[ $line =~ ^\{\"steps\" ]]; then
      echo "$walk: $line"
      finished=1
      break
    elif [[ -n $line && ! $line =~ debug ]]; then
      echo "$walk: $line"
    fi
  done
  if ! wait "$lab_pid" || [[ -z $finished ]]; then
    echo "$walk: the walk did not end" >&2
    exit 1
  fi
  exec {output}<&- {lab_input}>&-
done
echo "${#walks[@]} passed, 0 failed"
