#!/usr/bin/env bash
# Runs one command inside a private Wayland session: headless sway with XWayland, a session bus,
# and a persistent input injector, with HOME and the XDG folders in a fresh temporary folder.
# Everything started here is stopped again, however the command ends; the command's exit status is
# this script's.
#
# sway refuses to run as root, so as root the compositor runs as a throwaway system user
# ("pennoxa-e2e", created here when missing) and the command stays root, reaching sway through its
# socket's path and XWayland through a local-user grant. Run by anyone else, sway runs as them.
#
#   E2E_OUTPUTS  the outputs from left to right, tops aligned, as WIDTHxHEIGHT[@SCALE] separated
#                by spaces (default "1920x1080")
#   E2E_SWAY_RULES  extra lines for sway's configuration
#
# The command finds: WAYLAND_DISPLAY (a path), SWAYSOCK, DISPLAY (XWayland), E2E_TMP,
# E2E_INJECT (a FIFO that takes wayland_injector's commands, one per line) and E2E_INJECT_OUT (its
# answers). The overlay is floating at the layout's origin and borders are off.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 command [argument...]" >&2
  exit 2
fi

for tool in sway swaymsg Xwayland grim xhost jq dbus-daemon; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is missing; run scripts/install-deps.sh" >&2
    exit 1
  fi
done
if [ ! -x "${WAYLAND_INJECTOR:-}" ]; then
  echo "WAYLAND_INJECTOR must name the built wayland_injector" >&2
  exit 2
fi

source "$(dirname "$0")/session_common.sh"
close_injector() { if [ -n "${inject_keep:-}" ]; then exec {inject_keep}>&-; fi; }
cleanup_hooks+=(close_injector)

e2e_user=pennoxa-e2e
compositor_user=()
if [ "$(id -u)" -eq 0 ]; then
  # Tests may start side by side: one of them creates the user.
  if ! (flock 9 && { getent passwd "$e2e_user" >/dev/null ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$e2e_user"; }
  ) 9>/run/pennoxa-e2e-user.lock; then
    echo "SKIP: cannot create the unprivileged user $e2e_user that sway needs" >&2
    exit 77
  fi
  compositor_user=(runuser -u "$e2e_user" --)
  # XWayland's socket folder, as an X server run by root makes it: made by the compositor's user
  # instead, it would not let other users' X servers in.
  [ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix
fi

mkdir -p "$E2E_TMP/compositor"
# The compositor's own runtime folder, which holds its sockets and configuration; the folders
# above it must let its user through.
compositor_dir="$E2E_TMP/compositor"
if [ ${#compositor_user[@]} -gt 0 ]; then
  chmod 711 "$E2E_TMP"
  chown "$e2e_user" "$compositor_dir"
fi
chmod 700 "$compositor_dir"

{
  echo "xwayland enable"
  echo "default_border none"
  echo "default_floating_border none"
  echo "focus_follows_mouse no"
  # The overlay covers the outputs itself; tiled, sway would squeeze it beside the other windows.
  echo 'for_window [class="^pennoxa$"] floating enable, move absolute position 0 0'
  echo "${E2E_SWAY_RULES:-}"
} >"$compositor_dir/config"
chmod 644 "$compositor_dir/config"

"${compositor_user[@]}" env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$compositor_dir" \
  XDG_RUNTIME_DIR="$compositor_dir" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  sway --config "$compositor_dir/config" >"$E2E_TMP/logs/sway" 2>&1 &
pids+=($!)

socket_of() { find "$compositor_dir" -maxdepth 1 -type s -name "$1" | head -n 1; }
has_socket() { [ -n "$(socket_of "$1")" ]; }
wait_for "sway's IPC socket" has_socket 'sway-ipc.*'
wait_for "sway's Wayland socket" has_socket 'wayland-*'
export SWAYSOCK WAYLAND_DISPLAY
SWAYSOCK=$(socket_of 'sway-ipc.*')
WAYLAND_DISPLAY=$(socket_of 'wayland-*')
wait_for "sway" swaymsg -t get_version

# The outputs: sway starts with one, the others are added.
read -r -a outputs <<<"${E2E_OUTPUTS:-1920x1080}"
x=0
for ((i = 0; i < ${#outputs[@]}; i++)); do
  output=${outputs[i]}
  [[ "$output" =~ ^([0-9]+)x([0-9]+)(@([0-9.]+))?$ ]] || { echo "bad output $output in E2E_OUTPUTS" >&2; exit 2; }
  width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]} scale=${BASH_REMATCH[4]:-1}
  ((i == 0)) || swaymsg create_output >/dev/null
  name=HEADLESS-$((i + 1))
  swaymsg output "$name" mode "${width}x${height}" scale "$scale" position "$x" 0 >/dev/null
  x=$((x + $(awk -v w="$width" -v s="$scale" 'BEGIN { printf "%d", w / s }')))
done
layout_size() {
  swaymsg -t get_outputs | jq -r '[.[] | select(.active)] | "\(map(.rect.x + .rect.width) | max) \(map(.rect.y + .rect.height) | max)"'
}
active_outputs() { swaymsg -t get_outputs | jq '[.[] | select(.active)] | length'; }
all_outputs_active() { [ "$(active_outputs)" -eq ${#outputs[@]} ]; }
wait_for "the outputs" all_outputs_active
read -r layout_width layout_height < <(layout_size)

# XWayland starts with its first client; the grant lets the test's own (root) clients in.
swaymsg exec "xhost +si:localuser:$(id -un) >/dev/null && echo \$DISPLAY >\$XDG_RUNTIME_DIR/x-display.tmp && mv \$XDG_RUNTIME_DIR/x-display.tmp \$XDG_RUNTIME_DIR/x-display" >/dev/null
wait_for "XWayland" test -s "$compositor_dir/x-display"
DISPLAY=$(cat "$compositor_dir/x-display")
export DISPLAY

use_private_folders
start_session_bus

# The injector lives for the whole session: devices made per command vanish before clients have
# seen their events. The session keeps the FIFO open, so writers may come and go.
export E2E_INJECT="$E2E_TMP/inject" E2E_INJECT_OUT="$E2E_TMP/inject.out"
mkfifo "$E2E_INJECT"
: >"$E2E_INJECT_OUT"
"$WAYLAND_INJECTOR" "$layout_width" "$layout_height" <"$E2E_INJECT" >"$E2E_INJECT_OUT" 2>"$E2E_TMP/logs/injector" &
pids+=($!)
exec {inject_keep}>"$E2E_INJECT"
echo sync >&"$inject_keep"
wait_for "the input injector" grep -q synced "$E2E_INJECT_OUT"

run_command "$@"
