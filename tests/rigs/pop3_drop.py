"""A scripted POP3 server that holds two messages and drops the connection halfway through
the second RETR. It logs every command it receives, one a line, to the file given."""
import socket, sys

port, log = int(sys.argv[1]), sys.argv[2]
msg = b"From: A <a@example.org>\r\nSubject: whole\r\n\r\n" + b"line of text\r\n" * 200
srv = socket.socket()
srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
srv.bind(("127.0.0.1", port))
srv.listen(5)
print("READY", flush=True)
while True:
    conn, _ = srv.accept()
    f = conn.makefile("rb")
    conn.sendall(b"+OK ready\r\n")
    while True:
        line = f.readline()
        if not line:
            break
        cmd = line.strip().decode()
        with open(log, "a") as out:
            out.write(cmd + "\n")
        verb = cmd.split(" ")[0].upper()
        if verb == "CAPA":
            conn.sendall(b"+OK\r\nTOP\r\nUIDL\r\nUSER\r\n.\r\n")
        elif verb in ("USER", "PASS", "NOOP", "DELE", "RSET"):
            conn.sendall(b"+OK\r\n")
        elif verb == "STAT":
            conn.sendall(b"+OK 2 %d\r\n" % (2 * len(msg)))
        elif verb == "LIST":
            conn.sendall(b"+OK\r\n1 %d\r\n2 %d\r\n.\r\n" % (len(msg), len(msg)))
        elif verb == "UIDL":
            conn.sendall(b"+OK\r\n1 u1\r\n2 u2\r\n.\r\n")
        elif verb == "TOP":
            conn.sendall(b"+OK\r\n" + msg.split(b"\r\n\r\n")[0] + b"\r\n\r\n.\r\n")
        elif verb == "RETR" and cmd.endswith(" 1"):
            conn.sendall(b"+OK\r\n" + msg + b".\r\n")
        elif verb == "RETR":
            conn.sendall(b"+OK\r\n" + msg[: len(msg) // 2])
            conn.shutdown(socket.SHUT_RDWR)   # the open makefile would keep the line up
            conn.close()
            break
        elif verb == "QUIT":
            conn.sendall(b"+OK bye\r\n")
            conn.close()
            break
        else:
            conn.sendall(b"-ERR unknown\r\n")
