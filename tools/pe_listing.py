"""What `objdump -p` prints of a PE image, read once for the build and test
tools: the image base, the DLLs in its import table and its exports.

  listing = PrivateHeaders(objdump, image)
  listing.image_base      # None when the dump has none
  listing.imported_dlls   # ['KERNEL32.dll', ...], as the import table names them
  listing.exports         # {name: RVA}, name-table order

The dump is read as Latin-1: export names hold the bytes 0xC4 and 0xCD, and
name.encode('latin-1') gives a name's bytes back.
"""
import re
import subprocess

_EXPORT_RVA = re.compile(r'^\s*\[\s*(\d+)\] \+base\[\s*\d+\] ([0-9a-fA-F]+) Export RVA', re.M)
_NAME_ROW = re.compile(r'\s*\[\s*(\d+)\]\s(.+)$', re.ASCII)


class PrivateHeaders:
    def __init__(self, objdump, image):
        dump = subprocess.run([objdump, '-p', image], check=True, capture_output=True).stdout.decode('latin-1')
        base = re.search(r'^ImageBase\s+([0-9a-fA-F]+)', dump, re.M)
        self.image_base = int(base.group(1), 16) if base else None
        self.imported_dlls = re.findall(r'DLL Name: (\S+)', dump)
        rvas = {int(i): int(rva, 16) for i, rva in _EXPORT_RVA.findall(dump)}
        self.exports = {}
        table = dump.split('[Ordinal/Name Pointer] Table', 1)
        if len(table) == 2:
            # One row a name up to the first line that is not one. (Not
            # str.splitlines: it would also split at 0x85 and 0x1C-0x1E.)
            for line in table[1].split('\n')[1:]:
                row = _NAME_ROW.match(line)
                if not row:
                    break
                self.exports[row.group(2)] = rvas.get(int(row.group(1)))
