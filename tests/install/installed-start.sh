#!/usr/bin/env bash
# Installs Quilvaren into a temporary prefix (with a space in its path, as a user's folder may
# have) and starts the installed program the way the menu entry does, as a new user: a fresh home
# and XDG folders, no variables pointing into the build tree. Its main window must show; closing it
# answers the backup question and the program ends with 0.
# Runs under tests/support/gui-run.sh (Xvfb with openbox). Usage: installed-start.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)

tmp=$(mktemp -d)
programm_pid=
aufraeumen() {
  [ -n "$programm_pid" ] && kill "$programm_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap aufraeumen EXIT
fehler() {
  echo "FAILED: $*" >&2
  if [ -n "$programm_pid" ]; then
    echo "windows of the program:" >&2
    for w in $(xdotool search --onlyvisible --pid "$programm_pid" 2>/dev/null); do
      echo "  $w \"$(xdotool getwindowname "$w")\"" >&2
    done
  fi
  exit 1
}

prefix="$tmp/Programme mit Leerzeichen"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log" >&2; fehler "cmake --install"; }

for f in bin/quilvaren \
         share/quilvaren/ZQ.mdb share/quilvaren/velmor.mdw share/quilvaren/_ZQSprachen.mdb \
         share/quilvaren/1031_ZQHlp share/quilvaren/1033_ZQHlp \
         share/applications/quilvaren.desktop share/icons/hicolor/scalable/apps/quilvaren.svg; do
  [ -e "$prefix/$f" ] || fehler "$f is not installed"
done

# Every library resolves inside the prefix (by the RPATH), none from the build tree or nowhere.
bibliotheken=$(env -u LD_LIBRARY_PATH ldd "$prefix/bin/quilvaren")
if grep -E "not found|$build" <<<"$bibliotheken"; then fehler "libraries outside the prefix"; fi
for lib in libquilvaren-app.so libvaultsmith.so; do
  pfad=$(sed -n "s/^[[:space:]]*$lib => \(.*\) (0x[0-9a-f]*)\$/\1/p" <<<"$bibliotheken")
  [ -n "$pfad" ] && [ "$(realpath -m "$pfad")" = "$(realpath -m "$prefix/lib/$lib")" ] \
    || fehler "$lib not taken from the prefix"
done

eintrag="$prefix/share/applications/quilvaren.desktop"
pruefung=$(desktop-file-validate "$eintrag" 2>&1) || { echo "$pruefung" >&2; fehler "desktop-file-validate"; }
[ -z "$pruefung" ] || { echo "$pruefung" >&2; fehler "desktop-file-validate complains"; }
# The menu starts what Exec names: the installed program, its path quoted for the space.
exec_zeile=$(sed -n 's/^Exec=//p' "$eintrag")
[ "$exec_zeile" = "\"$prefix/bin/quilvaren\"" ] || fehler "Exec=$exec_zeile"
programm=${exec_zeile#\"}
programm=${programm%\"}

home="$tmp/home"
mkdir -p "$home" "$tmp/runtime"
chmod 0700 "$tmp/runtime"
# A clean environment, but a sanitizer build's settings (report folder, suppressions) go along.
saniert=()
for v in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  [ -z "${!v:-}" ] || saniert+=("$v=${!v}")
done
env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY="$DISPLAY" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb \
    XDG_RUNTIME_DIR="$tmp/runtime" "${saniert[@]}" \
    "$programm" >"$tmp/programm.log" 2>&1 &
programm_pid=$!

# The main window: the window named "Quilvaren" of a main window's size; a message box of the
# program carries the same name.
fenster=
for _ in $(seq 1 300); do
  kill -0 "$programm_pid" 2>/dev/null || { cat "$tmp/programm.log" >&2; fehler "the program ended before showing its main window"; }
  for w in $(xdotool search --all --onlyvisible --pid "$programm_pid" --name '^Quilvaren$' 2>/dev/null); do
    info=$(xwininfo -id "$w")
    breite=$(sed -n 's/.*Width: //p' <<<"$info")
    hoehe=$(sed -n 's/.*Height: //p' <<<"$info")
    if grep -q "Map State: IsViewable" <<<"$info" && [ "$breite" -ge 400 ] && [ "$hoehe" -ge 300 ]; then
      fenster=$w
    fi
  done
  [ -n "$fenster" ] && break
  sleep 0.1
done
[ -n "$fenster" ] || { cat "$tmp/programm.log" >&2; fehler "no main window within 30 s"; }

# The first start made the user folder from the installed shipped content.
daten="$home/.local/share/Quilvaren"
for f in ZQ.mdb velmor.mdw credentials.ini; do
  [ -s "$daten/$f" ] || fehler "the first start did not make $daten/$f"
done

# Close as a user does (the window manager's Alt+F4 on the main window). A first start opens
# the scan dialog (the tutorial follows once it has closed), which takes the focus when it comes
# up: the key goes again while the main window stands. Where the program asks about a backup, "Do not back
# up" (the second button) answers it.
sleep 2
gefragt=
for _ in $(seq 1 5); do
  kill -0 "$programm_pid" 2>/dev/null || break
  xwininfo -id "$fenster" >/dev/null 2>&1 || break
  xdotool windowactivate --sync "$fenster" key --clearmodifiers alt+F4 2>/dev/null || true
  for _ in $(seq 1 50); do
    kill -0 "$programm_pid" 2>/dev/null || break
    if [ -z "$gefragt" ]; then
      frage=$(xdotool search --all --onlyvisible --pid "$programm_pid" --name '^Quilvaren - Info$' 2>/dev/null | head -n1) || true
      if [ -n "$frage" ]; then
        xdotool windowactivate --sync "$frage" key --clearmodifiers Tab space
        gefragt=1
      fi
    fi
    sleep 0.1
  done
done
for _ in $(seq 1 100); do
  kill -0 "$programm_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$programm_pid" 2>/dev/null; then fehler "the program did not end after its main window closed"; fi
rc=0
wait "$programm_pid" || rc=$?
programm_pid=
[ "$rc" -eq 0 ] || { cat "$tmp/programm.log" >&2; fehler "the program ended with $rc"; }
echo "installed program started from $prefix and closed cleanly"
