#!/bin/bash
# The program side by side with the tools a user would reach for instead, on libraries made
# here in a temporary directory: 10, 1,000 and 5,000 small packets (the sample packet AI
# copied) and about 40 and 400 MB (a packet of ten long listings copied 25 and 250 times).
# The peers read the same bytes: the packets with their line terminator turned into newlines.
#
#   --search (a word no packet holds), case-blind and case-sensitive
#            against grep -F -i -c / grep -F -c and rg -F -i -c / rg -F -c
#   --list   against ls -l
#   --version against grep --version
#   the reader's start to its ready screen with "Dropdown Menu: No delay" against less FILE
#            to its first page (tmux at 80x25, each started in a tmux server of its own)
#
# Each pair runs in turn, several rounds; a figure is the median of the rounds and a ratio the
# median of the rounds' ratios (quill / peer). Peak resident memory (/usr/bin/time -f %M) of
# each, and the growth from 1,000 to 5,000 packets.
#   bash bench/side_by_side.sh [BUILD_DIR] [ROUNDS]
set -eu
build=${1:-build}
rounds=${2:-7}
work=$(mktemp -d)
socket="quill-side-$$"
. "$(dirname "$0")/lib.sh"
trap bench_cleanup EXIT

word=ZQXJV
terminator=$'\343'

quill="$work/quill"
bench_program "$quill"
# "Dropdown Menu: No delay" (byte 3 of the settings record).
bench_setting "$quill" 3 0

# copies DIR COUNT PREFIX PACKET INDEX PEER: COUNT copies of a packet and its index in DIR,
# named PREFIX0001 on, and of its peer copy in DIR.peer.
copies() {
  mkdir -p "$1" "$1.peer"
  local n=1 name
  while [ $n -le "$2" ]; do
    name=$(printf '%s%04d' "$3" "$n")
    cp "$4" "$1/$name.YEW"
    cp "$5" "$1/$name.IDX"
    cp "$6" "$1.peer/$name.YEW"
    n=$((n + 1))
  done
}

# small DIR COUNT: COUNT copies of the sample packet AI.
small() {
  tr "$terminator" '\n' < "$build/samples/AI.YEW" > "$work/AI.peer"
  copies "$1" "$2" P "$build/samples/AI.YEW" "$build/samples/AI.IDX" "$work/AI.peer"
}

# large DIR COUNT: COUNT copies of a packet of ten listings of 2,400 lines (1.6 MB).
large() {
  if [ ! -f "$work/big/BIG.YEW" ]; then
    mkdir -p "$work/big-source/basics/BIG" "$work/big"
    cat > "$work/big-source/basics/BIG/01.txt" <<'EOF'
Subject: Large listing {N}
Author: Bench Writer
Code: QBASIC
Extract: BIG{N}.BAS
Vary: N = 0 | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9
----
' A long program.
@repeat 2400
PRINT "Line {i} of the listing, value"; {r}; TAB(20); X(I) + Y(J)
@end
END
EOF
    "$build/build_samples" "$work/big-source" "$work/big" > /dev/null
    tr "$terminator" '\n' < "$work/big/BIG.YEW" > "$work/big/BIG.peer"
  fi
  copies "$1" "$2" B "$work/big/BIG.YEW" "$work/big/BIG.IDX" "$work/big/BIG.peer"
}

# run OUT COMMAND...: appends "SECONDS PEAK_KB" of one run (its output dropped).
run() {
  local out=$1 start end
  shift
  start=$EPOCHREALTIME
  /usr/bin/time -f %M -o "$work/rss" "$@" > /dev/null 2>&1 || true
  end=$EPOCHREALTIME
  echo "$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f", e - s }') $(tail -n 1 "$work/rss")" >> "$out"
}

# reader DIR OUT: the reader started in DIR until its ready screen (the main screen with the
# focused folder's scroll bar): appends "SECONDS PEAK_KB" to OUT and the CPU seconds it has
# used by then to OUT.cpu.
reader() {
  local start ready cpu rss
  start=$EPOCHREALTIME
  bench_start "$1" "exec env TERM=tmux-256color LANG=C.UTF-8 '$quill' /NS"
  bench_wait_main_screen
  ready=$EPOCHREALTIME
  cpu=$(cat /proc/"$pid"/task/*/schedstat | awk '{ ns += $1 } END { printf "%.6f", ns / 1e9 }')
  rss=$(awk '/^VmHWM:/ { print $2 }' /proc/"$pid"/status)
  bench_stop
  echo "$(awk -v s="$start" -v e="$ready" 'BEGIN { printf "%.6f", e - s }') $rss" >> "$2"
  echo "$cpu" >> "$2.cpu"
}

# less_file FILE OUT: less on FILE until it shows the file: appends "SECONDS PEAK_KB".
less_file() {
  local start end rss
  start=$EPOCHREALTIME
  bench_start "$(dirname "$1")" "exec env TERM=tmux-256color LANG=C.UTF-8 less '$1'"
  bench_wait_for 'COUNSEL' "less's view of the file"
  end=$EPOCHREALTIME
  rss=$(awk '/^VmHWM:/ { print $2 }' /proc/"$pid"/status)
  bench_stop
  echo "$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f", e - s }') $rss" >> "$2"
}

# report LABEL QUILL_FILE PEER_FILE PEER_NAME: medians, peak memory, median of the ratios.
report() {
  paste -d' ' "$2" "$3" | awk -v label="$1" -v peer="$4" '
    { q[NR] = $1; p[NR] = $3; r[NR] = $1 / $3; qm[NR] = $2; pm[NR] = $4 }
    function med(a, n,   i, j, t) {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END {
      n = NR
      printf "%-34s quill %8.4f s %6.1f MB   %-14s %8.4f s %6.1f MB   ratio %6.2f\n",
        label, med(q, n), med(qm, n) / 1024, peer, med(p, n), med(pm, n) / 1024, med(r, n)
    }'
}

# median_of FILE FIELD
median_of() { cut -d' ' -f"$2" "$1" | median; }

echo "making the libraries in $work ..."
small "$work/s10" 10
small "$work/s1000" 1000
small "$work/s5000" 5000
large "$work/m40" 25
large "$work/m400" 250
for lib in s10 s1000 s5000 m40 m400; do
  printf '  %-6s %s\n' "$lib" "$(du -sh --apparent-size "$work/$lib" | cut -f1)"
done

echo
echo "side by side, median of the rounds; ratio = median of the pairwise ratios quill / peer"
for lib in s10 s1000 s5000 m40 m400; do
  dir="$work/$lib"
  n=$rounds
  case $lib in m400) n=3 ;; m40) n=5 ;; esac
  for f in ci cs grep_ci grep_cs rg_ci rg_cs list ls; do : > "$work/$lib.$f"; done
  # One round unmeasured, so that every figure is of warm caches.
  "$quill" --library "$dir" --search --body "$word" > /dev/null 2>&1 || true
  grep -F -c -r "$word" "$dir.peer" > /dev/null || true
  k=0
  while [ $k -lt "$n" ]; do
    run "$work/$lib.ci" "$quill" --library "$dir" --search --body "$word"
    run "$work/$lib.grep_ci" grep -F -i -c "$word" -r "$dir.peer"
    run "$work/$lib.rg_ci" rg -F -i -c "$word" "$dir.peer"
    run "$work/$lib.cs" "$quill" --library "$dir" --search --case-sensitive body --body "$word"
    run "$work/$lib.grep_cs" grep -F -c "$word" -r "$dir.peer"
    run "$work/$lib.rg_cs" rg -F -c "$word" "$dir.peer"
    case $lib in s*)
      run "$work/$lib.list" "$quill" --library "$dir" --list
      run "$work/$lib.ls" ls -l "$dir"
    esac
    k=$((k + 1))
  done
  report "$lib --search (case-blind)" "$work/$lib.ci" "$work/$lib.grep_ci" "grep -F -i -c"
  report "$lib --search (case-blind)" "$work/$lib.ci" "$work/$lib.rg_ci" "rg -F -i -c"
  report "$lib --search (case-sensitive)" "$work/$lib.cs" "$work/$lib.grep_cs" "grep -F -c"
  report "$lib --search (case-sensitive)" "$work/$lib.cs" "$work/$lib.rg_cs" "rg -F -c"
  case $lib in s*) report "$lib --list" "$work/$lib.list" "$work/$lib.ls" "ls -l" ;; esac
done

: > "$work/version"
: > "$work/grep_version"
k=0
while [ $k -lt "$rounds" ]; do
  run "$work/version" "$quill" --version
  run "$work/grep_version" grep --version
  k=$((k + 1))
done
report "--version" "$work/version" "$work/grep_version" "grep --version"

for lib in s10 s1000 s5000; do
  : > "$work/$lib.reader"
  : > "$work/$lib.reader.cpu"
  : > "$work/$lib.less"
  k=0
  while [ $k -lt "$rounds" ]; do
    reader "$work/$lib" "$work/$lib.reader"
    less_file "$work/$lib.peer/P0001.YEW" "$work/$lib.less"
    k=$((k + 1))
  done
  report "$lib reader ready (No delay)" "$work/$lib.reader" "$work/$lib.less" "less FILE"
done

echo
echo "growth from 1,000 to 5,000 packets (goal: at most 6)"
for f in ci cs list reader; do
  awk -v name="$f" -v a="$(median_of "$work/s1000.$f" 1)" -v b="$(median_of "$work/s5000.$f" 1)" \
    'BEGIN { printf "  %-8s %8.4f s -> %8.4f s   x %.2f\n", name, a, b, b / a }'
done
awk -v a="$(median_of "$work/s10.reader.cpu" 1)" -v b="$(median_of "$work/s5000.reader.cpu" 1)" \
  'BEGIN { printf "reader CPU to its ready screen: 10 packets %.1f ms, 5,000 packets %.1f ms, x %.2f (goal: at most 1.2)\n", a * 1000, b * 1000, b / a }'
