#!/usr/bin/env bash
# Opens a battle in a real window on a virtual display, clicks its menu button with the desktop's own
# pointer, makes the window smaller, and keeps a picture from before and after, in English and in
# Traditional Chinese.
#
#   tests/lab/click_in_window.sh LAB_PROGRAM DIR
set -euo pipefail

lab=$1
folder=$2

# A display of its own, gone when this ends.
source "$(dirname "$0")/own_display.sh"
own_display

for language in en zh; do
  mkdir -p "$folder/$language"
  coproc lab_process { "$lab" window "$folder/$language" --language "$language" --patience 60 2>&1; }
  lab_pid=$lab_process_PID
  # A copy of its output that outlasts it.
  exec {output}<&"${lab_process[0]}" {lab_input}>&"${lab_process[1]}"
  # Clicked where the lab says, again each time it says so, until the click has taken effect.
  click=""
  clicked=""
  while read -r -t 120 line <&"$output"; do
    echo "$line"
    if [[ $line =~ ^\{\"click\":\[([0-9]+),([0-9]+)\] ]]; then
      click="${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
      # shellcheck disable=SC2086 # two numbers
      xdotool mousemove --sync $click click 1
      given "$line"
    elif [[ $line == '{"clicked":true}' ]]; then
      clicked=1
      break
    fi
  done
  if [[ -z $clicked ]]; then
    if [[ -n $click ]]; then
      echo "$language: the click at $click never took" >&2
    else
      echo "$language: the window never said where to click" >&2
    fi
    kill "$lab_pid" 2>/dev/null || true
    exit 1
  fi
  xdotool search --name '^Gemward$' windowsize --sync 1280 720
  cat <&"$output"
  wait "$lab_pid"
  exec {output}<&- {lab_input}>&-
  for shot in before after; do
    [[ -s $folder/$language/$shot.png ]] || { echo "$language: no $shot.png" >&2; exit 1; }
  done
done
echo "2 passed, 0 failed"
