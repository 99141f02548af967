"""A loopback update service for the tests: prints its port, then answers every GET with what the
files in its folder say (status, reason, body; "hang" accepts and never answers) and notes each path."""
import http.server
import os
import sys
import time

FOLDER = sys.argv[1]


def read(name, default=b""):
    try:
        with open(os.path.join(FOLDER, name), "rb") as f:
            return f.read()
    except OSError:
        return default


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(os.path.join(FOLDER, "requests"), "a") as log:
            log.write(self.path + "\n")
        if read("hang"):
            time.sleep(60)
            return
        status = int(read("status", b"200").decode() or "200")
        reason = read("reason").decode() or None
        body = read("body")
        self.send_response(status, reason)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
