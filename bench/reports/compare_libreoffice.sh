#!/bin/sh
# The account list PDF beside LibreOffice's CSV-to-PDF of the same rows, in one run.
#
#   bench/reports/compare_libreoffice.sh [BENCH] [SIZES...]
#
# BENCH is the bench_reports program (default: build/bench/reports/bench_reports under
# the source folder); SIZES default to 1000 10000 50000. REPEAT (default 3) runs each
# side that many times and keeps the fastest wall time and, apart, the least processor
# time: on a machine busy with other work the wall clock also counts their turns, and
# the processor time says more.
#
# Turfwise is timed from the query to the finished file, as Save as PDF works on an open
# program. LibreOffice is timed as `soffice --headless --convert-to pdf` runs from the
# command line, start-up included, twice: with its user profile already made (it is
# started once on a small file first, as a user who has run it before would have it),
# and with a new profile every time, as on its first run.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bench=${1:-$root/build/bench/reports/bench_reports}
[ $# -gt 0 ] && shift
sizes=${*:-1000 10000 50000}
repeat=${REPEAT:-3}

if [ ! -x "$bench" ]; then
    echo "bench_reports not found at $bench: build the target bench_reports first" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
# Qt and LibreOffice both want a private runtime folder; without one they complain.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    mkdir -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR="$work/runtime"
fi

soffice=$(command -v soffice || command -v libreoffice || true)
if [ -z "$soffice" ]; then
    echo "LibreOffice is not installed (no soffice on PATH): only Turfwise is measured."
else
    echo "LibreOffice: $("$soffice" --version 2>/dev/null | head -n 1)"
    printf 'a,b\n1,2\n' > "$work/warm.csv"
    "$soffice" --headless "-env:UserInstallation=file://$work/profile" --infilter=CSV:44,34,76,1 \
        --convert-to pdf --outdir "$work/out" "$work/warm.csv" > /dev/null 2>&1 || true
fi

# The least of a value over runs: prints the smaller of the best so far (empty at first)
# and the new one.
least() {
    if [ -z "$1" ]; then echo "$2"; else awk "BEGIN { print ($2 < $1) ? $2 : $1 }"; fi
}

# LibreOffice's fastest wall seconds and least processor seconds (its own and its
# children's, user and system) of REPEAT conversions of a CSV file, and its peak memory
# (KiB), as GNU time measures them: prints "wall cpu KiB". With "made" every run uses
# the profile made at the start; with "new" each its own new one.
timed() {   # made|new csv-file
    wall=""; cpu=""; peak=0
    for i in $(seq "$repeat"); do
        profile="$work/profile"
        [ "$1" = new ] && profile="$work/new-$i-$(basename "$2")"
        /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$soffice" --headless \
            "-env:UserInstallation=file://$profile" --infilter=CSV:44,34,76,1 --convert-to pdf \
            --outdir "$work/out" "$2" > /dev/null 2>&1 || { echo "LibreOffice failed on $2" >&2; return 1; }
        read -r e u s k < "$work/time"
        wall=$(least "$wall" "$e")
        cpu=$(least "$cpu" "$(awk "BEGIN { print $u + $s }")")
        [ "$k" -gt "$peak" ] && peak=$k
    done
    echo "$wall $cpu $peak"
}

row() {
    printf '%8s %6s | %7s %7s %6s | %7s %7s %7s %7s %6s | %6s %6s %6s\n' "$@"
}
echo "                | Turfwise               | LibreOffice                            | LibreOffice / Turfwise"
row accounts pages wall cpu MiB wall cpu "new w" "new c" MiB wall cpu "new w"
for size in $sizes; do
    tS=""; tC=""; tK=0
    for i in $(seq "$repeat"); do
        set -- $("$bench" --one "$size" 2>/dev/null)
        pages=$2
        tS=$(least "$tS" "$3")
        tC=$(least "$tC" "$4")
        [ "$6" -gt "$tK" ] && tK=$6
    done
    tMiB=$(awk "BEGIN { printf \"%.1f\", $tK / 1024 }")
    if [ -z "$soffice" ]; then
        row "$size" "$pages" "$tS" "$tC" "$tMiB" - - - - - - - -
        continue
    fi
    csv="$work/accounts-$size.csv"
    "$bench" --csv "$csv" "$size" 2>/dev/null
    set -- $(timed made "$csv")
    lS=$1; lC=$2
    lMiB=$(awk "BEGIN { printf \"%.1f\", $3 / 1024 }")
    if [ ! -s "$work/out/accounts-$size.pdf" ]; then
        echo "LibreOffice wrote no PDF for $size accounts" >&2
        exit 1
    fi
    set -- $(timed new "$csv")
    nS=$1; nC=$2
    ratio() { awk "BEGIN { printf \"%.1f\", $1 / $2 }"; }
    row "$size" "$pages" "$tS" "$tC" "$tMiB" "$lS" "$lC" "$nS" "$nC" "$lMiB" \
        "$(ratio "$lS" "$tS")" "$(ratio "$lC" "$tC")" "$(ratio "$nS" "$tS")"
done
echo "wall, cpu: seconds of wall clock and of processor; new: LibreOffice on a new profile (its first"
echo "run), the others with its profile made; MiB: peak resident memory."
