"""A TCP relay on 127.0.0.1 that hands the server's bytes to the client at a limited rate, so
that a test can act while a message is still on its way. Commands pass at full speed. When
either side closes, the relay closes the other, as a lost line would."""
import socket, sys, threading, time

listen_port, target_port, rate = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
srv = socket.socket()
srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
srv.bind(("127.0.0.1", listen_port))
srv.listen(5)
print("READY", flush=True)


def close(*sockets):
    for s in sockets:
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        s.close()


def relay(source, sink, limited):
    try:
        while True:
            data = source.recv(16384)
            if not data:
                break
            sink.sendall(data)
            if limited:
                time.sleep(len(data) / rate)
    except OSError:
        pass
    close(source, sink)


while True:
    client, _ = srv.accept()
    server = socket.create_connection(("127.0.0.1", target_port))
    threading.Thread(target=relay, args=(client, server, False), daemon=True).start()
    threading.Thread(target=relay, args=(server, client, True), daemon=True).start()
