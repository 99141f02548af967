#!/usr/bin/env python3
"""A loopback server for the transport and revocation tests: binds 127.0.0.1 on a port of its own
choice, prints the port, and serves the files of the folder given on GET. POST /ocsp hands the
request to openssl ocsp with the folder's index.txt, inter.pem, ocsp.pem and ocsp.key. A few paths
test the client's bounds: /redirect/NAME, /loop, /to-ftp, /big, /stream, /echo. Requests are bounded in size;
the server stops after the number of requests given, on GET /quit, or after two minutes."""
import http.server
import os
import subprocess
import sys
import tempfile
import threading

FOLDER, MAX_REQUESTS = sys.argv[1], int(sys.argv[2])
MAX_BODY = 1 << 20


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, code, body=b"", kind="application/octet-stream", location=None):
        self.send_response(code)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        if location:
            self.send_header("Location", location)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path.lstrip("/")
        if path == "quit":
            self.answer(200)
            threading.Thread(target=self.server.shutdown).start()
        elif path.startswith("redirect/"):
            self.answer(302, location="/" + path[len("redirect/"):])
        elif path == "loop":
            self.answer(302, location="/loop")
        elif path == "to-ftp":
            self.answer(302, location="ftp://127.0.0.1/inter.crl")
        elif path == "big":
            self.answer(200, b"\0" * (2 << 20))
        elif path == "stream":  # no length given: only the client's own count can stop it
            self.send_response(200)
            self.end_headers()
            try:
                for _ in range(32):
                    self.wfile.write(b"\0" * (64 << 10))
            except (BrokenPipeError, ConnectionResetError):
                pass
        elif "/" not in path and os.path.isfile(os.path.join(FOLDER, path)):
            with open(os.path.join(FOLDER, path), "rb") as f:
                self.answer(200, f.read(), "application/pkix-crl")
        else:
            self.answer(404)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        if length <= 0 or length > MAX_BODY:
            self.answer(413)
            return
        body = self.rfile.read(length)
        kind = self.headers.get("Content-Type", "")
        if self.path == "/echo":
            self.answer(200, kind.encode() + b"\n" + body)
        elif self.path == "/ocsp" and kind == "application/ocsp-request":
            self.answer(200, ocsp(body), "application/ocsp-response")
        else:
            self.answer(404)


def ocsp(request):
    with tempfile.TemporaryDirectory() as scratch:
        req, resp = os.path.join(scratch, "req.der"), os.path.join(scratch, "resp.der")
        with open(req, "wb") as f:
            f.write(request)
        f = lambda name: os.path.join(FOLDER, name)
        subprocess.run(["openssl", "ocsp", "-index", f("index.txt"), "-CA", f("inter.pem"), "-rsigner", f("ocsp.pem"),
                        "-rkey", f("ocsp.key"), "-reqin", req, "-respout", resp, "-ndays", "1"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        with open(resp, "rb") as f:
            return f.read()


class Server(http.server.HTTPServer):
    served = 0

    def process_request(self, request, address):
        Server.served += 1
        super().process_request(request, address)
        if Server.served >= MAX_REQUESTS:
            threading.Thread(target=self.shutdown).start()


server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
timer = threading.Timer(120, server.shutdown)
timer.daemon = True
timer.start()
server.serve_forever()
