#!/usr/bin/python3
"""A mail server on the loopback address for the e-mail tests (aiosmtpd).

Prints the port it listens on, then keeps every message it accepts as N.eml in --out.
--security none|starttls|tls, --cert/--key for the last two; --user/--password ask for a
login; a recipient whose address starts with "refused" is refused; --stop-after N stops the
server (listener and connections) once N messages were accepted.
"""
import argparse
import os
import signal
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Handler:
    def __init__(self, out, stop_after, stopping):
        self.out = out
        self.count = 0
        self.stop_after = stop_after
        self.stopping = stopping

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("refused"):
            return "550 5.1.1 <%s>: Recipient address rejected: no such mailbox" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.stopping.is_set():
            return "421 4.3.2 Service shutting down"
        self.count += 1
        path = os.path.join(self.out, "%d.eml" % self.count)
        with open(path + ".part", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        os.rename(path + ".part", path)
        with open(os.path.join(self.out, "envelopes.txt"), "a") as f:
            f.write("%d %s -> %s\n" % (self.count, envelope.mail_from, ",".join(envelope.rcpt_tos)))
        if self.stop_after and self.count >= self.stop_after:
            self.stopping.set()
        return "250 2.0.0 Ok: queued as TW%d" % self.count


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--security", choices=["none", "starttls", "tls"], default="none")
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--user")
    p.add_argument("--password")
    p.add_argument("--out", required=True)
    p.add_argument("--stop-after", type=int, default=0)
    p.add_argument("--port", type=int, default=0, help="a port of its own choosing when 0")
    a = p.parse_args()

    context = None
    if a.security != "none":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(a.cert, a.key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        if isinstance(auth_data, LoginPassword) and auth_data.login.decode() == a.user \
                and auth_data.password.decode() == a.password:
            return AuthResult(success=True)
        return AuthResult(success=False, handled=False)

    stopping = threading.Event()
    # Stopped by the test: the listener closes before the process ends.
    signal.signal(signal.SIGTERM, lambda *_: stopping.set())
    kwargs = dict(hostname="127.0.0.1", port=a.port or free_port(), ident="Turfwise test mail server")
    if a.user:
        kwargs.update(authenticator=authenticator, auth_require_tls=False, auth_required=True)
    if a.security == "starttls":
        kwargs.update(tls_context=context, require_starttls=True)
    elif a.security == "tls":
        kwargs.update(ssl_context=context)
    controller = Controller(Handler(a.out, a.stop_after, stopping), **kwargs)
    controller.start()
    print(controller.port, flush=True)
    try:
        while not stopping.wait(0.2):
            pass
        # Lets the last reply go out before the server goes.
        threading.Event().wait(0.2)
        controller.stop()
    except KeyboardInterrupt:
        controller.stop()
    print("stopped", flush=True)


if __name__ == "__main__":
    main()
