"""An SMTP sink for the mail tests: keeps every message it receives, with its envelope, as
one file per message in the folder given, then answers 250. Prints READY when listening.
With a certificate and key file it offers STARTTLS and takes mail only after it. With
ORVO_SINK_LOGIN=user:password in the environment it offers AUTH (PLAIN, LOGIN) and the kept
file names the user who logged in; ORVO_SINK_AUTH_PLAIN=1 offers AUTH without TLS as well,
ORVO_SINK_AUTH_REQUIRED=1 refuses MAIL FROM before a login (530), and ORVO_SINK_TLS_OPTIONAL=1
takes mail without STARTTLS too."""
import asyncio, os, ssl, sys
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Keep:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        name = os.path.join(self.folder, "msg%04d" % self.count)
        head = "MAIL FROM:%s\nRCPT TO:%s\n" % (envelope.mail_from, ",".join(envelope.rcpt_tos))
        if session.authenticated:
            head += "AUTH:%s\n" % session.auth_data.decode()
        head += "\n"
        with open(name + ".tmp", "wb") as f:
            f.write(head.encode() + envelope.original_content)
        os.rename(name + ".tmp", name)
        return "250 OK kept"


def main():
    port, folder = int(sys.argv[1]), sys.argv[2]
    options = {}
    if len(sys.argv) > 4:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(sys.argv[3], sys.argv[4])
        options = {"tls_context": context,
                   "require_starttls": os.environ.get("ORVO_SINK_TLS_OPTIONAL") != "1"}
    login = os.environ.get("ORVO_SINK_LOGIN")
    if login:
        user, password = login.split(":", 1)

        def check(server, session, envelope, mechanism, auth_data):
            # A failed login must say handled=False, or the client waits for ever.
            if isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user \
                    and auth_data.password.decode() == password:
                return AuthResult(success=True, auth_data=auth_data.login)
            return AuthResult(success=False, handled=False)

        options["authenticator"] = check
        options["auth_require_tls"] = os.environ.get("ORVO_SINK_AUTH_PLAIN") != "1"
        options["auth_required"] = os.environ.get("ORVO_SINK_AUTH_REQUIRED") == "1"
    # The greeting carries the test's own token, so the test knows the server it reaches is this one.
    options["ident"] = os.environ.get("ORVO_SINK_IDENT", "Orvo test sink")
    controller = Controller(Keep(folder), hostname="127.0.0.1", port=port, **options)
    controller.start()
    print("READY", flush=True)
    try:
        sys.stdin.read()   # runs until the test closes our stdin
    finally:
        controller.stop()


main()
