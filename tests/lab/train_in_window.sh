#!/usr/bin/env bash
# Plays a turn against each computer of the training table in a real window on a virtual display, with the
# desktop's own pointer: it drags a card to the row when one can be played and its pawns to attack, clicks the
# end of the turn, and keeps a picture of each match once the computer has played. In place of a room, "menu"
# starts at the main menu and clicks through Training to the computer that the training table draws.
#
#   tests/lab/train_in_window.sh LAB_PROGRAM DIR ROOM...
#
# TRAIN_FLAGS passes more flags to the lab, such as "--size 1024x768": the window need not fill the display.
set -euo pipefail

lab=$1
folder=$2
shift 2

# A display of its own, gone when this ends.
source "$(dirname "$0")/own_display.sh"
own_display

read -r -a flags <<<"${TRAIN_FLAGS:-}"
mkdir -p "$folder"
for room in "$@"; do
  if [[ $room == menu ]]; then chosen=(--from-menu); else chosen=(--room "$room"); fi
  coproc lab_process { "$lab" training-window "$folder" "${chosen[@]}" --patience 300 "${flags[@]}" 2>&1; }
  lab_pid=$lab_process_PID
  exec {output}<&"${lab_process[0]}" {lab_input}>&"${lab_process[1]}"
  drawn=$room
  window=""
  while read -r -t 200 line <&"$output"; do
    echo "$room: $line"
    # The points are the window's own.
    [[ -n $window ]] || window=$(game_window)
    if [[ $line =~ ^\{\"drag\":\[([0-9,]+)\] ]]; then
      # Pressed at the first point, through each of the others in turn, let go at the last.
      IFS=, read -r -a m <<<"${BASH_REMATCH[1]}"
      # shellcheck disable=SC2207 # the words of the commands
      moves=($(move_to "${m[0]}" "${m[1]}") mousedown 1)
      # shellcheck disable=SC2207 # the words of the commands
      for ((i = 2; i < ${#m[@]}; i += 2)); do moves+=(sleep 0.2 $(move_to "${m[i]}" "${m[i + 1]}")); done
      xdotool "${moves[@]}" sleep 0.2 mouseup 1
      given "$line"
    elif [[ $line =~ ^\{\"click\":\[([0-9]+),([0-9]+)\] ]]; then
      # shellcheck disable=SC2046 # the words of the commands
      xdotool $(move_to "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}") click 1
      given "$line"
    elif [[ $line =~ ^\{\"room\":\"([A-Za-z0-9_]+)\" ]]; then
      drawn=${BASH_REMATCH[1]}
      break
    fi
  done
  wait "$lab_pid"
  exec {output}<&- {lab_input}>&-
  [[ -s $folder/$drawn.png ]] || { echo "$room: no picture" >&2; exit 1; }
done
