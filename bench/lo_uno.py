# A headless LibreOffice with a private profile, reached over UNO: shared by the benchmarks'
# scripts that time work inside LibreOffice (lo_replace.py, lo_open.py).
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


def start(profile, pipe):
    """Starts LibreOffice and waits until it answers; returns (process, desktop)."""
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
    return office, context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)


def stop(office, desktop):
    try:
        desktop.terminate()
    except Exception:
        pass
    try:
        office.wait(timeout=120)
    except subprocess.TimeoutExpired:
        office.kill()
