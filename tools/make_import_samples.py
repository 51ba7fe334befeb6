#!/usr/bin/python3
"""Writes the sample import spreadsheets of import-samples/, each as Excel 97-2003 .xls and as
.xlsx (today's Excel, WPS and LibreOffice default).

Run with Debian's python3 and its python3-xlwt and python3-openpyxl packages:
    /usr/bin/python3 tools/make_import_samples.py
The first row of each sheet is the heading; the import reads from the second row on.
Telephones, part numbers and dates are written as text cells, prices and quantities as numbers.
"""
import os

import openpyxl
import xlwt
from openpyxl.styles import Font

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "import-samples")

CUSTOMERS = (
    ["客户名称", "电话", "地址", "车型", "车牌号", "车架号", "发动机号", "购买日期"],
    [
        ["张三", "13800001111", "城关镇解放路12号", "桑塔纳3000", "苏A12345", "LSVAA4182E2100001", "BJZ100001", "2021-03-15"],
        ["张三", "13800001111", "城关镇解放路12号", "五菱宏光", "苏A67890", "LZWADAGA5E1000002", "LJ479Q2001", "2023-07-01"],
        ["李明", "0513-83200188", "开发区长江路8号", "卡罗拉", "苏F88888", "LFMARE2C0D0000003", "1ZR0000003", "2019-11-20"],
        ["王A1物流", "13912345678", "港区仓储中心", "江铃顺达", "苏F2B301", "LEFYECG24DHN00004", "JX493ZLQ4", "2020-05-08"],
    ],
)

GOODS = (
    ["编号", "名称", "规格型号", "单位", "进货价", "销售价", "类别", "库存数量"],
    [
        ["P001", "机油滤清器", "W712/75", "个", 12, 25, "产品类", 20],
        ["P002", "空气滤清器", "C2433", "个", 18.5, 35, "产品类", 10],
        ["P003", "全合成机油", "5W-40 4L", "桶", 168, 260, "产品类", 6],
        ["", "四轮定位", "", "次", 0, 80, "服务类", None],
    ],
)

SUPPLIERS = (
    ["名称", "电话", "联系人", "地址"],
    [
        ["南通汽配城顺达商行", "0513-85551234", "陈经理", "南通市汽配城A区18号"],
        ["博世汽车配件专营店", "13706281234", "刘红", "南京市江宁区汽配大道66号"],
        ["利华润滑油经销部", "0513-83112233", "周强", "如皋市海阳路9号"],
    ],
)


def write(name, table):
    heading, rows = table
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    bold = xlwt.easyxf("font: bold on")
    for col, title in enumerate(heading):
        sheet.write(0, col, title, bold)
        sheet.col(col).width = 256 * 16
    for r, row in enumerate(rows, start=1):
        for col, value in enumerate(row):
            if value is not None:
                sheet.write(r, col, value)
    book.save(os.path.join(OUT, name))


def write_xlsx(name, table):
    heading, rows = table
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Sheet1"
    sheet.append(heading)
    for cell in sheet[1]:
        cell.font = Font(bold=True)
    for col in range(len(heading)):
        sheet.column_dimensions[openpyxl.utils.get_column_letter(col + 1)].width = 16
    for row in rows:
        sheet.append(row)
    sheet.freeze_panes = "A2"
    book.save(os.path.join(OUT, name))


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write("客户信息导入样例.xls", CUSTOMERS)
    write("商品信息导入样例.xls", GOODS)
    write("供货商资料导入样例.xls", SUPPLIERS)
    write_xlsx("客户信息导入样例.xlsx", CUSTOMERS)
    write_xlsx("商品信息导入样例.xlsx", GOODS)
    write_xlsx("供货商资料导入样例.xlsx", SUPPLIERS)
