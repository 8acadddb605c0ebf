#!/usr/bin/python3
"""The attacker's side of bounds_test.sh. Each subcommand runs one attack
from many source addresses of the phone's namespace while an ordinary phone
(the first address) posts a text every quarter second; it prints one row of
figures: what the attack got, the service's memory and descriptor growth at
the attack's peak, and the slowest answer the ordinary phone got. It fails
(exit status 1, "FAIL: ...") when the phone waited a second or more, or
when the attack's own expectation does not hold.

    bounds_attacks.py ATTACK DESK_IP PID --phone IP --attackers IP... [--downloads DIR] [--hold SECONDS]
"""

import argparse
import os
import socket
import struct
import sys
import threading
import time

PORT = 8080


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def descriptors(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


def connect(desk, source, timeout=5):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.settimeout(timeout)
    s.bind((source, 0))
    s.connect((desk, PORT))
    return s


def closed_by_service(s, wait):
    """True when the service closed s within wait seconds (what it sent is read and dropped)."""
    s.settimeout(wait)
    try:
        while True:
            if not s.recv(65536):
                return True
    except (socket.timeout, BlockingIOError):
        return False
    except OSError:
        return True


def header(target, length):
    return (f"POST {target} HTTP/1.1\r\nHost: desk\r\nContent-Type: application/json\r\n"
            f"Content-Length: {length}\r\n\r\n").encode()


class Probe:
    """The ordinary phone: POST /message every quarter second, on a new connection."""

    def __init__(self, desk, source, pid):
        self.desk, self.source, self.pid = desk, source, pid
        self.slowest = 0.0
        self.failures = []
        self.peak_rss = self.peak_fds = 0
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)

    def run(self):
        body = b"probe"
        while not self.stop.is_set():
            self.peak_rss = max(self.peak_rss, rss_kib(self.pid))
            self.peak_fds = max(self.peak_fds, descriptors(self.pid))
            started = time.monotonic()
            try:
                s = connect(self.desk, self.source, timeout=2)
                s.sendall(b"POST /message HTTP/1.1\r\nHost: desk\r\nConnection: close\r\n"
                          b"Content-Length: 5\r\n\r\n" + body)
                answer = b""
                while chunk := s.recv(4096):
                    answer += chunk
                s.close()
                if not answer.startswith(b"HTTP/1.1 200 OK"):
                    self.failures.append(answer[:60])
            except OSError as e:
                self.failures.append(str(e))
            self.slowest = max(self.slowest, time.monotonic() - started)
            self.stop.wait(0.25)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stop.set()
        self.thread.join()


def spread(attackers, count):
    return [attackers[i % len(attackers)] for i in range(count)]


# --- attacks: each returns (what it did, what it got) -----------------------

def announced(args, held):
    """80 requests announce 64 MiB and send one byte."""
    for source in spread(args.attackers, 80):
        s = connect(args.desk, source)
        s.sendall(header("/call_history", 64 * 1024 * 1024) + b"{")
        held.append(s)
    time.sleep(2)
    open_now = sum(not closed_by_service(s, 0.01) for s in held)
    return "80 requests announcing 64 MiB, 1 byte sent", f"{open_now} held open"


def budget(args, held):
    """48 requests send 8 MiB bodies and never finish them: 384 MiB against a 256 MiB budget."""
    size = 8 * 1024 * 1024
    for source in spread(args.attackers, 48):
        s = connect(args.desk, source)
        s.sendall(header("/call_history", size))
        held.append(s)
    chunk = b" " * (256 * 1024)
    for s in held:
        try:
            for _ in range(size // len(chunk) - 1):
                s.sendall(chunk)
        except OSError:
            pass
    time.sleep(1)
    refused = sum(closed_by_service(s, 0.05) for s in held)
    check(refused >= 16, f"only {refused} of 48 unfinished 8 MiB bodies were refused")
    return "48 unfinished 8 MiB bodies", f"{refused} refused (503) and closed"


def hoard(args, held):
    """One address sends 33 MiB of each of four 64 MiB bodies and holds them: past its quarter of the
    256 MiB budget it is refused, while the phone's texts are served."""
    size, sent = 64 * 1024 * 1024, 33 * 1024 * 1024
    chunk = b" " * (1024 * 1024)
    for _ in range(4):
        s = connect(args.desk, args.attackers[0])
        s.sendall(header("/call_history", size))
        held.append(s)
        try:
            for _ in range(sent // len(chunk)):
                s.sendall(chunk)
        except OSError:
            pass
    time.sleep(1)
    refused = sum(closed_by_service(s, 0.05) for s in held)
    check(refused >= 3, f"only {refused} of 4 bodies from one address were refused")
    return "4 unfinished 64 MiB bodies, one address", f"{refused} refused (503) and closed"


def nested(args, held):
    """A 20 KB call history of nested brackets."""
    body = b'{"calls":' + b"[" * 10000 + b"]" * 10000 + b"}"
    s = connect(args.desk, args.attackers[0])
    s.sendall(header("/call_history", len(body)) + body)
    answer = s.recv(4096)
    s.close()
    check(answer.startswith(b"HTTP/1.1 400"), f"nested brackets answered {answer[:40]!r}")
    files = [name for name in os.listdir(args.downloads) if name.startswith("call_history_")]
    check(not files, f"nested brackets wrote {files}")
    return "20 KB of nested brackets", "400, no file"


def swelling_history(size, depth=13):
    """{"calls":[[...[1,1,...]...]]}: numbers `depth` levels deep, each "1," laid out to 2 * depth + 3 bytes."""
    head = b'{"calls":' + b"[" * (depth - 1) + b"1"
    tail = b"]" * (depth - 1) + b"}"
    return head + b",1" * ((size - len(head) - len(tail)) // 2) + tail


def post_history(args, source, body):
    """The answer to a call history, its header and body."""
    s = connect(args.desk, source, timeout=120)
    s.sendall(header("/call_history", len(body)) + body)
    answer = b""
    while b"\r\n\r\n" not in answer and (chunk := s.recv(65536)):
        answer += chunk
    head, _, rest = answer.partition(b"\r\n\r\n")
    length = next((int(line.split(b":")[1]) for line in head.split(b"\r\n")
                   if line.lower().startswith(b"content-length:")), 0)
    while len(rest) < length and (chunk := s.recv(65536)):
        rest += chunk
    s.close()
    return head + b"\r\n\r\n" + rest


def swelling(args, held):
    """Call histories that swell when laid out: 64 MiB of numbers 13 levels deep (14.5 times laid out, past the
    256 MiB bound) from two addresses at once, then one laid out to just under 256 MiB."""
    files = lambda: [name for name in os.listdir(args.downloads) if name.startswith("call_history_")]
    refused = swelling_history(64 * 1024 * 1024)
    answers = [None, None]

    def post(i):
        answers[i] = post_history(args, args.attackers[i], refused)

    threads = [threading.Thread(target=post, args=(i,)) for i in range(2)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    # Each is refused for its layout, or (the second, while the first is read) for the body budget.
    statuses = sorted(answer[9:12].decode() for answer in answers)
    for answer in answers:
        check(answer.startswith(b"HTTP/1.1 503") or b"JSON laid out exceeds" in answer,
              f"a 64 MiB swelling history answered {answer[:60]!r}")
    check(not files(), f"a refused history left {files()}")
    accepted = swelling_history(17 * 1024 * 1024)  # 250 MiB laid out
    answer = post_history(args, args.attackers[2], accepted)
    check(answer.startswith(b"HTTP/1.1 200"), f"a history laid out to 250 MiB answered {answer[:60]!r}")
    saved = files()
    check(len(saved) == 1, f"the accepted history left {saved}")
    size = os.path.getsize(os.path.join(args.downloads, saved[0]))
    os.remove(os.path.join(args.downloads, saved[0]))
    return "2 x 64 MiB 13 deep; 17 MiB 13 deep", f"{'+'.join(statuses)}, no file; 200, {size >> 20} MiB"


def flood(args, held):
    """1,100 connections from the attacker's addresses, sending nothing: beyond 32 from one address, that
    address's oldest make room."""
    closed = 0
    sources = args.attackers[:10]  # 32 each may stay: 320, below the service-wide 1,024
    for source in spread(sources, 1100):
        try:
            held.append(connect(args.desk, source))
        except OSError:
            closed += 1
    time.sleep(0.5)
    closed += sum(closed_by_service(s, 0.001) for s in held)
    most = 32 * len(sources)
    check(closed >= 1100 - most, f"only {closed} of 1100 connections were closed; {most} may stay")
    return "1,100 idle connections", f"{closed} closed, 32/address stay"


def fragments(args, held):
    """300 WebSocket connections each send 1 MiB of a message that never ends."""
    key = "dGhlIHNhbXBsZSBub25jZQ=="
    for source in spread(args.attackers, 300):
        s = connect(args.desk, source)
        s.sendall(f"GET /ws HTTP/1.1\r\nHost: desk\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n".encode())
        held.append(s)
    frame = struct.pack("!BBQ", 0x01, 0x80 | 127, 1024 * 1024) + b"\0\0\0\0" + b"a" * (1024 * 1024)
    for s in held:
        try:
            s.sendall(frame)  # text, not final, masked with a zero key
        except OSError:
            pass
    time.sleep(1)
    closing = b"\x88\x02\x03\xf5"  # a close frame with 1013, try again later
    closed = 0
    for s in held:
        s.settimeout(0.01)
        received = b""
        try:
            while chunk := s.recv(65536):
                received += chunk
        except OSError:
            pass
        closed += closing in received
    check(closed >= 200, f"only {closed} of 300 unfinished 1 MiB messages were closed")
    return "300 unfinished 1 MiB WebSocket messages", f"{closed} closed with 1013"


def slow(args, held):
    """20 request bodies sent one byte every 2 s."""
    for source in spread(args.attackers[-5:], 20):
        s = connect(args.desk, source)
        s.sendall(header("/call_history", 1000) + b"{")
        held.append(s)
    started = time.monotonic()
    open_ones = list(held)
    while open_ones and time.monotonic() - started < 45:
        still = []
        for s in open_ones:
            try:
                s.send(b" ")
                if not closed_by_service(s, 0.001):
                    still.append(s)
            except OSError:
                pass
        open_ones = still
        time.sleep(2)
    took = time.monotonic() - started
    check(not open_ones, f"{len(open_ones)} of 20 crawling bodies still open after {took:.0f} s")
    return "20 bodies at 0.5 B/s", f"all closed after {took:.0f} s"


class Crowding:
    """One connection of the crowd attack, kept open the way its kind holds a place."""

    OPENING = {
        "idle": b"",
        "header": b"GET /nothing HTTP/1.1\r\nHost: desk\r\n",
        "body": header("/call_history", 100000) + b"{",
        "websocket": (b"GET /ws HTTP/1.1\r\nHost: desk\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      b"Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n"),
    }

    def __init__(self, desk, source, kind):
        self.kind = kind
        self.received = b""
        self.upgraded = False
        self.socket = connect(desk, source, timeout=2)
        self.socket.sendall(self.OPENING[kind])
        self.socket.setblocking(False)

    def keep(self):
        """One round: a body's next byte, a WebSocket's answers to pings. False once the service closed it."""
        try:
            while True:
                chunk = self.socket.recv(65536)
                if not chunk:
                    return False
                self.received += chunk
        except BlockingIOError:
            pass
        except OSError:
            return False
        try:
            if self.kind == "body":
                self.socket.send(b" ")
            elif self.kind == "websocket":
                return self.answer_pings()
        except OSError:
            return False
        return True

    def answer_pings(self):
        if not self.upgraded:
            end = self.received.find(b"\r\n\r\n")
            if end < 0:
                return True
            self.upgraded, self.received = True, self.received[end + 4:]
        while len(self.received) >= 2:
            opcode, length = self.received[0] & 0x0F, self.received[1] & 0x7F
            start = 2 + {126: 2, 127: 8}.get(length, 0)
            if length >= 126:
                length = int.from_bytes(self.received[2:start], "big")
            if len(self.received) < start + length:
                break
            payload, self.received = self.received[start:start + length], self.received[start + length:]
            if opcode == 0x8:
                return False
            if opcode == 0x9:  # a pong with the ping's payload, masked with a zero key
                self.socket.sendall(bytes([0x8A, 0x80 | len(payload)]) + b"\0\0\0\0" + payload)
        return True


def crowd(args, held):
    """1,024 connections, 32 from each of 32 addresses (the service's whole limit): idle ones, half headers,
    bodies that get a byte a second, idle WebSockets that answer pings (the service pings after 60 s of
    silence). Whatever the service closes is opened again at once, for --hold seconds."""
    kinds = ["idle", "header", "body", "websocket"]
    sources = spread(args.attackers[:32], 1024)
    members = [Crowding(args.desk, source, kinds[i % 4]) for i, source in enumerate(sources)]
    closed = 0
    started = time.monotonic()
    while time.monotonic() - started < args.hold:
        for i, member in enumerate(members):
            if member.keep():
                continue
            closed += 1
            member.socket.close()
            try:
                members[i] = Crowding(args.desk, sources[i], member.kind)
            except OSError:
                pass
        time.sleep(1)
    held.extend(member.socket for member in members)
    check(closed > 0, "the phone was served, yet no connection of the crowd made room")
    return f"1,024 held from 32 addresses, {args.hold:.0f} s", f"{closed} closed, opened again"


def start_upload(desk, source, sent, wait=0.0):
    """An upload announcing 64 MiB that sends its part header and up to `sent` bytes, for at most `wait`
    seconds (as much as the service takes without waiting, when 0), then holds."""
    s = connect(desk, source)
    s.sendall(b"POST /file HTTP/1.1\r\nHost: desk\r\nContent-Type: multipart/form-data; boundary=b\r\n"
              + f"Content-Length: {64 << 20}\r\n\r\n".encode()
              + b"--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"held.bin\"\r\n\r\n")
    s.settimeout(wait) if wait else s.setblocking(False)
    chunk = b"u" * (256 * 1024)
    for _ in range(sent // len(chunk)):
        try:
            s.sendall(chunk) if wait else s.send(chunk)
        except OSError:
            break
    return s


def uploads(args, held):
    """30 uploads from 30 addresses each send 12 MiB (what six blocks hold) at once: the blocks they are
    read into come from one pool of 128 MiB, so the service grows by less than 160 MiB."""
    rss_before = rss_kib(args.pid)
    peak = [rss_before]
    done = threading.Event()

    def watch():
        while not done.is_set():
            peak[0] = max(peak[0], rss_kib(args.pid))
            time.sleep(0.02)

    watcher = threading.Thread(target=watch)
    watcher.start()
    senders = [threading.Thread(target=lambda source=source: held.append(start_upload(args.desk, source, 12 << 20, 5)))
               for source in args.attackers[:30]]
    for sender in senders:
        sender.start()
    for sender in senders:
        sender.join()
    time.sleep(1)
    done.set()
    watcher.join()
    grown = (peak[0] - rss_before) / 1024
    check(grown < 160, f"30 uploads grew the service by {grown:.0f} MiB")
    return "30 uploads of 12 MiB at once", f"service +{grown:.0f} MiB at most"


def trickle(args, held):
    """1,024 uploads from 32 addresses (the whole connection limit) send their part header and 1 MiB and
    trickle: all of them together stay under 512 MiB."""
    rss_before = rss_kib(args.pid)
    for source in spread(args.attackers[:32], 1024):
        try:
            held.append(start_upload(args.desk, source, 1 << 20))
        except OSError:
            pass
    time.sleep(2)
    grown = (rss_kib(args.pid) - rss_before) / 1024
    check(grown < 512, f"1,024 uploads grew the service by {grown:.0f} MiB")
    return f"{len(held)} trickling uploads held", f"service +{grown:.0f} MiB"


def quiet(args, held):
    """No attack: the ordinary phone's figures to compare with."""
    time.sleep(2)
    return "none (the phone alone)", "-"


ATTACKS = {"quiet": quiet, "announced": announced, "budget": budget, "nested": nested, "swelling": swelling,
           "flood": flood, "fragments": fragments, "slow": slow, "crowd": crowd, "hoard": hoard, "uploads": uploads,
           "trickle": trickle}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("attack", choices=ATTACKS)
    parser.add_argument("desk")
    parser.add_argument("pid", type=int)
    parser.add_argument("--phone", required=True)
    parser.add_argument("--attackers", nargs="+", required=True)
    parser.add_argument("--downloads")
    parser.add_argument("--hold", type=float, default=10, help="seconds the crowd attack holds its connections")
    parser.add_argument("--patience", type=float, default=1.0,
                        help="seconds the ordinary phone may wait (more for a sanitizer build, which runs slower)")
    args = parser.parse_args()

    rss_before, fds_before = rss_kib(args.pid), descriptors(args.pid)
    held = []
    try:
        with Probe(args.desk, args.phone, args.pid) as probe:
            what, got = ATTACKS[args.attack](args, held)
            time.sleep(0.5)
        for s in held:
            s.close()
        check(not probe.failures, f"the ordinary phone failed: {probe.failures[:3]}")
        check(probe.slowest < args.patience, f"the ordinary phone waited {probe.slowest:.2f} s")
    except Failure as failure:
        print(f"FAIL: {args.attack}: {failure}")
        return 1
    print(f"| {what:<42} | {got:<28} | {(probe.peak_rss - rss_before) / 1024:>8.1f} MiB "
          f"| {probe.peak_fds - fds_before:>6} | {probe.slowest * 1000:>6.0f} ms |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
