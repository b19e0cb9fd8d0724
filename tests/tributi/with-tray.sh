#!/usr/bin/env bash
# Runs a test on a throwaway X display with a notification area (trayer), so the
# tray icon is checked for real. Exits 77 (skipped) when Xvfb or trayer are missing.
set -u
command -v Xvfb >/dev/null && command -v trayer >/dev/null || { echo "Xvfb or trayer missing: skipped"; exit 77; }
display=""
for n in $(seq 90 130); do
  if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free display: skipped"; exit 77; }
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
trap 'kill $tpid $xpid 2>/dev/null; wait 2>/dev/null' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
DISPLAY="$display" trayer --edge bottom --align right --widthtype request --height 32 >/dev/null 2>&1 &
tpid=$!
sleep 1
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$@"
