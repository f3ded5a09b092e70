#!/usr/bin/env bash
# Regenerates docs/controls.md and its pictures (docs/controls/) with the
# native build into a temporary folder and fails when the checked-in copy
# differs. Pictures drawn under qemu differ from native ones in a few
# pixels, so only the native build writes or checks them.
#
#   bash scripts/check-reference.sh            # check
#   bash scripts/check-reference.sh --update   # rewrite docs/controls.md and docs/controls/,
#                                              # and the host-rule table of docs/host-model.md
#
# The host-rule table is checked by its own test (host_rules_test); --update
# runs that test in its writing mode.
set -euo pipefail
cd "$(dirname "$0")/.."
# The suite's test names the build's own files.
tool=${VANTREL_TOOL:-build/native/bin/vantrel}
plugin=${VANTREL_PLUGIN:-build/native/lib/libRBVantrelX86_64.so}
if [ ! -x "$tool" ] || [ ! -f "$plugin" ]; then
  bash scripts/build.sh native
fi

if [ "${1:-}" = "--update" ]; then
  rm -rf docs/controls
  "$tool" reference "$plugin" -o docs/controls.md --pictures docs/controls
  rules_test=${VANTREL_HOST_RULES_TEST:-build/native/tests/host_rules_test}
  [ -x "$rules_test" ] || bash scripts/build.sh native
  export VANTREL_UPDATE_HOST_MODEL=1 NO_AT_BRIDGE=1 GTK_A11Y=none GSETTINGS_BACKEND=memory GTK_THEME=Adwaita
  if [ -n "${DISPLAY:-}" ]; then
    "$rules_test" >/dev/null
  else
    xvfb-run -a -s "-screen 0 1280x1024x24" "$rules_test" >/dev/null
  fi
  exit 0
fi

fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
"$tool" reference "$plugin" -o "$fresh/controls.md" --pictures "$fresh/controls" >/dev/null
echo "== reference: docs/controls.md and docs/controls/ against a fresh copy"
if ! diff -u docs/controls.md "$fresh/controls.md" || ! diff -r docs/controls "$fresh/controls"; then
  echo "docs/controls.md or its pictures are stale: run 'bash scripts/check-reference.sh --update' and commit the result" >&2
  exit 1
fi
echo "docs/controls.md is up to date"
