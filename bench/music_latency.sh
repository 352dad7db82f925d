#!/bin/sh
# Sound to light: the time from a tone's onset in a sound file to the first light frame streamed
# to the emulated keyboard that shows it, through the whole path (the companion reading the file
# at its own pace, its spectrum, the program's band reduction, the keyboard's music effect and
# the keyboard's stream with the latency model on). Eight onsets of a 100 Hz tone, each after two
# seconds of silence; prints each figure and the minimum, median and maximum.
#   bench/music_latency.sh [BUILD_DIR] [COMPANION]
# COMPANION defaults to the build's varkon-audio-capture (give a Release build's to time that).
# Frames are watched with varkonctl, so each figure may be a few milliseconds late.
set -eu
build=${1:-build}
bin="$build/bin"
ctl="$bin/varkonctl"
companion=$(realpath "${2:-$bin/varkon-audio-capture}")
. "$(dirname "$0")/start_program.sh"

lead=6 onsets=8 gap=2 tone=1
scratch=$(mktemp -d)
wav="$scratch/onsets.wav"
python3 - "$wav" "$lead" "$onsets" "$gap" "$tone" <<'EOF'
import math, struct, sys, wave
path, lead, onsets, gap, tone = sys.argv[1], *map(float, sys.argv[2:])
rate = 48000
samples = bytearray()
def silence(seconds):
    samples.extend(b"\0\0" * int(seconds * rate))
def sine(seconds):
    for i in range(int(seconds * rate)):
        samples.extend(struct.pack("<h", int(26000 * math.sin(2 * math.pi * 100 * i / rate))))
silence(lead)
for n in range(int(onsets)):
    sine(tone)
    silence(gap)
with wave.open(path, "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(rate)
    out.writeframes(bytes(samples))
EOF
# Only the companion prints diagnostics: its line gives the file's start on the wall clock.
cat >"$scratch/companion" <<EOF
#!/bin/sh
VARKON_DEBUG=1 exec "$companion" "\$@"
EOF
chmod +x "$scratch/companion"
export VARKON_AUDIO_CAPTURE="$scratch/companion"

start_program --simulate keyboard --audio-input "$wav"
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$work" "$scratch"' \
  EXIT INT TERM
# The keyboard's music effect (29) in its bar style (0): the bass band's bar rises with the tone.
"$ctl" window show >/dev/null
# The keyboard's effect list fills once the keyboard has been read.
index=""
for _ in $(seq 100); do
  index=$("$ctl" ui get light_combo_modeSelect | python3 -c '
import json, sys
items = json.load(sys.stdin)["items"]
print(next((i for i, text in enumerate(items) if text.lower().startswith("music")), ""))')
  [ -n "$index" ] && break
  sleep 0.1
done
[ -n "$index" ] || { echo "the keyboard's effect list has no music effect" >&2; exit 1; }
"$ctl" ui select light_combo_modeSelect "$index" >/dev/null
"$ctl" ui select light_combo_audiomodeSelect 0 >/dev/null
"$ctl" ui click audio_FgColor_check >/dev/null
"$ctl" ui set deng_audioedit_R 255 >/dev/null

start=""
for _ in $(seq 100); do
  start=$(sed -n "s/.*input's start is at wall clock \([0-9]*\) ms.*/\1/p" "$work/stderr" | tail -1)
  [ -n "$start" ] && break
  sleep 0.05
done
[ -n "$start" ] || { echo "the companion never said when its input started" >&2; exit 1; }

now_ms() { date +%s%3N; }
frame() { "$ctl" sim memory keyboard | sed -n 's/.*"lastFrame":"\([0-9a-f]*\)".*/\1/p'; }
figures=""
for n in $(seq 0 $((onsets - 1))); do
  onset=$((start + lead * 1000 + n * (gap + tone) * 1000))
  while [ "$(now_ms)" -lt $((onset - 300)) ]; do sleep 0.02; done
  quiet=$(frame)
  while [ "$(now_ms)" -lt "$onset" ]; do :; done
  seen=""
  while [ "$(now_ms)" -lt $((onset + 800)) ]; do
    if [ "$(frame)" != "$quiet" ]; then
      seen=$(($(now_ms) - onset))
      break
    fi
  done
  printf 'onset %d: %s ms\n' "$((n + 1))" "${seen:-not seen within 800}"
  [ -n "$seen" ] && figures="$figures $seen"
done
echo "$figures" | tr ' ' '\n' | sed '/^$/d' | sort -n | awk '
  { v[NR] = $1 } END {
    if (NR == 0) { print "no onset was seen"; exit 1 }
    printf "sound to light: min %d ms, median %d ms, max %d ms (%d onsets)\n",
           v[1], v[int((NR + 1) / 2)], v[NR], NR }'
