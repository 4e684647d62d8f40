#!/bin/sh
# How often a running program wakes up: the context switches of each of its threads (voluntary:
# it slept and was woken; involuntary: the scheduler took the processor from it) over a span of
# wall time, per second, and the whole process's sum. A program at rest should wake only for
# what it must do (its clock, its link's own timers).
#
#   scripts/measure-wakeups.sh PID [SECONDS]     (30 seconds unless given)
set -eu

pid=${1:?usage: $0 PID [SECONDS]}
seconds=${2:-30}
[ -d "/proc/$pid/task" ] || { echo "no process $pid" >&2; exit 1; }

# One line per thread: id, name, voluntary and involuntary switches so far.
snapshot() {
    for task in /proc/"$pid"/task/*; do
        tid=${task##*/}
        name=$(cat "$task/comm" 2>/dev/null) || continue
        awk -v tid="$tid" -v name="$name" '
            /^voluntary_ctxt_switches:/ { v = $2 }
            /^nonvoluntary_ctxt_switches:/ { n = $2 }
            END { if (v != "") printf "%s\t%s\t%s\t%s\n", tid, name, v, n }' "$task/status" 2>/dev/null || true
    done
}

before=$(mktemp)
after=$(mktemp)
trap 'rm -f "$before" "$after"' EXIT
snapshot >"$before"
sleep "$seconds"
snapshot >"$after"

# Threads that came or went during the span count from 0 or until they went.
awk -F'\t' -v seconds="$seconds" '
    NR == FNR { v0[$1] = $3; n0[$1] = $4; next }
    {
        v = $3 - (($1 in v0) ? v0[$1] : 0)
        n = $4 - (($1 in n0) ? n0[$1] : 0)
        printf "%-8s %-18s %8.2f voluntary/s %8.2f involuntary/s\n", $1, $2, v / seconds, n / seconds
        tv += v; tn += n
    }
    END {
        printf "whole process: %.2f wake-ups/s (%.2f voluntary, %.2f involuntary) over %d s\n",
               (tv + tn) / seconds, tv / seconds, tn / seconds, seconds
    }' "$before" "$after"
