#!/usr/bin/env bash
# Takes the README's pictures (docs/*.png): builds, then under its own Xvfb with openbox starts the
# program in English on a made-up library in a fresh user folder, opens its windows with the
# keys a user would press and photographs them. Needs a build (it runs scripts/build.sh first).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILVAREN_BUILD_DIR:-$root/build}
ziel=${QUILVAREN_SCREENSHOTS:-$root/docs}

if [ -z "${QUILVAREN_SCREENSHOTS_X:-}" ]; then
  [ -n "${QUILVAREN_SCREENSHOTS_NO_BUILD:-}" ] || bash "$root/scripts/build.sh" >/dev/null
  QUILVAREN_SCREENSHOTS_X=1 QUILVAREN_XVFB_SCREEN=1440x900x24 exec bash "$root/tests/support/gui-run.sh" bash "$0" "$@"
fi

tmp=$(mktemp -d)
pid=
aufraeumen() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$tmp"
}
trap aufraeumen EXIT
mkdir -p "$ziel" "$tmp/home" "$tmp/run"
chmod 0700 "$tmp/run"
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" QUILVAREN_HOME="$tmp/daten" LANG=C.UTF-8 LC_ALL=C.UTF-8
export QUILVAREN_SHARE_DIR="$build/share/quilvaren"
unset XDG_DATA_HOME XDG_CONFIG_HOME

"$build/bin/quilvaren-vorfuehrung" fuelle "$tmp/Music"
"$build/bin/quilvaren" >"$tmp/programm.log" 2>&1 &
pid=$!

# Waits for a visible window of the program whose name matches; prints its id.
warte_auf() {
  local w
  for _ in $(seq 1 200); do
    w=$(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | tail -n1) || true
    [ -n "$w" ] && { echo "$w"; return 0; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "screenshots: no window \"$1\"; the program shows:" >&2
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do echo "  $(xdotool getwindowname "$w")" >&2; done
  cat "$tmp/programm.log" >&2
  return 1
}

# Photographs the smallest part of the screen that holds every visible window of the program,
# window manager frames included.
foto() {
  local x0=100000 y0=100000 x1=0 y1=0 w info x y b h fl fr ft fu
  sleep 1.5
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    info=$(xwininfo -id "$w")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    b=$(sed -n 's/.*Width: *//p' <<<"$info")
    h=$(sed -n 's/.*Height: *//p' <<<"$info")
    # The frame: left, right, top, bottom.
    read -r fl fr ft fu < <(xprop -id "$w" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',') || true
    x=$((x - ${fl:-0})); y=$((y - ${ft:-0})); b=$((b + ${fl:-0} + ${fr:-0})); h=$((h + ${ft:-0} + ${fu:-0}))
    [ "$b" -gt 40 ] && [ "$h" -gt 40 ] || continue
    [ "$x" -lt "$x0" ] && x0=$x
    [ "$y" -lt "$y0" ] && y0=$y
    [ $((x + b)) -gt "$x1" ] && x1=$((x + b))
    [ $((y + h)) -gt "$y1" ] && y1=$((y + h))
  done
  "$build/bin/quilvaren-vorfuehrung" foto "$ziel/$1" "$x0" "$y0" $((x1 - x0)) $((y1 - y0))
  echo "$ziel/$1: ${x0},${y0} $((x1 - x0))x$((y1 - y0))"
}

haupt=$(warte_auf '^Quilvaren$')
# The tip of the day comes first.
if tipp=$(warte_auf 'Tip of the day$' 2>/dev/null); then
  xdotool windowactivate --sync "$tipp" key --clearmodifiers Escape
  sleep 0.5
fi
xdotool windowactivate --sync "$haupt"

# 1. Every title in a grid, the list explorer at the left.
xdotool key --clearmodifiers ctrl+t
foto main-window.png

# The windows below open inside the main window, where it places them on this screen in this
# order; the clicks go to those places.
# 2. The planning dialog (Lists, Playlists, create) for the collection list "Road Trip": the
#    pool's figures show under Info.
xdotool windowactivate --sync "$haupt" key --clearmodifiers alt+l p c
sleep 1
xdotool mousemove 1089 174 click 1
sleep 0.5
xdotool type --delay 120 "Road"
xdotool key --clearmodifiers Return
sleep 1
xdotool mousemove 700 10
foto planning.png
xdotool mousemove 1424 141 click 1    # its close button
sleep 0.5

# 3. The rating search (Search, Ratings) with the priority switched on and its slider drawn to
#    the right: the count of matching titles shows in the caption.
xdotool windowactivate --sync "$haupt" key --clearmodifiers alt+s r
sleep 1
xdotool mousemove 846 595 click 1
sleep 0.3
xdotool mousemove 971 595 mousedown 1 mousemove 1100 595 mousemove 1180 595 mouseup 1
sleep 0.5
xdotool mousemove 700 10
foto rating-search.png

# Close as a user does; where the program asks about a backup, "Do not back up" answers.
xdotool windowactivate --sync "$haupt" key --clearmodifiers alt+F4
gefragt=
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  if [ -z "$gefragt" ]; then
    frage=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Quilvaren - Info$' 2>/dev/null | head -n1) || true
    [ -n "$frage" ] && xdotool windowactivate --sync "$frage" key --clearmodifiers Tab space && gefragt=1
  fi
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "screenshots: the program did not end" >&2
  exit 1
fi
wait "$pid" 2>/dev/null || true
pid=
