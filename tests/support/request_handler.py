"""What the tests' own HTTP servers share (dav_proxy.py, misbehaving_dav.py).

RequestHandler reads each request's body, writes the request to standard output as
"REQUEST <method> <path> auth=<yes|no>" and hands it to the subclass's respond(body, line),
which answers with answer(); the subclass names the methods it takes in METHODS. serve() runs
a handler on a free port of 127.0.0.1 and says where, in Radicale's words, so that the tests
wait for every server alike."""

import http.server


class RequestHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    METHODS = ("PROPFIND", "REPORT", "PUT", "DELETE", "GET")

    def __init_subclass__(cls, **kwargs):
        super().__init_subclass__(**kwargs)
        for method in cls.METHODS:
            setattr(cls, "do_" + method, cls.handle_any)

    def log_message(self, *args):
        pass

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        line = "REQUEST %s %s auth=%s" % (self.command, self.path,
                                          "yes" if self.headers.get("Authorization") else "no")
        print(line, flush=True)
        self.respond(body, line)

    def respond(self, body, line):
        raise NotImplementedError

    def answer(self, status, body=b"", headers=()):
        if isinstance(body, str):
            body = body.encode()
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def serve(handler):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    print("Listening on '[127.0.0.1]:%d'" % server.server_address[1], flush=True)
    server.serve_forever()
