#!/usr/bin/env bash
# Builds the Debian package from the build tree, installs it with apt, starts the installed pennoxa
# from its menu entry and then from the autostart entry it wrote, and purges the package again: afterwards nothing of the package is left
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

library=$(dpkg -L pennoxa | grep '/libpennoxa_app\.so$') || fail "the package holds no libpennoxa_app.so"

# Starts pennoxa through a desktop entry, as the menu or the session does, and checks that the
# installed program with the installed library put its overlay on screen; sets PENNOXA_PID.
launch_entry() {
  gio launch "$1" >>"$E2E_TMP/logs/pennoxa" 2>&1 || fail "gio launch $1 failed"
  eventually overlay_window || fail "no overlay after launching $1"
  OVERLAY=$(overlay_window)
  PENNOXA_PID=$(xdotool getwindowpid "$OVERLAY")
  started+=("$PENNOXA_PID")
  [ "$(readlink "/proc/$PENNOXA_PID/exe")" = /usr/bin/pennoxa ] ||
    fail "$1 started $(readlink "/proc/$PENNOXA_PID/exe"), not the installed program"
  grep -qF " $library" "/proc/$PENNOXA_PID/maps" ||
    fail "the installed program does not use the installed library $library"
}

# Closing the overlay ends the program (its exit status is the quit test's business).
quit_pennoxa() {
  wmctrl -i -c "$OVERLAY"
  for _ in $(seq 200); do
    kill -0 "$PENNOXA_PID" 2>/dev/null || return 0
    sleep 0.05
  done
  fail "pennoxa did not quit when its overlay was closed"
}

# Launch at login is on in the settings, so the installed program writes its autostart entry.
write_preferences '"start_on_login": true'
launch_entry /usr/share/applications/com.pennoxa.Pennoxa.desktop
entry="$XDG_CONFIG_HOME/autostart/pennoxa.desktop"
eventually test -f "$entry" || fail "no autostart entry was written"
grep -qx 'Exec=/usr/bin/pennoxa' "$entry" || fail "the autostart entry starts $(grep '^Exec=' "$entry")"
desktop-file-validate "$entry" || fail "the autostart entry is not a valid desktop entry"
quit_pennoxa

# The next login starts pennoxa from that entry.
launch_entry "$entry"
quit_pennoxa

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
