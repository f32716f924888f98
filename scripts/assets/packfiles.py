"""Shared by the asset generators: write their outputs, or only check them with --check."""
import sys


def write_or_check(outputs, check, generator):
    """Writes each path's content (text, or bytes for pictures); with check, writes nothing and
    fails naming the stale files."""
    stale = []
    for path, content in outputs.items():
        binary = isinstance(content, bytes)
        if check:
            if not path.exists() or (path.read_bytes() if binary else path.read_text(encoding="utf-8")) != content:
                stale.append(path.name)
        elif binary:
            path.write_bytes(content)
        else:
            path.write_text(content, encoding="utf-8")
    if stale:
        sys.exit(f"{generator}: out of date (run {generator}.py): " + ", ".join(stale))
