"""http_server.py plain|self_signed: serves the directory "root", or answers as the test orders."""

import ssl
import subprocess
import sys
from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

from orders import announce, order, record


class Recorded:
    def __init__(self, stream):
        self.read, self.close, self.stream = stream.read, stream.close, stream

    def readline(self, limit):
        line = self.stream.readline(limit)
        record(line)
        return line


class Handler(SimpleHTTPRequestHandler):
    def __init__(self, *arguments):
        super().__init__(*arguments, directory="root")

    def setup(self):
        super().setup()
        self.rfile = Recorded(self.rfile)

    def do_GET(self):
        if order("silent"):
            self.rfile.read()
        elif (answer := order("answer")) is not None:
            self.wfile.write(answer)
        else:
            self.path = urlsplit(self.path).path
            super().do_GET()

    def log_message(self, *_):
        pass


class Server(ThreadingHTTPServer):
    def handle_error(self, *_):
        """Clients that hang up early are what some tests are about."""


def secured(socket):
    command = "openssl req -x509 -newkey ed25519 -nodes -subj /CN=web.example -keyout key.pem -out own.pem"
    subprocess.run(command.split(), check=True, capture_output=True)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain("own.pem", "key.pem")
    return context.wrap_socket(socket, server_side=True)


server = Server(("127.0.0.1", 0), Handler)
if sys.argv[1] == "self_signed":
    server.socket = secured(server.socket)
announce(server.server_port)
server.serve_forever()
