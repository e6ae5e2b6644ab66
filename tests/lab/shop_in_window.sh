#!/usr/bin/env bash
# Walks the silver-coin box and the shop in a real window on a virtual display, in English and in Traditional
# Chinese, with the desktop's own pointer: the lab says where each click goes and waits until it has taken
# effect, and checks the balances after each step. The pictures stay behind.
#
#   tests/lab/shop_in_window.sh LAB_PROGRAM DIR
set -euo pipefail

lab=$1
folder=$2

if [[ -z ${INSIDE_DISPLAY:-} ]]; then
  exec env INSIDE_DISPLAY=1 xvfb-run --auto-servernum --server-args='-screen 0 1600x900x24 -nolisten tcp' \
    "$0" "$@"
fi

for language in en zh; do
  mkdir -p "$folder/$language"
  coproc lab_process { "$lab" shop-window "$folder/$language" --language "$language" --patience 300 2>&1; }
  lab_pid=$lab_process_PID
  exec {output}<&"${lab_process[0]}"
  finished=""
  while read -r -t 120 line <&"$output"; do
    if [[ $line =~ ^\{\"click\":\[([0-9]+),([0-9]+)\] ]]; then
      xdotool mousemove --sync "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" click 1
    elif [[ $line =~ ^\{\"step\" ]]; then
      echo "$language: $line"
    elif [[ $line =~ ^\{\"steps\" ]]; then
      echo "$language: $line"
      finished=1
      break
    elif [[ -n $line && ! $line =~ debug ]]; then
      echo "$language: $line"
    fi
  done
  if ! wait "$lab_pid" || [[ -z $finished ]]; then
    echo "$language: the walk did not end" >&2
    exit 1
  fi
  exec {output}<&-
done
echo "2 passed, 0 failed"
