# Independent reader for the workbook tests: prints what xlrd sees as JSON and lists any structural
# problem found while walking the raw records. Warnings from xlrd go to stderr.
import hashlib
import json
import struct
import sys

import xlrd
from xlrd import compdoc

MAX_RECORD = 8224
SST, CONTINUE, EXTSST, BOUNDSHEET, BOF, LABELSST = 0x00FC, 0x003C, 0x00FF, 0x0085, 0x0809, 0x00FD


def records(stream):
    pos = 0
    while pos + 4 <= len(stream):
        rtype, length = struct.unpack_from('<HH', stream, pos)
        if rtype == 0 and length == 0 and not any(stream[pos:]):
            return  # padding after the last substream
        yield pos, rtype, stream[pos + 4:pos + 4 + length]
        pos += 4 + length


def check_sst(stream, recs, problems):
    i = next(k for k, r in enumerate(recs) if r[1] == SST)
    segs = [(recs[i][0], recs[i][0] + 4, recs[i][0] + 4 + len(recs[i][2]))]
    k = i + 1
    while recs[k][1] == CONTINUE:
        segs.append((recs[k][0], recs[k][0] + 4, recs[k][0] + 4 + len(recs[k][2])))
        k += 1
    ext = recs[k]
    total, unique = struct.unpack_from('<II', recs[i][2], 0)
    labels = sum(1 for r in recs if r[1] == LABELSST)
    if total != labels:
        problems.append('SST counts %d references, cells hold %d' % (total, labels))
    seg, cur = 0, segs[0][1] + 8
    starts = []
    for _ in range(unique):
        if cur == segs[seg][2]:
            seg, cur = seg + 1, segs[seg + 1][1]
        if segs[seg][2] - cur < 3:
            problems.append('string header split at %d' % cur)
            return
        cch, flags = struct.unpack('<HB', stream[cur:cur + 3])
        if flags & 0x0C:
            problems.append('unexpected rich/ext string flags')
        starts.append((cur, segs[seg][0]))
        cur += 3
        width = 2 if flags & 1 else 1
        left = cch
        while left:
            if cur == segs[seg][2]:
                seg += 1
                cur = segs[seg][1]
                width = 2 if stream[cur] & 1 else 1
                cur += 1
            n = min(left, (segs[seg][2] - cur) // width)
            if n == 0:
                problems.append('character split across records at %d' % cur)
                return
            cur += n * width
            left -= n
    if cur != segs[-1][2]:
        problems.append('SST has %d trailing bytes' % (segs[-1][2] - cur))
    if ext[1] != EXTSST:
        problems.append('EXTSST does not follow SST')
        return
    dsst = struct.unpack_from('<H', ext[2], 0)[0]
    entries = (len(ext[2]) - 2) // 8
    expected = (unique + dsst - 1) // dsst if unique else 0
    if entries != expected or entries > 128 or dsst < 8:
        problems.append('EXTSST has %d buckets of %d for %d strings' % (entries, dsst, unique))
    for b in range(min(entries, expected)):
        ib, cb = struct.unpack_from('<IH', ext[2], 2 + 8 * b)
        pos, rec = starts[b * dsst]
        if ib != pos or cb != pos - rec:
            problems.append('EXTSST bucket %d points at %d/%d, string at %d/%d' % (b, ib, cb, pos, pos - rec))


def check_stream(stream):
    problems = []
    recs = list(records(stream))
    for pos, rtype, data in recs:
        if len(data) > MAX_RECORD:
            problems.append('record 0x%04X at %d has %d bytes' % (rtype, pos, len(data)))
    bofs = {pos for pos, rtype, _ in recs if rtype == BOF}
    for pos, rtype, data in recs:
        if rtype == BOUNDSHEET and struct.unpack_from('<I', data, 0)[0] not in bofs:
            problems.append('BOUNDSHEET points at no BOF')
    check_sst(stream, recs, problems)
    return problems


def cell_json(book, sheet, r, c, formats):
    cell = sheet.cell(r, c)
    value = cell.value
    if cell.ctype == xlrd.XL_CELL_DATE:
        value = '%04d-%02d-%02d %02d:%02d:%02d' % xlrd.xldate_as_tuple(value, book.datemode)
    out = [cell.ctype, value]
    if formats:
        xf = book.xf_list[cell.xf_index]
        out.append(book.format_map[xf.format_key].format_str)
        out.append(book.font_list[xf.font_index].weight >= 700)
    return out


def main():
    path, mode = sys.argv[1], sys.argv[2]
    mem = open(path, 'rb').read()
    stream = compdoc.CompDoc(mem, logfile=sys.stderr).get_named_stream('Workbook')
    if mode == 'stream':
        print(json.dumps({'size': len(stream), 'sha256': hashlib.sha256(stream).hexdigest()}))
        return
    full = mode == 'full'
    book = xlrd.open_workbook(path, logfile=sys.stderr, formatting_info=full)
    sheets = []
    for sheet in book.sheets():
        s = {'name': sheet.name, 'nrows': sheet.nrows, 'ncols': sheet.ncols}
        if full:
            s['rows'] = [[cell_json(book, sheet, r, c, True) for c in range(sheet.ncols)]
                         for r in range(sheet.nrows)]
            s['widths'] = [sheet.colinfo_map[c].width if c in sheet.colinfo_map else None
                           for c in range(sheet.ncols)]
            s['pageBreaks'] = [b[0] for b in sheet.horizontal_page_breaks]
        else:
            picks = sorted({0, min(1, sheet.nrows - 1), sheet.nrows - 1})
            s['rows'] = {str(r): [cell_json(book, sheet, r, c, False) for c in range(sheet.ncols)]
                         for r in picks}
        sheets.append(s)
    sst = next(data for _, rtype, data in records(stream) if rtype == SST)
    print(json.dumps({'sheets': sheets, 'strings': struct.unpack_from('<I', sst, 4)[0],
                      'problems': check_stream(stream)}))


main()
