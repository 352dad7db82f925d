#!/bin/sh
# CPU use of varkon-audio-capture as it runs for the program: capturing from a private PulseAudio
# server (a null output as the default), 30 s while nothing plays and 30 s while music-like sound
# plays (a chord and a bass beat). Counts the run time of all its threads from
# /proc/PID/task/*/schedstat.
#   bench/companion_cpu.sh [BUILD_DIR] [COMPANION] [SECONDS]
# COMPANION defaults to the build's varkon-audio-capture (give a Release build's to time that).
set -eu
build=${1:-build}
bin="$build/bin"
companion=$(realpath "${2:-$bin/varkon-audio-capture}")
seconds=${3:-30}
. "$(dirname "$0")/start_program.sh"

sound=$(mktemp -d)
mkdir -m 700 "$sound/run" "$sound/home"
# The server and every client of this run see only each other (mktemp's paths have no spaces).
pulse_vars="XDG_RUNTIME_DIR=$sound/run PULSE_RUNTIME_PATH=$sound/run/pulse HOME=$sound/home
  XDG_CONFIG_HOME=$sound/home/.config PULSE_STATE_PATH=$sound/home/state
  DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"
# shellcheck disable=SC2086
pulse_env() { env -u PULSE_SERVER $pulse_vars "$@"; }
# shellcheck disable=SC2086
env -u PULSE_SERVER $pulse_vars pulseaudio -n --daemonize=no --exit-idle-time=-1 --system=false \
  --log-target=stderr -L "module-null-sink sink_name=speakers rate=48000" \
  -L module-native-protocol-unix >"$sound/pulseaudio.log" 2>&1 &
server=$!
cleanup() {
  kill "${player:-}" "${pid:-}" "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "${work:-}" "$sound"
}
trap cleanup EXIT INT TERM
tries=0
until pulse_env pactl info >/dev/null 2>&1; do
  tries=$((tries + 1))
  [ "$tries" -lt 100 ] || { echo "pulseaudio did not start" >&2; cat "$sound/pulseaudio.log" >&2; exit 1; }
  sleep 0.1
done
pulse_env pactl set-default-sink speakers

python3 - "$sound/music.wav" "$((seconds + 10))" <<'EOF'
import math, struct, sys, wave
path, seconds, rate = sys.argv[1], int(sys.argv[2]), 48000
with wave.open(path, "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(rate)
    frames = bytearray()
    for i in range(seconds * rate):
        t = i / rate
        chord = sum(math.sin(2 * math.pi * f * t) for f in (220.0, 277.2, 329.6, 1760.0)) / 4
        beat = math.sin(2 * math.pi * 60 * t) * max(0.0, 1 - (t % 0.5) * 8)
        frames.extend(struct.pack("<h", int(12000 * chord + 14000 * beat)))
    out.writeframes(bytes(frames))
EOF

# The program starts the companion with its own environment: the private server's.
export PULSE_SERVER="unix:$sound/run/pulse/native"
export VARKON_AUDIO_CAPTURE="$companion"
start_program --simulate keyboard,mouse --latency 0
trap cleanup EXIT INT TERM
music() { "$bin/varkonctl" state | python3 -c "import json, sys; print(json.load(sys.stdin)['music']['$1'])"; }
companion_pid=-1
for _ in $(seq 50); do
  [ "$(music connected)" = True ] && companion_pid=$(music pid) && break
  sleep 0.1
done
[ "$companion_pid" -gt 0 ] || { echo "no companion connected" >&2; cat "$work/stderr" >&2; exit 1; }
run_ns() { cat /proc/"$companion_pid"/task/*/schedstat | awk '{ s += $1 } END { printf "%d", s }'; }
frames() { music frames; }
measure() {
  start=$(run_ns)
  first=$(frames)
  sleep "$seconds"
  end=$(run_ns)
  awk -v d=$((end - start)) -v s="$seconds" -v f=$(($(frames) - first)) \
    'BEGIN { printf "%.3f%% of one core, %d frames in %d s\n", d / 1e7 / s, f, s }'
}
sleep 2  # past the second of quiet after which silence counts
printf 'silence: '
measure
# shellcheck disable=SC2086
env -u PULSE_SERVER $pulse_vars paplay "$sound/music.wav" &
player=$!
sleep 1
printf 'music:   '
measure
