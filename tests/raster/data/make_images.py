# Writes the small images of this folder that the raster tests decode (13 x 7 pixels
# each, pixels by simple formulas): python3 make_images.py DIR. The JPEG files and
# the tiled and deflated TIFF files were converted from its PNG files with
# gdal_translate; geo.tif is rgb.tif with GeoTIFF tags (gdal_translate -a_ullr 1000
# 3000 1026 2986).
import struct, zlib, sys, os
out = sys.argv[1]
os.makedirs(out, exist_ok=True)
W, H = 13, 7
def png(name, ctype, depth, rows, plte=None):
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    raw = b''.join(b'\x00' + r for r in rows)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, depth, ctype, 0, 0, 0))
    if plte: data += chunk(b'PLTE', plte)
    data += chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
    open(os.path.join(out, name), 'wb').write(data)
def pack(vals, bits):
    b = 0; n = 0; res = bytearray()
    for v in vals:
        b = (b << bits) | v; n += bits
        if n == 8: res.append(b); b = 0; n = 0
    if n: res.append(b << (8 - n))
    return bytes(res)
png('rgb.png', 2, 8, [bytes((x*19 % 256, y*37 % 256, (x+y)*11 % 256) * 1) for y in range(H) for x in [0]] and
    [b''.join(bytes((x*19 % 256, y*37 % 256, (x+y)*11 % 256)) for x in range(W)) for y in range(H)])
png('rgba.png', 6, 8, [b''.join(bytes((x*19 % 256, y*37 % 256, (x+y)*11 % 256, 200)) for x in range(W)) for y in range(H)])
png('grey.png', 0, 8, [bytes((x*20 + y) % 256 for x in range(W)) for y in range(H)])
png('grey2.png', 0, 2, [pack([(x + y) % 4 for x in range(W)], 2) for y in range(H)])
png('pal4.png', 3, 4, [pack([(x * 3 + y) % 16 for x in range(W)], 4) for y in range(H)],
    b''.join(bytes((i*16, 255 - i*16, i*5)) for i in range(16)))
png('bits1.png', 0, 1, [pack([(x ^ y) & 1 for x in range(W)], 1) for y in range(H)])
def bmp(name, bits, pixel, palette=None):
    stride = (W * bits + 31) // 32 * 4
    rows = []
    for y in range(H - 1, -1, -1):
        if bits < 8:
            r = pack([pixel(x, y) for x in range(W)], bits)
        elif bits == 8:
            r = bytes(pixel(x, y) for x in range(W))
        else:
            r = b''.join(pixel(x, y) for x in range(W))
        rows.append(r + b'\x00' * (stride - len(r)))
    pal = b''.join(bytes((b, g, r, 0)) for (r, g, b) in (palette or []))
    comp = 3 if bits == 16 else 0
    masks = struct.pack('<III', 0xF800, 0x07E0, 0x001F) if bits == 16 else b''
    off = 14 + 40 + len(masks) + len(pal)
    img = b''.join(rows)
    hdr = b'BM' + struct.pack('<IHHI', off + len(img), 0, 0, off)
    hdr += struct.pack('<IiiHHIIiiII', 40, W, H, 1, bits, comp, len(img), 2835, 2835, len(palette or []), 0)
    open(os.path.join(out, name), 'wb').write(hdr + masks + pal + img)
bmp('pal8.bmp', 8, lambda x, y: (x + 3 * y) % 256, [(i, 255 - i, i // 2) for i in range(256)])
bmp('rgb24.bmp', 24, lambda x, y: bytes(((x+y)*11 % 256, y*37 % 256, x*19 % 256)))
bmp('rgb16.bmp', 16, lambda x, y: struct.pack('<H', ((x * 2) << 11) | ((y * 9) << 5) | (x + y)))
bmp('mono.bmp', 1, lambda x, y: (x ^ y) & 1, [(0, 0, 0), (255, 255, 255)])
def tiff(name, spp, bps, photometric, data, colormap=None):
    entries = []
    def e(tag, typ, count, value): entries.append((tag, typ, count, value))
    e(256, 3, 1, W); e(257, 3, 1, H)
    extra = b''
    off_data = 8
    img_off = 8
    bps_vals = [bps] * spp
    # layout: header, image data, extra arrays, IFD
    blobs = []
    cur = 8 + len(data)
    def blob(b):
        nonlocal cur
        o = cur; blobs.append(b); cur += len(b)
        if cur % 2: blobs.append(b'\x00'); cur += 1
        return o
    if spp > 1:
        e(258, 3, spp, blob(struct.pack('<' + 'H' * spp, *bps_vals)))
    else:
        e(258, 3, 1, bps)
    e(259, 3, 1, 1); e(262, 3, 1, photometric); e(273, 4, 1, 8); e(277, 3, 1, spp)
    e(278, 3, 1, H); e(279, 4, 1, len(data)); e(284, 3, 1, 1)
    if colormap: e(320, 3, len(colormap), blob(struct.pack('<' + 'H' * len(colormap), *colormap)))
    entries.sort()
    if (8 + len(data)) % 2: pass
    ifd_off = cur
    ifd = struct.pack('<H', len(entries))
    for tag, typ, count, value in entries:
        if typ == 3 and count == 1: ifd += struct.pack('<HHIHH', tag, typ, count, value, 0)
        else: ifd += struct.pack('<HHII', tag, typ, count, value)
    ifd += struct.pack('<I', 0)
    pad = b'\x00' if (8 + len(data)) % 2 else b''
    # recompute when data is odd-sized: blobs start after pad
    body = data + b''.join(blobs)
    open(os.path.join(out, name), 'wb').write(b'II*\x00' + struct.pack('<I', ifd_off) + body + ifd)
tiff('rgb.tif', 3, 8, 2, b''.join(bytes((x*19 % 256, y*37 % 256, (x+y)*11 % 256)) for y in range(H) for x in range(W)))
tiff('grey.tif', 1, 8, 1, bytes((x*20 + y) % 256 for y in range(H) for x in range(W)))
tiff('white.tif', 1, 1, 0, b''.join(pack([(x ^ y) & 1 for x in range(W)], 1) for y in range(H)))
cm = [i * 257 for i in range(16)] + [(15 - i) * 257 * 16 % 65536 for i in range(16)] + [4096] * 16
tiff('pal4.tif', 1, 4, 3, b''.join(pack([(x + y) % 16 for x in range(W)], 4) for y in range(H)), cm)
