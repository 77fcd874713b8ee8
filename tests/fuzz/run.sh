#!/usr/bin/env bash
# Runs every fuzz target (or those named) for the given number of seconds each, two at a time,
# starting from the committed corpus. New inputs, logs and findings go to the work directory,
# never into the repository. Ends with a table of executions and coverage per target, and fails
# when any target reports a finding.
#   tests/fuzz/run.sh SECONDS [TARGET...]     (targets as in build-fuzz/tests/fuzz/fuzz_TARGET)
# Environment: FUZZ_WORK (default build-fuzz/run), FUZZ_JOBS (default 2), FUZZ_PROGRAMS (where
# the fuzz_* programs are, default build-fuzz/tests/fuzz; a copy lets a long run go on while the
# build changes).
set -uo pipefail
cd "$(dirname "$0")/../.."

seconds=${1:?seconds per target}
shift
work=${FUZZ_WORK:-build-fuzz/run}
jobs=${FUZZ_JOBS:-2}
programs=${FUZZ_PROGRAMS:-build-fuzz/tests/fuzz}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for program in "$programs"/fuzz_*; do targets+=("${program##*/fuzz_}"); done
fi
mkdir -p "$work/logs" "$work/findings"

dictionaryOf() {
  case "$1" in
    docx_* | xml_*) echo tests/fuzz/xml.dict ;;
    *) [ -f "tests/fuzz/$1.dict" ] && echo "tests/fuzz/$1.dict" ;;
  esac
}

runOne() {
  local target=$1 dictionary
  dictionary=$(dictionaryOf "$target")
  mkdir -p "$work/corpus/$target"
  # The first directory takes the new inputs; the committed seeds are only read.
  "$programs/fuzz_$target" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
    -artifact_prefix="$work/findings/$target-" ${dictionary:+-dict="$dictionary"} \
    "$work/corpus/$target" "tests/fuzz/corpus/$target" >"$work/logs/$target.log" 2>&1
}

running=0
for target in "${targets[@]}"; do
  [ -x "$programs/fuzz_$target" ] || { echo "no fuzz target $target" >&2; exit 2; }
  runOne "$target" &
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

failed=0
printf '%-16s %12s %8s %8s  %s\n' target executions cov ft result
for target in "${targets[@]}"; do
  log="$work/logs/$target.log"
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  coverage=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1)
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$coverage")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$coverage")
  result=ok
  if ! grep -q '^#[0-9]*[[:space:]]*DONE' "$log"; then
    result="FINDING, see $log"
    failed=1
  fi
  printf '%-16s %12s %8s %8s  %s\n' "$target" "${executions:-?}" "${cov:-?}" "${ft:-?}" "$result"
done
if [ $failed -ne 0 ]; then
  for finding in "$work"/findings/*; do [ -e "$finding" ] && echo "finding: $finding"; done
  for target in "${targets[@]}"; do
    grep -q '^#[0-9]*[[:space:]]*DONE' "$work/logs/$target.log" || { echo "== $target"; tail -40 "$work/logs/$target.log"; }
  done
fi
exit $failed
