#!/usr/bin/env bash
# Makes the game's named sound clips in content/sounds/ (16-bit mono WAV, 22050 Hz) and their
# catalogue clips.json. Needs sox and espeak-ng (Debian: apt-get install sox espeak-ng).
# The output is committed; run this again only when a clip changes.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$here/content/sounds}"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

for tool in sox espeak-ng soxi; do
  command -v "$tool" >/dev/null || { echo "make_sounds: $tool is missing (apt-get install sox espeak-ng)" >&2; exit 1; }
done

# -R: repeatable noise and dither, so the same script gives the same files.
SOX=(sox -R -V1)
FMT=(-r 22050 -c 1 -b 16)

names=()
# clip NAME: record that content/sounds/NAME.wav belongs to the catalogue.
clip() { names+=("$1"); }

# tone NAME SECONDS SYNTH-ARGS... : one synthesised sound, faded at both ends.
tone() {
  local name="$1" len="$2"; shift 2
  "${SOX[@]}" -n "${FMT[@]}" "$out/$name.wav" synth "$len" "$@" fade q 0.005 "$len" 0.04 norm -3
  clip "$name"
}

# notes FILE SECONDS-PER-NOTE VOICE NOTE... : a melody, one synthesised note after another.
notes() {
  local file="$1" len="$2" voice="$3"; shift 3
  local parts=() i=0
  for n in "$@"; do
    if [ "$n" = "-" ]; then
      "${SOX[@]}" -n "${FMT[@]}" "$tmp/n$i.wav" trim 0 "$len"
    else
      "${SOX[@]}" -n "${FMT[@]}" "$tmp/n$i.wav" synth "$len" "$voice" "%$n" fade q 0.005 "$len" "$(awk "BEGIN{print $len * 0.6}")"
    fi
    parts+=("$tmp/n$i.wav"); i=$((i + 1))
  done
  "${SOX[@]}" "${parts[@]}" "$file"
  rm -f "${parts[@]}"
}

# say NAME WORDS [PITCH] : a spoken clip, trimmed of silence and levelled.
say() {
  local name="$1" words="$2" pitch="${3:-50}"
  espeak-ng -v en-us -s 150 -p "$pitch" -a 180 -w "$tmp/say.wav" "$words"
  "${SOX[@]}" "$tmp/say.wav" "${FMT[@]}" "$out/$name.wav" silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse \
    norm -2 pad 0 0.05
  clip "$name"
}

# mix NAME FILE... : plays the files together.
mix() {
  local name="$1"; shift
  "${SOX[@]}" -m "$@" "${FMT[@]}" "$out/$name.wav" norm -4
  clip "$name"
}

# ---- user interface ----
tone buttonPress 0.07 sine 1400-900
tone Back_From_Menu 0.14 sine 900-450
tone Scroll 0.22 pinknoise highpass 900 lowpass 5000
tone Menu_Option 0.25 sine 1320 sine 1760
tone Menu_Enter 0.45 square 330-660 lowpass 2500
tone Car_select 0.3 triangle 523-1046
tone singleCoinsSound 0.09 sine 2093
notes "$tmp/coin.wav" 0.07 sine 1 8 13 20 25
"${SOX[@]}" "$tmp/coin.wav" "${FMT[@]}" "$out/coinEffect.wav" gain -3 reverb 30 norm -3; clip coinEffect
notes "$tmp/check.wav" 0.12 triangle 12 19
"${SOX[@]}" "$tmp/check.wav" "${FMT[@]}" "$out/CheckPoint.wav" norm -3; clip CheckPoint

# ---- level start, end and countdown ----
say countdownTimer3 "three"
say countdownTimer2 "two"
say countdownTimer1 "one"
say countdownTimerEnd "go!" 60
"${SOX[@]}" -n "${FMT[@]}" "$tmp/tick.wav" synth 0.05 sine 880 fade q 0.002 0.05 0.03 pad 0 0.95
"${SOX[@]}" "$tmp/tick.wav" "$tmp/tick.wav" "$tmp/tick.wav" "$out/countdownBg.wav" norm -8; clip countdownBg
notes "$tmp/win.wav" 0.16 triangle 3 7 10 15 - 15
"${SOX[@]}" "$tmp/win.wav" "${FMT[@]}" "$out/levelComplete.wav" reverb 40 norm -3; clip levelComplete
notes "$tmp/fail.wav" 0.28 sawtooth 3 2 1 -2
"${SOX[@]}" "$tmp/fail.wav" "${FMT[@]}" "$out/levelFail.wav" lowpass 1500 norm -3; clip levelFail
tone Start_Race_Sound 1.0 sawtooth 70-320 lowpass 1800 tremolo 18 40

# Engine revs of the three level-start animations.
i=0
for sweep in 60-180 80-240 50-140; do
  "${SOX[@]}" -n "${FMT[@]}" "$tmp/rev.wav" synth 1.6 sawtooth "$sweep" synth 1.6 brownnoise mix lowpass 900 \
    tremolo 25 30 fade q 0.05 1.6 0.3
  "${SOX[@]}" "$tmp/rev.wav" "$out/startAnimationSound$i.wav" norm -4; clip "startAnimationSound$i"
  i=$((i + 1))
done

# ---- voices ----
say goodJobVocal "good job!" 60
say tryAgainVocal "try again"
say dailyrewardVocalSoundEffect "daily reward!" 60
say AreYouReady "are you ready?" 55
i=0
for word in "awesome!" "great!" "nice!" "wow!" "amazing!"; do
  say "AppSounds$i" "$word" 65
  i=$((i + 1))
done

# ---- music: short loops; each note fades out inside its own slot, so the loop point is clean ----
notes "$tmp/m1.wav" 0.25 pluck -12 -5 0 4  -10 -3 2 5  -14 -7 -2 3  -9 -2 3 7
notes "$tmp/b1.wav" 1.0 sine -36 -34 -38 -33
"${SOX[@]}" -m -v 0.8 "$tmp/m1.wav" -v 0.6 "$tmp/b1.wav" "${FMT[@]}" "$tmp/menu.wav"
"${SOX[@]}" "$tmp/menu.wav" "$tmp/menu.wav" "$out/menuBG.wav" norm -6; clip menuBG

notes "$tmp/m2.wav" 0.125 square -12 -12 0 -12 -10 -10 2 -10 -8 -8 3 -8 -10 -10 2 -5 \
  -12 -12 0 -12 -10 -10 2 -10 -7 -7 5 -7 -5 -5 7 0
"${SOX[@]}" "$tmp/m2.wav" "$tmp/m2l.wav" lowpass 2200 gain -4
"${SOX[@]}" -n "${FMT[@]}" "$tmp/kick.wav" synth 0.12 sine 120-40 fade q 0.002 0.12 0.1 pad 0 0.13
"${SOX[@]}" "$tmp/kick.wav" "$tmp/kick.wav" "$tmp/kick.wav" "$tmp/kick.wav" "$tmp/kick.wav" "$tmp/kick.wav" \
  "$tmp/kick.wav" "$tmp/kick.wav" "$tmp/kicks.wav"
"${SOX[@]}" -m -v 0.7 "$tmp/m2l.wav" -v 1.0 "$tmp/kicks.wav" "${FMT[@]}" "$tmp/game.wav"
"${SOX[@]}" "$tmp/game.wav" "$tmp/game.wav" "$out/gameBG.wav" norm -6; clip gameBG

# ---- the vehicle's engine: a one-second loop of whole 55 Hz cycles, so it repeats without a click;
# the vehicle raises its pitch with the revs ----
"${SOX[@]}" -n "${FMT[@]}" "$tmp/engine-tone.wav" synth 1.0 sawtooth 55 lowpass 500
"${SOX[@]}" -n "${FMT[@]}" "$tmp/engine-rumble.wav" synth 1.0 square 110 lowpass 300
"${SOX[@]}" -m -v 0.8 "$tmp/engine-tone.wav" -v 0.4 "$tmp/engine-rumble.wav" "${FMT[@]}" "$out/engine.wav" norm -8
clip engine

# ---- the catalogue ----
{
  echo "["
  sep=""
  for n in "${names[@]}"; do
    len="$(soxi -D "$out/$n.wav")"
    printf '%s  {"name": "%s", "file": "%s.wav", "length": %.3f}' "$sep" "$n" "$n" "$len"
    sep=$',\n'
  done
  printf '\n]\n'
} >"$out/clips.json"
echo "make_sounds: ${#names[@]} clips in $out"
