#!/usr/bin/python3
# LibreOffice already running ("warm"), for bench_rtf: starts a headless LibreOffice with a
# private profile, then for each round loads the document hidden and stores it again as RTF,
# timing each call inside LibreOffice, wall time and LibreOffice's processor time (read from
# /proc for its soffice.bin). Prints one line a round:
#   open <wall ms> <cpu ms> save <wall ms> <cpu ms> <characters>
# Usage: lo_open.py PROFILE_DIR DOCUMENT OUT_DIR ROUNDS
import os
import sys
import time

import uno

import lo_uno
from lo_uno import prop


def office_pid(pipe):
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                command = f.read()
        except OSError:
            continue
        if b"soffice.bin" in command and pipe.encode() in command:
            return int(entry)
    return None


def cpu_ms(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) * 1000.0 / ticks


def main():
    profile, path, out_dir, rounds = sys.argv[1:5]
    pipe = "orvortf%d" % os.getpid()
    office, desktop = lo_uno.start(profile, pipe)
    pid = office_pid(pipe)
    url = uno.systemPathToFileUrl(os.path.abspath(path))
    try:
        for n in range(int(rounds)):
            cpu = cpu_ms(pid) if pid else 0.0
            start = time.perf_counter()
            document = desktop.loadComponentFromURL(url, "_blank", 0, (prop("Hidden", True),))
            opened = (time.perf_counter() - start) * 1000
            opened_cpu = (cpu_ms(pid) - cpu) if pid else 0.0
            characters = len(document.getText().getString())
            target = uno.systemPathToFileUrl(os.path.abspath(os.path.join(out_dir, "lo-warm%d.rtf" % n)))
            cpu = cpu_ms(pid) if pid else 0.0
            start = time.perf_counter()
            document.storeToURL(target, (prop("FilterName", "Rich Text Format"),))
            saved = (time.perf_counter() - start) * 1000
            saved_cpu = (cpu_ms(pid) - cpu) if pid else 0.0
            print("open %.1f %.1f save %.1f %.1f %d" % (opened, opened_cpu, saved, saved_cpu, characters),
                  flush=True)
            document.close(True)
    finally:
        lo_uno.stop(office, desktop)


if __name__ == "__main__":
    main()
