#!/usr/bin/python3
"""Makes the page's two derived files: accuracy.html, the accuracy document as a page of its
own, and calvoro.html, the whole page in one file that works opened from disk (file://),
where a browser loads no other file. In that one the styles and scripts are inline, allowed by
their hashes in the page's content policy, and the accuracy document is a section of it.

Usage: assemble.py SOURCE_ROOT OUTPUT_DIR CORE_INLINE_JS
"""

import base64
import hashlib
import re
import shutil
import sys
from pathlib import Path

import markdown

root, out, core_inline = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
web = root / "web"
page = (web / "index.html").read_text()
style = (web / "calvoro.css").read_text()

# The accuracy document; a link into the source tree, which the page does not carry, keeps
# only its words.
text = (root / "docs" / "accuracy.md").read_text()
text = re.sub(r"(?<!!)\[([^\]]+)\]\((?!https?:)[^)]+\.md\)", r"\1", text)
body = markdown.markdown(text, extensions=["tables"], output_format="html")
shutil.copyfile(root / "docs" / "accuracy.png", out / "accuracy.png")
head = page[: page.index("<title>")]
(out / "accuracy.html").write_text(
    head
    + "<title>Calvoro: accuracy</title>\n"
    + '<link rel="stylesheet" href="calvoro.css">\n</head>\n<body>\n'
    + '<p><a href="index.html">Back to the page</a></p>\n<main class="document">\n'
    + body
    + "\n</main>\n</body>\n</html>\n"
)


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


scripts = [core_inline.read_text(), (web / "page.js").read_text()]
# In one file the figure travels inside the page, and the document's links point within it.
picture = "data:image/png;base64," + base64.b64encode((out / "accuracy.png").read_bytes()).decode()
section = '<section class="panel document" id="accuracy">\n' + body.replace(
    'src="accuracy.png"', 'src="' + picture + '"') + "\n</section>\n"
single = page.replace("accuracy.html", "#accuracy")
icon = base64.b64encode((root / "ui" / "icons" / "calvoro.svg").read_bytes()).decode()
single = single.replace('href="calvoro.svg"', 'href="data:image/svg+xml;base64,' + icon + '"')
single = single.replace("</main>", section + "</main>")
single = single.replace('<link rel="stylesheet" href="calvoro.css">', "<style>" + style + "</style>")
single = single.replace('<script src="calvoro-core.js"></script>', "<script>" + scripts[0] + "</script>")
single = single.replace('<script src="page.js"></script>', "<script>" + scripts[1] + "</script>")
single = single.replace(
    "script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; connect-src 'self'; img-src 'self' blob:",
    "script-src " + " ".join(digest(s) for s in scripts) + " 'wasm-unsafe-eval'; style-src "
    + digest(style) + "; connect-src data:; img-src data: blob:",
)
assert single.count("sha256-") == 3, "the content policy of index.html has changed"
(out / "calvoro.html").write_text(single)
