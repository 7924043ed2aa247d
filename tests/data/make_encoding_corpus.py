#!/usr/bin/env python3
"""Writes encoding_corpus.tsv: the titles of russian_titles.txt as ID3v1
title fields (30 bytes at most) in every encoding --encoding auto tells
apart, each as written, in capitals and in small letters, encoded by
Python's own codecs. One line per field: the encoding's name as
zorvint-cli spells it, the field's bytes in hexadecimal, the text."""

import pathlib

ENCODINGS = {"cp1251": "cp1251", "koi8-r": "koi8_r", "cp866": "cp866", "utf-8": "utf-8"}
WIDTH = 30

here = pathlib.Path(__file__).parent
titles = [line.strip() for line in (here / "russian_titles.txt").read_text(encoding="utf-8").splitlines() if line.strip()]
lines = []
for title in titles:
    for text in dict.fromkeys((title, title.upper(), title.lower())):
        for name, codec in ENCODINGS.items():
            field = text.encode(codec, errors="replace")[:WIDTH]
            lines.append(f"{name}\t{field.hex()}\t{text}")
(here / "encoding_corpus.tsv").write_text("\n".join(lines) + "\n", encoding="utf-8")
