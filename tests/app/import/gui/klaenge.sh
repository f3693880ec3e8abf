#!/usr/bin/env bash
# Makes a folder of real sound files for the scan's window test: MP3 with ID3v1, ID3v2.3 and
# ID3v2.4 tags (lame, ffmpeg), Ogg Vorbis (oggenc), WAV with LIST/INFO and WMA (ffmpeg), a hidden
# file, a loop of links and a sub-folder "Gesperrt" that the test makes unreadable.
set -euo pipefail
d=$1
mkdir -p "$d/V1" "$d/V23" "$d/V24/Tiefer" "$d/Ogg" "$d/Andere" "$d/Gesperrt"
ton="$d/.ton.wav"
sox -n -r 44100 -c 2 -b 16 "$ton" synth 2 sine 440 vol 0.1
ff() { ffmpeg -loglevel error -y -i "$ton" "$@"; }
for i in 1 2 3 4 5 6 7 8; do
  lame --quiet --id3v1-only --tt "Eins $i" --ta "V1 Band" --tl "V1 Album" --ty 1999 --tg Rock --tc "Notiz $i" \
    "$ton" "$d/V1/eins $i.mp3"
done
for i in 1 2 3 4 5 6 7; do
  lame --quiet --id3v2-only --tt "Zwei $i" --ta "Rock'n'Roll 100%" --tl "Album \"$i\"" --ty 2003 --tg Jazz \
    --tc "Kommentar $i" --tv "TCOM=Komponist $((i % 3))" "$ton" "$d/V23/zwei $i.mp3"
done
lame --quiet --id3v2-only --ta "v1 band" --tg "Eigener Stil" "$ton" "$d/V23/ohne titel.mp3"
for i in 1 2 3; do
  ff -c:a libmp3lame -b:a 128k -id3v2_version 4 -write_id3v1 0 -metadata title="Vier $i" -metadata artist="Viertes" \
    -metadata album="V24" -metadata genre="(13)" -metadata date=2010 "$d/V24/vier $i.mp3"
  ff -c:a libmp3lame -b:a 128k -id3v2_version 4 -write_id3v1 0 -metadata title="Tief $i" -metadata artist="Ärzte" \
    "$d/V24/Tiefer/tief $i.mp3"
done
for i in 1 2 3 4 5 6; do
  oggenc -Q -t "Ogg $i" -a "Ogg Band" -l "Ogg Album" -G Blues -d 2001 -o "$d/Ogg/ogg $i.ogg" "$ton"
done
for i in 1 2 3 4; do
  ff -metadata title="Welle $i" -metadata artist="Wav Band" "$d/Andere/welle $i.wav"
  ff -c:a wmav2 -metadata title="Wma $i" -metadata author="Wma Band" -metadata WM/AlbumTitle="Wma Album" \
    "$d/Andere/wma $i.wma"
done
cp "$d/V1/eins 1.mp3" "$d/.versteckt.mp3"
cp "$d/V1/eins 1.mp3" "$d/Gesperrt/gesperrt 1.mp3"
cp "$d/V1/eins 2.mp3" "$d/Gesperrt/gesperrt 2.mp3"
ln -s .. "$d/V24/zurueck"
ln -s "$d" "$d/Andere/schleife"
