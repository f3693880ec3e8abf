#!/usr/bin/env bash
# Runs one test command under its own Xvfb server with openbox as the window manager, as a
# user's desktop would, and ends both afterwards. Test listing runs without a server.
# QUILVAREN_XVFB_SCREEN sets the screen (default 1600x1000x24).
# --tray (first argument): a notification area (trayer) as well, for programs that go into it.
set -u
tray=0
if [ "${1:-}" = "--tray" ]; then
  tray=1
  shift
fi
for a in "$@"; do
  case "$a" in --gtest_list_tests) exec "$@" ;; esac
done

tmp=$(mktemp -d)
cleanup() {
  [ -n "${tr:-}" ] && kill "$tr" 2>/dev/null
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
  [ -n "${xe:-}" ] && kill "$xe" 2>/dev/null
  [ -n "${xs:-}" ] && kill "$xs" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# Waits up to 60 s for a condition (a command), checking every 50 ms.
warte() {
  local _
  for _ in $(seq 1 1200); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# -noreset: the server keeps its state when its last client leaves, as the short clients below do
# before the window manager is there.
Xvfb -displayfd 7 -screen 0 "${QUILVAREN_XVFB_SCREEN:-1600x1000x24}" -nolisten tcp -noreset -auth /dev/null 7>"$tmp/display" 2>"$tmp/xvfb.log" &
xs=$!
for _ in $(seq 1 100); do
  [ -s "$tmp/display" ] && break
  sleep 0.05
done
if [ ! -s "$tmp/display" ]; then
  echo "gui-run: Xvfb did not start" >&2; cat "$tmp/xvfb.log" >&2; exit 1
fi
export DISPLAY=":$(head -n1 "$tmp/display")"

# The first key a test sends (xdotool, through the server's XTEST keyboard) switches the core
# keyboard over to that device, and every client gets MappingNotify: openbox then drops its key
# bindings and grabs them again one by one, and a key arriving in that gap (the F4 of Alt+F4) goes
# to the window instead. One harmless key before openbox starts makes the switch; a watcher
# without XKB (which gets the core MappingNotify as openbox does) confirms it.
XKB_DISABLE=1 xev -root -event property >"$tmp/xev.log" 2>&1 &
xe=$!
xev_hoert() {
  xprop -root -f _QUILVAREN_GUI_RUN 32c -set _QUILVAREN_GUI_RUN 1 2>/dev/null
  grep -q PropertyNotify "$tmp/xev.log"
}
if ! warte xev_hoert; then
  echo "gui-run: the key map watcher did not start" >&2; cat "$tmp/xev.log" >&2; exit 1
fi
xdotool key shift
if ! warte grep -q MappingNotify "$tmp/xev.log"; then
  echo "gui-run: the keyboard did not switch to xdotool's" >&2; cat "$tmp/xev.log" >&2; exit 1
fi
kill "$xe" 2>/dev/null
wait "$xe" 2>/dev/null
xe=
xprop -root -remove _QUILVAREN_GUI_RUN

starte_wm() {
  openbox --sm-disable >>"$tmp/openbox.log" 2>&1 &
  wm=$!
}
starte_wm
# The window manager is ready once it has claimed the root window; a test never runs without it.
# An openbox that ended before that (a busy machine: it could not open the display) starts again.
wm_bereit=0
for _ in $(seq 1 1200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { wm_bereit=1; break; }
  kill -0 "$wm" 2>/dev/null || starte_wm
  sleep 0.05
done
if [ "$wm_bereit" != 1 ]; then
  echo "gui-run: openbox did not claim the screen within 60 s" >&2; cat "$tmp/openbox.log" >&2; exit 1
fi

if [ "$tray" = 1 ]; then
  trayer --edge bottom --align right --widthtype request --height 24 >"$tmp/trayer.log" 2>&1 &
  tr=$!
  # The tray is there once its panel is mapped.
  tray_bereit=0
  for _ in $(seq 1 1200); do
    xdotool search --onlyvisible --class trayer >/dev/null 2>&1 && { tray_bereit=1; break; }
    sleep 0.05
  done
  if [ "$tray_bereit" != 1 ]; then
    echo "gui-run: trayer did not map its panel within 60 s" >&2; cat "$tmp/trayer.log" >&2; exit 1
  fi
fi

export QT_QPA_PLATFORM=xcb
"$@"
