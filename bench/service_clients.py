"""The client side of bench/service; each command prints one line of numbers.

  start BINARY ARGS...          seconds from starting BINARY to its "HTTP Server running" line
  echo-server PORT              a plain asyncio WebSocket echo server (the baseline)
  ws URL CLIENTS ROUNDS         round trips with CLIENTS connected: "p50 p99 count" in ms
  discovery DESK OWN PORT SECONDS RATE...
                                discovery requests to DESK:PORT at each RATE per second
                                ("max": as fast as this loop sends): "rate sent replies" each

Run by bench/service inside its network namespaces, with Debian's python3 and
python3-websockets.
"""

import asyncio
import select
import socket
import statistics
import subprocess
import sys
import time


def start(command):
    began = time.monotonic()
    service = subprocess.Popen(command, stderr=subprocess.PIPE, text=True)
    try:
        for line in service.stderr:
            if "HTTP Server running" in line:
                print(f"{time.monotonic() - began:.4f}")
                return
        sys.exit("start: the service ended before it was running")
    finally:
        service.terminate()
        service.wait(timeout=10)


async def echo_server(port):
    import websockets

    async def converse(ws, path=None):
        await ws.send("Hello")
        async for message in ws:
            await ws.send("Server received: " + message)

    async with websockets.serve(converse, "127.0.0.1", port, compression=None, ping_interval=None,
                                max_queue=None, backlog=1024):
        await asyncio.Future()


async def ws_round_trips(url, clients, rounds):
    """Every client sends one text a round and waits for its echo; the sends of
    a round are spread evenly over one second (CLIENTS texts a second). A first
    round warms the connections up and is not counted."""
    import websockets

    opening = asyncio.Semaphore(100)

    async def connect():
        async with opening:
            ws = await websockets.connect(url, compression=None, ping_interval=None, max_queue=None,
                                          open_timeout=30)
            await ws.recv()  # the greeting
            return ws

    connections = await asyncio.gather(*(connect() for _ in range(clients)))
    round_trips = []
    loop = asyncio.get_running_loop()
    began = loop.time() + 0.5

    async def talk(index, ws):
        for r in range(rounds + 1):
            await asyncio.sleep(max(0.0, began + r + index / clients - loop.time()))
            text = f"round {r} from client {index}"
            sent = time.perf_counter()
            await ws.send(text)
            echo = await ws.recv()
            if r > 0:
                round_trips.append(time.perf_counter() - sent)
            if echo != "Server received: " + text:
                raise SystemExit(f"ws: client {index} got {echo!r}")

    await asyncio.gather(*(talk(i, ws) for i, ws in enumerate(connections)))
    await asyncio.gather(*(ws.close() for ws in connections))
    cuts = statistics.quantiles(round_trips, n=100)
    print(f"{cuts[49] * 1000:.3f} {cuts[98] * 1000:.3f} {len(round_trips)}")


def discovery(desk, own, port, seconds, rates):
    """Sends at each rate for SECONDS from OWN to DESK:PORT and counts the
    replies that reach OWN:PORT, draining them between the sends."""
    inbox = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    inbox.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 23)
    inbox.bind((own, port))
    inbox.setblocking(False)
    out = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    out.bind((own, 0))
    out.setblocking(False)
    request = b"Android here"

    def drain():
        got = 0
        while True:
            try:
                inbox.recv(256)
                got += 1
            except BlockingIOError:
                return got

    for rate in rates:
        drain()
        sent = replies = 0
        began = time.monotonic()
        while (now := time.monotonic()) - began < seconds:
            due = (now - began) * float(rate) if rate != "max" else sent + 64
            while sent < due:
                try:
                    out.sendto(request, (desk, port))
                except BlockingIOError:
                    break
                sent += 1
            replies += drain()
            if rate != "max":
                select.select([inbox], [], [], 0.001)
        # Stragglers: replies still on their way when the sending stopped.
        quiet_since = time.monotonic()
        while time.monotonic() - quiet_since < 0.3:
            select.select([inbox], [], [], 0.05)
            more = drain()
            replies += more
            if more:
                quiet_since = time.monotonic()
        print(f"{rate} {sent} {replies}", flush=True)


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "start":
        start(args)
    elif command == "echo-server":
        asyncio.run(echo_server(int(args[0])))
    elif command == "ws":
        asyncio.run(ws_round_trips(args[0], int(args[1]), int(args[2])))
    elif command == "discovery":
        discovery(args[0], args[1], int(args[2]), float(args[3]), args[4:])
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main()
