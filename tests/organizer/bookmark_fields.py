"""Reads a bookmark file with Python's html.parser and prints, as JSON, each link's name,
address, folder path (joined by '/') and description, so a test can compare an export with
what the webmarks hold through a reader that is not ours."""
import json
import sys
from html.parser import HTMLParser


class Bookmarks(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links = []
        self.folders = []
        self.pending = None
        self.text = None
        self.target = None

    def handle_starttag(self, tag, attrs):
        if tag == "dl":
            self.folders.append(self.pending)
            self.pending = None
        elif tag == "h3":
            self.text, self.target = "", "folder"
        elif tag == "a":
            path = "/".join(f for f in self.folders if f)
            self.links.append({"name": "", "url": dict(attrs).get("href", ""), "category": path, "notes": ""})
            self.text, self.target = "", "name"
        elif tag == "dd":
            self.text, self.target = "", "notes"
        elif tag in ("dt", "p") and self.target == "notes":
            self.finish()

    def handle_endtag(self, tag):
        if tag == "dl":
            self.finish()
            self.folders.pop()
        elif tag in ("h3", "a"):
            self.finish()

    def handle_data(self, data):
        if self.text is not None:
            self.text += data

    def finish(self):
        if self.target == "folder":
            self.pending = self.text.strip()
        elif self.target in ("name", "notes") and self.links:
            self.links[-1][self.target] = " ".join(self.text.split())
        self.text, self.target = None, None


parser = Bookmarks()
with open(sys.argv[1], encoding="utf-8") as source:
    parser.feed(source.read())
parser.close()
print(json.dumps(parser.links))
