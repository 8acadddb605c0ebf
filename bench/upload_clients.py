"""The client side of bench/upload's many-small-files run.

  files PORT PATH SOURCE COUNT [STORED_DIR]
      posts SOURCE as a multipart file COUNT times over one keep-alive
      connection to 127.0.0.1:PORT/PATH and prints the seconds taken. With
      STORED_DIR (nginx, which stores bodies there), each stored body is
      fsynced and removed before the next request goes out, so that every
      file is durable before the next one starts, as the service's are.

Run by bench/upload inside its network namespace with Debian's python3.
"""

import http.client
import os
import sys
import time


def files(port, path, source, count, stored_dir=None):
    with open(source, "rb") as f:
        content = f.read()
    name = os.path.basename(source)
    head = (
        "--BENCHBOUNDARY\r\nContent-Disposition: form-data; name=\"file\"; "
        f"filename=\"{name}\"\r\nContent-Type: application/octet-stream\r\n\r\n"
    ).encode()
    body = head + content + b"\r\n--BENCHBOUNDARY--\r\n"
    headers = {"Content-Type": "multipart/form-data; boundary=BENCHBOUNDARY"}
    connection = http.client.HTTPConnection("127.0.0.1", port)
    began = time.monotonic()
    for _ in range(count):
        connection.request("POST", path, body=body, headers=headers)
        answer = connection.getresponse()
        answer.read()
        if answer.status != 200:
            sys.exit(f"upload_clients: {path} answered {answer.status}")
        if stored_dir:
            for stored in os.listdir(stored_dir):
                full = os.path.join(stored_dir, stored)
                fd = os.open(full, os.O_RDONLY)
                os.fsync(fd)
                os.close(fd)
                os.unlink(full)
    print(f"{time.monotonic() - began:.4f}")


if __name__ == "__main__":
    command, *args = sys.argv[1:]
    if command == "files":
        port, path, source, count, *rest = args
        files(int(port), path, source, int(count), *rest)
    else:
        sys.exit(f"upload_clients: no command {command}")
