#!/usr/bin/env python3
"""Serves the web page: serve.py FOLDER [PORT]. On 127.0.0.1 only, unless WEB_LAN=1 asks for this
machine's network address as well (for a phone on the same network)."""
import functools
import http.server
import os
import socket
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json", ".js": "text/javascript"}

    def end_headers(self):
        # A new build is picked up at the next load; the offline worker keeps its own copy.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


def lan_address():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        try:
            s.connect(("10.255.255.255", 1))  # no packet is sent: this only picks the outgoing interface
            return s.getsockname()[0]
        except OSError:
            return None


def main():
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else int(os.environ.get("WEB_PORT", "8080"))
    lan = os.environ.get("WEB_LAN") == "1"
    host = "0.0.0.0" if lan else "127.0.0.1"
    server = http.server.ThreadingHTTPServer((host, port), functools.partial(Handler, directory=folder))
    print(f"Kite Duel: http://127.0.0.1:{port}/", flush=True)
    if lan:
        address = lan_address()
        print(f"On this network (plain http: no offline worker, no second-tab check): http://{address or 'this-machine'}:{port}/",
              flush=True)
    print("Ctrl+C stops it.", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
