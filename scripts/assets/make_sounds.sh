#!/usr/bin/env bash
# Writes placeholder sounds for every sound file the game plays into assets/sounds/.
# Needs Debian's sox with libsox-fmt-mp3. Each name gets its own pitch, taken from a checksum of
# the name, so a wrong sound is audible on the desktop; files stay a few KB (mono, 22050 Hz,
# 32 kbit/s). Music loops run 4 s, looping effects 1 s, one-shots 0.15-0.4 s.
set -euo pipefail

out="$(cd "$(dirname "$0")/../.." && pwd)/assets/sounds"
mkdir -p "$out"

music=("playarea music.mp3" "level screen music.mp3" "main screen music.mp3")
loops=("tornado.mp3" "measure tape.mp3" "sewing machine.mp3" "pot round effect.mp3")
shots=(
  "3 star add.mp3" "arrow tap.mp3" "button_1.mp3" "button_2.mp3" "button_3.mp3" "card match particle.mp3"
  "character tap (both side).mp3" "coin add plus_1.mp3" "coin add plus_2.mp3" "coin add sound.mp3" "coin count.mp3"
  "coin put.mp3" "collect coin go in panel.mp3" "computer enter.mp3" "curtain close.mp3" "curtain open.mp3"
  "delete tap.mp3" "diamond effect.mp3" "female_ok.mp3" "female_thank you.mp3" "level complete_popup open.mp3"
  "level fail.mp3" "object pick_common.mp3" "object selection tap_common.mp3" "other button.mp3"
  "play button tap_sparkle.mp3" "popup close_common.mp3" "popup complete particle.mp3" "popup open_common.mp3"
  "pot in.mp3" "pot out.mp3" "power up unlock popup.mp3" "power up_popup open.mp3" "purchse tap.mp3"
  "quick point sparkle.mp3" "right selection.mp3" "shop open close popup.mp3" "shop open close.mp3"
  "star go in panel.mp3" "start button tap.mp3" "thinking bubble.mp3" "tood add in place.mp3" "tool go woosh.mp3"
  "tornado_sparkle.mp3" "well come pop up in.mp3" "well come pop up out.mp3" "wrong selection.mp3"
)

total=$(( ${#music[@]} + ${#loops[@]} + ${#shots[@]} ))
if [ "$total" -ne 54 ]; then
  echo "make_sounds: $total sound names, expected 54" >&2
  exit 1
fi

declare -A taken
# Pitch 220-1219 Hz from the name's checksum, moved up until no other name has it.
pitch() {
  local sum hz
  sum=$(printf '%s' "$1" | cksum | cut -d' ' -f1)
  hz=$(( 220 + sum % 1000 ))
  while [ -n "${taken[$hz]:-}" ]; do hz=$(( hz + 7 )); done
  taken[$hz]=1
  echo "$hz"
}

encode() {
  local file="$1"; shift
  sox -n -r 22050 -c 1 -C 32 "$out/$file" "$@"
}

for f in "${music[@]}"; do
  hz=$(pitch "$f")
  encode "$f" synth 4 sine "$hz" sine "$(( hz * 3 / 2 ))" remix - tremolo 2 50 gain -n -12
done
for f in "${loops[@]}"; do
  hz=$(pitch "$f")
  encode "$f" synth 1 square "$hz" tremolo 8 60 gain -n -14
done
for f in "${shots[@]}"; do
  hz=$(pitch "$f")
  sum=$(printf '%s' "$f" | cksum | cut -d' ' -f1)
  ms=$(( 150 + (sum / 1000) % 251 ))
  dur=$(printf '0.%03d' "$ms")
  encode "$f" synth "$dur" sine "$hz:$(( hz * 3 / 2 ))" fade 0.01 "$dur" 0.05 gain -n -10
done

echo "wrote $total sounds in $out ($(du -sk "$out" | cut -f1) KB)"
