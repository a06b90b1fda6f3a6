#!/usr/bin/env python3
"""Rewrites the README's list of scenario steps from the game's own table:
python3 scripts/readme_steps.py [KXGAME] (default build/apps/kxgame).
A test fails while the README's list differs from kxgame --scenario-help."""
import pathlib
import re
import subprocess
import sys

root = pathlib.Path(__file__).resolve().parent.parent
kxgame = sys.argv[1] if len(sys.argv) > 1 else str(root / "build" / "apps" / "kxgame")
steps = subprocess.run([kxgame, "--scenario-help"], check=True, capture_output=True, text=True).stdout
readme = root / "README.md"
text = readme.read_text()
pattern = re.compile(r"(<!-- scenario steps:[^\n]*-->\n```\n).*?(```\n<!-- end of scenario steps -->)", re.S)
if not pattern.search(text):
    sys.exit("README.md has no scenario steps block")
readme.write_text(pattern.sub(lambda m: m.group(1) + steps + m.group(2), text))
