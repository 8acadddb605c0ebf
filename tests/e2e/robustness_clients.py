#!/usr/bin/python3
"""The phone side of robustness_test.sh: each subcommand puts one kind of
load on the service, checks every answer it gets and prints one line of
figures. Any failure ends it with "FAIL: ..." and exit status 1.

Run inside the phone's namespace, e.g.
    robustness_clients.py uploads 10.79.0.1 --count 16 --downloads DIR --tag r1
"""

import argparse
import asyncio
import hashlib
import os
import random
import select
import selectors
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import requests
import urllib3.filepost
import websockets

HTTP_PORT = 8080
DISCOVERY_PORT = 4000
GREETING = "Hello, WebSocket Client! by tovan"
ECHO_PREFIX = "Server received: "
UPLOAD_ANSWER = "File received successfully"
MAX_DATAGRAM = 65507  # the largest UDP payload over IPv4

rng = random.Random()


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def check_arrived(downloads, name, content):
    path = Path(downloads) / name
    check(path.is_file(), f"{name!r} is not in Downloads")
    got = path.read_bytes()
    check(sha256(got) == sha256(content),
          f"{name!r} arrived with {len(got)} bytes, sha256 {sha256(got)[:16]}; "
          f"sent {len(content)} bytes, sha256 {sha256(content)[:16]}")


# --- multipart bodies -------------------------------------------------------

def multipart(name, content, boundary):
    """A browser-style body with one file part, encoded by urllib3 (the
    encoder requests uses); returns (body, content type)."""
    body, content_type = urllib3.filepost.encode_multipart_formdata(
        {"file": (name, content, "application/octet-stream")}, boundary=boundary)
    return body, content_type


def awkward_content(size, boundary):
    """size bytes of random data strewn with line breaks and pieces of the
    part's own delimiter (never the whole delimiter, which a sender must
    avoid), often right at the start or the end, where the receiver holds
    bytes back."""
    delimiter = b"\r\n--" + boundary.encode()
    pieces = [b"\r\n", b"\r\n\r\n", b"\r", b"\n", b"--", b"\r\n--", b"--\r\n",
              delimiter[:len(delimiter) - 1], delimiter[:rng.randrange(1, len(delimiter))],
              delimiter[2:] + b"--", b"\r\n--" + boundary.encode()[::-1]]
    data = bytearray(rng.randbytes(size))
    for _ in range(min(size // 64, 2000)):
        piece = rng.choice(pieces)
        at = rng.randrange(0, max(1, size - len(piece)))
        data[at:at + len(piece)] = piece
    if size and rng.random() < 0.7:
        head = rng.choice(pieces)[:size]
        data[:len(head)] = head
    if size and rng.random() < 0.7:
        tail = rng.choice(pieces)[:size]
        data[size - len(tail):] = tail
    data = data[:size]
    # The encoder puts a line break in front of the content: pieces that
    # happen to line up into a whole delimiter are broken up again.
    while (at := (b"\r\n" + data).find(delimiter)) != -1:
        data[at] = ord("+")  # its first dash: the two bytes in front of data shift the index
    return bytes(data)


def safe_name(tag, index):
    stems = ["photo", "Notiz", "scan", "très-bien", "отчёт", "song_01", "archive.tar", "a b c"]
    token = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz0123456789") for _ in range(8))
    ext = rng.choice(["bin", "jpg", "txt", "gz", "dat"])
    return f"{tag}-{index:02d}-{rng.choice(stems)}-{token}.{ext}"


def random_boundary():
    return "----pelnorTest" + "".join(rng.choice("abcdefABCDEF0123456789") for _ in range(rng.randrange(4, 40)))


def source(args, index):
    """The local address of a crowd's index-th connection: the crowd is many
    devices (--sources), as the service allows each address only so many."""
    return (args.sources[index % len(args.sources)], 0) if args.sources else None


# --- subcommands ------------------------------------------------------------

def idle(args):
    """Opens connections that send nothing and holds them. With --release:
    none may be closed by the service before the file appears. Without it:
    each must be closed by the service between --cut-after LOW HIGH seconds
    after it was opened (the header timeout)."""
    selector = selectors.DefaultSelector()
    opened = {}
    started = time.monotonic()
    for index in range(args.count):
        s = socket.create_connection((args.host, HTTP_PORT), timeout=5, source_address=source(args, index))
        s.setblocking(False)
        selector.register(s, selectors.EVENT_READ)
        opened[s] = time.monotonic()
    connected_in = time.monotonic() - started
    Path(args.ready).touch()

    closed_after = []
    deadline = time.monotonic() + (args.cut_after[1] + 5 if args.cut_after else 100)
    while opened and time.monotonic() < deadline:
        if args.release and os.path.exists(args.release):
            break
        for key, _ in selector.select(timeout=0.1):
            s = key.fileobj
            try:
                data = s.recv(64)
            except ConnectionError:
                data = b""
            check(not data, f"an idle connection was sent {data!r}")
            closed_after.append(time.monotonic() - opened.pop(s))
            selector.unregister(s)
            s.close()
    held_for = time.monotonic() - started
    for s in opened:
        s.close()

    if args.release:
        check(not closed_after, f"{len(closed_after)} idle connections closed by the service "
                                f"after {min(closed_after, default=0):.1f} s, before the load was over")
        check(os.path.exists(args.release), "never released")
        print(f"idle: {args.count} connections opened in {connected_in:.2f} s and held {held_for:.1f} s; "
              "the service closed none of them")
    else:
        low, high = args.cut_after
        check(not opened, f"{len(opened)} idle connections still open after {high + 5:.0f} s")
        first, last = min(closed_after), max(closed_after)
        check(low <= first and last <= high,
              f"idle connections closed by the service after {first:.1f}..{last:.1f} s, expected {low}..{high} s")
        print(f"idle: {args.count} connections opened in {connected_in:.2f} s, held until the service "
              f"closed them after {first:.1f}..{last:.1f} s")


def closed_by_peer(s, seconds):
    """Whether the service closes the connection within seconds; it must
    send nothing before."""
    readable, _, _ = select.select([s], [], [], max(0.0, seconds))
    if not readable:
        return False
    try:
        data = s.recv(4096)
    except ConnectionError:
        data = b""
    check(not data, f"the slow client was answered {data[:80]!r}")
    return True


def slow(args):
    """Sends a request header one byte a second until the service closes
    the connection, which must happen between --cut-after LOW HIGH seconds."""
    low, high = args.cut_after
    header = (f"POST /message HTTP/1.1\r\nHost: {args.host}\r\nContent-Type: text/plain\r\n"
              "X-Slowly: " + "z" * 200 + "\r\nContent-Length: 5\r\n\r\nslow!").encode()
    s = socket.create_connection((args.host, HTTP_PORT), timeout=5)
    started = time.monotonic()
    sent = 0
    cut = False
    while not cut and time.monotonic() - started < high + 5:
        try:
            s.send(header[sent:sent + 1])
        except ConnectionError:  # closed with a reset
            cut = True
            break
        sent += 1
        check(sent < len(header), "the whole header went out: make it longer")
        cut = closed_by_peer(s, started + sent - time.monotonic())
    cut_after = time.monotonic() - started
    s.close()
    check(cut, f"the slow client was not cut within {cut_after:.0f} s")
    check(low <= cut_after <= high, f"the slow client was cut after {cut_after:.1f} s, expected {low}..{high} s")
    print(f"slow client: {sent} header bytes one a second, cut by the service after {cut_after:.1f} s")


def texts_and_small_files(args):
    """Texts and small uploads one after another, each on a new connection;
    every answer must come within --limit seconds."""
    latencies = []

    def timed(call):
        started = time.monotonic()
        response = call()
        latencies.append(time.monotonic() - started)
        return response

    base = f"http://{args.host}:{HTTP_PORT}"
    for i in range(args.count):
        text = f"robustness {args.tag} text {i} ✓"
        r = timed(lambda: requests.post(f"{base}/message", data=text.encode(),
                                        headers={"Content-Type": "text/plain; charset=utf-8"}, timeout=30))
        check((r.status_code, r.text) == (200, "Message received"), f"POST /message answered {r.status_code} {r.text!r}")

        name = f"small-{args.tag}-{i:03d}.txt"
        content = rng.randbytes(rng.randrange(1, 4096))
        r = timed(lambda: requests.post(f"{base}/file", files={"file": (name, content)}, timeout=30))
        check((r.status_code, r.text) == (200, UPLOAD_ANSWER), f"POST /file answered {r.status_code} {r.text!r}")
        check_arrived(args.downloads, name, content)

    slowest = max(latencies)
    check(slowest <= args.limit, f"a request took {slowest:.2f} s (limit {args.limit} s)")
    print(f"requests: {args.count} texts and {args.count} small files answered, "
          f"median {statistics.median(latencies) * 1000:.0f} ms, slowest {slowest * 1000:.0f} ms")


def uploads(args):
    """Concurrent uploads of awkward contents and sizes; each must arrive
    byte-exact under its name. Every fourth goes through curl -F (its own
    boundary), the rest through requests with a body whose content carries
    pieces of its boundary."""
    sizes = [0, 0, 1, 2, (1 << 20) - 1, 1 << 20, (1 << 20) + 1]
    sizes += [rng.randrange(0, 3 << 20) for _ in range(args.count - len(sizes))]
    rng.shuffle(sizes)
    workdir = tempfile.mkdtemp(prefix="pelnor-uploads-")
    start = threading.Barrier(args.count)

    def upload(index):
        size = sizes[index]
        name = safe_name(args.tag, index)
        if index % 4 == 0:
            # curl's boundary is 24 dashes and 16 hexadecimal digits.
            content = awkward_content(size, "-" * 24 + "".join(rng.choice("0123456789abcdef") for _ in range(15)))
            path = Path(workdir) / f"{index}.bin"
            path.write_bytes(content)
            start.wait(timeout=60)
            answer = subprocess.run(
                ["curl", "-sS", "--max-time", "60", "-w", " %{http_code}",
                 "-F", f"file=@{path};filename=\"{name}\"", f"http://{args.host}:{HTTP_PORT}/file"],
                capture_output=True, text=True).stdout
            check(answer == f"{UPLOAD_ANSWER} 200", f"curl upload of {name!r} ({size} bytes) answered {answer!r}")
        else:
            boundary = random_boundary()
            content = awkward_content(size, boundary)
            body, content_type = multipart(name, content, boundary)
            start.wait(timeout=60)
            r = requests.post(f"http://{args.host}:{HTTP_PORT}/file", data=body,
                              headers={"Content-Type": content_type}, timeout=60)
            check((r.status_code, r.text) == (200, UPLOAD_ANSWER),
                  f"upload of {name!r} ({size} bytes) answered {r.status_code} {r.text!r}")
        check_arrived(args.downloads, name, content)
        return size

    started = time.monotonic()
    with ThreadPoolExecutor(args.count) as pool:
        sent = list(pool.map(upload, range(args.count)))
    took = time.monotonic() - started
    for path in Path(workdir).iterdir():
        path.unlink()
    os.rmdir(workdir)
    print(f"uploads: {len(sent)} concurrent uploads ({sum(sent) / (1 << 20):.1f} MiB, {sent.count(0)} empty, "
          f"largest {max(sent) / (1 << 20):.2f} MiB) arrived byte-exact in {took:.1f} s")


def drops(args):
    """Uploads whose client goes away part way: a random prefix of a valid
    request, then the socket is closed, with FIN or RST. The cut falls in
    the request header, the part's header or the file data (up to the last
    byte)."""
    phases = ["request header", "part header", "data"]
    counts = {phase: 0 for phase in phases}
    resets = 0

    def drop(index):
        nonlocal resets
        boundary = random_boundary()
        name = f"dropped-{args.tag}-{index:03d}.bin"
        size = rng.choice([rng.randrange(1, 4096), rng.randrange(1, 3 << 20)])
        body, content_type = multipart(name, awkward_content(size, boundary), boundary)
        head = (f"POST /file HTTP/1.1\r\nHost: {args.host}:{HTTP_PORT}\r\nContent-Type: {content_type}\r\n"
                f"Content-Length: {len(body)}\r\n\r\n").encode()
        part_header_end = body.index(b"\r\n\r\n") + 4
        phase = phases[index % 3]
        if phase == "request header":
            cut = rng.randrange(1, len(head) + 1)
        elif phase == "part header":
            cut = len(head) + rng.randrange(1, part_header_end)
        else:
            # Near the end more often: there the content is complete but the body is not.
            cut = len(head) + rng.choice([rng.randrange(part_header_end, len(body)),
                                          len(body) - rng.randrange(1, len(boundary) + 10)])
            cut = max(cut, len(head) + part_header_end)
        request = head + body
        check(0 < cut < len(request), "cut point outside the request")

        s = socket.create_connection((args.host, HTTP_PORT), timeout=10)
        reset = index % 2 == 1
        if reset:
            s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        s.sendall(request[:cut])
        time.sleep(rng.uniform(0, 0.05))  # let the service get some of it first
        s.close()
        return phase, reset

    started = time.monotonic()
    with ThreadPoolExecutor(8) as pool:
        for phase, reset in pool.map(drop, range(args.count)):
            counts[phase] += 1
            resets += reset
    took = time.monotonic() - started
    spread = ", ".join(f"{counts[p]} in the {p}" for p in phases)
    print(f"drops: {args.count} uploads cut ({spread}; {resets} closed with RST, "
          f"{args.count - resets} with FIN) in {took:.1f} s")


async def websocket_crowd(args):
    """All clients connected at once, each greeted; then each sends a text
    and must get its echo."""
    uri = f"ws://{args.host}:{HTTP_PORT}/ws"
    handshakes = asyncio.Semaphore(200)

    async def connect(index):
        async with handshakes:
            ws = await websockets.connect(uri, ping_interval=None, open_timeout=60, close_timeout=10,
                                          local_addr=source(args, index))
        greeting = await asyncio.wait_for(ws.recv(), 60)
        check(greeting == GREETING, f"client {index} was greeted {greeting!r}")
        return ws

    async def converse(index, ws):
        text = f"client {index} of {args.count} says ✓"
        await ws.send(text)
        echo = await asyncio.wait_for(ws.recv(), 60)
        check(echo == ECHO_PREFIX + text, f"client {index} got {echo!r} back")

    started = time.monotonic()
    crowd = await asyncio.gather(*(connect(i) for i in range(args.count)))
    greeted_in = time.monotonic() - started
    service_fds = len(os.listdir(f"/proc/{args.pid}/fd"))
    started = time.monotonic()
    await asyncio.gather(*(converse(i, ws) for i, ws in enumerate(crowd)))
    echoed_in = time.monotonic() - started
    await asyncio.gather(*(ws.close() for ws in crowd))
    print(f"websockets: {args.count} clients connected and greeted in {greeted_in:.1f} s "
          f"(service holding {service_fds} descriptors), all echoed in {echoed_in:.1f} s")


def discovery_inbox(own):
    """The phone's port 4000, where replies arrive, and a socket to send from."""
    inbox = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    inbox.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 22)
    inbox.bind(("0.0.0.0", DISCOVERY_PORT))
    out = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    out.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 1 << 22)
    out.bind((own, 0))
    return inbox, out


def replies(inbox, desk, first_wait, quiet):
    """Counts "Windows here" replies until the inbox stays quiet."""
    count, wait = 0, first_wait
    while True:
        inbox.settimeout(wait)
        try:
            data, sender = inbox.recvfrom(65536)
        except (socket.timeout, BlockingIOError):
            return count
        check((data, sender) == (b"Windows here", (desk, DISCOVERY_PORT)), f"discovery reply {data[:40]!r} from {sender}")
        count += 1
        wait = quiet


def ask(inbox, out, desk):
    """A valid request, repeated a few times (UDP): seconds until answered."""
    replies(inbox, desk, 0.01, 0.01)  # late answers to the flood
    started = time.monotonic()
    for _ in range(5):
        out.sendto(b"Android here", (desk, DISCOVERY_PORT))
        if replies(inbox, desk, 1.0, 0.0):
            return time.monotonic() - started
    raise Failure("a valid discovery request was not answered after the flood")


def discovery(args):
    """A flood of malformed datagrams with valid requests among them: no
    malformed one may be answered, and afterwards a request is."""
    near_misses = [b"", b"Android here\n", b"android here", b"Android here\x00", b" Android here", b"Android",
                   b"Android here" * 2, b"Android here" + b"x" * (MAX_DATAGRAM - 12),
                   b"\xff\xfe", b"Android here\xff", b"\xc3\x28", b"\xc0\xaf", b"\xed\xa0\x80", b"\xf4\x90\x80\x80"]

    def junk():
        kind = rng.randrange(4)
        if kind == 0:
            return rng.choice(near_misses)
        if kind == 1:
            return rng.randbytes(rng.randrange(1, 1500))
        if kind == 2:
            return rng.randbytes(rng.randrange(60000, MAX_DATAGRAM + 1))
        return "Android here — ünïcode".encode()[:rng.randrange(1, 28)] + b"\x80"

    inbox, out = discovery_inbox(args.own)
    valid = malformed = 0
    started = time.monotonic()
    for i in range(args.count):
        if i % 10 == 0:
            out.sendto(b"Android here", (args.host, DISCOVERY_PORT))
            valid += 1
        else:
            out.sendto(junk(), (args.host, DISCOVERY_PORT))
            malformed += 1
    sent_in = time.monotonic() - started
    answered = replies(inbox, args.host, 3.0, 1.0)
    check(answered <= valid, f"{answered} replies to {valid} valid requests: a malformed datagram was answered")
    answered_in = ask(inbox, out, args.host)
    print(f"discovery: {args.count} datagrams ({malformed} malformed, up to {MAX_DATAGRAM} bytes; {valid} valid) "
          f"sent in {sent_in:.1f} s, {answered} answered; then a request answered in {answered_in * 1000:.0f} ms")


def discovery_ask(args):
    inbox, out = discovery_inbox(args.own)
    answered_in = ask(inbox, out, args.host)
    print(f"discovery: a request answered in {answered_in * 1000:.0f} ms")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)

    def command(name, function, **options):
        sub = commands.add_parser(name)
        sub.add_argument("host")
        for option, kwargs in options.items():
            sub.add_argument("--" + option.replace("_", "-"), **kwargs)
        sub.set_defaults(function=function)

    window = dict(nargs=2, type=float, metavar=("LOW", "HIGH"))
    command("idle", idle, count=dict(type=int, required=True), ready=dict(required=True), release=dict(),
            cut_after=window, sources=dict(nargs="+"))
    command("slow", slow, cut_after=dict(window, required=True))
    command("requests", texts_and_small_files, count=dict(type=int, required=True), downloads=dict(required=True),
            tag=dict(required=True), limit=dict(type=float, required=True))
    command("uploads", uploads, count=dict(type=int, required=True), downloads=dict(required=True),
            tag=dict(required=True))
    command("drops", drops, count=dict(type=int, required=True), tag=dict(required=True))
    command("websockets", lambda a: asyncio.run(websocket_crowd(a)), count=dict(type=int, required=True),
            pid=dict(type=int, required=True), sources=dict(nargs="+"))
    command("discovery", discovery, own=dict(required=True), count=dict(type=int, required=True))
    command("ask", discovery_ask, own=dict(required=True))

    args = parser.parse_args()
    if args.command == "idle" and bool(args.release) == bool(args.cut_after):
        parser.error("idle needs either --release or --cut-after")
    try:
        args.function(args)
    except Failure as failure:
        print(f"FAIL: {failure}")
        sys.exit(1)


if __name__ == "__main__":
    main()
