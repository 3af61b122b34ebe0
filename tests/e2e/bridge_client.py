#!/usr/bin/python3
"""A small browser-extension stand-in for the bridge's end-to-end test.

  bridge_client.py status                 GET / and print the reply body
  bridge_client.py upgrade [ORIGIN]       raw upgrade request; prints the status line and body size
  bridge_client.py session ORIGIN IN OUT  WebSocket session: lines read from the FIFO IN are
                                          commands, every received message is appended to OUT
  bridge_client.py flood KIND N           send N frames of a kind (ping, junk, big), then a ping;
                                          print the milliseconds until the last pong
Session commands: "SEND <text>", "JUNK <n>" (n malformed frames), "BINARY", "CLOSE".
"""
import asyncio
import base64
import os
import socket
import sys
import time

import websockets

PORT = 9876
EXTENSION = "chrome-extension://abcdefghijklmnopabcdefghijklmnop"


def http_exchange(request):
    with socket.create_connection(("127.0.0.1", PORT), timeout=5) as conn:
        conn.sendall(request)
        reply = b""
        while True:
            chunk = conn.recv(65536)
            if not chunk:
                return reply
            reply += chunk


def status():
    reply = http_exchange(b"GET /status HTTP/1.1\r\nHost: 127.0.0.1:9876\r\n\r\n")
    head, _, body = reply.partition(b"\r\n\r\n")
    if not head.startswith(b"HTTP/1.1 200 "):
        sys.exit("unexpected reply: %r" % head)
    print(body.decode())


def upgrade(origin):
    key = base64.b64encode(os.urandom(16)).decode()
    request = ("GET / HTTP/1.1\r\nHost: 127.0.0.1:9876\r\nUpgrade: websocket\r\n"
               "Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n" % key)
    if origin:
        request += "Origin: %s\r\n" % origin
    reply = http_exchange((request + "\r\n").encode())
    head, _, body = reply.partition(b"\r\n\r\n")
    print(head.split(b"\r\n")[0].decode())
    print("body-bytes=%d" % len(body))


JUNK = ["{", "[]", "null", '{"type":3}', '{"type":"colorChange","color":"red"}',
        '{"type":"toolChange"}', '{"type":"browserFocus","focused":"yes"}', "\u00ff" * 50]


async def session(origin, fifo, out_path):
    out = open(out_path, "a", buffering=1)
    async with websockets.connect("ws://127.0.0.1:%d/" % PORT, origin=origin) as ws:
        async def receive():
            try:
                async for message in ws:
                    out.write(message + "\n")
            except websockets.ConnectionClosed:
                pass
            out.write("CLOSED\n")

        receiver = asyncio.create_task(receive())
        commands = open(fifo)
        loop = asyncio.get_running_loop()
        while True:
            line = await loop.run_in_executor(None, commands.readline)
            if not line or line.strip() == "CLOSE":
                break
            command, _, argument = line.rstrip("\n").partition(" ")
            if command == "SEND":
                await ws.send(argument)
            elif command == "JUNK":
                for i in range(int(argument)):
                    await ws.send(JUNK[i % len(JUNK)])
            elif command == "BINARY":
                await ws.send(b'{"type":"undo"}')
        await ws.close()
        await receiver


async def flood(kind, count):
    frames = {"ping": '{"type":"ping"}', "junk": JUNK[4],
              "big": '{"type":"pageInfo","url":"' + "a" * (64 * 1024 - 40) + '"'}
    async with websockets.connect("ws://127.0.0.1:%d/" % PORT, origin=EXTENSION,
                                  max_size=None) as ws:
        await ws.recv()  # init
        begin = time.monotonic()
        for _ in range(count):
            await ws.send(frames[kind])
        await ws.send('{"type":"ping"}')
        pongs = count + 1 if kind == "ping" else 1
        while pongs:
            if "pong" in await ws.recv():
                pongs -= 1
        print("%.0f" % ((time.monotonic() - begin) * 1000))


def main():
    mode = sys.argv[1]
    if mode == "status":
        status()
    elif mode == "upgrade":
        upgrade(sys.argv[2] if len(sys.argv) > 2 else "")
    elif mode == "flood":
        asyncio.run(flood(sys.argv[2], int(sys.argv[3])))
    elif mode == "session":
        asyncio.run(session(sys.argv[2], sys.argv[3], sys.argv[4]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
