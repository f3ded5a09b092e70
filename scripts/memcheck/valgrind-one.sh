#!/usr/bin/env bash
# Runs one test executable under valgrind memcheck for check-memory.sh:
#   valgrind-one.sh TEST LOG-DIRECTORY
# Prints one line; fails when the test fails or valgrind finds an error or a
# definite leak.
set -uo pipefail
test=$1
logs=$2
name=$(basename "$test")
# The two tables run whole in the sanitizer build and natively; here, where
# a full scenario of every class costs seconds, they run the rows that reach
# the most plug-in code: the complete host, the hosts that change who holds
# what, no cairo context, odd Booleans and widgets; the texts, pictures,
# nulls and bounds (the mebibyte of text only costs the host's text layout).
filter=()
case "$name" in
  # Its menu driver gives up after a time limit, which valgrind's pace
  # exceeds; the legacy menus run here in the random sequences instead.
  bevel_button_menus_test)
    echo "   skipped $name (drives real GTK menus against a time limit that valgrind's pace exceeds)"
    exit 0 ;;
  # Its table opens the legacy menu on screen under each rule and reads
  # where it appeared within a time limit, which valgrind's pace exceeds.
  host_rules_test)
    echo "   skipped $name (opens real GTK menus against a time limit that valgrind's pace exceeds)"
    exit 0 ;;
  broken_host_test)
    filter=(--gtest_filter='*complete_host*:*without_REALLockObject:*without_REALUnlockObject:*without_REALLockString:*without_REALUnlockString:*without_lockPictureDescription:*without_PluginGetStringData:*without_REALLoadObjectMethod:*Boolean_results*:*REALGetControlGraphics_answers_null:*without_a_GDK_window:NoStringsHostTest.*') ;;
  # Its crash row makes a planted plug-in write through a null pointer on
  # purpose, which valgrind rightly counts as an error of that child.
  planted_faults_test)
    filter=(--gtest_filter='-*crash_in_callback') ;;
  bad_input_test)
    filter=(--gtest_filter='*caption*:*row_text*:*picture*:*null*:*bounds*:*font_size_nan:*font_size_inf:*font_size__inf-*1_MiB*') ;;
esac
start=$SECONDS
valgrind --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
  --error-exitcode=99 --num-callers=40 --gen-suppressions=all \
  --suppressions="$(dirname "$0")/valgrind.supp" --log-file="$logs/$name.%p.log" \
  "$test" "${filter[@]}" >"$logs/$name.out" 2>&1
code=$?
if [ $code -eq 0 ]; then
  echo "   passed  $name ($((SECONDS - start)) s)"
else
  echo "   FAILED  $name (exit $code, $((SECONDS - start)) s; see $logs/$name.*)"
fi
exit $code
