"""The client side of bench/upload's many-small-files run.

  files PORT PATH SOURCE COUNT [STORED_DIR]
      posts SOURCE as a multipart file COUNT times over one keep-alive
      connection to 127.0.0.1:PORT/PATH and prints the seconds taken. With
      STORED_DIR (nginx, which stores bodies there), each stored body is
      fsynced before the next request goes out, so that every file is
      durable before the next one starts, as the service's are. Each upload
      names its file NAME-<number>.EXT after SOURCE's NAME.EXT.

Run by bench/upload inside its network namespace with Debian's python3.
"""

import http.client
import os
import sys
import time


def files(port, path, source, count, stored_dir=None):
    with open(source, "rb") as f:
        content = f.read()
    stem, extension = os.path.splitext(os.path.basename(source))
    tail = b"\r\n--BENCHBOUNDARY--\r\n"
    headers = {"Content-Type": "multipart/form-data; boundary=BENCHBOUNDARY"}
    connection = http.client.HTTPConnection("127.0.0.1", port)
    synced = set()
    began = time.monotonic()
    for number in range(count):
        # Each file its own name, as an album's photos have.
        head = (
            "--BENCHBOUNDARY\r\nContent-Disposition: form-data; name=\"file\"; "
            f"filename=\"{stem}-{number}{extension}\"\r\nContent-Type: application/octet-stream\r\n\r\n"
        ).encode()
        connection.request("POST", path, body=head + content + tail, headers=headers)
        answer = connection.getresponse()
        answer.read()
        if answer.status != 200:
            sys.exit(f"upload_clients: {path} answered {answer.status}")
        if stored_dir:
            for stored in set(os.listdir(stored_dir)) - synced:
                fd = os.open(os.path.join(stored_dir, stored), os.O_RDONLY)
                os.fsync(fd)
                os.close(fd)
                synced.add(stored)
    print(f"{time.monotonic() - began:.4f}")


if __name__ == "__main__":
    command, *args = sys.argv[1:]
    if command == "files":
        port, path, source, count, *rest = args
        files(int(port), path, source, int(count), *rest)
    else:
        sys.exit(f"upload_clients: no command {command}")
