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
  gefragt=0
}
starte_wm
# The window manager is ready once its event loop runs; a test never runs without it. It claims
# the root window and names the desktops while it starts, but what reaches it before its loop runs
# can lie unread until something else comes (a window mapped then stays unmapped). Only the loop
# fills in desktop names that are missing: it is told the desktops have just their first name,
# again each round (which also wakes it), until it has added the others.
# An openbox that ended before that (a busy machine: it could not open the display) starts again.
wm_bereit=0
for _ in $(seq 1 1200); do
  kill -0 "$wm" 2>/dev/null || starte_wm
  namen=$(xprop -root _NET_SUPPORTING_WM_CHECK _NET_DESKTOP_NAMES 2>/dev/null)
  case "$gefragt:$namen" in
    1:*'_NET_DESKTOP_NAMES(UTF8_STRING) = "'*'", "'*) wm_bereit=1; break ;;
    *'window id'*'_NET_DESKTOP_NAMES(UTF8_STRING) = "'*)
      erster=$(printf '%s\n' "$namen" | sed -n 's/^_NET_DESKTOP_NAMES(UTF8_STRING) = "\([^"]*\)".*/\1/p')
      xprop -root -f _NET_DESKTOP_NAMES 8u -set _NET_DESKTOP_NAMES "$erster" 2>/dev/null
      gefragt=1
      ;;
  esac
  sleep 0.05
done
if [ "$wm_bereit" != 1 ]; then
  echo "gui-run: openbox did not take the screen within 60 s" >&2; cat "$tmp/openbox.log" >&2; exit 1
fi

if [ "$tray" = 1 ]; then
  starte_tray() {
    trayer --edge bottom --align right --widthtype request --height 24 >>"$tmp/trayer.log" 2>&1 &
    tr=$!
  }
  starte_tray
  # The tray is there once its panel is mapped. A trayer that ended before that starts again.
  tray_bereit=0
  for _ in $(seq 1 1200); do
    xdotool search --onlyvisible --class trayer >/dev/null 2>&1 && { tray_bereit=1; break; }
    kill -0 "$tr" 2>/dev/null || { echo "gui-run: trayer ended before its panel was mapped; again" >>"$tmp/trayer.log"; starte_tray; }
    sleep 0.05
  done
  if [ "$tray_bereit" != 1 ]; then
    echo "gui-run: trayer did not map its panel within 60 s" >&2; cat "$tmp/trayer.log" >&2; exit 1
  fi
fi

export QT_QPA_PLATFORM=xcb
"$@"
