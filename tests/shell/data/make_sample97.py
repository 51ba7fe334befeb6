#!/usr/bin/python3
"""Writes sample97.xls, an Excel 97-2003 workbook the sheet-reader test reads back.
Needs python3-xlwt. Run from this folder."""
import datetime
import xlwt

book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("客户")
rows = [
    ["客户名称", "电话", "数量", "单价"],
    ["  张三汽修 ", "13800000001", 12, 3.5],
    ["李四", 13900000002, -7, 0.1],
    ["王五", "", 1000000, 12.25],
]
for r, row in enumerate(rows):
    for c, value in enumerate(row):
        sheet.write(r, c, value)
# A second sheet that must not be read.
book.add_sheet("其它").write(0, 0, "不读")
book.save("sample97.xls")
