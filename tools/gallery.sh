#!/bin/sh
# The screenshot gallery: every level at its start line and in mid-run (the autopilot driving), every
# garage vehicle on the proving ground's start line, and the menu, each a PNG from the real game
# binary, with an index.html that shows them side by side.
#
#   tools/gallery.sh [--quick] BINARY OUT_DIR
#
# --quick renders a small part (one level at its start and in mid-run, the menu): the test suite runs it.
# Needs python3 (save files are written through `stuntdrive save write`). Without a display the game
# draws offscreen (SDL's offscreen driver on llvmpipe).
set -eu

quick=0
if [ "${1:-}" = "--quick" ]; then quick=1; shift; fi
if [ $# -ne 2 ]; then echo "usage: tools/gallery.sh [--quick] BINARY OUT_DIR" >&2; exit 2; fi
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
out=$2
src=$(cd "$(dirname "$0")/.." && pwd)
jobs=${GALLERY_JOBS:-4}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
export SDL_AUDIODRIVER=dummy
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || export SDL_VIDEODRIVER=offscreen

# A save as the game writes it on a first run, for the shots that need one of their own.
printf 'frames 2\nfocus off\nquit\n' | "$bin" --headless --data-dir "$work/base" --script - --events /dev/null
"$bin" save dump "$work/base/data" >"$work/base.json"

# One line per shot: NAME|CAPTION|SAVE-EDITS (python assignments)|ARGUMENTS
list="$work/shots"
: >"$list"
add() { printf '%s|%s|%s|%s\n' "$1" "$2" "$3" "$4" >>"$list"; }

for modeDir in "$src"/content/levels/Levels_Mode1 "$src"/content/levels/Levels_Mode2; do
  [ -d "$modeDir" ] || continue
  mode=0
  case $modeDir in *Mode2) mode=1 ;; esac
  for f in "$modeDir"/level*.json; do
    [ -e "$f" ] || continue
    idx=$(basename "$f" .json | sed 's/^level0*//')
    idx=${idx:-0}
    [ $quick -eq 1 ] && [ "$mode-$idx" != "0-3" ] && continue
    add "level-$mode-$idx-start" "mode $mode level $idx, start line" "" "--scene level-test-$mode-$idx --frames 60"
    if [ $quick -eq 1 ]; then  # the level on its own, driving at once: a third of the frames
      add "level-$mode-$idx-run" "mode $mode level $idx, mid-run" "" "--scene level-test-$mode-$idx --autopilot --frames 420"
    else  # the whole level run with its intro, countdown and HUD
      add "level-$mode-$idx-run" "mode $mode level $idx, mid-run" \
        "d['lastSelectedGameMode']=$mode; d['lastSelectedLevel_Mode$((mode + 1))']=$idx" "--scene 2 --autopilot --frames 1100"
    fi
  done
done
if [ $quick -eq 0 ]; then
  add "free-start" "free-drive map, start" "" "--scene level-test-free --frames 60"
  add "free-run" "free-drive map, driving" "" "--scene level-test-free --autopilot --frames 900"
fi

vehicles=$(python3 -c "import json,sys; print(len(json.load(open(sys.argv[1]))['vehicles']))" \
  "$src/content/vehicles/catalogue.json" 2>/dev/null || echo 1)
v=0
[ $quick -eq 1 ] && vehicles=0
while [ "$v" -lt "$vehicles" ]; do
  add "vehicle-$v" "vehicle $v" "d['lastSelectedVehicle']=$v; d['lastSelectedGameMode']=0; d['lastSelectedLevel_Mode1']=3" \
    "--scene 2 --frames 820"
  v=$((v + 1))
done
add "menu-main" "main menu" "" "--scene 1 --frames 90"

shoot() {
  line=$1
  name=${line%%|*}; rest=${line#*|}
  rest=${rest#*|}
  edits=${rest%%|*}; args=${rest#*|}
  data="$work/$name"
  mkdir -p "$data"
  if [ -n "$edits" ]; then
    python3 -c "import json,sys; d=json.load(open(sys.argv[1])); $edits; json.dump(d, open(sys.argv[2], 'w'))" \
      "$work/base.json" "$data/save.json"
    "$bin" save write "$data/save.json" "$data/data" >/dev/null
  fi
  # shellcheck disable=SC2086
  if ! "$bin" --data-dir "$data" $args --screenshot "$out/$name.png" >"$data/out.txt" 2>&1; then
    echo "gallery: $name failed:" >&2
    cat "$data/out.txt" >&2
    return 1
  fi
}
failed=0
(
  # Plain sh has no job pools: at most $jobs shots at a time, waiting for each batch.
  n=0
  pids=""
  while IFS= read -r line; do
    shoot "$line" &
    pids="$pids $!"
    n=$((n + 1))
    if [ $n -ge "$jobs" ]; then
      for p in $pids; do wait "$p" || failed=1; done
      pids=""; n=0
    fi
  done
  for p in $pids; do wait "$p" || failed=1; done
  exit $failed
) <"$list" || failed=1

{
  echo '<!doctype html><html><head><meta charset="utf-8"><title>stuntdrive gallery</title><style>'
  echo 'body{background:#1f2940;color:#fff;font-family:sans-serif;margin:16px}'
  echo '.grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(420px,1fr));gap:12px}'
  echo 'figure{margin:0}img{width:100%;border-radius:6px}figcaption{padding:4px 0 0}</style></head><body>'
  echo '<h1>stuntdrive gallery</h1><div class="grid">'
  while IFS='|' read -r name caption _edits _args; do
    [ -e "$out/$name.png" ] && echo "<figure><img src=\"$name.png\" alt=\"$caption\"><figcaption>$caption</figcaption></figure>"
  done <"$list"
  echo '</div></body></html>'
} >"$out/index.html"
echo "gallery: $(grep -c '<figure>' "$out/index.html") pictures in $out/index.html"
exit $failed
