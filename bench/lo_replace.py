#!/usr/bin/python3
# LibreOffice's own Replace All on a document, for bench_wordstools: starts a headless
# LibreOffice with a private profile, loads the document hidden, and times the replaceAll
# call alone inside LibreOffice (loading is not counted). Prints one line a round:
#   replace-all <ms> ms <count>
# Usage: lo_replace.py PROFILE_DIR DOCUMENT SEARCH REPLACEMENT ROUNDS
import os
import subprocess
import sys
import time

import uno
from com.sun.star.beans import PropertyValue


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def main():
    profile, path, search, replacement, rounds = sys.argv[1:6]
    pipe = "orvobench%d" % os.getpid()
    office = subprocess.Popen(["soffice", "--headless", "--invisible", "--norestore", "--nologo",
                               "-env:UserInstallation=file://" + os.path.abspath(profile),
                               "--accept=pipe,name=%s;urp;" % pipe])
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    context = None
    for _ in range(1200):
        try:
            context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            break
        except Exception:
            time.sleep(0.1)
    if context is None:
        office.kill()
        sys.exit("LibreOffice did not answer")
    desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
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
        try:
            desktop.terminate()
        except Exception:
            pass
        try:
            office.wait(timeout=120)
        except subprocess.TimeoutExpired:
            office.kill()


if __name__ == "__main__":
    main()
