#!/usr/bin/env bash
# Drives a battle through the lab: opens its menu, closes it by its button and by the back key (else the
# end-turn button would be covered), and ends the turn; then takes the tour. The pictures stay in DIR.
#
#   tests/lab/lab_check.sh LAB_PROGRAM DIR
set -euo pipefail

lab=$1
folder=$2
checks=$(dirname "$0")/checks
mkdir -p "$folder"

"$lab" drive <<END
duel $checks/battle.yaml
shot $folder/battle.png
tap MenuButton
wait InGameMainMenu
shot $folder/menu.png
tap InGameMainMenu/Resume
run 1
tap MenuButton
wait InGameMainMenu
run 1
back
run 1
tap EndTurnButton
run 2
END
"$lab" tour "$folder/tour"
for shot in battle menu; do
  [[ -s $folder/$shot.png ]] || { echo "no $shot.png" >&2; exit 1; }
done
