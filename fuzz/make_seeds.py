#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: a few settings files for the reader (plain,
binary, a huge line, thousands of sections, no final newline, byte-order marks), and for the
plug-in fuzzers a few game sessions spelled in the byte layout plugin_fuzz.cpp reads: the
settings text first, then the choices, which its data provider takes from the end backwards."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# The choice lists of plugin_fuzz.cpp, by position.
SPEEDS = [0.0, 12.0, 12.25, 12.5, "12.5+", 20.0, 69.4, 69.45, -20.0, 1e30, -1e30, "max", "inf",
          "-inf", "nan", "denorm", 14.9, 15.0]
KEYS = {"F9": 0, "T": 1, "RAlt": 2, "G": 3, "RCtrl": 4}
EPISODES = [0, 1, 2, -1, 3]
HARD_CODED = {"extra-switched": 0, "override": 1, "excluded": 2}
SLOT_NAMES = {"Turismo": 0, "Sultan": 1, "Infernus": 2, "Banshee": 3}
OPS = {"frame": 0, "repeat": 1, "speed": 2, "place": 3, "model": 6, "extra": 7, "class": 8,
       "boost": 12, "key": 13, "timer": 14, "effects": 15, "race": 16}


class Session:
    def __init__(self, settings, episode):
        self.settings = settings
        self.choices = [1, EPISODES.index(episode)]  # ConsumeBool true, then the pick

    def op(self, name, *values):
        self.choices.append(OPS[name])
        self.choices.extend(values)
        return self

    def repeat(self, frames):
        """Runs of 2^n frames, the only lengths the fuzzer spells."""
        return self.op("repeat", frames.bit_length() - 1)

    def speed(self, value):
        return self.op("speed", 1, SPEEDS.index(value))

    def table_model(self, row):
        return self.op("model", 0, row >> 8, row & 0xFF)

    def model(self, kind, index):
        return self.op("model", kind, index)

    def key(self, name, action):  # action: 0 hold, 1 release, 2 tap
        return self.op("key", 1, KEYS[name], action)

    def bytes(self):
        text = self.settings.replace("\\", "\\\\").encode()
        return text + b"\\\n" + bytes(reversed(self.choices))


def plugin_seeds():
    on = "[Defaults]\nNitroEnabled=1\n"
    limit = on + "NitroLimit=1\n"
    slot = on + ("[Nitro1]\nEnable=1\nModel=Sultan\nEnable1=1\nx1=0.5\ny1=-2.1\nz1=0.1\n"
                 "rx1=10\nEnable2=1\nx2=-0.5\ny2=-2.1\n[Nitro2]\nEnable=1\nModel=Sultan\n")
    yield "unlimited_boost", (Session(on, 1).speed(20.0).op("boost").repeat(256).op("boost")
                              .repeat(128).speed(12.25).repeat(4).speed(0.0).op("frame")
                              .op("place", 0).repeat(2))
    yield "limit_drain_and_refill", (Session(limit, 1).speed(20.0).op("boost").repeat(256)
                                     .op("boost").repeat(1024).repeat(64).speed(12.25).repeat(16))
    yield "base_game_bar", (Session(limit + "EFLCDLC=1\n", 0).speed(20.0).op("boost").repeat(64)
                            .op("boost").repeat(32).op("place", 0).op("frame"))
    yield "second_episode_race", (Session(on, 2).speed(20.0).op("boost").repeat(32).op("race")
                                  .repeat(8).op("race").op("boost").repeat(8))
    yield "custom_slot", (Session(slot, 1).model(2, SLOT_NAMES["Sultan"]).speed(20.0).op("boost")
                          .repeat(32).op("boost").repeat(8))
    yield "hotkeys", (Session(limit, 1).speed(20.0).key("F9", 0).repeat(16).key("F9", 1)
                      .repeat(16).key("T", 0).repeat(16).key("T", 1).key("RAlt", 0).key("T", 0)
                      .repeat(16).key("T", 1).key("G", 0).repeat(16).key("G", 1)
                      .op("timer", 1, 5, 0, 33).repeat(16))
    yield "hard_coded_models", (Session(on, 0).model(1, HARD_CODED["extra-switched"])
                                .op("extra", 1, 1).op("extra", 2, 1).speed(20.0).op("boost")
                                .repeat(16).model(1, HARD_CODED["override"]).repeat(16)
                                .op("boost").repeat(4))
    yield "recycled_effects", (Session(limit, 1).op("effects", 2).speed(12.25).repeat(64)
                               .op("effects", 1).repeat(4).speed(20.0).op("boost").repeat(8))
    # 0x47B9138A, a model switched by extras 6, 7 and 8, from row 726 of the table on.
    yield "class_c_extras", (Session(on, 1).table_model(726).op("class", 2).op("extra", 8, 1)
                             .speed(20.0).op("boost").repeat(16).op("extra", 6, 1).repeat(4))


def reader_seeds():
    yield "plain.ini", ("[Defaults]\r\nNitroMaxSpeed=180\r\nNitroLimit=1\r\nEFLCDLC=1\r\n"
                        "[Nitro1]\r\nEnable=1\r\nModel=Sultan\r\nEnable1=1\r\nx1=0.35\r\n"
                        "ry1='12'\r\n").encode()
    yield "binary.ini", bytes(range(256)) * 2
    yield "huge_line.ini", b"[Defaults]\nNitroMaxSpeed=" + b"9" * 20000 + b"\n"
    yield "many_sections.ini", b"".join(b"[Nitro%d]\nEnable=%d\n" % (n, n % 3)
                                        for n in range(2000))
    yield "no_newline.ini", b"[Defaults]\nNitroLimit=1"
    yield "utf16.ini", "\ufeff[Defaults]\r\nNitroEnable=0x78\r\n".encode("utf-16-le")
    yield "utf8.ini", b"\xef\xbb\xbf[Nitro10]\nModel=Caf\xc3\xa9 \n[nitro10]\nModel=x\n"


def write(folder, name, data):
    with open(os.path.join(HERE, "corpus", folder, name), "wb") as file:
        file.write(data)


if __name__ == "__main__":
    for name, session in plugin_seeds():
        write("plugin", name, session.bytes())
    for name, data in reader_seeds():
        write("profile_reader", name, data)
