#!/usr/bin/env bash
# Starts the real program on a project named on the command line, presses Ctrl+S and checks that
# the file on disk became the saved archive of that project. Runs inside a virtual display.
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config

# A plain-JSON project of the current version: it opens as it is and is written back as an archive.
project=$work/Launch.ReelQuill
printf '%s' '{"version":2,"metadata":{"title":"From The Command Line"},"scriptContent":null,"characters":[]}' > "$project"

"$program" "$work/notes.txt" "$project" > "$work/out.log" 2>&1 &
pid=$!

window=""
for _ in $(seq 1 200); do
  window=$(xdotool search --onlyvisible --name ReelQuill 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.2
done
if [ -z "$window" ]; then
  echo "the main window did not appear"; cat "$work/out.log"; exit 1
fi
# The open runs once the home screen is up. It has installed the project by the time it puts the
# project on the recent list, which is then in the settings file: wait for that, up to 20 s.
opened=""
for _ in $(seq 1 200); do
  if grep -rqs "Launch.ReelQuill" "$work/config"; then opened=yes; break; fi
  sleep 0.1
done
if [ -z "$opened" ]; then
  echo "the project named on the command line did not open"; cat "$work/out.log"; exit 1
fi
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key --clearmodifiers ctrl+s

for _ in $(seq 1 50); do
  if [ "$(head -c 2 "$project")" = "PK" ]; then break; fi
  sleep 0.2
done
if [ "$(head -c 2 "$project")" != "PK" ]; then
  echo "Ctrl+S did not write the project as an archive"; cat "$work/out.log"; exit 1
fi
json=$(unzip -p "$project" project.json)
case "$json" in
  '{"version":2,"metadata":{"title":"From The Command Line"}'*) ;;
  *) echo "unexpected project.json: $json"; exit 1 ;;
esac
# The recent list still names the project that was opened from the command line.
if ! grep -rq "Launch.ReelQuill" "$work/config"; then
  echo "the recent list does not name the project"; exit 1
fi
echo "opened from the command line and saved with Ctrl+S"
