#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (fuzz/corpus/TARGET/) from a few real captures
and from hand-made inputs, through the stages kvcodes runs, so that every target starts from
inputs its stage accepts. Run again only to change the seeds; the output is committed.

usage: scripts/make-fuzz-seeds.py KVCODES QD01.csl CORPUS.jsonl.gz
"""
import gzip
import hashlib
import json
import pathlib
import subprocess
import sys

# Captures of the public corpus used as seeds, from its MIT-licensed source (SmartIR).
REAL_IDS = [
    "smartir:codes/media_player/1000.json#sources/EXT1#1",  # RC5
    "smartir:codes/media_player/1001.json#sources/TV#1",  # RC6
    "smartir:codes/media_player/1020.json#off#1",  # Sony
    "smartir:codes/media_player/1020.json#mute#1",  # NEC
    "smartir:codes/media_player/1041.json#off#1",  # Samsung
    "smartir:codes/media_player/1280.json#off#1",  # Epson
]

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "fuzz" / "corpus"


def run(kvcodes, args, text):
    result = subprocess.run([kvcodes, *args], input=text.encode(), capture_output=True)
    return result.stdout.decode().strip() if result.returncode == 0 else None


def seed(target, data):
    folder = OUT / target
    folder.mkdir(parents=True, exist_ok=True)
    data = data if isinstance(data, bytes) else data.encode()
    (folder / hashlib.sha1(data).hexdigest()[:16]).write_bytes(data)


def main():
    kvcodes, library, corpus = sys.argv[1:4]
    captures = {}
    with gzip.open(corpus, "rt") as lines:
        for line in lines:
            record = json.loads(line)
            if record["id"] in REAL_IDS:
                captures[record["id"]] = record
    timings = [" ".join(str(us) for us in captures[i]["us"]) for i in REAL_IDS if i in captures]
    # Synthesised: a plain NEC frame with its repeat, signed timings, and the other formats.
    timings.append("+9000 -4500 " + "+560 -560 +560 -1690 " * 16 + "+560 -40000 +9000 -2250 +560")
    mode2 = "carrier 36000\npulse 2666\nspace 889\npulse 444\nspace 444\npulse 444\ntimeout 90000\n"
    pronto = "0000 006D 0002 0000 0156 00AB 0015 0040"
    flipper = ("Filetype: IR signals file\nVersion: 1\n#\nname: Power\ntype: raw\n"
               "frequency: 38000\nduty_cycle: 0.33\ndata: 9000 4500 560 560 560 1690 560\n")
    for index, (fmt, text) in enumerate([("timings", t) for t in timings] +
                                        [("mode2", mode2), ("pronto", pronto),
                                         ("flipper", flipper)]):
        seed("fuzz_import", bytes([["timings", "mode2", "pronto", "flipper"].index(fmt)]) +
             text.encode())
        words = run(kvcodes, ["import", "--format", fmt], text)
        if words is None:
            continue
        seed("fuzz_capture_text", words)
        seed("fuzz_virtual_remote", b"\0\0")  # empty files: a first start
        capture_text = run(kvcodes, ["capture-text"], words)
        if capture_text is None:
            continue
        seed("fuzz_encode", bytes([0x1C + index]) + capture_text.encode())
        record = run(kvcodes, ["encode", "--styles", library, "--key", "%02X" % (0x1C + index)],
                     capture_text)
        if record is None:
            continue
        seed("fuzz_replay", record)
        seed("fuzz_table_merge", "0000\n" + record)
        merged = run(kvcodes, ["table", "merge", "0000", record], "")
        if merged:
            seed("fuzz_table_merge", merged + "\n" + "0001%02X" % (0x1C + index) + "0" * 18)
            seed("fuzz_table_states", merged)
    seed("fuzz_table_states", "010507030701000000" + "1C0002054F000000200001CF1F0003210001"
         "ABCDEF771234 56")
    seed("fuzz_table_merge", "010a0b00\n00010A000000000000000000")
    seed("fuzz_virtual_remote", b"0000\0KV R207A VIRTUAL\n01\n02\n7315\n\0unplugged 1\n")
    seed("fuzz_style_source", (ROOT / "styles" / "QD01.json").read_text())
    seed("fuzz_style_library", pathlib.Path(library).read_bytes())


if __name__ == "__main__":
    main()
