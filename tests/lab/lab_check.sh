#!/usr/bin/env bash
# Drives a battle through the lab: opens its menu, closes it by its button and by the back key (else the
# end-turn button would be covered), and ends the turn; opens a developer's tool and draws in it; then takes
# the tour, and a short bench, whose report
# must hold every figure (its times are not judged here). The pictures stay in DIR.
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
tree=$("$lab" drive <<END
tool DrawRates
tap Draw
shot $folder/draw_rates.png
tree
END
)
[[ $tree =~ Card1.*Name\ \"(Common|Rare|Super\ Rare|Ultra\ Rare|Legendary)[0-9]+\" ]] ||
  { echo "the draw showed no card:"$'\n'"$tree" >&2; exit 1; }
"$lab" tour "$folder/tour"
report=$("$lab" bench --frames 90 --collection-frames 60 --collection-visits 3 --shop-visits 3 --launches 0 --shot "$folder/bench.png" |
  tail -n 1)
for key in frame_ms_p50 frame_ms_p99 update_ms_p99 draw_list_ms_p99 rss_mib collection_frame_ms_p99 \
  collection_visit_growth_pct opening_ms_p99 shop_visit_growth_pct; do
  [[ $report =~ \"$key\":-?[0-9] ]] || { echo "the bench reported no $key: $report" >&2; exit 1; }
done
for shot in battle menu bench draw_rates; do
  [[ -s $folder/$shot.png ]] || { echo "no $shot.png" >&2; exit 1; }
done
