"""A real FTP server on 127.0.0.1 for the tests, on a free port that it prints on its first line.

    ftp_server.py ROOT USER PASSWORD MODE

MODE:
  normal      serves ROOT
  cut         sends half of each file, then drops the data connection (SIZE answered)
  short       sends half of each file as if it were all of it, and answers no SIZE, so the
              client cannot tell that anything is missing
  stall       sends half of each file, then nothing more, keeping the connection open
  silent      accepts connections and never says a word
"""
import socket
import sys
import time

sys.modules["OpenSSL"] = None  # halves the start: no TLS needed here


def silent():
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(8)
    print(server.getsockname()[1], flush=True)
    held = []
    while True:
        connection, _ = server.accept()
        held.append(connection)


def main():
    root, user, password, mode = sys.argv[1:5]
    if mode == "silent":
        silent()
        return
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import DTPHandler, FTPHandler
    from pyftpdlib.servers import FTPServer

    class HalfProducer:
        """Yields the first half of a file, then ends."""

        def __init__(self, producer):
            data = b""
            while True:
                chunk = producer.more()
                if not chunk:
                    break
                data += chunk
            self.data = data[: len(data) // 2]

        def more(self):
            data, self.data = self.data, b""
            return data

    class CuttingDTP(DTPHandler):
        def push_with_producer(self, producer):
            self._half = HalfProducer(producer)
            return super().push_with_producer(self._half)

        def close_when_done(self):
            if mode == "stall":
                return  # keep the data connection open, send nothing more
            if mode == "short":
                return super().close_when_done()
            # Drop the connection abruptly once the half has gone out.
            self.ioloop.call_later(0.2, self.close)

    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elr")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.auth_failed_timeout = 0.01
    handler.use_sendfile = False
    if mode in ("cut", "short", "stall"):
        handler.dtp_handler = CuttingDTP
    if mode == "short":
        handler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k != "SIZE"}
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.address[1], flush=True)
    server.serve_forever(timeout=0.05)


if __name__ == "__main__":
    main()
