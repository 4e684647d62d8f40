#!/usr/bin/env bash
# Times the test preset as continuous integration runs it: a fresh clone of the committed tree in a
# scratch folder, configured, built and tested on N cores (default 2) with ccache off, the tests
# through sudo unless run as root, as .ci/run runs them (sudo asks for the password at the start,
# and again before the tests if its grace has ended meanwhile: neither is timed). Prints one
# line per step and the total, in seconds; with --slowest K also the K slowest objects of the build
# from ninja's log. The clone is removed at the end unless --keep is given.
#
#   scripts/measure-ci-time.sh [--cores N] [--first-core C] [--slowest K] [--keep] [--rev REV]
# --first-core moves the cores used to C..C+N-1, so that two measurements can run side by side.
set -euo pipefail

cores=2
first=0
slowest=0
keep=0
rev=HEAD
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --first-core) first="$2"; shift 2 ;;
    --slowest) slowest="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    --rev) rev="$2"; shift 2 ;;
    *) echo "measure-ci-time: unknown argument $1" >&2; exit 2 ;;
  esac
done

# The tests play the machine's administrator and fail for an ordinary user.
if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
if [ "${#SUDO[@]}" -gt 0 ]; then sudo -v; fi

source_tree="$(cd "$(dirname "$0")/.." && pwd)"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/measure-ci.XXXXXX")"
cleanup() { if [ "$keep" -eq 0 ]; then rm -rf "$scratch"; else echo "measure-ci-time: kept $scratch"; fi; }
trap cleanup EXIT

git clone --quiet --no-hardlinks "$source_tree" "$scratch/tree"
git -C "$scratch/tree" checkout --quiet "$rev"
cd "$scratch/tree"

# The cores the steps may use; every process they start inherits the set, and ninja takes its
# number of jobs from it as it does on a machine of that many cores. The steps are CI's own.
cpus="$first-$((first + cores - 1))"
export CCACHE_DISABLE=1

step() {
  local name="$1"; shift
  local start end seconds
  start=$(date +%s.%N)
  if ! taskset -c "$cpus" "$@" > "$scratch/$name.log" 2>&1; then
    echo "measure-ci-time: $name failed, see $scratch/$name.log" >&2
    keep=1
    exit 1
  fi
  end=$(date +%s.%N)
  seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
  printf '%-10s %8s s\n' "$name" "$seconds"
  echo "$seconds" >> "$scratch/seconds"
}

step configure cmake --preset test
step build cmake --build --preset test
if [ "${#SUDO[@]}" -gt 0 ]; then sudo -v; fi
step test "${SUDO[@]}" ctest --preset test
printf '%-10s %8s s\n' total "$(awk '{ s += $1 } END { printf "%.1f", s }' "$scratch/seconds")"
grep -E '^[0-9]+% tests passed' "$scratch/test.log" || true

if [ "$slowest" -gt 0 ]; then
  echo "slowest objects (seconds, output):"
  # .ninja_log: start and end in milliseconds, then the output's name; the latest line of each
  # output counts, and a step with several outputs (the same start and end) is listed once, by its
  # first output relative to the build folder.
  awk -F'\t' 'NR > 1 { t[$4] = ($2 - $1) / 1000; span[$4] = $1 "-" $2 }
    END { for (o in t) if (o !~ /^\// && !(span[o] in seen)) { seen[span[o]] = 1; printf "%8.1f  %s\n", t[o], o } }' \
    build/test/.ninja_log | sort -rn | head -n "$slowest"
fi
