# SPDX-License-Identifier: MIT
"""README's Python example, run as it stands from a folder with the photos it opens."""
import os
import pathlib
import re
import shutil
import subprocess
import sys

SOURCE = pathlib.Path(os.environ["ORVANTA_SOURCE_DIR"])


def test_the_readme_example_runs_and_prints_what_it_says(tmp_path):
    readme = (SOURCE / "README.md").read_text()
    blocks = re.findall(r"```python\n(.*?)```", readme, re.S)
    assert len(blocks) == 1
    (tmp_path / "Photos").mkdir()
    for name in ("a.jpg", "b.jpg"):
        shutil.copy(SOURCE / "Photos" / name, tmp_path / "Photos" / name)
    run = subprocess.run([sys.executable, "-c", blocks[0]], cwd=tmp_path, check=True, stdout=subprocess.PIPE,
                         text=True)
    # The comment beside the print says what it prints.
    assert run.stdout == "<orvanta.Effect 119 fade: Fade>\n"
