"""A TCP relay on 127.0.0.1 that hands the server's bytes to the client at a limited rate, so
that a test can act while a message is still on its way. Commands pass at full speed. When
either side closes, the relay closes the other, as a lost line would."""
import sys, threading, time

from relay import listen, pump, serve

listen_port, target_port, rate = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
srv = listen(listen_port)
print("READY", flush=True)


def slowly(data):
    time.sleep(len(data) / rate)
    return data


def start(client, server):
    threading.Thread(target=pump, args=(client, server), daemon=True).start()
    threading.Thread(target=pump, args=(server, client, slowly), daemon=True).start()


serve(srv, target_port, start)
