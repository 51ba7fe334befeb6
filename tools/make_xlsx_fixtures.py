#!/usr/bin/python3
"""Writes the .xlsx test files of tests/shell/data/xlsx/ with Debian's python3-openpyxl, a
program other than ours, so the reader is tested on what real spreadsheet programs write.

    /usr/bin/python3 tools/make_xlsx_fixtures.py

Files:
  types.xlsx      the first sheet "客户" with a header row, Chinese text, whole and decimal
                  numbers, dates in several formats (built-in, custom y/m/d, a date with a
                  time), a boolean, an empty row in the middle, a formula with its cached value,
                  a string written inline; a second sheet that must not be read.
  bad-*.xlsx      files each reader must refuse: not a zip, a zip without a workbook, a
                  truncated file, a sheet with a DOCTYPE and entities, a zip bomb.
  parent-path.xlsx a workbook whose first sheet's relationship points to an entry named
                  "xl/../outside.xml" (the second sheet's text): such an entry is never read, so
                  the sheet at its usual place is.
"""
import datetime
import io
import os
import zipfile

import openpyxl

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "shell", "data", "xlsx")


def rewrite(data, name, change):
    """The zip `data` with entry `name` passed through change(text) -> text."""
    src = zipfile.ZipFile(io.BytesIO(data))
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for info in src.infolist():
            body = src.read(info.filename)
            if info.filename == name:
                body = change(body.decode("utf-8")).encode("utf-8")
            z.writestr(info.filename, body)
    return out.getvalue()


def workbook():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "客户"
    ws.append(["客户名称", "电话", "余额", "生日", "登记时间", "会员", "备注", "合计"])
    ws.append(["张三", 13812345678, 1234.5, datetime.date(1985, 3, 7), datetime.datetime(2024, 1, 5, 9, 30, 0), True, "老客户", None])
    ws.append(["李四", "0513-85551234", -0.125, datetime.date(2000, 2, 29), datetime.datetime(2024, 12, 31, 0, 0, 0), False, None, None])
    ws.append([])  # an empty row in the middle
    ws.append(["王五 ", 42, 0, datetime.date(1900, 3, 1), datetime.datetime(2025, 6, 1, 23, 59, 59), None, "  ", None])
    ws["D3"].number_format = "yyyy/m/d"      # custom date format
    ws["D5"].number_format = "mm-dd-yy"      # built-in date format 14
    ws["E2"].number_format = "yyyy-mm-dd hh:mm:ss"
    ws["H2"] = "=C2*2"                       # its cached value is put in below
    ws["G3"] = "内联文字"                     # stays an inline string; the other texts become shared
    other = wb.create_sheet("第二页")
    other.append(["不应读取"])
    buf = io.BytesIO()
    wb.save(buf)
    data = buf.getvalue()

    def sheet(xml):
        # the formula's cached value, as a spreadsheet program that computed it stores it
        xml = xml.replace("<f>C2*2</f><v></v>", "<f>C2*2</f><v>2469</v>").replace("<f>C2*2</f><v/>", "<f>C2*2</f><v>2469</v>")
        if "<v>2469</v>" not in xml:
            xml = xml.replace("<f>C2*2</f>", "<f>C2*2</f><v>2469</v>")
        return xml
    data = rewrite(data, "xl/worksheets/sheet1.xml", sheet)
    return data


def shared(data):
    """openpyxl writes every text inline; Excel, WPS and LibreOffice write shared strings. Every
    text cell but G3 becomes a shared string, A1 a rich text with two runs and a phonetic run."""
    import re
    src = zipfile.ZipFile(io.BytesIO(data))
    sheet = src.read("xl/worksheets/sheet1.xml").decode("utf-8")
    strings = []

    def to_shared(m):
        ref, attrs, text = m.group(1), m.group(2), m.group(3)
        if ref == "G3":
            return m.group(0)
        strings.append(text)
        return '<c r="%s"%st="s"><v>%d</v></c>' % (ref, attrs, len(strings) - 1)
    sheet = re.sub(r'<c r="([A-Z]+\d+)"([^>]*?)t="inlineStr"><is><t>([^<]*)</t></is></c>', to_shared, sheet)
    if "G3" not in sheet or not strings:
        raise SystemExit("openpyxl changed how it writes text cells")
    items = []
    for i, text in enumerate(strings):
        if i == 0:  # "客户名称" as two runs with a phonetic reading that is not part of the text
            items.append('<si><r><t>客户</t></r><r><rPr><b/></rPr><t>名称</t></r><rPh sb="0" eb="2"><t>kehu</t></rPh></si>')
        else:
            items.append('<si><t xml:space="preserve">%s</t></si>' % text)
    sst = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<sst xmlns="http://schemas.openxmlformats.org/'
           'spreadsheetml/2006/main" count="%d" uniqueCount="%d">%s</sst>' % (len(items), len(items), "".join(items)))
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for info in src.infolist():
            body = src.read(info.filename)
            if info.filename == "xl/worksheets/sheet1.xml":
                body = sheet.encode("utf-8")
            elif info.filename == "[Content_Types].xml":
                body = body.decode("utf-8").replace("</Types>", '<Override PartName="/xl/sharedStrings.xml" ContentType='
                                                    '"application/vnd.openxmlformats-officedocument.spreadsheetml.'
                                                    'sharedStrings+xml"/></Types>').encode("utf-8")
            elif info.filename == "xl/_rels/workbook.xml.rels":
                body = body.decode("utf-8").replace("</Relationships>", '<Relationship Id="rIdSst" Type="http://schemas.'
                                                    'openxmlformats.org/officeDocument/2006/relationships/sharedStrings" '
                                                    'Target="sharedStrings.xml"/></Relationships>').encode("utf-8")
            z.writestr(info.filename, body)
        z.writestr("xl/sharedStrings.xml", sst)
    return out.getvalue()


def main():
    os.makedirs(OUT, exist_ok=True)
    good = shared(workbook())
    files = {"types.xlsx": good}
    files["bad-not-a-zip.xlsx"] = "客户名称,电话\n张三,138\n".encode("utf-8") * 20
    empty = io.BytesIO()
    with zipfile.ZipFile(empty, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", '<?xml version="1.0"?><Types/>')
    files["bad-no-workbook.xlsx"] = empty.getvalue()
    files["bad-truncated.xlsx"] = good[: len(good) // 2]
    files["bad-doctype.xlsx"] = rewrite(good, "xl/worksheets/sheet1.xml", lambda xml: xml.replace(
        "<worksheet", '<!DOCTYPE worksheet [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;">]><worksheet', 1).replace(
        "<v>2469</v>", "<v>&b;</v>"))
    bomb = io.BytesIO()
    with zipfile.ZipFile(bomb, "w", zipfile.ZIP_DEFLATED) as z:
        src = zipfile.ZipFile(io.BytesIO(good))
        for info in src.infolist():
            body = src.read(info.filename)
            if info.filename == "xl/worksheets/sheet1.xml":
                text = body.decode("utf-8")
                body = text.replace("<sheetData>", "<sheetData>" + " " * (200 * 1024 * 1024)).encode("utf-8")
            z.writestr(info.filename, body)
    files["bad-bomb.xlsx"] = bomb.getvalue()
    outside = rewrite(good, "xl/_rels/workbook.xml.rels",
                      lambda xml: xml.replace("/xl/worksheets/sheet1.xml", "../outside.xml"))
    with zipfile.ZipFile(io.BytesIO(outside)) as src:
        other = src.read("xl/worksheets/sheet2.xml")
    buf = io.BytesIO(outside)
    with zipfile.ZipFile(buf, "a", zipfile.ZIP_DEFLATED) as z:
        z.writestr("xl/../outside.xml", other)  # an entry named with a parent step
    files["parent-path.xlsx"] = buf.getvalue()
    for name, data in files.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
    print("\n".join(sorted(files)))


if __name__ == "__main__":
    main()
