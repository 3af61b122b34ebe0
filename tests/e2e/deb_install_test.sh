#!/usr/bin/env bash
# Builds the Debian package from the build tree, installs it with apt, runs the installed pennoxa
# in the session, quits it, and purges the package again: afterwards nothing of the package is left
# on the machine except the user's own files. The package is purged however the test ends.
#   environment: PENNOXA_BUILD_DIR, the configured and built tree to package
source "$(dirname "$0")/lib.sh"

skip() {
  echo "SKIP: $*"
  exit 77
}

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif sudo -n true 2>/dev/null; then
  as_root=(sudo -n)
else
  skip "installing a package needs root or password-less sudo"
fi
if dpkg-query -W -f='${Status}' pennoxa 2>/dev/null | grep -q 'installed'; then
  skip "a pennoxa package is already installed on this machine; it is left alone"
fi

installed=false
cleanup() {
  local status=$?
  stop_started
  if $installed; then
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq \
      -o DPkg::Lock::Timeout=120 pennoxa >>"$E2E_TMP/logs/apt" 2>&1 ||
      echo "could not purge pennoxa; see apt-get purge pennoxa" >&2
  fi
  exit "$status"
}
trap cleanup EXIT
# A signal ends the test through the cleanup too, so the package never stays installed.
trap 'exit 130' INT
trap 'exit 143' TERM

cpack --config "$PENNOXA_BUILD_DIR/CPackConfig.cmake" -B "$E2E_TMP/package" >"$E2E_TMP/logs/cpack" 2>&1 ||
  fail "cpack: $(tail -n 5 "$E2E_TMP/logs/cpack")"
debs=("$E2E_TMP"/package/pennoxa_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}

lintian --fail-on error "$deb" >"$E2E_TMP/logs/lintian" 2>&1 ||
  fail "lintian: $(cat "$E2E_TMP/logs/lintian")"
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *libqt6widgets6* && "$depends" == *libx11-6* ]] ||
  fail "the dependencies do not come from the program's libraries: $depends"

# What the package would leave behind is judged against the machine as it is now.
mapfile -t contents < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^\.\?$')
declare -A existed
for path in "${contents[@]}"; do
  if [ -e "$path" ]; then
    existed[$path]=1
  fi
done

installed=true
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  -o DPkg::Lock::Timeout=120 "$deb" >>"$E2E_TMP/logs/apt" 2>&1 ||
  fail "apt-get install: $(tail -n 5 "$E2E_TMP/logs/apt")"
[ "$(command -v pennoxa)" = /usr/bin/pennoxa ] || fail "pennoxa is not on PATH as /usr/bin/pennoxa"

# Launch at login is on in the settings, so the installed program writes its autostart entry.
write_preferences '"start_on_login": true'
PENNOXA=pennoxa start_pennoxa
[ "$(readlink "/proc/$PENNOXA_PID/exe")" = /usr/bin/pennoxa ] || fail "the running program is not the installed one"
library=$(dpkg -L pennoxa | grep '/libpennoxa_app\.so$') || fail "the package holds no libpennoxa_app.so"
grep -qF " $library" "/proc/$PENNOXA_PID/maps" ||
  fail "the installed program does not use the installed library $library"

entry="$XDG_CONFIG_HOME/autostart/pennoxa.desktop"
eventually test -f "$entry" || fail "no autostart entry was written"
grep -qx 'Exec=/usr/bin/pennoxa' "$entry" || fail "the autostart entry starts $(grep '^Exec=' "$entry")"
desktop-file-validate "$entry" || fail "the autostart entry is not a valid desktop entry"

wmctrl -i -c "$OVERLAY"
wait_for_exit "$PENNOXA_PID"
[ "$EXIT_STATUS" = 0 ] || fail "quitting the installed program: exit status $EXIT_STATUS"

installed=false
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=120 \
  pennoxa >>"$E2E_TMP/logs/apt" 2>&1 || fail "apt-get purge: $(tail -n 5 "$E2E_TMP/logs/apt")"
if dpkg-query -W -f='${Status}' pennoxa 2>/dev/null | grep -q 'installed'; then
  fail "pennoxa is still known to dpkg after the purge"
fi
left=()
for path in "${contents[@]}"; do
  if [ -e "$path" ] && [ -z "${existed[$path]:-}" ]; then
    left+=("$path")
  fi
done
[ ${#left[@]} -eq 0 ] || fail "left behind after the purge: ${left[*]}"
# The user's own files stay: the settings and the autostart entry they asked for.
[ -f "$XDG_CONFIG_HOME/pennoxa/preferences.json" ] || fail "the purge removed the user's settings"
[ -f "$entry" ] || fail "the purge removed the user's autostart entry"
echo "deb install test passed"
