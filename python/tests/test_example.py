"""examples/python_day_and_map.py runs and writes its two pictures."""

import os
import subprocess
import sys

from conftest import SOURCE_DIR

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def test_the_example_writes_its_png_files(tmp_path):
    done = subprocess.run([sys.executable, str(SOURCE_DIR / "examples" / "python_day_and_map.py")],
                          cwd=tmp_path, capture_output=True, text=True, timeout=240,
                          env={**os.environ, "MPLCONFIGDIR": str(tmp_path / "mpl")})
    assert done.returncode == 0, done.stderr
    assert "synthetic" in done.stderr  # the demonstration set's warning
    for name in ("day.png", "map.png"):
        content = (tmp_path / name).read_bytes()
        assert content.startswith(PNG_SIGNATURE), name
        assert len(content) > 10_000, name  # a drawn picture, not an empty canvas
