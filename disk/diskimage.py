"""Disk images for a DOS PC, made and read with mtools.

- make_floppy(): a FAT12 floppy of any standard size holding the given files, bootable
  when a DOS system floppy image is given: its boot code, kernel and COMMAND.COM are
  taken over, the new disk keeps the parameter block of its own size (the boot code
  reads the geometry from there).
- make_hard_disk(): a partition table with one FAT16 partition (16 heads, 63 sectors).
- make_iso(): a CD image that boots a 1.44 MB floppy image in El Torito floppy emulation.
- read_file(), list_dir(), copy_out(): files back from an image once no machine uses it.

Files are given as a dict: DOS path ("TOOLS\\VC.EXE") -> bytes, or a host path (str).
Names are written in capitals, 8.3, without long-name entries, as DOS writes them.
"""

import os
import shutil
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))

# The first partition of a hard disk starts at sector 63 (track 0 holds only the MBR).
HEADS, SECTORS = 16, 63
PARTITION_OFFSET = SECTORS * 512

# System files in the order the boot code wants them first in the root directory.
KERNEL_FILES = (("KERNEL.SYS",), ("IO.SYS", "MSDOS.SYS"))
SHELL_FILE = "COMMAND.COM"


def default_dos_image():
    """The DOS system floppy to boot from: $DOS_IMAGE (the build's setting), '' when
    unset. The path is returned whether the file exists or not."""
    return os.environ.get("DOS_IMAGE", "")


def _mtools(*args, capture=False):
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1", MTOOLS_NO_VFAT="1")
    r = subprocess.run(list(args), env=env, capture_output=True)
    if r.returncode != 0:
        raise RuntimeError(" ".join(args) + ": " + r.stderr.decode(errors="replace").strip())
    return r.stdout if capture else None


def _dos(path):
    """'Win98\\setupcor.exe' -> '::/WIN98/SETUPCOR.EXE'"""
    return "::/" + path.replace("\\", "/").strip("/").upper()


def batch_file(lines):
    """The bytes of a DOS text file such as CONFIG.SYS or a batch file: the lines in
    ASCII, each ended by CR LF."""
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def put_files(target, files):
    """Copies files (see the module) onto the FAT volume target ('IMG' or 'IMG@@offset'),
    making the directories they name first. mcopy copies files only: bytes go to a
    temporary directory first, removed when done."""
    made = set()
    with tempfile.TemporaryDirectory(prefix="diskimage-") as scratch:
        for n, (name, content) in enumerate(files.items()):
            parts = name.replace("\\", "/").strip("/").split("/")
            for i in range(1, len(parts)):
                d = "/".join(parts[:i])
                if d.upper() not in made:
                    made.add(d.upper())
                    if subprocess.run(["mdir", "-i", target, _dos(d)], capture_output=True,
                                      env=dict(os.environ, MTOOLS_SKIP_CHECK="1")).returncode:
                        _mtools("mmd", "-i", target, _dos(d))
            src = content
            if isinstance(content, (bytes, bytearray)):
                src = os.path.join(scratch, f"put{n}.tmp")
                with open(src, "wb") as f:
                    f.write(content)
            _mtools("mcopy", "-o", "-i", target, src, _dos(name))


def read_file(image, dos_path, offset=0):
    """The bytes of a file on the image (None when it is not there)."""
    target = f"{image}@@{offset}" if offset else image
    try:
        return _mtools("mtype", "-i", target, _dos(dos_path), capture=True)
    except RuntimeError:
        return None


def copy_out(image, dos_dir, host_dir, offset=0):
    """Copies a directory of the image with everything below it into host_dir."""
    target = f"{image}@@{offset}" if offset else image
    os.makedirs(host_dir, exist_ok=True)
    _mtools("mcopy", "-s", "-n", "-i", target, _dos(dos_dir) + "/*", host_dir)


def list_dir(image, dos_dir="", offset=0):
    """Names (upper case, 'NAME.EXT') in a directory of the image, hidden ones too."""
    target = f"{image}@@{offset}" if offset else image
    out = _mtools("mdir", "-a", "-b", "-i", target, _dos(dos_dir) + "/", capture=True)
    names = []
    for line in out.decode(errors="replace").splitlines():
        name = line.strip().rstrip("/").split("/")[-1]
        if name and name not in (".", ".."):
            names.append(name.upper())
    return names


def kernel_files(names):
    """The kernel files (one entry of KERNEL_FILES) among the names of a root directory,
    None when no kernel is complete there."""
    return next((k for k in KERNEL_FILES if all(n in names for n in k)), None)


def system_files(dos_image):
    """(boot sector, [(name, bytes)]) of a DOS system floppy image: the kernel files and
    COMMAND.COM. Raises ValueError when the image holds no known kernel."""
    with open(dos_image, "rb") as f:
        boot = f.read(512)
    if len(boot) != 512 or boot[510:512] != b"\x55\xaa":
        raise ValueError(f"{dos_image}: no boot sector")
    present = set(list_dir(dos_image))
    kernel = kernel_files(present)
    if not kernel:
        raise ValueError(f"{dos_image}: no DOS kernel ({', '.join(sum(KERNEL_FILES, ()))})")
    names = list(kernel) + ([SHELL_FILE] if SHELL_FILE in present else [])
    return boot, [(n, read_file(dos_image, n)) for n in names]


def make_floppy(path, files, dos_image=None, size_kb=1440, label="DOS"):
    """Makes a floppy image with the files; bootable from dos_image when given (its
    kernel and COMMAND.COM first, unless files names them too). Returns the names of
    the system files taken over ([] without dos_image). The image is made beside path
    and put in its place when complete: a failure leaves an older one as it was."""
    boot, system = system_files(dos_image) if dos_image else (None, [])
    wanted = {n.upper().replace("/", "\\") for n in files}
    system = [(n, data) for n, data in system if n not in wanted]
    new = path + ".new"
    if os.path.exists(new):
        os.remove(new)
    try:
        _mtools("mformat", "-C", "-f", str(size_kb), "-v", label, "-i", new, "::")
        if boot:
            with open(new, "r+b") as f:
                own = bytearray(f.read(512))
                # Jump and OEM name, then the boot code after the parameter block; the
                # block itself (bytes 0Bh-3Dh) stays the one of this disk's size.
                own[0:0x0B] = boot[0:0x0B]
                own[0x3E:0x200] = boot[0x3E:0x200]
                f.seek(0)
                f.write(own)
            put_files(new, dict(system))
        put_files(new, files)
        os.replace(new, path)
    finally:
        if os.path.exists(new):
            os.remove(new)
    return [n for n, _ in system]


def make_hard_disk(path, files, size_mb=8):
    """Makes a hard disk image: MBR with one active FAT16 partition holding the files."""
    cylinders = size_mb * 1024 * 1024 // (HEADS * SECTORS * 512)
    total = cylinders * HEADS * SECTORS
    count = total - SECTORS

    def chs(lba):
        c, rest = divmod(lba, HEADS * SECTORS)
        h, s = divmod(rest, SECTORS)
        return bytes([h, ((c >> 2) & 0xC0) | (s + 1), c & 0xFF])

    entry = (b"\x80" + chs(SECTORS) + b"\x06" + chs(total - 1)
             + SECTORS.to_bytes(4, "little") + count.to_bytes(4, "little"))
    mbr = bytearray(512)
    mbr[446:462] = entry
    mbr[510:512] = b"\x55\xaa"
    with open(path, "wb") as f:
        f.write(mbr)
        f.truncate(total * 512)
    # FAT16 wants 4085 to 65524 clusters; left alone, mformat picks FAT12 for small disks.
    cluster = 1
    while count // cluster > 65524:
        cluster *= 2
    if count // cluster < 4085:
        raise ValueError(f"{size_mb} MB is too small for FAT16")
    target = f"{path}@@{PARTITION_OFFSET}"
    _mtools("mformat", "-i", target, "-T", str(count), "-h", str(HEADS), "-s", str(SECTORS),
            "-H", str(SECTORS), "-c", str(cluster), "-v", "HARDDISK", "::")
    put_files(target, files)


# The size a BIOS emulates as a 1.44 MB floppy when it boots a CD.
ISO_FLOPPY_BYTES = 1440 * 1024


def iso_tool():
    """The command that writes a CD image in mkisofs's options, or None."""
    if shutil.which("xorriso"):
        return ["xorriso", "-as", "mkisofs"]
    if shutil.which("genisoimage"):
        return ["genisoimage"]
    return None


def make_iso(floppy, out, volume="SERVICE"):
    """Writes out, a CD image whose El Torito boot image is the floppy image floppy (as
    /SERVICE.IMG) in 1.44 MB floppy emulation: the BIOS shows it as drive A:. The image is
    made beside out and put in its place when complete. Raises ValueError for a floppy
    image of another size, RuntimeError when no tool or the tool fails."""
    size = os.path.getsize(floppy)
    if size != ISO_FLOPPY_BYTES:
        raise ValueError(f"{floppy} is {size} bytes; a 1.44 MB floppy image has {ISO_FLOPPY_BYTES}")
    tool = iso_tool()
    if not tool:
        raise RuntimeError("neither xorriso nor genisoimage is installed")
    new = out + ".new"
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    try:
        with tempfile.TemporaryDirectory(prefix="diskimage-iso-") as tree:
            shutil.copy(floppy, os.path.join(tree, "SERVICE.IMG"))
            # -b with an image of a floppy's size: floppy emulation, the tools' default.
            r = subprocess.run(tool + ["-quiet", "-V", volume, "-o", new, "-b", "SERVICE.IMG",
                                       "-c", "BOOT.CAT", tree], capture_output=True, text=True)
        if r.returncode != 0 or not os.path.isfile(new):
            raise RuntimeError(f"{tool[0]} failed: {(r.stderr or r.stdout).strip()}")
        os.replace(new, out)
    finally:
        if os.path.exists(new):
            os.remove(new)


# El Torito: the boot record volume descriptor in sector 17 of a CD (2048-byte sectors)
# names the boot catalog; its default entry gives the emulation and the image's sector.
ISO_SECTOR = 2048
EL_TORITO_SYSTEM = b"EL TORITO "  # the start of the boot system identifier
EMULATIONS = {0: "none", 1: "1.2 MB floppy", 2: "1.44 MB floppy", 3: "2.88 MB floppy",
              4: "hard disk"}


def iso_boot_image(iso):
    """(emulation, bytes) of the default boot entry of a CD image: the emulation as
    EMULATIONS names it, and for a floppy emulation the floppy image the BIOS shows as
    A:. Raises ValueError when the CD has no El Torito boot entry."""
    with open(iso, "rb") as f:
        f.seek(17 * ISO_SECTOR)
        record = f.read(ISO_SECTOR)
        if record[1:6] != b"CD001" or record[0] != 0 or not record[7:39].startswith(EL_TORITO_SYSTEM):
            raise ValueError(f"{iso}: no El Torito boot record")
        catalog = int.from_bytes(record[0x47:0x4B], "little")
        f.seek(catalog * ISO_SECTOR)
        entries = f.read(64)
        default = entries[32:64]
        if entries[0] != 1 or entries[30:32] != b"\x55\xaa" or default[0] != 0x88:
            raise ValueError(f"{iso}: no bootable default entry in the boot catalog")
        emulation = EMULATIONS.get(default[1] & 0x0F, f"type {default[1] & 0x0F}")
        sizes = {"1.2 MB floppy": 1200 * 1024, "1.44 MB floppy": 1440 * 1024,
                 "2.88 MB floppy": 2880 * 1024}
        start = int.from_bytes(default[8:12], "little")
        f.seek(start * ISO_SECTOR)
        data = f.read(sizes.get(emulation, default[6] | default[7] << 8))
    return emulation, data
