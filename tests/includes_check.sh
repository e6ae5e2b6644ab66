#!/usr/bin/env bash
# Checks that includes point the way docs/architecture.md says: each folder of src/ includes only the folders
# beneath it, SDL is reached from desktop/ alone and sockets from net/sockets/ alone. Prints every include
# that points the wrong way, and fails if there is one.
#
#   tests/includes_check.sh [SOURCE_FOLDER]
set -euo pipefail
src=${1:-$(dirname "$0")/../src}

# What each folder may include besides itself. apps/ may include anything.
declare -A allowed=(
  [base]=""
  [engine]="base"
  [desktop]="base engine"
  [net]="base"
  [services]="base engine net"
  [server]="base net"
  [game]="base engine net services"
  [packer]="base"
)

faults=0
report() {
  echo "$1" >&2
  faults=$((faults + 1))
}

for folder in "${!allowed[@]}"; do
  [[ -d $src/$folder ]] || { report "includes_check: no folder $src/$folder"; continue; }
  pattern="^($folder|${allowed[$folder]// /|})\$"
  while IFS=: read -r file line text; do
    [[ $text =~ \"([^/\"]+)/ ]] && target=${BASH_REMATCH[1]}
    [[ $target =~ $pattern ]] || report "$file:$line: $folder/ includes $target/: $text"
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$src/$folder" || true)
done

# Libraries that belong to one place.
while IFS=: read -r file line text; do
  [[ $file == "$src"/desktop/* ]] || report "$file:$line: SDL outside desktop/: $text"
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<SDL' "$src" || true)
while IFS=: read -r file line text; do
  [[ $file == "$src"/net/sockets/* ]] || report "$file:$line: sockets outside net/sockets/: $text"
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(sys/socket|netinet/|arpa/|boost/asio|boost/beast)' "$src" || true)

if ((faults)); then
  echo "includes_check: $faults include(s) point the wrong way" >&2
  exit 1
fi
echo "includes_check: every include points the right way"
