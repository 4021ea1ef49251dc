"""PNG files from plain Python, for the asset generators: 8-bit RGB or RGBA."""
import struct
import zlib


def encode_png(w, h, channels, scanlines):
    """scanlines: the image's rows, each led by its filter byte (0 for none)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    color_type = {3: 2, 4: 6}[channels]
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, color_type, 0, 0, 0))
    return png + chunk(b"IDAT", zlib.compress(scanlines, 9)) + chunk(b"IEND", b"")


def write_png(path, w, h, channels, scanlines):
    with open(path, "wb") as f:
        f.write(encode_png(w, h, channels, scanlines))
