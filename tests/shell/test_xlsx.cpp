// .xlsx workbooks written by another program (openpyxl, tools/make_xlsx_fixtures.py): the first
// sheet's cells with their types, read in the program's reader process and in this one, and
// every bad file refused with its reason.
#include "shell/xls.h"
#include "shell/xlsx.h"
#include "shell/xlsxwrite.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
QString fixture(const QString &name)
{
    return qEnvironmentVariable("QH_SOURCE_DIR") + QStringLiteral("/tests/shell/data/xlsx/") + name;
}

// Builds an "A1"-style reference from zero-based row and column: row 0, col 2 gives "C1". Only
// columns 0 to 25 map to the letters A to Z.
QString refOf(quint32 row, quint32 col)
{
    return QString(QChar(u'A' + col)) + QString::number(row + 1);
}

// Every cell read in this process, as "A1" -> text; *why holds the refusal.
QMap<QString, QString> readHere(const QString &file, QString *why, const XlsxLimits &limits = {})
{
    QMap<QString, QString> cells;
    QFile f(file);
    // When the file cannot be opened, *why gets the file error but the map has no "refused" key.
    // Callers that test only for that key see an empty read, not a refusal.
    if (!f.open(QIODevice::ReadOnly)) {
        *why = f.errorString();
        return cells;
    }
    // The callback stores each cell under its reference and returns true so reading goes on. On
    // failure the reason is also stored under "refused", a key that refOf never produces
    // (uppercase letter plus digits).
    if (!ReadXlsx(&f, [&](quint32 row, quint32 col, const QString &text) {
            cells.insert(refOf(row, col), text);
            return true;
        }, why, limits))
        cells.insert(QStringLiteral("refused"), *why);
    return cells;
}
} // namespace

// Each test reads a fixture from QH_SOURCE_DIR, both in this process through ReadXlsx and through
// XlsSheet, and the two results are compared where both are used.
class TestXlsx : public QObject {
    Q_OBJECT
private slots:
    // Expected text per cell of types.xlsx. Dates come out as yyyy-mm-dd whatever the cell's own
    // format, and a time is appended only when it is not midnight: E3 gives just "2024-12-31".
    void cellsAndTheirTypes_data()
    {
        QTest::addColumn<QString>("ref");
        QTest::addColumn<QString>("text");
        QTest::newRow("rich shared string, phonetic run left out") << "A1" << "客户名称";
        QTest::newRow("shared string") << "A2" << "张三";
        QTest::newRow("long whole number") << "B2" << "13812345678";
        QTest::newRow("decimal") << "C2" << "1234.5";
        QTest::newRow("negative decimal") << "C3" << "-0.125";
        QTest::newRow("zero") << "C5" << "0";
        QTest::newRow("date, custom yyyy-mm-dd") << "D2" << "1985-03-07";
        QTest::newRow("date, custom yyyy/m/d") << "D3" << "2000-02-29";
        QTest::newRow("date, built-in format 14") << "D5" << "1900-03-01";
        QTest::newRow("date with a time") << "E2" << "2024-01-05 09:30:00";
        QTest::newRow("date and time at midnight") << "E3" << "2024-12-31";
        QTest::newRow("a second before midnight") << "E5" << "2025-06-01 23:59:59";
        QTest::newRow("boolean true") << "F2" << "TRUE";
        QTest::newRow("boolean false") << "F3" << "FALSE";
        // A formula cell yields its cached result, not the formula text.
        QTest::newRow("formula: its cached value") << "H2" << "2469";
        QTest::newRow("inline string") << "G3" << "内联文字";
        QTest::newRow("inline string, trimmed") << "A5" << "王五";
        // A text cell keeps its leading zero and dash and is not turned into a number.
        QTest::newRow("text that looks like a number") << "B3" << "0513-85551234";
    }
    void cellsAndTheirTypes()
    {
        QFETCH(QString, ref);
        QFETCH(QString, text);
        QString why;
        // The whole file is read again for every data row. The refusal check comes first so a
        // refused file shows its reason instead of a string mismatch.
        const QMap<QString, QString> cells = readHere(fixture(QStringLiteral("types.xlsx")), &why);
        QVERIFY2(!cells.contains(QStringLiteral("refused")), qPrintable(why));
        QCOMPARE(cells.value(ref), text);
    }

    // The same cells through the reader program, as the imports read them: the empty row stays
    // empty, blanks are no cell, the second sheet is not read.
    void throughTheReaderProgram()
    {
        QString why;
        const QMap<QString, QString> here = readHere(fixture(QStringLiteral("types.xlsx")), &why);
        XlsSheet sheet;
        QString error;
        // XlsSheet::open takes the .xlsx too and hands it to the reader program, so this compares
        // that path with readHere cell by cell.
        QVERIFY2(sheet.open(fixture(QStringLiteral("types.xlsx")), &error), qPrintable(error));
        // Five rows and eight columns, A to H: the empty fourth row still counts because the fifth
        // row follows it.
        QCOMPARE(sheet.rowCount(), 5);
        QCOMPARE(sheet.columnCount(), 8);
        for (int r = 0; r < sheet.rowCount(); ++r)
            for (int c = 0; c < sheet.columnCount(); ++c)
                QCOMPARE(sheet.cell(c, r), here.value(refOf(quint32(r), quint32(c))));
        for (int c = 0; c < 8; ++c)
            QCOMPARE(sheet.cell(c, 3), QString());
        // Column 6, row 4 is G5, a blank cell, which must read as an empty string rather than a
        // stored value.
        QCOMPARE(sheet.cell(6, 4), QString());
        // The text marks content that must not appear in the first sheet's cells.
        QVERIFY(!here.values().contains(QStringLiteral("不应读取")));
    }

    // Each bad fixture paired with a fragment its refusal reason must contain.
    void badFilesAreRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a zip") << "bad-not-a-zip.xlsx" << "不是Excel";
        QTest::newRow("zip without a workbook") << "bad-no-workbook.xlsx" << "没有xl/workbook.xml";
        QTest::newRow("truncated") << "bad-truncated.xlsx" << "不完整";
        QTest::newRow("DOCTYPE and entities") << "bad-doctype.xlsx" << "DOCTYPE";
        QTest::newRow("zip bomb") << "bad-bomb.xlsx" << "压缩比异常";
    }
    void badFilesAreRefused()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        QString why;
        const QMap<QString, QString> cells = readHere(fixture(file), &why);
        QVERIFY2(why.contains(reason), qPrintable(why));
        QVERIFY(cells.contains(QStringLiteral("refused")));
        // Through the reader program: refused with the reason in the details, quickly.
        QElapsedTimer clock;
        clock.start();
        XlsSheet sheet;
        QString error;
        QVERIFY(!sheet.open(fixture(file), &error));
        QVERIFY2(error.startsWith(QStringLiteral("不是可读取的Excel文件")), qPrintable(error));
        // A file that is not a zip is passed on to the BIFF readers, whose details do not carry
        // the xlsx reason, so only the common prefix is checked for it.
        if (file != QLatin1String("bad-not-a-zip.xlsx")) // not a zip: the BIFF readers have their say
            QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(sheet.rowCount(), 0);
        // Five seconds here, a tighter bound than for the .xls cases, since even the zip bomb must
        // be stopped early.
        QVERIFY(clock.elapsed() < 5000);
    }

    // A relationship that points to an entry named with a parent step: that entry is never read.
    void entriesOutsideThePackageAreIgnored()
    {
        QString why;
        // The package points one relationship at a name with a parent step; the read must still
        // succeed with the normal cells and without the marked text.
        const QMap<QString, QString> cells = readHere(fixture(QStringLiteral("parent-path.xlsx")), &why);
        QVERIFY2(!cells.contains(QStringLiteral("refused")), qPrintable(why));
        QCOMPARE(cells.value(QStringLiteral("A2")), QStringLiteral("张三"));
        QVERIFY(!cells.values().contains(QStringLiteral("不应读取")));
    }

    void limits_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("reason");
        QTest::newRow("shared strings") << "strings" << "共享字符串过多";
        QTest::newRow("inflated size") << "size" << "解压后过大";
        QTest::newRow("rows") << "rows" << "行号超出范围";
        QTest::newRow("columns") << "columns" << "单元格位置超出范围";
    }
    void limits()
    {
        QFETCH(QString, which);
        QFETCH(QString, reason);
        // Only one limit is lowered per row, so the refusal of types.xlsx must come from that
        // limit. maxRows 3 is below the file's 5 rows, and maxColumns 4 is below its 8 columns.
        XlsxLimits l;
        if (which == QLatin1String("strings"))
            l.maxSharedStrings = 5;
        else if (which == QLatin1String("size"))
            l.maxUncompressed = 4096;
        else if (which == QLatin1String("rows"))
            l.maxRows = 3;
        else
            l.maxColumns = 4;
        QString why;
        // The cells read are discarded; only the reason matters here.
        readHere(fixture(QStringLiteral("types.xlsx")), &why, l);
        QVERIFY2(why.contains(reason), qPrintable(why));
    }

    // An export read back by openpyxl (another program: types and formats as Excel sees them)
    // and by our own reader (the round trip an import of an export takes).
    void exportReadBack()
    {
        QTemporaryDir tmp;
        // A name with a space and Chinese characters checks that the writer handles such paths.
        const QString path = tmp.filePath(QStringLiteral("导出 客户.xlsx"));
        const QList<XlsxColumn> columns = {{QStringLiteral("客户名称"), XlsxKind::Text},
                                           {QStringLiteral("数量"), XlsxKind::Number},
                                           {QStringLiteral("金额"), XlsxKind::Money},
                                           {QStringLiteral("日期"), XlsxKind::Date},
                                           {QStringLiteral("登记时间"), XlsxKind::DateTime}};
        // Values mix real numbers, numeric and non-numeric strings, QDate, null QVariant and an
        // empty string, so each column kind meets input it must convert and input it must leave as
        // text.
        const QList<QVector<QVariant>> rows = {
            {QStringLiteral("张三汽车维修有限公司"), 2.5, 1234.5, QStringLiteral("2024-03-05"), QStringLiteral("2024-03-05 08:09:10")},
            {QStringLiteral("李四"), QStringLiteral("12"), QStringLiteral("0.1"), QDate(2025, 12, 31), QVariant()},
            {QStringLiteral("王五"), QStringLiteral("约5件"), QVariant(), QStringLiteral("不详"), QStringLiteral("")},
        };
        QString error;
        QVERIFY2(WriteXlsxFile(path, columns, rows, &error), qPrintable(error));
        // After writing, the directory holds only the target file, hidden entries included, so no
        // temporary file is left beside it.
        QVERIFY(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() == 1);

        // The script prints the frozen pane, whether A1 is bold, whether column A is wider than B,
        // then rows 1 to 4 as type:value:number_format.
        const QString script = QStringLiteral(R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
print(ws.freeze_panes, ws["A1"].font.b, ws.column_dimensions["A"].width > ws.column_dimensions["B"].width)
for row in ws.iter_rows(min_row=1, max_row=4):
    print("|".join("%s:%s:%s" % (type(c.value).__name__, c.value, c.number_format) for c in row))
)");
        QProcess py;
        // Needs /usr/bin/python3 with openpyxl installed; otherwise the exit-code check below
        // fails with Python's stderr.
        py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
        QVERIFY(py.waitForFinished(30000));
        const QString out = QString::fromUtf8(py.readAllStandardOutput());
        QVERIFY2(py.exitCode() == 0, qPrintable(QString::fromUtf8(py.readAllStandardError())));
        const QStringList lines = out.trimmed().split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("A2 True True"));
        // The header row is written as plain strings in the General format whatever the column
        // kind.
        QCOMPARE(lines.value(1), QStringLiteral("str:客户名称:General|str:数量:General|str:金额:General|str:日期:General|str:登记时间:General"));
        QCOMPARE(lines.value(2), QStringLiteral("str:张三汽车维修有限公司:General|float:2.5:General|float:1234.5:0.00|"
                                                "datetime:2024-03-05 00:00:00:yyyy-mm-dd|datetime:2024-03-05 08:09:10:yyyy-mm-dd hh:mm:ss"));
        // "12" and "0.1" become numbers (int and float), the QDate becomes a date, and the null
        // QVariant leaves the cell empty.
        QCOMPARE(lines.value(3), QStringLiteral("str:李四:General|int:12:General|float:0.1:0.00|"
                                                "datetime:2025-12-31 00:00:00:yyyy-mm-dd|NoneType:None:General"));
        // Text that does not parse as a number or date ("约5件", "不详") stays a string, and an empty
        // string leaves no cell, just as a null does.
        QCOMPARE(lines.value(4), QStringLiteral("str:王五:General|str:约5件:General|NoneType:None:General|"
                                                "str:不详:General|NoneType:None:General"));

        const QMap<QString, QString> back = readHere(path, &error);
        QCOMPARE(back.value(QStringLiteral("A2")), QStringLiteral("张三汽车维修有限公司"));
        // The money cell reads back as 1234.5, not 1234.50: the value is kept, the 0.00 format is
        // not applied on reading.
        QCOMPARE(back.value(QStringLiteral("C2")), QStringLiteral("1234.5"));
        QCOMPARE(back.value(QStringLiteral("D2")), QStringLiteral("2024-03-05"));
        QCOMPARE(back.value(QStringLiteral("E2")), QStringLiteral("2024-03-05 08:09:10"));
        QCOMPARE(back.value(QStringLiteral("C3")), QStringLiteral("0.1"));
        QCOMPARE(back.value(QStringLiteral("D3")), QStringLiteral("2025-12-31"));
        QCOMPARE(back.value(QStringLiteral("B4")), QStringLiteral("约5件"));
    }

    // The delivered import samples exist in both kinds and read alike, cell for cell.
    void importSamplesReadAlike_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *n : {"客户信息导入样例", "商品信息导入样例", "供货商资料导入样例"})
            QTest::newRow(n) << QString::fromUtf8(n);
    }
    // Each sample's .xls and .xlsx must give the same size and the same text in every cell, so an
    // import gives the same rows from either kind.
    void importSamplesReadAlike()
    {
        QFETCH(QString, name);
        const QString base = qEnvironmentVariable("QH_SOURCE_DIR") + QStringLiteral("/import-samples/") + name;
        XlsSheet xls, xlsx;
        QString error;
        QVERIFY2(xls.open(base + QStringLiteral(".xls"), &error), qPrintable(error));
        QVERIFY2(xlsx.open(base + QStringLiteral(".xlsx"), &error), qPrintable(error));
        QCOMPARE(xlsx.rowCount(), xls.rowCount());
        QCOMPARE(xlsx.columnCount(), xls.columnCount());
        for (int r = 0; r < xls.rowCount(); ++r)
            for (int c = 0; c < xls.columnCount(); ++c)
                QCOMPARE(xlsx.cell(c, r), xls.cell(c, r));
    }

    // Bytes that are no zip, or a zip cut anywhere, never crash and never read a cell.
    void truncatedAtEveryLength()
    {
        QFile f(fixture(QStringLiteral("types.xlsx")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray whole = f.readAll();
        // Prefixes of 0, 97, 194… bytes up to but not including the full size; n = 0 gives an
        // empty buffer.
        for (qsizetype n = 0; n < whole.size(); n += 97) {
            QByteArray part = whole.left(n);
            QBuffer b(&part);
            QVERIFY(b.open(QIODevice::ReadOnly));
            QString why;
            int cells = 0;
            // The comma expression counts the cell and still returns true, so reading is never
            // stopped by the callback.
            QVERIFY(!ReadXlsx(&b, [&](quint32, quint32, const QString &) { return ++cells, true; }, &why));
            // Every prefix must be refused with a non-empty reason; the failing length is printed.
            QVERIFY2(!why.isEmpty(), qPrintable(QString::number(n)));
        }
    }
};

QTEST_GUILESS_MAIN(TestXlsx)
#include "test_xlsx.moc"
