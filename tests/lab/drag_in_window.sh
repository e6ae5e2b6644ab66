#!/usr/bin/env bash
# Drags every card of hands of one to nine cards with the desktop's own pointer in a real window, into the
# mana vortex and onto the board, at each window size given (1600x900 and 1024x768 when none is), and fails if
# any drag spends another card than the one pressed.
#
#   tests/lab/drag_in_window.sh LAB_PROGRAM [SIZE...]
#
# DRAG_FLAGS passes more flags to the lab, such as "--shots DIR" for a picture of each drag that goes wrong.
set -euo pipefail

lab=$1
shift
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1600x900 1024x768)

if [[ -z ${INSIDE_DISPLAY:-} ]]; then
  # A display of its own, whatever number is free, and gone when this ends.
  exec env INSIDE_DISPLAY=1 xvfb-run --auto-servernum --server-args='-screen 0 1600x900x24 -nolisten tcp' \
    "$0" "$lab" "${sizes[@]}"
fi

# Long enough between two positions for the game to see each in a frame of its own.
pause=${DRAG_PAUSE:-0.02}
read -r -a flags <<<"${DRAG_FLAGS:-}"
passed=0
failed=0
for size in "${sizes[@]}"; do
  counted=""
  coproc lab_process { "$lab" hand-drags --size "$size" "${flags[@]}" 2>&1; }
  # shellcheck disable=SC2154 # coproc sets it
  lab_pid=$lab_process_PID
  exec {output}<&"${lab_process[0]}"
  while read -r -t 120 line <&"$output"; do
    if [[ $line =~ ^\{\"drag\":\[(.*)\]\}$ ]]; then
      # The points are the window's own, wherever the window lies on the display.
      window=$(xdotool search --name '^Gemward$' | head -1)
      mapfile -t points < <(grep -o '\[[0-9-]*,[0-9-]*\]' <<<"${BASH_REMATCH[1]}" | tr -d '[]')
      moves=()
      for point in "${points[@]:1}"; do
        moves+=(sleep "$pause" mousemove --window "$window" --sync "${point%,*}" "${point#*,}")
      done
      xdotool mousemove --window "$window" --sync "${points[0]%,*}" "${points[0]#*,}" sleep "$pause" \
        mousedown 1 "${moves[@]}" sleep "$pause" mouseup 1
    elif [[ $line =~ \"right\":false ]]; then
      echo "$size: $line"
    elif [[ $line =~ ^\{\"passed\":([0-9]+),\"failed\":([0-9]+)\}$ ]]; then
      echo "$size: $line"
      passed=$((passed + BASH_REMATCH[1]))
      failed=$((failed + BASH_REMATCH[2]))
      counted=1
    elif [[ $line != \{\"case\"* ]]; then
      echo "$line"
    fi
  done
  status=0
  wait "$lab_pid" || status=$?
  exec {output}<&-
  if [[ -z $counted ]]; then
    echo "$size: the lab ended ($status) before it counted the drags" >&2
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[[ $failed -eq 0 && $passed -gt 0 ]]
