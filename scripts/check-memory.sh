#!/usr/bin/env bash
# Memory checks of the whole suite, after the README test command:
#
#  1. the asan preset: plug-in, workbench and tests built with AddressSanitizer
#     and UndefinedBehaviorSanitizer, every test under ctest: no memory error,
#     no undefined behaviour;
#  2. valgrind memcheck of every test executable of the native build, with
#     scripts/memcheck/valgrind.supp: no error, no definite leak. Leaks are
#     judged here, where stacks reach through the system libraries and a
#     suppression can name the frames a leak was made in; the sanitizer
#     build's fast unwinder stops at the first system library.
#
# The random sequences run a smaller budget under valgrind
# (VANTREL_MEMCHECK_OPS, default 4000 ops), and the 1 MiB text rows, which
# only measure the host's text layout at that speed, run in the sanitizer
# build only. Logs: out/memcheck/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
export NO_AT_BRIDGE=1 GTK_A11Y=none GSETTINGS_BACKEND=memory GTK_THEME=Adwaita
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24")
status=0
start=$SECONDS

echo "== memory: sanitizers (build/asan)"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
# The ELF check is about the shipped file, which a sanitizer build is not.
ASAN_OPTIONS=detect_leaks=0:check_initialization_order=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
VANTREL_TIMEOUT_SCALE=4 \
  "${xvfb[@]}" ctest --preset asan -j "$jobs" --timeout 1200 -E '^plugin_elf$' || status=1
echo "== memory: sanitizers took $((SECONDS - start)) s"

echo "== memory: valgrind memcheck (${VANTREL_MEMCHECK_BUILD:-build/native})"
start=$SECONDS
build=${VANTREL_MEMCHECK_BUILD:-build/native}
[ -d "$build/tests" ] || bash scripts/build.sh native
logs=out/memcheck
rm -rf "$logs"
mkdir -p "$logs"
export VANTREL_RANDOM_OPS="${VANTREL_MEMCHECK_OPS:-4000}" VANTREL_TIMEOUT_SCALE=60
# The longest first, so that the others fill the gaps.
tests=$(find "$build/tests" -maxdepth 1 -name '*_test' -type f -executable | sort)
longest="broken_host_test|bad_input_test|gallery_test|random_sequences_test|golden_test|second_plugin_validate_test"
{ grep -E "/($longest)\$" <<<"$tests"; grep -vE "/($longest)\$" <<<"$tests"; } |
  "${xvfb[@]}" xargs -P "$jobs" -I{} bash scripts/memcheck/valgrind-one.sh {} "$logs" || status=1
for log in "$logs"/*.log; do
  if grep -q "ERROR SUMMARY: [1-9]" "$log"; then
    echo "-- $log"
    grep -v "^==[0-9]*== *$" "$log" | head -60
    status=1
  fi
done
echo "== memory: valgrind took $((SECONDS - start)) s"
exit $status
