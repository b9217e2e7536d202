"""What the TCP relays of the mail tests share: a listening socket on 127.0.0.1, the loop that
connects each client to the server behind, copying bytes one way, and closing both ends of a
line when either side closes, as a lost line would."""
import socket


def listen(port):
    srv = socket.socket()
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind(("127.0.0.1", port))
    srv.listen(5)
    return srv


def close(*sockets):
    for s in sockets:
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        s.close()


def pump(source, sink, passing=lambda data: data):
    """Copies what source sends to sink, each piece through `passing`, until either closes."""
    try:
        while True:
            data = source.recv(16384)
            if not data:
                break
            sink.sendall(passing(data))
    except OSError:
        pass
    close(source, sink)


def serve(srv, target_port, start):
    """Connects every client to the server behind and hands both to start(client, server)."""
    while True:
        client, _ = srv.accept()
        start(client, socket.create_connection(("127.0.0.1", target_port)))
