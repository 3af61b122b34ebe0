#!/usr/bin/env python3
"""A crash-report endpoint on the loopback for the end-to-end test: keeps every request it gets
as <n>.body with its path and headers beside it in <n>.head, and answers 200."""
import http.server
import pathlib
import sys

port = int(sys.argv[1])
folder = pathlib.Path(sys.argv[2])
folder.mkdir(parents=True, exist_ok=True)


class Receiver(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        length = min(int(self.headers.get("Content-Length", "0")), 1 << 20)
        body = self.rfile.read(length)
        n = len(list(folder.glob("*.body")))
        (folder / f"{n}.head").write_text(f"{self.path}\n{self.headers}")
        (folder / f"{n}.body").write_bytes(body)
        self.send_response(200)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def log_message(self, *args):
        pass


http.server.HTTPServer(("127.0.0.1", port), Receiver).serve_forever()
