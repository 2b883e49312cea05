#!/bin/sh
# The account list PDF beside LibreOffice's CSV-to-PDF of the same rows, in one run.
#
#   bench/reports/compare_libreoffice.sh [BENCH] [SIZES...]
#
# BENCH is the bench_reports program (default: build/bench/reports/bench_reports under
# the source folder); SIZES default to 1000 10000 50000. REPEAT (default 3) runs each
# side that many times and keeps the fastest, since the machine may be busy with other
# work.
#
# Turfwise is timed from the query to the finished file, as Save as PDF works on an open
# program. LibreOffice is timed as `soffice --headless --convert-to pdf` runs from the
# command line, start-up included, twice: with its user profile already made (it is
# started once on a small file first, as a user who has run it before would have it),
# and with a new profile every time, as on its first run. "faster" divides by the first,
# "faster*" by the second.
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

# LibreOffice's fastest wall seconds of REPEAT conversions of a CSV file, with the peak
# memory (KiB) of that run, as GNU time measures them: prints "seconds KiB". With
# "made" every run uses the profile made at the start; with "new" each its own new one.
timed() {   # made|new csv-file
    best=""
    for i in $(seq "$repeat"); do
        profile="$work/profile"
        [ "$1" = new ] && profile="$work/new-$i-$(basename "$2")"
        /usr/bin/time -f '%e %M' -o "$work/time" "$soffice" --headless "-env:UserInstallation=file://$profile" \
            --infilter=CSV:44,34,76,1 --convert-to pdf --outdir "$work/out" "$2" > /dev/null 2>&1 \
            || { echo "LibreOffice failed on $2" >&2; return 1; }
        read -r s k < "$work/time"
        if [ -z "$best" ] || awk "BEGIN { exit !($s < $bestS) }"; then
            best=1; bestS=$s; bestK=$k
        fi
    done
    echo "$bestS $bestK"
}

printf '%9s %6s %10s %9s %11s %11s %11s %9s %9s\n' accounts pages "turfwise s" "peak MiB" \
    "soffice s" "new prof s" "soffice MiB" faster "faster*"
for size in $sizes; do
    best=""
    for i in $(seq "$repeat"); do
        line=$("$bench" --one "$size" 2>/dev/null)
        set -- $line
        if [ -z "$best" ] || awk "BEGIN { exit !($3 < $tS) }"; then
            best=1; pages=$2; tS=$3; tK=$6
        fi
    done
    tMiB=$(awk "BEGIN { printf \"%.1f\", $tK / 1024 }")
    if [ -z "$soffice" ]; then
        printf '%9s %6s %10s %9s %11s %11s %11s %9s %9s\n' "$size" "$pages" "$tS" "$tMiB" - - - - -
        continue
    fi
    csv="$work/accounts-$size.csv"
    "$bench" --csv "$csv" "$size" 2>/dev/null
    set -- $(timed made "$csv")
    lS=$1
    lMiB=$(awk "BEGIN { printf \"%.1f\", $2 / 1024 }")
    if [ ! -s "$work/out/accounts-$size.pdf" ]; then
        echo "LibreOffice wrote no PDF for $size accounts" >&2
        exit 1
    fi
    set -- $(timed new "$csv")
    fS=$1
    printf '%9s %6s %10s %9s %11s %11s %11s %9s %9s\n' "$size" "$pages" "$tS" "$tMiB" "$lS" "$fS" "$lMiB" \
        "$(awk "BEGIN { printf \"%.1fx\", $lS / $tS }")" "$(awk "BEGIN { printf \"%.1fx\", $fS / $tS }")"
done
echo "faster: beside LibreOffice with its profile made; faster*: beside its first run on a new profile."
