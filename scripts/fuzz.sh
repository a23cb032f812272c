#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs each for the given number of seconds, all at once. The locale-dependent
# targets run once per locale. New inputs go to build-fuzz/corpus/, findings to
# build-fuzz/findings/; a finding fails the run, and so does a build that fails (its errors are
# printed). Copy a finding into tests/fuzz/regressions/<target>/ once it is fixed, so that the
# ordinary test run replays it. A timeout that does not recur when its input runs alone is a stall
# of the machine, kept under findings/<run>/stalls/.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]     (default 20 seconds, every target)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-20}"
shift || true
build="${TAMREL_FUZZ_BUILD_DIR:-$here/build-fuzz}"
all=(ini jetsql filter formula vbconv layout lang stylesheet)
targets=("${@:-${all[@]}}")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMREL_FUZZ=ON \
  -DTAMREL_REGISTER_KADRIX=OFF "${launcher[@]}" >/dev/null
mkdir -p "$build"
if ! cmake --build "$build" -j "${TAMREL_JOBS:-$(nproc)}" --target $(printf 'fuzz_%s ' "${targets[@]}") \
  >"$build/build.log" 2>&1; then
  echo "fuzz build FAILED, so no fuzz target ran; the end of $build/build.log:"
  tail -n 60 "$build/build.log"
  exit 1
fi

runs=()
for t in "${targets[@]}"; do
  case "$t" in
    vbconv|filter) for l in he_IL en_US de_DE fr_FR; do runs+=("$t@$l"); done ;;
    *) runs+=("$t") ;;
  esac
done

pids=()
for run in "${runs[@]}"; do
  t="${run%@*}"
  locale=C.UTF-8
  [ "$run" != "$t" ] && locale="${run#*@}.UTF-8"
  mkdir -p "$build/corpus/$run" "$build/findings/$run"
  (
    cd "$build/findings/$run"
    rm -f log.txt
    # Qt reads the locale's name from the environment; the C library need not have it. The
    # sanitizer keeps freed memory rather than give it back to the system at intervals, which can
    # stall a run on a loaded machine.
    fuzz() {
      env QT_QPA_PLATFORM=offscreen LC_ALL="$locale" LANG="$locale" \
        ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:allocator_release_to_os_interval_ms=-1" \
        UBSAN_OPTIONS="print_stacktrace=1" "$build/fuzz-bin/fuzz_$t" -timeout=10 -rss_limit_mb=4096 "$@"
    }
    end=$((SECONDS + seconds))
    while [ $((end - SECONDS)) -gt 0 ]; do
      known=$(ls timeout-* 2>/dev/null || true)
      if fuzz -max_total_time=$((end - SECONDS)) -print_final_stats=1 -artifact_prefix="$build/findings/$run/" \
        "$build/corpus/$run" "$here/tests/fuzz/corpus/$t" >>log.txt 2>&1; then
        exit 0
      fi
      # A timeout whose input runs in time when run alone was the machine stalling the run, not a
      # slow path: its input is kept under stalls/ and the run goes on for the time left.
      timeout=$(ls -t timeout-* 2>/dev/null | grep -vxF "$known" | head -n 1 || true)
      if [ -n "$timeout" ] && fuzz "$timeout" >>stalls.log 2>&1; then
        mkdir -p stalls
        mv "$timeout" stalls/
        echo "STALL: $timeout ran in time alone; the run goes on" >>log.txt
        continue
      fi
      exit 1
    done
  ) &
  pids+=($!)
done

failed=0
for i in "${!pids[@]}"; do
  run="${runs[$i]}"
  if wait "${pids[$i]}"; then
    stats=$(grep -E "stat::number_of_executed_units|stat::average_exec_per_sec|cov: " "$build/findings/$run/log.txt" \
      | tail -n 3 | tr '\n' ' ')
    stalls=$(grep -c '^STALL:' "$build/findings/$run/log.txt" || true)
    echo "fuzz $run: no finding in $seconds s ($stats; stalls: $stalls)"
  else
    failed=1
    echo "fuzz $run: FINDING, see $build/findings/$run/"
    tail -n 30 "$build/findings/$run/log.txt"
  fi
done
exit $failed
