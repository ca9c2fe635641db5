#!/usr/bin/env bash
# Checks the direction of includes between the program's folders: a file may include the headers of
# its own folder and of the folders its row names, and no others. One row per folder; a folder's row
# covers its files but not those of a subfolder that has a row of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [ui/core]=""
  [ui/store]="ui/core"
  [ui/platform]="ui/core"
  [ui/project]="ui/core ui/store ui/platform"
  [ui/script]="ui/core"
  [ui/theme]="ui/core ui/platform"
  [ui/editor]="ui/core ui/store ui/platform ui/project ui/script ui/theme"
  [ui/export]="ui/core ui/store ui/platform ui/project ui/script ui/theme"
  [ui/views]="ui/core ui/store ui/platform ui/project ui/script ui/theme"
  [ui/shell]="ui/core ui/store ui/platform ui/project ui/script ui/theme ui/editor ui/export ui/views"
  [ui/assets]=""
  [host/context]="ui/core ui/platform"
  [host]="host/context ui/core ui/platform ui/shell"
)

# The folder whose row governs a file: the longest row that is a prefix of its path.
governing_row() {
  local file=$1 best=""
  for row in "${!allowed[@]}"; do
    if [[ $file == "$row"/* && ${#row} -gt ${#best} ]]; then
      best=$row
    fi
  done
  printf '%s' "$best"
}

failures=0
while IFS= read -r file; do
  row=$(governing_row "$file")
  [ -n "$row" ] || continue
  while IFS= read -r included; do
    folder=$(dirname "$included")
    target=$(governing_row "$included")
    [ -n "$target" ] || target=$folder
    [ "$target" = "$row" ] && continue
    if [[ " ${allowed[$row]} " != *" $target "* ]]; then
      echo "$file includes $included: $row may include only: ${allowed[$row]:-nothing outside itself}" >&2
      failures=$((failures + 1))
    fi
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"((ui|host)\/[^"]+)".*/\1/p' "$file")
done < <(git ls-files -- 'ui/*.h' 'ui/*.cpp' 'host/*.h' 'host/*.cpp')

if [ "$failures" -gt 0 ]; then
  echo "$failures include(s) against the layering." >&2
  exit 1
fi
