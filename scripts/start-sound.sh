#!/usr/bin/env bash
# Starts a PulseAudio server with a null sink for the sound tests (idempotent).
# The tests read what was played from the sink's monitor.
set -u
command -v pulseaudio >/dev/null 2>&1 || { echo "sound: pulseaudio not installed"; exit 0; }
if pactl info >/dev/null 2>&1; then
  pactl list short sinks 2>/dev/null | grep -q norvane_null || \
    pactl load-module module-null-sink sink_name=norvane_null >/dev/null 2>&1
  pactl set-default-sink norvane_null >/dev/null 2>&1
  exit 0
fi
# As root PulseAudio wants --system unless told otherwise; a per-user daemon is what the tests need.
pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit -n \
  --load="module-native-protocol-unix" \
  --load="module-null-sink sink_name=norvane_null" \
  --load="module-always-sink" >/dev/null 2>&1 || true
for _ in $(seq 1 50); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
pactl set-default-sink norvane_null >/dev/null 2>&1 || true
pactl info >/dev/null 2>&1 || echo "sound: PulseAudio did not start; sound tests will skip"
exit 0
