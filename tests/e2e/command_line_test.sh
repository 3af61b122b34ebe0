#!/usr/bin/env bash
# `pennoxa --action` drives the running copy as the shortcuts would, from a cold start on; an
# unknown id changes nothing; another user's request is refused; a window-manager key binding that
# runs `pennoxa --action toggle_drawing` starts drawing while another window has the focus.
source "$(dirname "$0")/lib.sh"

write_preferences '"default_color": 4294901760'
desktop=$(pixel_at 750 300)

# Runs the client; sets STATUS and ERRORS (its standard error).
action() {
  STATUS=0
  ERRORS=$("$@" 2>&1 >/dev/null) || STATUS=$?
}
not_red_at() { ! is_red_at "$1" "$2"; }

# Cold start: no copy runs, so the client starts one and performs the command once it is up.
xdotool search --classname '^pennoxa$' >/dev/null 2>&1 && fail "a copy runs already"
action "$PENNOXA" --action tool_freehand
[ "$STATUS" = 0 ] || fail "--action from a cold start: status $STATUS: $ERRORS"
eventually overlay_window || fail "the overlay never appeared after a cold start"
OVERLAY=$(overlay_window)
PENNOXA_PID=$(xdotool getwindowpid "$OVERLAY")
started+=("$PENNOXA_PID")

drag_horizontally 600 900 300
eventually is_red_at 750 300 || fail "the pen chosen by --action drew nothing: $(pixel_at 750 300)"

action "$PENNOXA" --action undo
[ "$STATUS" = 0 ] || fail "--action undo: status $STATUS: $ERRORS"
eventually not_red_at 750 300 || fail "--action undo left the stroke"
# The client needs no display: it only talks to the running copy.
action env -u DISPLAY "$PENNOXA" --action redo --action tool_cursor
[ "$STATUS" = 0 ] || fail "--action redo --action tool_cursor: status $STATUS: $ERRORS"
eventually is_red_at 750 300 || fail "--action redo did not bring the stroke back"

# A mistyped id: status 2, the nearest ids named, nothing sent.
action "$PENNOXA" --action undoo --action clear
[ "$STATUS" = 2 ] || fail "an unknown id: status $STATUS"
[[ "$ERRORS" == *undo* ]] || fail "the message names no near id: $ERRORS"
sleep 0.5
is_red_at 750 300 || fail "a request with an unknown id changed the drawing"

# Another user, even one who can reach the socket, is refused by the running copy.
socket="$XDG_RUNTIME_DIR/pennoxa/command.socket"
[ -S "$socket" ] || fail "no command socket at $socket"
action setpriv --reuid=65534 --regid=65534 --clear-groups "$PENNOXA" --action clear
[ "$STATUS" = 3 ] || fail "another user through the private folder: status $STATUS: $ERRORS"
chmod 0711 "$E2E_TMP" "$XDG_RUNTIME_DIR" "$XDG_RUNTIME_DIR/pennoxa"
chmod 0777 "$socket"
action setpriv --reuid=65534 --regid=65534 --clear-groups "$PENNOXA" --action clear
chmod 0700 "$XDG_RUNTIME_DIR/pennoxa"
[ "$STATUS" = 3 ] || fail "another user's request: status $STATUS: $ERRORS"
[[ "$ERRORS" == *refused* ]] || fail "another user's request was not refused: $ERRORS"
sleep 0.5
is_red_at 750 300 || fail "another user's request cleared the drawing"

action "$PENNOXA" --action clear
[ "$STATUS" = 0 ] || fail "--action clear: status $STATUS: $ERRORS"
eventually not_red_at 750 300 || fail "--action clear left the stroke"

# A key bound in the window manager: openbox runs the client while another window has the focus.
mkdir -p "$XDG_CONFIG_HOME/openbox"
sed "s|<keyboard>|<keyboard><keybind key=\"F9\"><action name=\"Execute\"><command>$PENNOXA --action toggle_drawing</command></action></keybind>|" \
  /etc/xdg/openbox/rc.xml >"$XDG_CONFIG_HOME/openbox/rc.xml"
openbox --reconfigure
start_click_recorder "$E2E_TMP/clicks" 300 500 400 200 '#00ff00'
recorder=$(xdotool search --onlyvisible --name '^click-recorder$')
xdotool windowactivate --sync "$recorder" mousemove 500 600 click 1
[ "$(xdotool getactivewindow)" = "$recorder" ] || fail "the other window did not take the focus"
sleep 0.5
xdotool key F9
overlay_active() { [ "$(xdotool getactivewindow)" = "$OVERLAY" ]; }
eventually overlay_active || fail "toggle_drawing did not give the overlay the keyboard"
# Across the other window: the overlay takes the drag, the window below gets no press.
drag_horizontally 400 650 600
eventually is_red_at 550 600 || fail "the openbox key running --action toggle_drawing did not start drawing"
[ "$(grep -c press "$E2E_TMP/clicks")" = 1 ] || fail "the drag reached the other window: $(cat "$E2E_TMP/clicks")"
echo "command line test passed"
