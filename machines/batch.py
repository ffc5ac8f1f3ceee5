"""The batch lines every machine writes: a scenario's lines with their items (ExitCode,
Tell) turned into DOS commands, the same way on every machine, each machine naming only
its own command that tells a line (TELL.COM on a PC, a batch file in DOSBox)."""

from disk import diskimage
from machines.machine import Batch, ExitCode, Peek, Tell

# The bytes of a batch file with these lines (CR LF line ends).
batch_file = diskimage.batch_file


def errorlevel_lines(command):
    """Batch lines of which exactly one runs command.format(n=N), N the last program's
    exit code (0..255).

    Neither FreeCOM nor DOSBox's shell may redirect in these lines: both open a line's
    redirection before they evaluate its IF, so every line would empty the file."""
    lines = ["if not errorlevel 1 " + command.format(n=0)]
    for n in range(1, 255):
        lines.append(f"if errorlevel {n} if not errorlevel {n + 1} " + command.format(n=n))
    lines.append("if errorlevel 255 " + command.format(n=255))
    return lines


def expand(lines, tell, peek=None, level=None):
    """The DOS commands of a scenario's lines; tell is the command that tells the text
    after it as one line ("A:\\TELL.COM", say), peek the one that tells memory (None:
    the machine cannot, and a Peek raises ValueError), level the text the machine's shell
    replaces by the last exit code ("%ERRORLEVEL%" in FreeCOM; None: the shell has none,
    and an exit code is told by the chain of errorlevel_lines, 256 lines a shell reads
    one by one, about 4 s on an emulated PC)."""
    out = []
    for line in lines:
        if isinstance(line, Peek):
            if not peek:
                raise ValueError(f"this machine cannot tell memory (Peek {line.tag!r})")
            out.append(f"{peek} {line.tag} {line.segment:X} {line.offset:X} {line.size:X}")
        elif isinstance(line, ExitCode):
            if level:
                out.append(f"{tell} {line.tag} {level}")
            else:
                out += errorlevel_lines(f"{tell} {line.tag} {{n}}")
        elif isinstance(line, Tell):
            out.append(f"{tell} {line.text}")
        else:
            out.append(line)
    return out


def content(data, tell, peek=None, level=None):
    """A file's content for a drive: a Batch written out as a batch file, else as given
    (bytes or a host path)."""
    return batch_file(expand(data.lines, tell, peek, level)) if isinstance(data, Batch) else data
