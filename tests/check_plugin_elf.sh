#!/usr/bin/env bash
# Checks a built plug-in file: REALPluginMain must be its only defined
# dynamic symbol, and it may need only GTK 3/GDK, cairo, GLib/GObject and
# the C library (libc, libm, the dynamic loader) at load time.
set -euo pipefail
lib="$1"
readelf="${2:-readelf}"
fail=0

exports=$("$readelf" --dyn-syms -W "$lib" |
  awk '$1 ~ /^[0-9]+:$/ && $7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK" || $5 == "GNU_UNIQUE") { print $8 }' |
  sed 's/@.*//' | sort -u)
if [ "$exports" != "REALPluginMain" ]; then
  echo "FAIL: $lib exports more or other than REALPluginMain:"
  echo "$exports"
  fail=1
else
  echo "ok: the only export is REALPluginMain"
fi

allowed='^(libgtk-3\.so\.0|libgdk-3\.so\.0|libcairo\.so\.2|libglib-2\.0\.so\.0|libgobject-2\.0\.so\.0|libc\.so\.6|libm\.so\.6|ld-linux[-a-z0-9_.]*\.so\.[0-9]+)$'
needed=$("$readelf" -d -W "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
while read -r dep; do
  [ -n "$dep" ] || continue
  if [[ "$dep" =~ $allowed ]]; then
    echo "ok: needs $dep"
  else
    echo "FAIL: $lib needs $dep"
    fail=1
  fi
done <<< "$needed"
for required in libgtk-3.so.0 libc.so.6; do
  grep -qx "$required" <<< "$needed" || { echo "FAIL: $lib does not need $required"; fail=1; }
done

# No C++ runtime may be needed dynamically: it is linked in statically.
if "$readelf" --dyn-syms -W "$lib" | awk '$7 == "UND" && $5 == "GLOBAL" { print $8 }' | grep -E '^(_Z|__cxa_|_Unwind_|__gxx_)' ; then
  echo "FAIL: $lib refers to C++ runtime symbols the host would have to supply"
  fail=1
fi

# Nothing in the file can throw: the plug-in's own code is built without
# exceptions, and no part of the C++ runtime that raises one (operator new,
# the string classes, guarded statics) is linked in, so no exception can
# unwind through the plug-in or end in std::terminate. A stripped file has
# no symbol table to tell.
symbols=$("$readelf" -s -W "$lib" | awk '$1 ~ /^[0-9]+:$/ { print $8 }')
if [ -z "$symbols" ] || ! grep -q '^REALPluginMain$' <<< "$symbols"; then
  echo "skipped: $lib has no symbol table to look for code that throws"
elif grep -E '^(__cxa_throw|__cxa_allocate_exception|__cxa_rethrow|_Unwind_RaiseException)$' <<< "$symbols"; then
  echo "FAIL: $lib links in code that throws C++ exceptions"
  fail=1
else
  echo "ok: no code that throws is linked in"
fi
[ $fail -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
