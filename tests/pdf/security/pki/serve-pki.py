#!/usr/bin/env python3
"""A loopback server for the transport and revocation tests: binds 127.0.0.1 on a port of its own
choice, prints the port, and serves the files of the folder given on GET. POST /ocsp hands the
request to openssl ocsp with the folder's index.txt, inter.pem, ocsp.pem and ocsp.key. A few paths
test the client's bounds: /redirect/NAME, /loop, /to-ftp, /big, /stream, /echo. Requests are bounded in size;
the server stops after the number of requests given, on GET /quit, or after two minutes.

With "--tls CN" it speaks HTTPS as 127.0.0.1 with the folder's server-chain.pem and server.key, takes only
clients whose certificate chain.pem verifies, and answers POST /tsa with openssl ts -reply of the
folder's tsa.pem and tsa.key when the client certificate's common name is CN (403 otherwise)."""
import http.server
import os
import ssl
import subprocess
import sys
import tempfile
import threading

FOLDER, MAX_REQUESTS = sys.argv[1], int(sys.argv[2])
CLIENT = sys.argv[4] if len(sys.argv) > 4 and sys.argv[3] == "--tls" else None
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
        elif self.path == "/tsa" and CLIENT and kind == "application/timestamp-query":
            if client_name(self.connection.getpeercert()) == CLIENT:
                self.answer(200, time_stamp(body), "application/timestamp-reply")
            else:
                self.answer(403)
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


def client_name(certificate):
    for entry in (certificate or {}).get("subject", ()):
        for key, value in entry:
            if key == "commonName":
                return value
    return None


def time_stamp(request):
    with tempfile.TemporaryDirectory() as scratch:
        f = lambda name: os.path.join(FOLDER, name)
        config, req, resp = (os.path.join(scratch, name) for name in ("ts.cnf", "req.tsq", "resp.tsr"))
        with open(os.path.join(scratch, "serial"), "w") as out:
            out.write("2A\n")
        with open(config, "w") as out:
            out.write("[tsa]\ndefault_tsa = tsa_config\n[tsa_config]\nserial = %s\nsigner_cert = %s\n"
                      "signer_key = %s\ncerts = %s\nsigner_digest = sha256\ndefault_policy = 1.2.3.4.1\n"
                      "digests = sha1, sha256\ness_cert_id_alg = sha256\n"
                      % (os.path.join(scratch, "serial"), f("tsa.pem"), f("tsa.key"), f("chain.pem")))
        with open(req, "wb") as out:
            out.write(request)
        subprocess.run(["openssl", "ts", "-reply", "-config", config, "-queryfile", req, "-out", resp],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        with open(resp, "rb") as answer:
            return answer.read()


class Server(http.server.HTTPServer):
    served = 0

    def process_request(self, request, address):
        Server.served += 1
        super().process_request(request, address)
        if Server.served >= MAX_REQUESTS:
            threading.Thread(target=self.shutdown).start()


server = Server(("127.0.0.1", 0), Handler)
if CLIENT:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(FOLDER, "server-chain.pem"), os.path.join(FOLDER, "server.key"))
    context.verify_mode = ssl.CERT_REQUIRED
    context.load_verify_locations(os.path.join(FOLDER, "chain.pem"))
    server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
timer = threading.Timer(120, server.shutdown)
timer.daemon = True
timer.start()
server.serve_forever()
