"""How a test and its server talk: through files in the server's current directory."""

from pathlib import Path

HERE = Path.cwd()


def order(name):
    """The bytes of an order that the test has left, or None."""
    path = HERE / name
    return path.read_bytes() if path.exists() else None


def record(request):
    with open(HERE / "requests", "ab") as requests:
        requests.write(request)


def announce(port):
    aside = HERE / "port.new"
    aside.write_text(str(port))
    aside.rename(HERE / "port")
