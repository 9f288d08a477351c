#!/usr/bin/env python3
"""Checks application manifest files with an XML parser of its own: each is well-formed, is an asm.v1
assembly, asks for exactly one execution level (the expected one) and declares Windows Vista to 10/11.

Usage: check_manifests.py FILE=LEVEL ...
"""
import sys
import xml.etree.ElementTree as ET

ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPAT = "{urn:schemas-microsoft-com:compatibility.v1}"
SUPPORTED = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  # Vista
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # 10 and 11
}


def problems(path, level):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        return [f"not well-formed: {e}"]
    found = []
    if root.tag != ASM_V1 + "assembly" or root.get("manifestVersion") != "1.0":
        found.append("root is not an asm.v1 assembly of manifestVersion 1.0")
    levels = [e.get("level") for e in root.iter(ASM_V3 + "requestedExecutionLevel")]
    if levels != [level]:
        found.append(f"execution levels {levels}, expected [{level!r}]")
    ids = [e.get("Id") for e in root.iter(COMPAT + "supportedOS")]
    if sorted(ids) != sorted(SUPPORTED):
        found.append(f"supportedOS ids {ids}")
    return found


def main():
    failed = False
    for arg in sys.argv[1:]:
        path, level = arg.rsplit("=", 1)
        for p in problems(path, level):
            print(f"{path}: {p}")
            failed = True
    return 1 if failed or len(sys.argv) < 2 else 0


if __name__ == "__main__":
    sys.exit(main())
