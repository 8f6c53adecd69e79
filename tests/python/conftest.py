import os
import subprocess

import pytest


@pytest.fixture(scope="session")
def tarn_program():
    """The tarn program of the same build, to compare the module with."""
    program = os.environ.get("TARN_PROGRAM")
    if not program:
        pytest.skip("TARN_PROGRAM is not set (run the tests through ctest)")
    return program


@pytest.fixture(scope="session")
def site(tmp_path_factory, tarn_program):
    """The example survey imported into a map file by the tarn program."""
    source = os.path.join(os.environ["TARN_SOURCE_DIR"], "examples", "site.csv")
    path = tmp_path_factory.mktemp("site") / "site.xy"
    subprocess.run([tarn_program, "import", source, str(path)], check=True,
                   capture_output=True)
    return path
