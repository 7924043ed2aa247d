#!/usr/bin/python3
"""zorvint-cli --id3v2 against the real taggers and readers.

A collection is made by mutagen, eyeD3 and id3v2 on real MP3 audio (lame),
and by hand for what they cannot write (2.2, unsynchronised 2.3, 2.4 with
plain frame sizes, extended headers, a footer, a tag that has to grow). The
program runs over it in place and with --copy-to; then mutagen, TagLib and
eyeD3 read every file back, and all of them must agree with what the JSON
row says, in Latin letters, with the audio and every frame but the text and
comment frames byte for byte as they were.

    id3v2_differential.py TAGLIB_DUMP [EMULATOR] PROGRAM

TAGLIB_DUMP is taglib_id3v2_dump, or "-" where it cannot be built (the
Windows build, whose program runs under Wine).
"""

import hashlib
import json
import logging
import os
import shutil
import struct
import subprocess
import sys
import tempfile

import eyed3
import mutagen.id3 as id3

failures = []


def fail(message):
    failures.append(message)
    print("FAILED: " + message, file=sys.stderr)


def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def unsynchronised(data):
    out = bytearray()
    for i, byte in enumerate(data):
        out.append(byte)
        if byte == 0xFF and (i + 1 == len(data) or data[i + 1] == 0 or data[i + 1] >= 0xE0):
            out.append(0)
    return bytes(out)


def frame(major, fid, content, flags=b"\0\0", plain=False):
    if major == 2:
        return fid.encode() + struct.pack(">I", len(content))[1:] + content
    size = struct.pack(">I", len(content)) if major == 3 or plain else syncsafe(len(content))
    return fid.encode() + size + flags + content


def tag(major, frames, padding=0, flags=0, extended=b"", unsync=False, footer=False):
    body = extended + b"".join(frames)
    if unsync:
        body = unsynchronised(body)
        flags |= 0x80
    if extended:
        flags |= 0x40
    if footer:
        flags |= 0x10
    body += b"\0" * padding
    header = b"ID3" + bytes([major, 0, flags]) + syncsafe(len(body))
    return header + body + (b"3DI" + header[3:] if footer else b"")


def cp1251(text):
    return text.encode("cp1251")


def utf16(text):
    return b"\xff\xfe" + text.encode("utf-16-le")


def tag_end(data):
    """The length of the ID3v2 tag at the start of data, footer included."""
    if data[:3] != b"ID3":
        return 0
    size = (data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]
    return 10 + size + (10 if data[3] == 4 and data[5] & 0x10 else 0)


def audio_of(data):
    end = len(data) - 128 if len(data) >= 128 and data[-128:-125] == b"TAG" else len(data)
    return data[tag_end(data):end]


def md5(path):
    with open(path, "rb") as f:
        return hashlib.md5(f.read()).hexdigest()


PICTURE = bytes([0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10]) + b"JFIF\0" + bytes(range(256)) * 4 + b"\xff\xd9"


def make_collection(folder, mp3):
    """The files, and what each one's ID3v2 title, artist and album must read as."""
    audio = open(mp3, "rb").read()
    with open(os.path.join(folder, "cover.jpg"), "wb") as f:
        f.write(PICTURE)

    def copy(name):
        path = os.path.join(folder, name)
        shutil.copyfile(mp3, path)
        return path

    def run(*command):
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # mutagen: 2.4 in UTF-8, with a picture, a comment, a user text and a
    # private frame; and 2.3 in UTF-16 with no ID3v1 tag.
    path = copy("mutagen-24-utf8.mp3")
    tags = id3.ID3()
    tags.add(id3.TIT2(encoding=3, text="Город золотой"))
    tags.add(id3.TPE1(encoding=3, text="Аквариум"))
    tags.add(id3.TALB(encoding=3, text="Десять стрел"))
    tags.add(id3.TDRC(encoding=3, text="1986"))
    tags.add(id3.COMM(encoding=3, lang="rus", desc="", text="Лучшая песня"))
    tags.add(id3.TXXX(encoding=3, desc="Настроение", text="Грусть"))
    tags.add(id3.APIC(encoding=3, mime="image/jpeg", type=3, desc="Обложка", data=PICTURE))
    tags.add(id3.PRIV(owner="zorvint.example", data=cp1251("Привет")))
    tags.save(path, v2_version=4)
    path = copy("mutagen-23-utf16-no-id3v1.mp3")
    tags = id3.ID3()
    tags.add(id3.TIT2(encoding=1, text="Город золотой"))
    tags.add(id3.TPE1(encoding=1, text="Аквариум"))
    tags.add(id3.TRCK(encoding=1, text="3/10"))
    tags.add(id3.TYER(encoding=1, text="1986"))
    tags.add(id3.APIC(encoding=1, mime="image/jpeg", type=3, desc="", data=PICTURE))
    tags.save(path, v2_version=3, v1=0)
    # mid3v2, as a user types it.
    path = copy("mid3v2.mp3")
    run("mid3v2", "-t", "Кукушка", "-a", "Кино", "-A", "Чёрный альбом", path)
    # eyeD3: 2.3 in UTF-16 with a picture.
    path = copy("eyed3-23.mp3")
    run("eyeD3", "--quiet", "--to-v2.3", "-t", "Ночь", "-a", "Чайф", "-A", "Щит", "--add-image",
        os.path.join(folder, "cover.jpg") + ":FRONT_COVER", path)
    # id3v2: Windows-1251 bytes labelled ISO-8859-1, and an ID3v1 tag beside.
    path = copy("id3v2-cp1251.mp3")
    subprocess.run(["id3v2", "-t", cp1251("Романс"), "-a", cp1251("Сплин"), "-A", cp1251("Гранатовый альбом"), path],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # By hand.
    title = cp1251("Чаща")
    hand = {
        "hand-22.mp3": tag(2, [frame(2, "TT2", b"\0" + title), frame(2, "TP1", b"\1" + utf16("Ария")),
                               frame(2, "PIC", b"\0JPG\3\0" + PICTURE)], 64),
        "hand-23-unsynchronised.mp3": tag(3, [frame(3, "TIT2", b"\1" + utf16("Я\uffe0")),
                                              frame(3, "APIC", b"\0image/jpeg\0\3\0" + PICTURE)], 64, unsync=True),
        "hand-23-extended-header.mp3": tag(3, [frame(3, "TALB", b"\0" + cp1251("Альбом"))], 20,
                                           extended=b"\0\0\0\6\0\0\0\0\0\x14"),
        "hand-24-plain-sizes.mp3": tag(4, [frame(4, "APIC", b"\0image/jpeg\0\3\0" + PICTURE, plain=True),
                                           frame(4, "TIT2", b"\0" + title, plain=True)], 32),
        "hand-24-footer.mp3": tag(4, [frame(4, "TIT2", b"\3" + "Звезда по имени Солнце".encode()),
                                      frame(4, "TPE1", b"\3" + "Кино\0Цой".encode())],
                                  extended=b"\0\0\0\6\1\0", footer=True),
        "hand-24-grows.mp3": tag(4, [frame(4, "TIT2", b"\0" + cp1251("Щи да каша") * 4),
                                     frame(4, "APIC", b"\0image/jpeg\0\3\0" + PICTURE)]),
    }
    for name, tag_bytes in hand.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(tag_bytes + audio)
    os.remove(os.path.join(folder, "cover.jpg"))


def run_program(program, arguments):
    result = subprocess.run(program + arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        fail("zorvint-cli %s ended with %d: %s" % (arguments, result.returncode, result.stderr.decode()))
    rows = {}
    for line in result.stdout.decode().splitlines():
        row = json.loads(line)
        if "path" in row:
            rows[row["path"]] = row
    return rows


def mutagen_texts(path):
    tags = id3.ID3(path, load_v1=False)
    texts = {}
    for key, name in (("TIT2", "title"), ("TPE1", "artist"), ("TALB", "album")):
        if key in tags:
            texts[name] = "; ".join(str(t) for t in tags[key].text)
    return tags, texts


def taglib_texts(dump, path):
    lines = subprocess.run([dump, path], check=True, stdout=subprocess.PIPE).stdout.decode().splitlines()
    texts = {}
    for line in lines[1:]:
        fid, encoding, text = line.split("\t", 2)
        name = {"TIT2": "title", "TPE1": "artist", "TALB": "album", "TT2": "title", "TP1": "artist",
                "TAL": "album"}.get(fid)
        if name and name not in texts:
            texts[name] = text
    return lines[0], texts


def eyed3_texts(path):
    tag = eyed3.load(path).tag
    texts = {}
    for name in ("title", "artist", "album"):
        value = getattr(tag, name)
        if value is not None:
            texts[name] = value
    return texts


def check_file(name, before, after, row, dump):
    id3v2 = row.get("id3v2")
    if id3v2 is None:
        fail(name + ": the row tells of no ID3v2 tag")
        return
    if id3v2["status"] != "recoded":
        fail("%s: ID3v2 status %s (%s)" % (name, id3v2["status"], id3v2["reason"]))
    expected = {key: id3v2[key] for key in ("title", "artist", "album") if id3v2[key] is not None}
    for text in expected.values():
        if any(0x400 <= ord(c) <= 0x4FF for c in text):
            fail("%s: the row's text has Cyrillic letters: %r" % (name, text))
    tags, texts = mutagen_texts(after)
    if texts != expected:
        fail("%s: mutagen reads %r, the row says %r" % (name, texts, expected))
    # A reader that cannot read the file as the tagger wrote it (TagLib a 2.3
    # extended header, eyeD3 a 2.4 tag with plain sizes) is not asked.
    readable = set(mutagen_texts(before)[1])
    version, texts = taglib_texts(dump, after) if dump != "-" else (None, None)
    if dump == "-":
        pass
    elif set(taglib_texts(dump, before)[1]) != readable:
        print("note: TagLib cannot read %s as written; not compared" % name)
    elif version != id3v2["version"] or texts != expected:
        fail("%s: TagLib reads %s %r, the row says %s %r" % (name, version, texts, id3v2["version"], expected))
    # eyeD3 gives the strings of a frame that holds several joined by code 0.
    eyed3_expected = {key: value.replace("; ", "\0") for key, value in expected.items()}
    if set(eyed3_texts(before)) != readable:
        print("note: eyeD3 cannot read %s as written; not compared" % name)
    elif eyed3_texts(after) != eyed3_expected:
        fail("%s: eyeD3 reads %r, the row says %r" % (name, eyed3_texts(after), eyed3_expected))
    # Text that is all ASCII is in encoding 0, for players that read only ISO-8859-1.
    for frame_ in tags.values():
        text = getattr(frame_, "text", None)
        if isinstance(text, list) and all(isinstance(t, str) and t.isascii() for t in text):
            if frame_.encoding != 0 and all(str(t).isascii() for t in [getattr(frame_, "desc", "")]):
                fail("%s: %s is ASCII in encoding %d" % (name, frame_.FrameID, frame_.encoding))
    # The audio, the ID3v1 tag's place and every other frame as they were.
    old, new = open(before, "rb").read(), open(after, "rb").read()
    if audio_of(old) != audio_of(new):
        fail(name + ": the audio changed")
    old_tags = id3.ID3(before, load_v1=False)
    for key in old_tags.keys():
        if key[0] == "T" or key.startswith("COMM"):
            continue
        if key not in tags or old_tags[key] != tags[key]:
            fail("%s: frame %s changed" % (name, key))
    if old[:3] == b"ID3" and tag_end(new) != tag_end(old) and tag_end(new) < tag_end(old):
        fail(name + ": the tag shrank instead of keeping its room")


def main():
    dump, program = sys.argv[1], sys.argv[2:]
    under_wine = os.path.basename(program[0]).startswith("wine")
    eyed3.log.setLevel(logging.CRITICAL)

    def arg(path):
        if not under_wine:
            return path
        return subprocess.run(["winepath", "-w", path], check=True, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL).stdout.decode().strip()

    with tempfile.TemporaryDirectory() as work:
        wav = os.path.join(work, "tone.wav")
        mp3 = os.path.join(work, "tone.mp3")
        write_tone(wav)
        subprocess.run(["lame", "--quiet", "-b", "64", wav, mp3], check=True)
        source, in_place, copies = (os.path.join(work, name) for name in ("source", "in-place", "copies"))
        os.mkdir(source)
        os.mkdir(copies)
        make_collection(source, mp3)
        shutil.copytree(source, in_place)
        sums = {name: md5(os.path.join(source, name)) for name in os.listdir(source)}

        rows = run_program(program, ["--id3v2", "--json", arg(in_place)])
        copy_rows = run_program(program, ["--id3v2", "--json", "--copy-to", arg(copies), arg(source)])
        if {name: md5(os.path.join(source, name)) for name in os.listdir(source)} != sums:
            fail("copy mode changed a source file")
        for name in sorted(sums):
            if name not in rows:
                fail(name + ": no row")
                continue
            check_file(name, os.path.join(source, name), os.path.join(in_place, name), rows[name], dump)
            copy = os.path.join(copies, name)
            if not os.path.exists(copy) or md5(copy) != md5(os.path.join(in_place, name)):
                fail(name + ": the copy differs from the file recoded in place")
            if copy_rows.get(name, {}).get("id3v2") != rows[name]["id3v2"]:
                fail(name + ": the copy's row differs")
        # Built from the ID3v2 tag, not from the name.
        built = rows.get("mutagen-23-utf16-no-id3v1.mp3", {})
        if (built.get("status"), built.get("title"), built.get("artist")) != ("built", "Gorod zoloto'", "Akvarium"):
            fail("the ID3v1 tag was not built from the ID3v2 tag: %r" % built)
        # Once romanized, every tag stays as it is.
        for name, row in run_program(program, ["--id3v2", "--json", arg(in_place)]).items():
            if row["id3v2"]["status"] != "unchanged" or row["status"] != "unchanged":
                fail("%s: a second run changed it again (%s, %s)" % (name, row["status"], row["id3v2"]["status"]))

    if failures:
        sys.exit(1)
    print("%d files written by mutagen, eyeD3, id3v2 and by hand read back alike by mutagen, TagLib and eyeD3"
          % len(sums))


def write_tone(path):
    import math
    import wave
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(44100)
        out.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(2 * math.pi * 440 * i / 44100)))
                                 for i in range(22050)))


if __name__ == "__main__":
    main()
