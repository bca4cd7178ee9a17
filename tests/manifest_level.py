#!/usr/bin/env python3
"""Prints the execution level that a Windows program's manifest asks for ("asInvoker",
"requireAdministrator", ...), read from its one RT_MANIFEST resource (id 1) in the PE file's
resource section. Exits 1, saying why, when there is no such single resource or level."""
import struct
import sys
import xml.etree.ElementTree as ElementTree

RT_MANIFEST = 24


def manifests(data):
    """[(resource id, bytes)] of every RT_MANIFEST resource of a PE image."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    directories = optional + {0x10B: 96, 0x20B: 112}[struct.unpack_from("<H", data, optional)[0]]
    resource_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    if resource_rva == 0:
        return []
    table = [struct.unpack_from("<8xIIII", data, optional + optional_size + 40 * i) for i in range(sections)]

    def offset(rva):
        for _, address, raw_size, raw in table:
            if address <= rva < address + raw_size:
                return raw + rva - address
        raise ValueError(f"rva {rva:#x} lies in no section")

    base = offset(resource_rva)

    def entries(at):
        named, ids = struct.unpack_from("<12xHH", data, base + at)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", data, base + at + 16 + 8 * i)
            yield name, target

    found = []
    for type_id, names in entries(0):
        if type_id != RT_MANIFEST or not names & 0x80000000:
            continue
        for name, languages in entries(names & 0x7FFFFFFF):
            for _, leaf in entries(languages & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                found.append((name, data[offset(rva):offset(rva) + size]))
    return found


def execution_level(path):
    with open(path, "rb") as f:
        found = manifests(f.read())
    if [name for name, _ in found] != [1]:
        raise ValueError(f"{len(found)} manifest resources, ids {[name for name, _ in found]}; one of id 1 expected")
    levels = [element.get("level") for element in ElementTree.fromstring(found[0][1]).iter()
              if element.tag.endswith("}requestedExecutionLevel")]
    if len(levels) != 1:
        raise ValueError(f"{len(levels)} requestedExecutionLevel elements")
    return levels[0]


if __name__ == "__main__":
    try:
        print(execution_level(sys.argv[1]))
    except (OSError, ValueError, KeyError, struct.error, ElementTree.ParseError) as error:
        print(f"{sys.argv[1]}: {error}", file=sys.stderr)
        sys.exit(1)
