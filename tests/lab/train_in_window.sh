#!/usr/bin/env bash
# Plays a turn against each computer of the training table in a real window on a virtual display, with the
# desktop's own pointer: it drags a card to the row when one can be played and its pawns to attack, clicks the
# end of the turn, and keeps a picture of each match once the computer has played. In place of a room, "menu"
# starts at the main menu and clicks through Training to the computer that the training table draws.
#
#   tests/lab/train_in_window.sh LAB_PROGRAM DIR ROOM...
set -euo pipefail

lab=$1
folder=$2
shift 2

# A display of its own, gone when this ends.
source "$(dirname "$0")/own_display.sh"
own_display

mkdir -p "$folder"
for room in "$@"; do
  if [[ $room == menu ]]; then chosen=(--from-menu); else chosen=(--room "$room"); fi
  coproc lab_process { "$lab" training-window "$folder" "${chosen[@]}" --patience 300 2>&1; }
  lab_pid=$lab_process_PID
  exec {output}<&"${lab_process[0]}"
  drawn=$room
  while read -r -t 200 line <&"$output"; do
    echo "$room: $line"
    if [[ $line =~ ^\{\"drag\":\[([0-9,]+)\] ]]; then
      # Pressed at the first point, through each of the others in turn, let go at the last.
      IFS=, read -r -a m <<<"${BASH_REMATCH[1]}"
      moves=()
      for ((i = 2; i < ${#m[@]}; i += 2)); do moves+=(sleep 0.2 mousemove --sync "${m[i]}" "${m[i + 1]}"); done
      xdotool mousemove --sync "${m[0]}" "${m[1]}" mousedown 1 "${moves[@]}" sleep 0.2 mouseup 1
    elif [[ $line =~ ^\{\"click\":\[([0-9]+),([0-9]+)\] ]]; then
      xdotool mousemove --sync "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" click 1
    elif [[ $line =~ ^\{\"room\":\"([A-Za-z0-9_]+)\" ]]; then
      drawn=${BASH_REMATCH[1]}
      break
    fi
  done
  wait "$lab_pid"
  exec {output}<&-
  [[ -s $folder/$drawn.png ]] || { echo "$room: no picture" >&2; exit 1; }
done
