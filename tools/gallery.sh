#!/bin/sh
# The screenshot gallery: every level at its start line and in mid-run (the autopilot driving), every
# garage vehicle, every menu panel and dialog, and the screens of a level run, each a PNG from the real
# game binary, with an index.html that shows them side by side.
#
#   tools/gallery.sh [--quick] BINARY OUT_DIR
#
# Each shot is a runner script (docs/runner.md) that gets to its screen by pressing the game's own
# buttons, run as fast as the runner goes, then drawn once: `stuntdrive --script FILE --screenshot PNG`.
# --quick renders a small part (one level at its start and in mid-run, the main menu, one dialog): the
# test suite runs it. GALLERY_JOBS shots run at a time (default: half the cores). Without a display the
# game draws offscreen (SDL's offscreen driver on llvmpipe).
set -eu

quick=0
if [ "${1:-}" = "--quick" ]; then quick=1; shift; fi
if [ $# -ne 2 ]; then echo "usage: tools/gallery.sh [--quick] BINARY OUT_DIR" >&2; exit 2; fi
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
out=$2
src=$(cd "$(dirname "$0")/.." && pwd)
cores=$(nproc 2>/dev/null || echo 2)
jobs=${GALLERY_JOBS:-$(( cores / 2 > 1 ? cores / 2 : 2 ))}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
export SDL_AUDIODRIVER=dummy
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}  # many shots at once: a few drawing threads each
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || export SDL_VIDEODRIVER=offscreen

# One line per shot: NAME|CAPTION|SCENE|SAVE (JSON, empty for a first run)|SCRIPT (lines split by ';')
list="$work/shots"
: >"$list"
shot() { printf '%s|%s|%s|%s|%s\n' "$1" "$2" "$3" "$4" "$5" >>"$list"; }

# Runs a script with the house ads off, so no interstitial covers the screen that is shot.
noAds='ads fill off'
# The first-run offers on the main menu, seen: the mega offer closed, the daily reward claimed.
seen='wait 0.1; press OnPress_Close; press OnPress_Claim; press OnPress_Close; wait 1'
# From the main menu through a mode's country and sky to its garage, the garage's mega offer closed.
toGarage() { echo "$seen; press OnPress_Mode; press $1; press OnPress_Next; press OnPress_Next; wait 8.2; press OnPress_Close; wait 1"; }
level3='{"lastSelectedGameMode":0,"lastSelectedLevel_Mode1":3,"levelsUnlocked_Mode1":[true,true,true,true],"firstRun":false}'
# KORVEX level 3: through the first checkpoint, then a crash into the fail zone (one life gone).
crash='wait 12; place Checkpoint19; hold OnPress_Gas; wait 2; release OnPress_Gas; hold OnPress_Gas; hold OnPress_RightSteer; wait 4; release OnPress_RightSteer; release OnPress_Gas'

for modeDir in "$src"/content/levels/Levels_Mode1 "$src"/content/levels/Levels_Mode2; do
  [ -d "$modeDir" ] || continue
  mode=0
  case $modeDir in *Mode2) mode=1 ;; esac
  for f in "$modeDir"/level*.json; do
    [ -e "$f" ] || continue
    idx=$(basename "$f" .json | sed 's/^level0*//')
    idx=${idx:-0}
    [ $quick -eq 1 ] && [ "$mode-$idx" != "0-3" ] && continue
    shot "level-$mode-$idx-start" "mode $mode level $idx, start line" "level-test-$mode-$idx" "" "frames 30"
    if [ $quick -eq 1 ]; then  # the level on its own, driving at once
      shot "level-$mode-$idx-run" "mode $mode level $idx, mid-run" "level-test-$mode-$idx" "" "autopilot on; wait 7"
    else  # the whole level run with its intro, countdown and HUD
      shot "level-$mode-$idx-run" "mode $mode level $idx, mid-run" 2 \
        "{\"lastSelectedGameMode\":$mode,\"lastSelectedLevel_Mode$((mode + 1))\":$idx,\"firstRun\":false}" \
        "$noAds; autopilot on; wait 18"
    fi
  done
done

shot "menu-main" "main menu" Menu "" "$seen"
shot "menu-settings" "settings" Menu "" "$seen; press OnPress_Settings; wait 1"
if [ $quick -eq 0 ]; then
  shot "free-start" "free-drive map, start" level-test-free "" "frames 30"
  shot "free-run" "free-drive map, driving" level-test-free "" "autopilot on; wait 15"

  vehicles=$(python3 -c "import json,sys; print(len(json.load(open(sys.argv[1]))['vehicles']))" \
    "$src/content/vehicles/catalogue.json" 2>/dev/null || echo 1)
  v=0
  next=""
  while [ "$v" -lt "$vehicles" ]; do
    # On the garage's stand, browsed to with its arrow, and driving a level.
    shot "vehicle-$v-garage" "vehicle $v in the garage" Menu "" "$(toGarage OnPress_Mode1)$next; wait 1"
    shot "vehicle-$v" "vehicle $v driving" 2 \
      "{\"lastSelectedVehicle\":$v,\"lastSelectedGameMode\":0,\"lastSelectedLevel_Mode1\":3,\"firstRun\":false}" \
      "$noAds; autopilot on; wait 16"
    next="$next; press OnPress_Next"
    v=$((v + 1))
  done

  # The start-up screen, then the consent question of a first run.
  shot "start-up" "start-up screen" "" "" "wait 2"
  shot "start-consent" "first run: the privacy consent" "" "" "wait 15.5"
  # The menus, each reached through the buttons a player presses.
  shot "menu-offers" "main menu on a first run: the mega offer over the daily reward" Menu "" "wait 1"
  shot "menu-daily-reward" "the daily reward" Menu "" "wait 0.1; press OnPress_Close; wait 1"
  shot "menu-daily-reward-claimed" "the daily reward, claimed" Menu "" "wait 0.1; press OnPress_Close; press OnPress_Claim; wait 1"
  shot "menu-store" "store" Menu "" "$seen; press OnPress_Store; wait 1"
  shot "menu-quit" "exit dialog" Menu "" "$seen; press OnPress_Quit; wait 1"
  shot "menu-consent-change" "settings, changing the consent" Menu "" "$seen; press OnPress_Settings; press OnPress_Withdraw; wait 1"
  shot "menu-mega-offer" "mega offer from its button" Menu "" "$seen; press OnPress_MegaOfferButton; wait 1"
  shot "menu-mode" "mode selection" Menu "" "$seen; press OnPress_Mode; wait 1"
  shot "menu-country" "country selection" Menu "" "$seen; press OnPress_Mode; press OnPress_Mode1; wait 1"
  shot "menu-environment" "sky selection" Menu "" "$seen; press OnPress_Mode; press OnPress_Mode1; press OnPress_Next; wait 1"
  shot "menu-garage-offer" "garage with its mega offer" Menu "" "$seen; press OnPress_Mode; press OnPress_Mode1; press OnPress_Next; press OnPress_Next; wait 8.5"
  shot "menu-garage" "garage" Menu "" "$(toGarage OnPress_Mode1)"
  shot "menu-garage-locked" "garage, a locked vehicle" Menu "" "$(toGarage OnPress_Mode1); press OnPress_Next; wait 1"
  shot "menu-low-coins" "not enough coins for a vehicle" Menu "" "$(toGarage OnPress_Mode1); press OnPress_Next; press OnPress_UnlockVehicle; wait 1"
  shot "menu-video-ad" "a rewarded video (the house ad)" Menu "" "$(toGarage OnPress_Mode1); press OnPress_Next; press OnPress_TryCarInGarage; wait 1"
  shot "menu-try-car" "try a vehicle, after its video" Menu "" "$(toGarage OnPress_Mode1); press OnPress_Next; press OnPress_TryCarInGarage; wait 1; ads finish; wait 1"
  shot "menu-vehicle-bought" "garage, a vehicle just bought" Menu '{"goldCoins":5000}' "$(toGarage OnPress_Mode1); press OnPress_Next; press OnPress_UnlockVehicle; wait 1"
  shot "menu-no-video" "no video to watch" Menu "" "$noAds; $seen; press OnPress_WatchVideo; wait 1"
  shot "menu-checkout" "the store's checkout" Menu "" "$seen; press OnPress_Store; press OnPress_Pack1; wait 1"
  shot "menu-levels-talsorn" "TALSORN level selection" Menu "" "$(toGarage OnPress_Mode1); press OnPress_Play; wait 8.5"
  shot "menu-levels-korvex" "KORVEX level selection" Menu "" "$(toGarage OnPress_Mode2); press OnPress_Play; wait 8.5"
  shot "menu-horse-levels" "horse riding level selection" Menu "" "$seen; press OnPress_Mode; press HorseMode; wait 10"
  # A horse ride: in mid-ride, paused, and its finish.
  shot "horse-ride" "horse riding, level 1" HorseRiderGamePlayScene "" "autopilot on; wait 8"
  shot "horse-pause" "horse riding, paused" HorseRiderGamePlayScene "" "autopilot on; wait 5; press onpause_Button; wait 1"
  shot "horse-complete" "horse riding, level complete" HorseRiderGamePlayScene "" "autopilot on; wait 40; autopilot off; wait 1"
  # The screens of a level run.
  shot "run-pause" "level run, paused" 2 "$level3" "$noAds; autopilot on; wait 20; press OnPress_Pause; wait 1"
  shot "run-out-of-time" "level run, out of time" 2 "$level3" "$noAds; $crash; wait 94.5"
  shot "run-revive" "level run, revive" 2 "$level3" \
    "$noAds; $crash; wait 4.5; hold OnPress_Gas; hold OnPress_RightSteer; wait 4; release OnPress_RightSteer; release OnPress_Gas; wait 1"
  shot "run-fail" "level failed" 2 "$level3" \
    "$noAds; $crash; wait 4.5; hold OnPress_Gas; hold OnPress_RightSteer; wait 4; release OnPress_RightSteer; release OnPress_Gas; wait 13"
  shot "run-complete" "level complete, stars and coins counted" 2 "$level3" "$noAds; autopilot on; wait 70; autopilot off; wait 8"
  shot "run-rate-us" "rate us, after the sixth level" 2 \
    '{"lastSelectedGameMode":0,"lastSelectedLevel_Mode1":5,"firstRun":false}' "$noAds; autopilot on; wait 150; autopilot off; wait 1"
fi

total=$(wc -l <"$list")
: >"$work/done"
# One shot: its save written, its script played, its picture drawn. Prints "12/140 NAME" when done.
cat >"$work/shoot.sh" <<'EOF'
set -u
bin=$1 out=$2 work=$3 total=$4 line=$5
IFS='|' read -r name caption scene save script <<LINE
$line
LINE
data="$work/$name"
mkdir -p "$data"
if [ -n "$save" ]; then
  printf '%s\n' "$save" >"$data/save.json"
  "$bin" save write "$data/save.json" "$data/data" >/dev/null
fi
printf '%s\n' "$script" | tr ';' '\n' | sed 's/^ *//' >"$data/shot.script"
set -- --data-dir "$data" --seed 1 --clock 2026-01-01T12:00:00
[ -n "$scene" ] && set -- "$@" --scene "$scene"
ok=1
"$bin" "$@" --script "$data/shot.script" --events "$data/events.jsonl" --screenshot "$out/$name.png" \
  >"$data/out.txt" 2>&1 || ok=0
echo "$name" >>"$work/done"
echo "$(wc -l <"$work/done")/$total $name"
if [ $ok -eq 0 ]; then
  echo "gallery: $name failed:" >&2
  cat "$data/out.txt" >&2
  grep -E '"kind":"(error|expect)"' "$data/events.jsonl" >&2 || true
  exit 1
fi
EOF
rm -f "$out"/*.png
failed=0
tr '\n' '\0' <"$list" | xargs -0 -P "$jobs" -n 1 sh "$work/shoot.sh" "$bin" "$out" "$work" "$total" || failed=1

{
  echo '<!doctype html><html><head><meta charset="utf-8"><title>stuntdrive gallery</title><style>'
  echo 'body{background:#1f2940;color:#fff;font-family:sans-serif;margin:16px}'
  echo '.grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(420px,1fr));gap:12px}'
  echo 'figure{margin:0}img{width:100%;border-radius:6px}figcaption{padding:4px 0 0}</style></head><body>'
  echo '<h1>stuntdrive gallery</h1><div class="grid">'
  while IFS='|' read -r name caption _scene _save _script; do
    [ -e "$out/$name.png" ] && echo "<figure><img src=\"$name.png\" alt=\"$caption\"><figcaption>$caption</figcaption></figure>"
  done <"$list"
  echo '</div></body></html>'
} >"$out/index.html"
echo "gallery: $(grep -c '<figure>' "$out/index.html") of $total pictures in $out/index.html"
exit $failed
