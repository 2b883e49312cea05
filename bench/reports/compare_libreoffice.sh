#!/bin/sh
# The account list PDF beside LibreOffice's CSV-to-PDF of the same rows, in one run.
#
#   bench/reports/compare_libreoffice.sh [BENCH] [SIZES...]
#
# BENCH is the bench_reports program (default: build/bench/reports/bench_reports under
# the source folder); SIZES default to 1000 10000 50000. REPEAT (default 3) runs each side
# that many times and keeps the fastest, since the machine may be busy with other work.
# LibreOffice is started once on a small file before timing, so that it is measured with
# its profile made, as a user who has opened it before would see it.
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
    profile="file://$work/profile"
    printf 'a,b\n1,2\n' > "$work/warm.csv"
    "$soffice" --headless "-env:UserInstallation=$profile" --infilter=CSV:44,34,76,1 \
        --convert-to pdf --outdir "$work/out" "$work/warm.csv" > /dev/null 2>&1 || true
fi

# Fastest wall seconds and the peak memory (KiB) of the run that gave them, of a command
# timed by GNU time; prints "seconds KiB".
timed() {
    best=""
    for _ in $(seq "$repeat"); do
        /usr/bin/time -f '%e %M' -o "$work/time" "$@" > /dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
        read -r s k < "$work/time"
        if [ -z "$best" ] || awk "BEGIN { exit !($s < $bestS) }"; then
            best=1; bestS=$s; bestK=$k
        fi
    done
    echo "$bestS $bestK"
}

printf '%9s %6s %10s %10s %12s %12s %8s\n' accounts pages "turfwise s" "peak MiB" "soffice s" "soffice MiB" faster
for n in $sizes; do
    best=""
    for _ in $(seq "$repeat"); do
        line=$("$bench" --one "$n")
        set -- $line
        if [ -z "$best" ] || awk "BEGIN { exit !($3 < $tS) }"; then
            best=1; pages=$2; tS=$3; tK=$6
        fi
    done
    tMiB=$(awk "BEGIN { printf \"%.1f\", $tK / 1024 }")
    if [ -z "$soffice" ]; then
        printf '%9s %6s %10s %10s %12s %12s %8s\n' "$n" "$pages" "$tS" "$tMiB" "-" "-" "-"
        continue
    fi
    "$bench" --csv "$work/accounts-$n.csv" "$n"
    set -- $(timed "$soffice" --headless "-env:UserInstallation=$profile" --infilter=CSV:44,34,76,1 \
        --convert-to pdf --outdir "$work/out" "$work/accounts-$n.csv")
    lS=$1
    lMiB=$(awk "BEGIN { printf \"%.1f\", $2 / 1024 }")
    if [ ! -s "$work/out/accounts-$n.pdf" ]; then
        echo "LibreOffice wrote no PDF for $n accounts" >&2
        exit 1
    fi
    ratio=$(awk "BEGIN { printf \"%.1fx\", $lS / $tS }")
    printf '%9s %6s %10s %10s %12s %12s %8s\n' "$n" "$pages" "$tS" "$tMiB" "$lS" "$lMiB" "$ratio"
done
