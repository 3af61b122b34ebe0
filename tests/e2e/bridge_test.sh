#!/usr/bin/env bash
# A browser extension (a real WebSocket client) drives the overlay over the loopback bridge: it
# picks the pen and a colour, the stroke a person then drags shows in that colour, "undo" takes it
# away and "openSettings" stops drawing. Web pages and requests without an origin get 403, the
# status reply counts the open peers, and a flood of malformed frames harms nothing.
source "$(dirname "$0")/lib.sh"

client() { /usr/bin/python3 "$(dirname "$0")/bridge_client.py" "$@"; }
log="$E2E_TMP/logs/pennoxa"
extension=chrome-extension://abcdefghijklmnopabcdefghijklmnop

write_preferences '"default_color": 4294901760, "toolbar_horizontal": false,
  "toolbar_position_x": 20.0, "toolbar_position_y": 20.0'

# True when the screen pixel is clearly the green the extension picks, 0xFF00C000.
is_green_at() {
  local colour
  colour=$(pixel_at "$1" "$2")
  [[ "$colour" =~ ^srgba?\(([0-9]+),([0-9]+),([0-9]+) ]] || return 1
  ((BASH_REMATCH[1] < 80 && BASH_REMATCH[2] > 150 && BASH_REMATCH[3] < 80))
}
not_green_at() { ! is_green_at "$@"; }
clients_are() { client status | grep -q "\"connectedClients\":$1}"; }
received() { grep -q "$1" "$E2E_TMP/received"; }
logged() { grep -qF "$1" "$log"; }

# On a shared machine another copy may hold the port; say so instead of failing obscurely.
(exec 3<>/dev/tcp/127.0.0.1/9876) 2>/dev/null && fail "port 9876 is already in use by another program"
start_pennoxa
eventually client status || fail "the bridge does not answer on 127.0.0.1:9876"
[ "$(client status)" = '{"status":"ok","app":"Pennoxa","browserDrawMode":false,"connectedClients":0}' ] ||
  fail "status reply: $(client status)"

# Refused upgrades: checked on the raw HTTP reply, and no peer was added.
for origin in "" https://example.com null; do
  reply=$(client upgrade "$origin")
  [ "$reply" = $'HTTP/1.1 403 Forbidden\nbody-bytes=0' ] || fail "origin '$origin' got: $reply"
done
clients_are 0 || fail "a refused upgrade was counted: $(client status)"
logged "Extension connected" && fail "a refused upgrade opened a WebSocket"

# The extension connects and is greeted.
mkfifo "$E2E_TMP/commands"
client session "$extension" "$E2E_TMP/commands" "$E2E_TMP/received" 2>>"$E2E_TMP/logs/client" &
started+=($!)
exec 7>"$E2E_TMP/commands"
send() { echo "$*" >&7; }
eventually received '"type":"init"' || fail "no init message: $(cat "$E2E_TMP/received")"
received '"tool":"freehand"' && received '"color":4294901760' || fail "init: $(cat "$E2E_TMP/received")"
clients_are 1 || fail "status with one peer: $(client status)"

# The extension picks the pen and green; the person drags a stroke in that colour.
send 'SEND {"type":"toolChange","tool":"freehand"}'
send 'SEND {"type":"colorChange","color":4278239232}'
eventually logged "[WebSocketBridge] Color changed from extension: 4278239232" || fail "colour change not logged"
sleep 0.3
drag_horizontally 700 1000 600
eventually is_green_at 850 600 || fail "no green stroke where the pointer was dragged: $(pixel_at 850 600)"

send 'SEND {"type":"undo"}'
eventually not_green_at 850 600 || fail "undo from the extension left the stroke"
send 'SEND {"type":"redo"}'
eventually is_green_at 850 600 || fail "redo from the extension did not bring the stroke back"
send 'SEND {"type":"clear"}'
eventually not_green_at 850 600 || fail "clear from the extension left the stroke"

send 'SEND {"type":"toolChange","tool":"no-such-tool"}'
eventually logged "[OverlayScreen] Unknown tool from extension: no-such-tool" || fail "unknown tool not logged"

# Settings open on General and drawing stops: a drag now passes through and draws nothing.
send 'SEND {"type":"openSettings"}'
eventually logged "[WebSocketBridge] Open settings from extension" || fail "openSettings not logged"
sleep 0.3
drag_horizontally 700 1000 800
sleep 0.3
is_green_at 850 800 && fail "the pen still drew after openSettings"

# A thousand malformed frames and a binary one: the peer stays, nothing runs, the program answers.
send 'JUNK 1000'
send BINARY
send 'SEND {"type":"ping"}'
eventually received '"type":"pong"' || fail "no pong after the malformed frames"
[ "$(grep -c 'Message parse error' "$log")" -ge 1000 ] || fail "malformed frames were not all logged"
received CLOSED && fail "the malformed frames closed the connection"
kill -0 "$PENNOXA_PID" || fail "pennoxa ended"
clients_are 1 || fail "status after the flood: $(client status)"

send CLOSE
eventually clients_are 0 || fail "the closed peer is still counted: $(client status)"
eventually logged "[WebSocketBridge] Extension disconnected. Total: 0" || fail "disconnect not logged"
wmctrl -i -c "$OVERLAY"
wait_for_exit "$PENNOXA_PID"
[ "$EXIT_STATUS" = 0 ] || fail "closing the window: exit status $EXIT_STATUS"

echo "bridge test passed"
