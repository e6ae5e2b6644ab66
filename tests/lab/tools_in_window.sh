#!/usr/bin/env bash
# Opens each developer's tool in a real window on a virtual display, and drives it with the desktop's own
# pointer and keyboard: the lab says where each click or drag of the tool's steps goes, or which key to press,
# and waits until it has taken effect; a picture of each tool stays behind. Then the game itself opens each
# tool with --develop --scene, and refuses it without --develop.
#
#   tests/lab/tools_in_window.sh LAB_PROGRAM GAME_PROGRAM DIR
set -euo pipefail

lab=$1
game=$2
folder=$3
tools=(${TOOLS:-CardEditor AnimationTest DrawRates TestBench OnScreenLog})

# A display of its own, gone when this ends.
source "$(dirname "$0")/own_display.sh"
own_display

mkdir -p "$folder"
# The first click of each tool, which the game itself is given below.
declare -A first_click
for tool in "${tools[@]}"; do
  coproc lab_process { "$lab" tool-window "$tool" "$folder" --patience 60 2>&1; }
  lab_pid=$lab_process_PID
  exec {output}<&"${lab_process[0]}" {lab_input}>&"${lab_process[1]}"
  while read -r -t 90 line <&"$output"; do
    if [[ $line =~ ^\{\"click\":\[([0-9]+),([0-9]+)\], ]]; then
      xdotool mousemove --sync "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" click 1
      given "$line"
      first_click[$tool]=${first_click[$tool]:-"${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"}
    elif [[ $line =~ ^\{\"drag\":\[([0-9]+),([0-9]+)\],\"to\":\[([0-9]+),([0-9]+)\], ]]; then
      xdotool mousemove --sync "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" mousedown 1 sleep 0.3
      for step in 1 2 3 4 5 6; do
        x=$((BASH_REMATCH[1] + (BASH_REMATCH[3] - BASH_REMATCH[1]) * step / 6))
        y=$((BASH_REMATCH[2] + (BASH_REMATCH[4] - BASH_REMATCH[2]) * step / 6))
        xdotool mousemove --sync "$x" "$y" sleep 0.15
      done
      xdotool sleep 0.3 mouseup 1
      given "$line"
    elif [[ $line =~ ^\{\"key\":\"([A-Za-z]+)\", ]]; then
      # The window under the pointer has the keyboard, as there is no window manager to give it.
      xdotool key "${BASH_REMATCH[1]}"
      given "$line"
    elif [[ $line =~ ^\{\"steps\" ]]; then
      echo "$tool: $line"
      break
    elif [[ $line =~ ^\{\"done\" ]]; then
      :
    elif [[ -n $line && ! $line =~ debug ]]; then
      echo "$tool: $line"
    fi
  done
  wait "$lab_pid" || { echo "$tool: the lab failed" >&2; exit 1; }
  exec {output}<&- {lab_input}>&-
  [[ -s $folder/$tool.png ]] || { echo "$tool: no picture" >&2; exit 1; }
done

# The game opens each tool by its name, with --develop only.
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
for tool in "${tools[@]}"; do
  log=$folder/$tool.log
  "$game" --develop --profile "$profile" --scene "$tool" >"$log" 2>&1 &
  game_pid=$!
  # The tool's scene, or the title under the on-screen log, has shown its first frame.
  scene=$tool
  [[ $tool != OnScreenLog ]] || scene=TitleScene
  opened=""
  for _ in $(seq 1 150); do
    if grep -q "First frame of $scene" "$log"; then
      opened=1
      break
    fi
    sleep 0.2
  done
  # The same button as in the lab's window; with --develop the game logs the node that a click reaches. A
  # click that comes while the window is still settling is given again once the game has had three seconds
  # to log it, for up to a minute.
  clicked=""
  for _ in $(seq 1 20); do
    # shellcheck disable=SC2086 # two numbers
    xdotool mousemove --sync ${first_click[$tool]} click 1
    for _ in $(seq 1 30); do
      if grep -q "\[Pointer\] Click on $scene/" "$log"; then
        clicked=1
        break 2
      fi
      sleep 0.1
    done
  done
  kill "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  [[ -n $opened ]] || { echo "$tool: the game did not open it" >&2; cat "$log" >&2; exit 1; }
  [[ -n $clicked ]] || { echo "$tool: the game's button took no click" >&2; exit 1; }
  if grep -Eq "^[0-9:.]+ error " "$log"; then
    echo "$tool: the game logged an error" >&2
    cat "$log" >&2
    exit 1
  fi
done
if "$game" --profile "$profile" --scene CardEditor 2>/dev/null; then
  echo "--scene without --develop was taken" >&2
  exit 1
fi
echo "${#tools[@]} tools driven in a window, and opened by the game"
