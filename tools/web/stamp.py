#!/usr/bin/env python3
"""Names the offline worker's cache after the build's files, so a new build replaces the cached one."""
import hashlib
import sys

out = sys.argv[1]
digest = hashlib.sha256()
for name in ("kiteduel.js", "kiteduel.wasm", "kiteduel.data", "index.html"):
    with open(f"{out}/{name}", "rb") as f:
        digest.update(f.read())
path = f"{out}/sw.js"
with open(path) as f:
    text = f.read()
with open(path, "w") as f:
    f.write(text.replace("BUILD_STAMP", digest.hexdigest()[:16]))
