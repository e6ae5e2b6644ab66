#!/usr/bin/env bash
# Goes through the collection in a real window on a virtual display with the desktop's own pointer, wheel and
# keys, at each window size given (1600x900 and 1024x768 when none is): the lab says what each step wants and
# waits until it has taken effect. The pictures of each size stay in DIR/SIZE.
#
#   tests/lab/collection_in_window.sh LAB_PROGRAM DIR [SIZE...]
#
# COLLECTION_FLAGS passes more flags to the lab, such as "--language zh". COLLECTION_WALK names the lab's walk:
# collection-window (the default) goes through every screen of the collection; deck-match-window builds a deck
# card by card, picks it in the main menu and plays a training match with it. LOSE_INPUTS=N leaves out every
# Nth input, for the walk to see that nothing came of it and ask for it again.
set -euo pipefail

lab=$1
folder=$2
shift 2
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1600x900 1024x768)

# A display of its own, gone when this ends.
source "$(dirname "$0")/own_display.sh"
own_display

read -r -a flags <<<"${COLLECTION_FLAGS:-}"
walk=${COLLECTION_WALK:-collection-window}
# Long enough between two positions of a drag for the game to see each in a frame of its own.
pause=0.05
# For the card that follows the pointer to catch up before it is let go, unless the lab says how long.
hold_ms=400
for size in "${sizes[@]}"; do
  mkdir -p "$folder/$size"
  coproc lab_process { "$lab" "$walk" "$folder/$size" --size "$size" "${flags[@]}" 2>&1 | tee -a "$folder/$size/lab.log"; }
  # shellcheck disable=SC2154 # coproc sets it
  lab_pid=$lab_process_PID
  exec {output}<&"${lab_process[0]}" {lab_input}>&"${lab_process[1]}"
  counted=""
  window=""
  while read -r -t 120 line <&"$output"; do
    # The points are the window's own, wherever the window lies on the display.
    [[ -n $window ]] || window=$(game_window)
    if lost "$line"; then
      echo "$size: lost on purpose: $line"
      continue
    fi
    point='\[([0-9-]+),([0-9-]+)\]'
    if [[ $line =~ \"click\":$point ]]; then
      # shellcheck disable=SC2046 # the words of the commands
      xdotool $(move_to "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}") click 1
      given "$line"
    elif [[ $line =~ \"drag\":$point(,\"via\":$point)?,\"to\":$point ]]; then
      # From the first point, by way of the one between when there is one, to the last.
      m=("${BASH_REMATCH[@]}")
      points=("${m[1]} ${m[2]}")
      [[ -z ${m[3]} ]] || points+=("${m[4]} ${m[5]}")
      points+=("${m[6]} ${m[7]}")
      hold=$hold_ms
      [[ ! $line =~ \"hold_ms\":([0-9]+) ]] || hold=${BASH_REMATCH[1]}
      read -r x0 y0 <<<"${points[0]}"
      # shellcheck disable=SC2207 # the words of the commands
      moves=($(move_to "$x0" "$y0") mousedown 1 sleep "$pause")
      for ((leg = 1; leg < ${#points[@]}; ++leg)); do
        read -r x0 y0 <<<"${points[leg - 1]}"
        read -r x1 y1 <<<"${points[leg]}"
        for step in 1 2 3 4 5 6 7 8; do
          moves+=(mousemove --window "$window" --sync $((x0 + (x1 - x0) * step / 8)) $((y0 + (y1 - y0) * step / 8))
            sleep "$pause")
        done
      done
      # The card that follows the pointer catches up before it is let go.
      xdotool "${moves[@]}" sleep "$(printf '%d.%03d' $((hold / 1000)) $((hold % 1000)))" mouseup 1
      given "$line"
    elif [[ $line =~ \"wheel\":$point,\"notches\":(-?[0-9]+) ]]; then
      notches=${BASH_REMATCH[3]}
      # Button 4 turns the wheel away from the user, 5 towards.
      button=4
      [[ $notches -gt 0 ]] || button=5
      # shellcheck disable=SC2046 # the words of the commands
      xdotool $(move_to "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}") click --repeat "${notches#-}" --delay 30 "$button"
      given "$line"
    elif [[ $line =~ \"key\":\"([A-Za-z+]+)\",\"times\":([0-9]+) ]]; then
      xdotool windowfocus --sync "$window"
      for _ in $(seq "${BASH_REMATCH[2]}"); do xdotool key "${BASH_REMATCH[1]}"; done
      given "$line"
    elif [[ $line =~ \"type\":\"([^\"]*)\" ]]; then
      # Over whatever a text given before left, should it be given again.
      xdotool windowfocus --sync "$window" key ctrl+a
      xdotool type --delay 60 "${BASH_REMATCH[1]}"
      given "$line"
    elif [[ $line =~ ^\{\"steps\" ]]; then
      echo "$size: $line"
      counted=1
    elif [[ $line != \{\"done\"* && $line != \{\"again\"* ]]; then
      echo "$size: $line"
    fi
  done
  status=0
  wait "$lab_pid" || status=$?
  exec {output}<&- {lab_input}>&-
  if [[ -z $counted || $status -ne 0 ]]; then
    echo "$size: the lab ended ($status) before every step was taken; see $folder/$size/last.png" >&2
    exit 1
  fi
done
echo "${#sizes[@]} sizes driven through the collection"
