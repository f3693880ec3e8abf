#!/usr/bin/env bash
# Turns the output of the benchmarks (a file, or standard input) into one Markdown table with a
# row per goal: the lines of the form
#   goal | <measure> | <goal> | measured <value> | peer <value> (<name>) | ratio <r> | <met, not met, ...>
# A line "== <name>" before a benchmark's output names the benchmark of the rows that follow.
# Figures printed without a goal ("no goal") go into a second table below. Prints the tables and a
# count of goals met and not met.
set -euo pipefail
awk -F ' [|] ' '
function zelle(t) { gsub(/^ +| +$/, "", t); gsub(/\|/, "\\|", t); return t == "" ? "-" : t }
function ohne(t, vorsatz) { t = zelle(t); if (index(t, vorsatz) == 1) t = substr(t, length(vorsatz) + 1); return t }
/^== / { bench = substr($0, 4); next }
/^goal [|] / {
  messung = zelle($2); ziel = zelle($3); ergebnis = zelle($NF)
  gemessen = "-"; peer = "-"; ratio = "-"
  # The short form of a goal that could not be measured: "goal | measure | goal | not met: ...".
  if (NF >= 7) { gemessen = ohne($4, "measured "); peer = ohne($5, "peer "); ratio = ohne($6, "ratio ") }
  zeile = "| " (bench == "" ? "-" : bench) " | " messung " | " ziel " | " gemessen " | " peer " | " ratio " | "
  if (ergebnis == "no goal") { ohneziel[++n_ohne] = zeile ergebnis " |"; next }
  if (ergebnis == "met") erfuellt++
  else { nicht++; ergebnis = "**" ergebnis "**" }
  mitziel[++n_mit] = zeile ergebnis " |"
}
END {
  kopf = "| benchmark | measure | goal | measured | peer (same run) | ratio | result |\n|---|---|---|---|---|---|---|"
  print kopf
  for (i = 1; i <= n_mit; i++) print mitziel[i]
  print ""
  printf "%d goals: %d met, %d not met.\n", n_mit, erfuellt, nicht
  if (n_ohne > 0) {
    print ""
    print "Figures printed without a goal:"
    print ""
    print kopf
    for (i = 1; i <= n_ohne; i++) print ohneziel[i]
  }
}' "${1:--}"
