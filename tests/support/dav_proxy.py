#!/usr/bin/env python3
"""An HTTP proxy on 127.0.0.1 in front of a CalDAV server, for the sync tests.

It asks for a Basic login (Xandikos has none of its own), passes every other request on to the
server behind it (a unix socket or http://host:port), and gives the answers a test asks for:
canned answers for a path and method (an inner 207/412, a 429 with Retry-After, a 500 on one
PUT, a relative redirect), a calendar that takes only tasks, and a rewriting mode that adds a
property to every event it returns and drops ETag from PUT answers.

Rules are set with POST /__proxy__/rules, a JSON list that replaces the rules before it:
  {"path": "/user/calendars/a/", "method": "PUT", "times": 1,
   "status": 429, "headers": [["Retry-After", "1"]], "body": ""}   a canned answer
  {"path": "/user/calendars/t/", "vtodo": true}                    takes VTODO only (the
                                                                   calendars under the path)
  {"path": "/user/calendars/r/", "rewrite": true}                  rewrites what it stores
"path" is a prefix of the request's path; "method" may be "*"; "times" -1 (the default) means
every time. Each request is written to standard output as
"REQUEST <method> <path> auth=<yes|no>"; GET /__proxy__/log answers those lines too.
The handling every request shares is in request_handler.py."""

import argparse
import base64
import http.client
import json
import re
import socket
import threading

from request_handler import RequestHandler, serve

parser = argparse.ArgumentParser()
parser.add_argument("--upstream", required=True, help="unix:PATH or http://HOST:PORT")
parser.add_argument("--user", required=True)
parser.add_argument("--password", required=True)
options = parser.parse_args()

LOCK = threading.Lock()
RULES = []
LOG = []
EXPECTED_AUTH = "Basic " + base64.b64encode(
    ("%s:%s" % (options.user, options.password)).encode()).decode()
HOP_HEADERS = {"connection", "keep-alive", "transfer-encoding", "te", "trailer", "upgrade",
               "proxy-authorization", "proxy-authenticate", "authorization", "host",
               "content-length", "date", "server"}


class UnixConnection(http.client.HTTPConnection):
    def __init__(self, path):
        super().__init__("localhost")
        self.unix_path = path

    def connect(self):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(self.unix_path)


def upstream_connection():
    if options.upstream.startswith("unix:"):
        return UnixConnection(options.upstream[5:])
    address = options.upstream.split("://", 1)[1].rstrip("/")
    host, port = address.rsplit(":", 1)
    return http.client.HTTPConnection(host, int(port))


def matching_rule(method, path, key):
    with LOCK:
        for rule in RULES:
            if not rule.get(key) or not path.startswith(rule["path"]):
                continue
            if rule.get("method", "*") not in ("*", method):
                continue
            times = rule.get("times", -1)
            if times == 0:
                continue
            if times > 0:
                rule["times"] = times - 1
            return rule
    return None


COMPONENT_SET = re.compile(
    rb"(<(?:[\w-]+:)?supported-calendar-component-set\b[^>]*(?<!/)>).*?"
    rb"(</(?:[\w-]+:)?supported-calendar-component-set>)", re.S)
RESPONSE = re.compile(rb"<((?:[\w-]+:)?)response\b.*?</\1response>", re.S)
HREF = re.compile(rb"<(?:[\w-]+:)?href>([^<]*)</")


def only_tasks(body, prefixes):
    """The calendars under the prefixes say, in a PROPFIND answer, that they take VTODO only."""
    def each(response):
        text = response.group(0)
        href = HREF.search(text)
        if href is None or not any(href.group(1).decode().startswith(p) for p in prefixes):
            return text
        return COMPONENT_SET.sub(
            rb'\1<C:comp xmlns:C="urn:ietf:params:xml:ns:caldav" name="VTODO"/>\2', text)
    return RESPONSE.sub(each, body)


def with_added_property(body):
    """Each event gains a property, as servers that rewrite what they store do."""
    return re.sub(rb"END:VEVENT", b"X-PROXY-STAMP:rewritten\r\nEND:VEVENT", body)


class Handler(RequestHandler):
    METHODS = ("PROPFIND", "REPORT", "PUT", "DELETE", "GET", "POST", "MKCALENDAR", "MKCOL",
               "PROPPATCH", "OPTIONS", "HEAD")

    def respond(self, body, line):
        if self.path == "/__proxy__/log":
            with LOCK:
                text = "\n".join(LOG) + "\n"
            return self.answer(200, text, [("Content-Type", "text/plain")])
        with LOCK:
            LOG.append(line)
        if self.headers.get("Authorization") != EXPECTED_AUTH:
            return self.answer(401, "login needed",
                               [("WWW-Authenticate", 'Basic realm="proxy"')])
        if self.path == "/__proxy__/rules" and self.command == "POST":
            with LOCK:
                RULES[:] = json.loads(body or b"[]")
            return self.answer(204)

        canned = matching_rule(self.command, self.path, "status")
        if canned is not None:
            return self.answer(canned["status"], canned.get("body", ""),
                               [tuple(h) for h in canned.get("headers", [])])

        connection = upstream_connection()
        headers = {k: v for k, v in self.headers.items() if k.lower() not in HOP_HEADERS}
        connection.request(self.command, self.path, body=body, headers=headers)
        reply = connection.getresponse()
        reply_body = reply.read()
        reply_headers = [(k, v) for k, v in reply.getheaders() if k.lower() not in HOP_HEADERS]
        connection.close()

        if self.command == "PROPFIND":
            with LOCK:
                prefixes = [rule["path"] for rule in RULES if rule.get("vtodo")]
            if prefixes:
                reply_body = only_tasks(reply_body, prefixes)
        if matching_rule(self.command, self.path, "rewrite"):
            if self.command in ("GET", "REPORT", "PROPFIND"):
                reply_body = with_added_property(reply_body)
            if self.command == "PUT":
                reply_headers = [(k, v) for k, v in reply_headers if k.lower() != "etag"]
        self.answer(reply.status, reply_body, reply_headers)


serve(Handler)
