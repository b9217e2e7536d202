"""Reads a vCard file with vobject and prints, as JSON, each card's values under the names of
the contact book's fields, so a test can compare an export with what the book holds through a
reader that is not ours."""
import json
import sys

import vobject


def first(card, name):
    items = card.contents.get(name, [])
    return items[0] if items else None


def fields(card):
    out = {}
    name = first(card, "n")
    if name is not None:
        out["LastName"] = name.value.family
        out["FirstName"] = name.value.given
        out["Greeting"] = name.value.prefix
    org = first(card, "org")
    if org is not None:
        out["CompanyName"] = org.value[0]
    adr = first(card, "adr")
    if adr is not None:
        out["Address1"] = adr.value.street
        out["Address2"] = adr.value.city
        out["Address3"] = adr.value.country
    for tel in card.contents.get("tel", []):
        types = [t.lower() for t in tel.params.get("TYPE", [])]
        out["FaxNumber" if "fax" in types else "PhoneNumber"] = tel.value
    mail = first(card, "email")
    if mail is not None:
        out["EMailAddress"] = mail.value
    categories = first(card, "categories")
    if categories is not None:
        out["Category"] = categories.value[0]
    pgp = first(card, "x-pgp-identity")
    if pgp is not None:
        out["PGPIdentity"] = pgp.value
    out["notes"] = [note.value for note in card.contents.get("note", [])]
    out["version"] = first(card, "version").value
    return out


with open(sys.argv[1], encoding="utf-8", newline="") as source:
    print(json.dumps([fields(card) for card in vobject.readComponents(source.read())]))
