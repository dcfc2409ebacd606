#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora to tests/fuzz_corpus/<target>/:
the project's samples (with the selector bytes each target reads first) and
small hand-made hostile files.  Regression inputs that once crashed a target
live in the same folders under names starting with "crash-" and are kept;
everything else is written anew."""
import os
import pathlib
import struct

ROOT = pathlib.Path(__file__).resolve().parent.parent
SAMPLES = ROOT / "samples"
OUT = ROOT / "tests" / "fuzz_corpus"


def sample(name):
    return (SAMPLES / name).read_bytes()


def chunk(kind, data, length=None):
    size = len(data) if length is None else length
    pad = b"\0" if len(data) % 2 else b""
    return kind + struct.pack(">I", size) + data + pad


def form(body, kind=b"ILBM", length=None):
    data = kind + body
    return b"FORM" + struct.pack(">I", len(data) if length is None else length) + data


def bmhd(width, height, planes, masking=0, compression=1, aspect=(10, 11)):
    return chunk(b"BMHD", struct.pack(">HHhhBBBBHBBHH", width, height, 0, 0, planes,
                                      masking, compression, 0, 0, *aspect, width, height))


def ilbm_cases():
    cases = {
        "sample_lbm": sample("AQUARIUM.LBM"),
        "sample_iff": sample("KITES.IFF"),
        "tiny_form": b"FORM",
        "huge_form_length": form(bmhd(320, 200, 2) + chunk(b"BODY", b"\x80" * 8), length=0x7FFFFFFF),
        "negative_form_length": form(bmhd(16, 2, 1), length=0xFFFFFFF0),
        "chunk_length_past_end": form(bmhd(320, 200, 2) + chunk(b"BODY", b"\x01\x02", 0xFFFFFFFE)),
        "body_before_header": form(chunk(b"BODY", b"\0" * 16) + bmhd(16, 2, 1)),
        "zero_planes": form(bmhd(16, 2, 0) + chunk(b"BODY", b"\0" * 16)),
        "widest_tallest": form(bmhd(65535, 65535, 8) + chunk(b"BODY", b"\x81\xAA")),
        "masked_eight_planes": form(bmhd(40, 3, 8, masking=1) + chunk(b"CMAP", bytes(range(48)))
                                    + chunk(b"BODY", b"\x7F" + bytes(128) + b"\x80\x81\xFF")),
        "runs_past_row": form(bmhd(16, 4, 2) + chunk(b"BODY", b"\x81\x55" * 40)),
        "short_header_and_map": form(chunk(b"BMHD", b"\x00\x10\x00\x02") + chunk(b"CMAP", b"\xFF")
                                     + chunk(b"BODY", b"\x00\x01")),
        "uncompressed_tall": form(bmhd(32, 480, 4, compression=0) + chunk(b"BODY", bytes(range(256)))),
        "other_form": form(bmhd(16, 2, 1), kind=b"8SVX"),
    }
    out = {}
    for adapter in range(7):
        for name, data in cases.items():
            if adapter in (0, 1, 6) or name == "sample_iff":
                out[f"{name}_{adapter}"] = bytes([adapter]) + data
    return out


def packed(short_mark, long_mark, items):
    return bytes([0, short_mark, long_mark]) + items


def screen_cases():
    cases = {
        "pic": (0x00, sample("BALLOONS.PIC")),
        "scn_hercules": (0x41, sample("GARDEN.SCN")),
        "dax": (0x03, sample("HARBOUR.DAX")),
        "pak": (0x04, sample("MOSAIC.PAK")),
        "rlb_hercules": (0x45, sample("CASTLE.RLB")),
        "maker_dab": (0x80, sample("MOSAIC.DAB")),
        "maker_dax": (0x81, sample("HARBOUR.DAX")),
        "maker_pak": (0x82, sample("MOSAIC.PAK")),
        "maker_rlb": (0x83, sample("CASTLE.RLB")),
        "empty": (0x00, b""),
        "header_only": (0x00, b"\xFD"),
        "header_short": (0x83, b"\xFD\x00\xB8\x00\x00"),
        "long_run_65536": (0x04, packed(1, 2, b"\x02\x00\x00\x55")),
        "same_markers": (0x04, packed(7, 7, b"\x07\xFF\x33\x07\x00")),
        "ends_inside_item": (0x82, packed(1, 2, b"\x01\x10")),
        "long_then_short": (0x05, b"\xFD" + bytes(6) + packed(1, 2, b"\x02\xFF\xFF\x11\x01\xFF\x22" * 3)),
        "palette_only": (0x02, bytes(8000) + b"\x3F\x00\x00\x15\x2A\x3F"),
    }
    return {name: bytes([sel]) + data for name, (sel, data) in cases.items()}


def puzzle(columns, rows, name=b"PARTY.DAB", name_length=None, arrangement=None,
           solution=None, moves=5, count=None):
    data = bytearray(1158)
    pieces = columns * rows
    for i in range(160):
        struct.pack_into("<hh", data, 0, 0, 0)
        struct.pack_into("<h", data, 2 * i, (i % max(columns, 1)) * 20)
        struct.pack_into("<h", data, 320 + 2 * i, (i // max(columns, 1)) * 20)
    data[640] = len(name) if name_length is None else name_length
    data[641:641 + min(len(name), 28)] = name[:28]
    data[670:830] = b"\xFF" * 160
    sol = solution if solution is not None else [i for i in range(pieces)] + [0] * (160 - pieces)
    arr = arrangement if arrangement is not None else list(reversed(range(pieces))) + [0] * (160 - pieces)
    data[830:990] = bytes(sol)
    data[990:1150] = bytes(arr)
    data[1151] = pieces if count is None else count
    data[1152] = columns
    data[1153] = rows
    struct.pack_into("<Hh", data, 1154, 100, moves)
    return bytes(data)


def saved_puzzle_cases():
    return {
        "sample": sample("SAMPLE.QMS"),
        "largest_grid": puzzle(16, 10),
        "smallest_grid": puzzle(4, 4),
        "short": puzzle(4, 4)[:1157],
        "count_not_product": puzzle(8, 5, count=41),
        "arrangement_out_of_range": puzzle(4, 4, arrangement=[16] + [0] * 159),
        "name_too_long": puzzle(4, 4, name_length=29),
        "name_with_path": puzzle(4, 4, name=b"..\\..\\SECRET.DAB"),
        "name_with_drive": puzzle(4, 4, name=b"D:X.DAB"),
        "solution_all_high": puzzle(10, 8, solution=[255] * 160, moves=-1),
        "one_image_many_cells": puzzle(5, 5, arrangement=[0] * 160, moves=32767),
        "extra_bytes": puzzle(16, 4) + b"\x99" * 64,
    }


def library_cases():
    def lib(flags, names, data, moves=0x0F):
        return bytes([flags]) + struct.pack("<H", len(names)) + bytes([moves]) + names + data
    party_names, party_data = sample("PARTY.NAM"), sample("PARTY.DAT")
    nature_names, nature_data = sample("NATURE.PNM"), sample("NATURE.POG")
    return {
        "party": lib(0, party_names, party_data, 0x5A),
        "nature": lib(1, nature_names, nature_data, 0xF0),
        "names_without_data": lib(0, party_names, b""),
        "odd_name_bytes": lib(0, bytes(range(1, 256))[:80] + b"\x7F\x80\xFE\xFF" * 4, party_data[:600]),
        "name_size_not_whole": lib(0, party_names[:37], party_data[:100], 0xFF),
        "pog_shorter_than_lead_in": lib(1, nature_names, b"\x01\x02\x03"),
        "empty": lib(0, b"", b"", 0xAA),
    }


def info_cases():
    kinds = {"a.pic": 0, "a.scn": 1, "a.dab": 2, "a.dax": 3, "a.pak": 4, "a.rlb": 5, "a.lbm": 6,
             "a.iff": 7, "a.qms": 8, "a.nam": 9, "a.pnm": 10, "a.dat": 11, "a.pog": 12, "a.bin": 13}
    files = {"BALLOONS.PIC": "a.pic", "GARDEN.SCN": "a.scn", "MOSAIC.DAB": "a.dab",
             "HARBOUR.DAX": "a.dax", "MOSAIC.PAK": "a.pak", "CASTLE.RLB": "a.rlb",
             "AQUARIUM.LBM": "a.lbm", "KITES.IFF": "a.iff", "SAMPLE.QMS": "a.qms",
             "PARTY.NAM": "a.nam", "NATURE.PNM": "a.pnm", "PARTY.DAT": "a.dat",
             "NATURE.POG": "a.pog"}
    out = {name.lower().replace(".", "_"): bytes([kinds[ext]]) + sample(name) for name, ext in files.items()}
    out["unknown_form"] = bytes([13]) + form(bmhd(16, 2, 1))
    out["empty_qms"] = bytes([8])
    out["truncated_lbm"] = bytes([6]) + sample("KITES.IFF")[:40]
    return out


def make_cases():
    # Selector bytes: the input's name (0 .lbm, 1 .iff, 2 .pic, 3 .scn, 4 .dab,
    # 5 .dax, 6 .pak, 7 .rlb), then palette + 3 * dither + 9 * output kind,
    # with 0x80 for crop.
    def case(name_index, palette, dither, kind, crop, data):
        return bytes([name_index, palette + 3 * dither + 9 * kind + (0x80 if crop else 0)]) + data

    def plain(width, height, planes=2, aspect=(10, 11)):
        row = (width + 15) // 16 * 2
        body = bytes((i * 37) & 0xFF for i in range(row * planes * height))
        return form(bmhd(width, height, planes, compression=0, aspect=aspect)
                    + chunk(b"CMAP", bytes(range(0, 256, 16)) * 3) + chunk(b"BODY", body))
    return {
        "aquarium_auto_floyd": case(0, 2, 2, 0, False, sample("AQUARIUM.LBM")),
        "kites_crop_lbm": case(1, 1, 1, 6, True, sample("KITES.IFF")),
        "balloons_pak": case(2, 0, 0, 4, False, sample("BALLOONS.PIC")),
        "garden_crop_rlb": case(3, 2, 1, 5, True, sample("GARDEN.SCN")),
        "mosaic_dab": case(4, 1, 2, 3, False, sample("MOSAIC.DAB")),
        "harbour_dax": case(5, 0, 1, 1, False, sample("HARBOUR.DAX")),
        "mosaic_pak": case(6, 2, 0, 2, True, sample("MOSAIC.PAK")),
        "castle_rlb": case(7, 1, 2, 0, False, sample("CASTLE.RLB")),
        "one_pixel": case(0, 2, 2, 6, False, plain(1, 1)),
        "thin_and_tall": case(0, 2, 1, 0, True, plain(1, 480, 4)),
        "wide_and_flat": case(1, 0, 2, 4, False, plain(2000, 1, 1)),
        "odd_aspect": case(0, 2, 2, 0, True, plain(40, 30, 3, aspect=(1, 16))),
        "no_aspect": case(1, 1, 0, 6, False, plain(32, 20, 2, aspect=(0, 0))),
    }


def dos_paths_cases():
    lines = {
        "dotdot_at_root": "c..\no..\\OUT\\SECRET.TXT\nf..\\*.*\ng",
        "symlink_out": "cOUT\nfOUT\\*.*\noOUT\\SECRET.TXT\noSECRET.LNK\ng",
        "symlink_root": "cROOT\\ETC\nfROOT\\*.*\noROOT\\ETC\\PASSWD",
        "symlink_inside": "cINSIDE\nf*.*\noA.PIC\nc..\ng",
        "deep_and_back": "cPICS\\DEEP\ncPICS\\DEEP\\..\\..\\..\no\\PICS\\.\\DEEP\\B.DAB\ng",
        "devices": "oCON\noNUL.PIC\noC:\\PICS\\AUX\noCLOCK$\noLPT1.TXT\nfCOM1",
        "aliases": "f*.*\noLONGHO~1.PIC\noLong Holiday Name.pic\nf????????.???",
        "separators": "oPICS/A.PIC\noC:PICS\\A.PIC\no\\\\PICS\\\\A.PIC\ncPICS\\\noA*.PIC",
        "other_drives": "cD:\\\noD:SECRET.TXT\n\x03\nfB:*.*\ng\x02",
        "very_long": "c" + "\\PICS" * 40 + "\no" + "A" * 300 + ".PIC\nf" + "\\DEEP" * 20 + "\\*.*",
        "writes_out": "w..\\X.DAB\nwOUT\\X.DAB\nnABS\\Y.DAB\nmOUT\\NEWDIR\nw\\..\\outside\\Z",
        "writes_inside": "wNEW.DAB\nnSUB\\NEW.PIC\nmSUB\\DIR\nwSUB\\DIR\\A.DAB\nwFILE.DAB\nmSUB",
        "writes_devices": "wCON\nnNUL.DAB\nmAUX\nwA*.DAB\nnSUB\\?\nw" + "\\SUB" * 30 + "\\X",
    }
    return {name: text.encode("latin-1") for name, text in lines.items()}


def dos_names_cases():
    lists = {
        "ordinary": ["A.PIC", "party.dab", "README", ".hidden"],
        "clashes": ["Party.dab", "PARTY.DAB", "party.DAB", "partY.dab"],
        "long_names": ["Holiday Picture One.pic", "Holiday Picture Two.pic", "holiday.pic.bak",
                       "HOLIDA~1.PIC", "a" * 200],
        "devices": ["CON", "con.txt", "NUL", "COM1.PIC", "LPT9", "CLOCK$", "AUX.DAT"],
        "odd_bytes": ["\xe9t\xe9.pic", "sp ace.pic", "a+b=c.dab", "*?.PIC", "..", ".", "~", "~1"],
        "many_aliases": [f"longer name {i}.pic" for i in range(12)],
    }
    return {name: "\0".join(items).encode("latin-1") for name, items in lists.items()}


def script_cases():
    texts = {
        "every_command": "# comment\nkey Enter\nkey Down x3\ntype Hello, World!\ndown Shift\n"
                         "up Shift\nmouse 10 20\npress left\nrelease right\nclick 1 2 right\n"
                         "wait 500\nshot a.png\npixels a.pgm\ntext a.txt\n",
        "chords": "key Ctrl+q\nkey Shift+Tab\nkey Alt+x\nkey Ctrl+Alt+Del\nkey F12\nkey F13\n",
        "bad_numbers": "key a x99999999999999999999\nmouse -1 99999999999\nwait -5\n",
        "bad_lines": "jump 3\nkey\nclick 1\npress middle\n\r\n\tkey Esc\n",
        "blank_and_crlf": "\r\nkey Enter\r\n   \r\n#\r\n",
    }
    return {name: text.encode() for name, text in texts.items()}


DICTS = {
    "fuzz_ilbm": ['"FORM"', '"ILBM"', '"BMHD"', '"CMAP"', '"BODY"', '"CAMG"', '"\\x00\\x00\\x00\\x14"',
                  '"\\x80"', '"\\x81"', '"\\xFF\\xFF"'],
    "fuzz_tesspic_info": ['"FORM"', '"ILBM"', '"BMHD"', '"CMAP"', '"BODY"', '"\\xFD"'],
    "fuzz_tesspic_make": ['"FORM"', '"ILBM"', '"BMHD"', '"CMAP"', '"BODY"', '"\\xFD"'],
    "fuzz_dos_paths": ['".."', '"\\\\"', '"*.*"', '"?"', '"CON"', '"NUL"', '"OUT"', '"ROOT"',
                       '"INSIDE"', '"SECRET.LNK"', '"~1"', '"C:"', '"D:"', '"PICS"', '"DEEP"',
                       '"ABS"', '"SUB"', '"\\x0Ac"', '"\\x0Ao"', '"\\x0Af"', '"\\x0Aw"',
                       '"\\x0An"', '"\\x0Am"'],
    "fuzz_dos_names": ['"~"', '"."', '"CON"', '"COM1"', '"LPT1"', '"CLOCK$"', '"\\x00"', '"*"',
                       '"?"'],
    "fuzz_script": ['"key "', '"type "', '"down "', '"up "', '"mouse "', '"press "',
                    '"release "', '"click "', '"wait "', '"shot "', '"pixels "', '"text "',
                    '"Ctrl+"', '"Shift+"', '"Alt+"', '" x"', '"left"', '"right"', '"Enter"',
                    '"PgDn"', '"F1"'],
}


def write(target, cases):
    folder = OUT / target
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.iterdir():
        if not old.name.startswith("crash-"):
            old.unlink()
    for name, data in cases.items():
        (folder / name).write_bytes(data)


def main():
    write("fuzz_ilbm", ilbm_cases())
    write("fuzz_screen_picture", screen_cases())
    write("fuzz_saved_puzzle", saved_puzzle_cases())
    write("fuzz_library_page", library_cases())
    write("fuzz_tesspic_info", info_cases())
    write("fuzz_tesspic_make", make_cases())
    write("fuzz_dos_paths", dos_paths_cases())
    write("fuzz_dos_names", dos_names_cases())
    write("fuzz_script", script_cases())
    for target, entries in DICTS.items():
        (OUT / f"{target}.dict").write_text("\n".join(entries) + "\n")


if __name__ == "__main__":
    main()
