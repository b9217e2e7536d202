#!/usr/bin/python3
# LibreOffice's own Replace All on a document, for bench_wordstools: starts a headless
# LibreOffice with a private profile, loads the document hidden, and times the replaceAll
# call alone inside LibreOffice (loading is not counted). Prints one line a round:
#   replace-all <ms> ms <count>
# Usage: lo_replace.py PROFILE_DIR DOCUMENT SEARCH REPLACEMENT ROUNDS
import os
import sys
import time

import uno

import lo_uno
from lo_uno import prop


def main():
    profile, path, search, replacement, rounds = sys.argv[1:6]
    pipe = "orvobench%d" % os.getpid()
    office, desktop = lo_uno.start(profile, pipe)
    url = uno.systemPathToFileUrl(os.path.abspath(path))
    try:
        for _ in range(int(rounds)):
            document = desktop.loadComponentFromURL(url, "_blank", 0, (prop("Hidden", True),))
            descriptor = document.createReplaceDescriptor()
            descriptor.SearchString = search
            descriptor.ReplaceString = replacement
            start = time.perf_counter()
            count = document.replaceAll(descriptor)
            elapsed = (time.perf_counter() - start) * 1000
            print("replace-all %.1f ms %d" % (elapsed, count), flush=True)
            document.close(True)
    finally:
        lo_uno.stop(office, desktop)


if __name__ == "__main__":
    main()
