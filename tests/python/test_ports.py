"""kelvo.ports(), kelvo.search(), kelvo.version() and where the library is found."""

import os
import re
import shutil
import subprocess
import sys
import types
from pathlib import Path

import pytest

import kelvo
from conftest import SOURCE, last_error, program


def test_version():
    assert re.fullmatch(r"1\.\d+\.\d+", kelvo.version())


def test_ports_say_what_kelvo_cli_list_says(start_simulator, config_home):
    start_simulator(number=3)
    ports = kelvo.ports()
    assert [port.name for port in ports] == [f"COM{number}" for number in range(1, 9)]
    board = ports[2]
    assert board.board and board.state == kelvo.survey("COM3").state
    assert board.identity == "KV-M simulated board 1.0"
    assert board.device.startswith("/dev/pts/")
    nowhere = ports[0]
    assert not nowhere.board and nowhere.identity == ""
    assert nowhere.device == str(config_home / "no-such-device")
    assert nowhere.state != board.state
    listed = subprocess.run(
        [program("KELVO_CLI", "kelvo-cli"), "list"], capture_output=True, text=True, check=True
    ).stdout.splitlines()
    for port in ports:
        [line] = [line for line in listed if line.startswith(port.name + " ")]
        assert line.endswith(port.state_text), line


@pytest.mark.parametrize("number", [1, 3, 8])
def test_search_finds_the_first_board(start_simulator, number):
    start_simulator(number=number)
    assert kelvo.search() == f"COM{number}"


def test_search_takes_the_lowest_of_two(start_simulator):
    start_simulator(number=6)
    start_simulator(number=2)
    assert kelvo.search() == "COM2"


def test_search_without_a_board(config_home):
    with pytest.raises(kelvo.NoAnswer, match="no board answers on COM1 to COM8") as raised:
        kelvo.search()
    assert str(raised.value) == last_error()  # the library's words, not the package's own


def test_a_port_named_by_its_path_keeps_its_whole_name(start_simulator):
    start_simulator(number=3)
    path = kelvo.survey("COM3").device
    assert path.startswith("/dev/pts/")
    port = kelvo.survey(path)
    assert (port.name, port.device, port.board) == (path, path, True)
    assert port.state_text == "free, board answers: KV-M simulated board 1.0"


def run_python(code: str, **environment) -> subprocess.CompletedProcess:
    env = {key: value for key, value in os.environ.items() if key != "KELVO_LIBRARY"}
    env.update(environment)
    return subprocess.run(
        [sys.executable, "-c", code], env=env, capture_output=True, text=True, timeout=60
    )


def test_kelvo_library_names_the_library():
    result = run_python(
        "import kelvo; print(kelvo.version())",
        PYTHONPATH=str(SOURCE / "python"),
        KELVO_LIBRARY=os.environ["KELVO_LIBRARY"],
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == kelvo.version()


def test_a_library_that_is_not_there_is_named():
    result = run_python(
        "import kelvo\n"
        "try:\n    kelvo.version()\n"
        "except kelvo.LibraryNotFound as error:\n    print(error)\n",
        PYTHONPATH=str(SOURCE / "python"),
        KELVO_LIBRARY="/nowhere/libkelvo.so.1",
    )
    assert result.returncode == 0, result.stderr
    assert "the board library libkelvo was not found" in result.stdout
    assert "/nowhere/libkelvo.so.1 (no such file)" in result.stdout


@pytest.mark.parametrize(
    "version, taken",
    [("1.0.0", False), ("1.1.0", True), ("1.12.3", True), ("2.1.0", False)],
)
def test_the_library_versions_the_package_takes(version, taken):
    from kelvo import _library

    def kelvo_version():
        return version.encode()

    library = types.SimpleNamespace(_name="libkelvo.so.1", kelvo_version=kelvo_version)
    if taken:
        _library._check_version(library)
        return
    with pytest.raises(kelvo.LibraryNotFound, match=f"libkelvo {version}; this package needs"):
        _library._check_version(library)


def test_import_and_help_need_no_library():
    result = run_python(
        "import kelvo, pydoc; print(pydoc.render_doc(kelvo.Board, renderer=pydoc.plaintext))",
        PYTHONPATH=str(SOURCE / "python"),
        KELVO_LIBRARY="/nowhere/libkelvo.so.1",
    )
    assert result.returncode == 0, result.stderr
    assert "held open from" in result.stdout


def test_the_library_inside_the_package_is_found(tmp_path):
    package = tmp_path / "kelvo"
    shutil.copytree(SOURCE / "python" / "kelvo", package)
    shutil.copy(os.environ["KELVO_LIBRARY"], package / "libkelvo.so.1")
    result = run_python(
        "import kelvo; print(kelvo.__file__, kelvo.version())",
        PYTHONPATH=str(tmp_path),
        LD_LIBRARY_PATH="",
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == f"{package / '__init__.py'} {kelvo.version()}"


def test_where_the_library_is_looked_for(monkeypatch):
    from kelvo import _library

    monkeypatch.setenv("KELVO_LIBRARY", "/some/libkelvo.so.1")
    assert _library.candidates() == ["/some/libkelvo.so.1"]
    monkeypatch.delenv("KELVO_LIBRARY")
    places = _library.candidates()
    assert places[0] == str(Path(_library.__file__).parent / "libkelvo.so.1")
    assert places[-1] == "libkelvo.so.1"


class FakeWinreg:
    """The registry as Kelvo Demo's setup program leaves it: its uninstall key with the
    folder it installed into."""

    HKEY_CURRENT_USER = "HKCU"

    def __init__(self, keys):
        self.keys = keys

    def OpenKey(self, root, name):
        if (root, name) not in self.keys:
            raise FileNotFoundError(name)
        values = self.keys[(root, name)]

        class Key:
            def __enter__(self):
                return values

            def __exit__(self, *exc):
                return False

        return Key()

    def QueryValueEx(self, values, name):
        return values[name], 1


# Where the setup program installs and the key of its uninstall entry, as the build gives them
# to the setup (packaging/windows/install_places.cmake).
SETUP_FOLDER = os.environ["KELVO_WINDOWS_INSTALL_FOLDER"]
SETUP_KEY = os.environ["KELVO_WINDOWS_UNINSTALL_KEY"]
DEFAULT_FOLDER = f"C:/Users/student/AppData/Local/Programs/{SETUP_FOLDER}"


@pytest.mark.parametrize(
    "registry, expected_folders",
    [
        pytest.param({"InstallLocation": "D:/Apps/Kelvo"}, ["D:/Apps/Kelvo", DEFAULT_FOLDER],
                     id="installed: its folder, then the default one"),
        pytest.param(None, [DEFAULT_FOLDER], id="no setup recorded: the default folder"),
    ],
)
def test_where_the_library_is_looked_for_on_windows(monkeypatch, registry, expected_folders):
    from kelvo import _library

    keys = {}
    if registry is not None:
        keys[("HKCU", SETUP_KEY)] = registry
    monkeypatch.setitem(sys.modules, "winreg", FakeWinreg(keys))
    monkeypatch.setattr(_library, "_WINDOWS", True)
    monkeypatch.setattr(_library, "_FILE_NAME", "kelvo.dll")
    monkeypatch.setattr(_library.ctypes.util, "find_library", lambda name: None)
    monkeypatch.delenv("KELVO_LIBRARY")
    monkeypatch.setenv("LOCALAPPDATA", "C:/Users/student/AppData/Local")
    package = Path(_library.__file__).parent
    assert _library.candidates() == [str(package / "kelvo.dll")] + [
        str(Path(folder) / "kelvo.dll") for folder in expected_folders
    ]
