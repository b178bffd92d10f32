# Independent readers for the report export tests: each reads one kind of file and prints what it
# found as JSON. Usage: read_exports.py KIND FILE
import csv
import html.parser
import json
import re
import sys
import xml.etree.ElementTree as ET


def xml_spreadsheet(path):
    ss = '{urn:schemas-microsoft-com:office:spreadsheet}'
    x = '{urn:schemas-microsoft-com:office:excel}'
    root = ET.parse(path).getroot()
    sheets = root.findall(ss + 'Worksheet')
    rows = []
    for row in sheets[0].find(ss + 'Table').findall(ss + 'Row'):
        cells, at = [], 1
        for cell in row.findall(ss + 'Cell'):
            at = int(cell.get(ss + 'Index', at))
            while len(cells) < at - 1:
                cells.append(['', ''])
            data = cell.find(ss + 'Data')
            cells.append([data.get(ss + 'Type'), data.text or ''])
            at += 1
        rows.append(cells)
    breaks = [int(b.text) for b in sheets[0].iter(x + 'Row')]
    return {'sheets': len(sheets), 'rows': rows, 'breaks': breaks}


# unrtf's HTML: each table cell's text, other text as it comes, and the pictures it wrote out.
class Cells(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.cells, self.cell, self.images = [], None, []

    def handle_starttag(self, tag, attrs):
        if tag == 'td':
            self.cell = ''
        if tag == 'img':
            self.images.append(dict(attrs).get('src', ''))

    def handle_endtag(self, tag):
        if tag == 'td' and self.cell is not None:
            self.cells.append(' '.join(self.cell.split()))
            self.cell = None

    def handle_data(self, d):
        if self.cell is not None:
            self.cell += d
        elif d.strip():
            self.cells.append(' '.join(d.split()))


def unrtf_html(path):
    p = Cells()
    p.feed(open(path, encoding='utf-8').read())
    return {'cells': p.cells, 'images': p.images}


# The RTF's page header and footer groups, which unrtf leaves out: their text, with each field's
# instruction in angle brackets where it stands.
def rtf_frames(path):
    rtf = open(path, 'rb').read().decode('ascii')

    def group(name):
        start = rtf.index('{\\' + name + ' ')
        depth = 0
        for i in range(start, len(rtf)):
            if rtf[i] == '{' and rtf[i - 1] != '\\':
                depth += 1
            if rtf[i] == '}' and rtf[i - 1] != '\\':
                depth -= 1
                if depth == 0:
                    return rtf[start:i + 1]

    def text(g):
        g = re.sub(r'\\fldinst (\w+)', r' <\1> ', g).replace('\\*', ' ')
        g = re.sub(r"\\u(-?\d+)(\\'[0-9a-f]{2}|\?)", lambda m: chr(int(m.group(1)) % 65536), g)
        g = re.sub(r'\\[a-z]+-?\d* ?', ' ', g)
        return ' '.join(g.replace('{', ' ').replace('}', ' ').split())

    return {'header': text(group('header')), 'footer': text(group('footer'))}


def csv_cp1254(path):
    return list(csv.reader(open(path, encoding='cp1254', newline=''), delimiter=';'))


# A dot-matrix printer's bytes: the control codes before the text, then each page's lines.
def dot_matrix(path):
    text = open(path, 'rb').read()
    for code in (b'\x1b@', b'\x1bt\x01', b'\x0f'):
        if text.startswith(code):
            text = text[len(code):]
    return [page.decode('cp857').split('\r\n') for page in text.split(b'\x0c')]


readers = {'xml': xml_spreadsheet, 'unrtf-html': unrtf_html, 'rtf-frames': rtf_frames,
           'csv-cp1254': csv_cp1254, 'cp857': dot_matrix}
print(json.dumps(readers[sys.argv[1]](sys.argv[2])))
