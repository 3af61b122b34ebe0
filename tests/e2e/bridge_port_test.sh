#!/usr/bin/env bash
# Another program holds the bridge port: Pennoxa starts without the bridge, logs why, and drawing
# works as ever. Once the port is free, the next settings change (a quick colour picked by its
# shortcut) starts the bridge.
source "$(dirname "$0")/lib.sh"

client() { /usr/bin/python3 "$(dirname "$0")/bridge_client.py" "$@"; }
logged() { grep -qF "$1" "$E2E_TMP/logs/pennoxa"; }

shortcuts='[{\"action\":\"color_1\",\"keyCombo\":\"F6\"}]'
write_preferences "\"default_color\": 4294901760, \"shortcuts\": \"$shortcuts\",
  \"toolbar_horizontal\": false, \"toolbar_position_x\": 20.0, \"toolbar_position_y\": 20.0"

# SO_REUSEADDR only steps over other tests' closed connections; a live listener still excludes.
/usr/bin/python3 -c 'import socket, sys, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", 9876)); s.listen(); open(sys.argv[1], "w").close(); time.sleep(100)' \
  "$E2E_TMP/stand-in-listens" &
blocker=$!
started+=("$blocker")
eventually test -e "$E2E_TMP/stand-in-listens" || fail "the stand-in server never listened"

start_pennoxa
eventually logged "[WebSocketBridge] Failed to start server: " || fail "no failure line for the taken port"
logged "[WebSocketBridge] Server started" && fail "the bridge claims to run on a taken port"
xdotool mousemove 42 117 click 1
sleep 0.3
drag_horizontally 700 1000 600
eventually is_red_at 850 600 || fail "drawing failed while the bridge was stopped: $(pixel_at 850 600)"

kill "$blocker"
wait "$blocker" 2>/dev/null || true
client status && fail "the port still answers after the stand-in ended"
xdotool mousemove 42 80
sleep 0.3
xdotool key F6
eventually client status || fail "the bridge did not start after a settings change"
logged "[WebSocketBridge] Server started on ws://127.0.0.1:9876" || fail "no start line"
echo "bridge port test passed"
