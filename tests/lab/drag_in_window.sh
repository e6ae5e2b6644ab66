#!/usr/bin/env bash
# Drags every card of hands of one to nine cards with the desktop's own pointer in a real window, into the
# mana vortex and onto the board, at each window size given (1600x900 and 1024x768 when none is), and fails if
# any drag spends another card than the one pressed.
#
#   tests/lab/drag_in_window.sh LAB_PROGRAM [SIZE...]
#
# The hands are shared among a few games at each size, each game in a window on a virtual display of its own,
# all at once. DRAG_HANDS sets how: "1-5 6-7 8-9" (the default) is three games, of one to five cards, six and
# seven, and eight and nine. DRAG_FLAGS passes more flags to the lab, such as "--shots DIR" for a picture of
# each drag that goes wrong.
set -euo pipefail

lab=$1
shift
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1600x900 1024x768)
read -r -a hands <<<"${DRAG_HANDS:-1-5 6-7 8-9}"
# Long enough between two positions for the game to see each in a frame of its own.
pause=${DRAG_PAUSE:-0.02}
read -r -a flags <<<"${DRAG_FLAGS:-}"
source "$(dirname "$0")/own_display.sh"
counts=$(mktemp -d)
trap 'rm -rf "$counts"' EXIT

# Drags the hands of FEWEST to MOST cards in a window of SIZE, and leaves "PASSED FAILED" in the file COUNT.
drag() {
  local size=$1 fewest=$2 most=$3 count=$4 name="$1, $2 to $3 cards"
  # A display of its own, gone when this game's drags end.
  if ! own_display; then
    echo "$name: Xvfb did not start" >&2
    echo "0 1" >"$count"
    return
  fi

  local counted="" line window points moves point status=0
  coproc lab_process { "$lab" hand-drags --size "$size" --fewest "$fewest" --most "$most" "${flags[@]}" 2>&1; }
  # shellcheck disable=SC2154 # coproc sets it
  local lab_pid=$lab_process_PID output lab_input
  exec {output}<&"${lab_process[0]}" {lab_input}>&"${lab_process[1]}"
  while true; do
    read -r -t 120 line <&"$output" || {
      # At the end of the output, or after two minutes of silence, which a stuck game would keep.
      kill "$lab_pid" 2>/dev/null || true
      break
    }
    if [[ $line =~ ^\{\"drag\":\[(.*)\],\"ask\":[0-9]+\}$ ]]; then
      # The points are the window's own, wherever the window lies on the display.
      window=$(game_window)
      mapfile -t points < <(grep -o '\[[0-9-]*,[0-9-]*\]' <<<"${BASH_REMATCH[1]}" | tr -d '[]')
      moves=()
      for point in "${points[@]:1}"; do
        moves+=(sleep "$pause" mousemove --window "$window" --sync "${point%,*}" "${point#*,}")
      done
      xdotool mousemove --window "$window" --sync "${points[0]%,*}" "${points[0]#*,}" sleep "$pause" \
        mousedown 1 "${moves[@]}" sleep "$pause" mouseup 1
      given "$line"
    elif [[ $line =~ \"right\":false ]]; then
      echo "$name: $line"
    elif [[ $line =~ ^\{\"passed\":([0-9]+),\"failed\":([0-9]+)\}$ ]]; then
      echo "$name: $line"
      echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]}" >"$count"
      counted=1
    elif [[ $line != \{\"case\"* ]]; then
      echo "$name: $line"
    fi
  done
  wait "$lab_pid" || status=$?
  exec {output}<&- {lab_input}>&-
  if [[ -z $counted ]]; then
    echo "$name: the lab ended ($status) before it counted the drags" >&2
    echo "0 1" >"$count"
  fi
}

games=()
for size in "${sizes[@]}"; do
  for range in "${hands[@]}"; do
    fewest=${range%-*}
    most=${range#*-}
    drag "$size" "$fewest" "$most" "$counts/$size-$range" &
    games+=($!)
  done
done
for game in "${games[@]}"; do wait "$game" || true; done

passed=0
failed=0
for size in "${sizes[@]}"; do
  for range in "${hands[@]}"; do
    count=$counts/$size-$range
    if [[ -s $count ]]; then
      read -r p f <"$count"
    else
      echo "$size, $range cards: the game left no count" >&2
      p=0 f=1
    fi
    passed=$((passed + p))
    failed=$((failed + f))
  done
done
echo "$passed passed, $failed failed"
[[ $failed -eq 0 && $passed -gt 0 ]]
