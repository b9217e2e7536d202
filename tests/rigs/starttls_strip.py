"""A man in the middle on 127.0.0.1 for the mail tests: relays connections to a local SMTP or
POP3 server and writes every byte the client sends to a log file, so a test sees what crossed
the line readable by anyone. A line "strip" on stdin makes it delete the STARTTLS (SMTP) and
STLS (POP3) offers from the server's answers on the connections that follow, "pass" leaves
them again; closing stdin ends it. Prints READY when listening and after each command."""
import re, sys, threading

from relay import close, listen, pump, serve

listen_port, target_port, log_path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
strip = False
log_lock = threading.Lock()
srv = listen(listen_port)
print("READY", flush=True)


def logged(data):
    with log_lock, open(log_path, "ab") as log:
        log.write(data)
    return data


OFFERS = (b"STARTTLS", b"STLS")


def stripped(lines):
    """One reply (SMTP: all lines of a multi-line answer) without the encryption offer."""
    kept = [l for l in lines if re.sub(rb"^\d{3}[- ]", b"", l).strip().upper() not in OFFERS]
    last = re.match(rb"^(\d{3})-(.*)$", kept[-1], re.S) if kept else None
    if last and lines[-1][3:4] == b" ":
        kept[-1] = last.group(1) + b" " + last.group(2)
    return b"".join(kept)


def from_server(server, client):
    try:
        reader = server.makefile("rb")
        group = []
        for line in reader:
            group.append(line)
            if re.match(rb"^\d{3}-", line):
                continue  # more lines of the same SMTP answer follow
            client.sendall(stripped(group))
            group = []
    except OSError:
        pass
    close(server, client)


def start(client, server):
    threading.Thread(target=pump, args=(client, server, logged), daemon=True).start()
    if strip:
        threading.Thread(target=from_server, args=(server, client), daemon=True).start()
    else:
        threading.Thread(target=pump, args=(server, client), daemon=True).start()


threading.Thread(target=serve, args=(srv, target_port, start), daemon=True).start()
for command in sys.stdin:
    strip = command.strip() == "strip"
    print("READY", flush=True)
