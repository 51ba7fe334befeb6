// Shared utilities: capitals, pinyin initials, rounding, key filters, spreadsheet files,
// grid exports and the date picker.
#include "fixture.h"

#include "shell/gridexport.h"
#include "shell/keyfilter.h"
#include "shell/listgrid.h"
#include "shell/pickdate.h"
#include "shell/utils.h"
#include "shell/xls.h"

#include <QCalendarWidget>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTableView>
#include <QTest>
#include <QtEndian>

namespace {

// One record of a BIFF stream: its 16-bit record number and its payload bytes.
struct Record {
    quint16 number;
    QByteArray data;
};

// Splits a BIFF stream into its records without interpreting them.
QList<Record> records(const QByteArray &bytes)
{
    // Each record starts with a 4-byte little-endian header: number, then payload length. For
    // example, 09 00 04 00 05 00 10 00 gives number 0x0009 with payload 05001000, and at moves 8
    // bytes on. Reading stops once fewer than 4 bytes remain. A length running past the end yields
    // a shorter payload from mid, not an error.
    QList<Record> out;
    qsizetype at = 0;
    while (at + 4 <= bytes.size()) {
        const quint16 n = qFromLittleEndian<quint16>(bytes.constData() + at);
        const quint16 len = qFromLittleEndian<quint16>(bytes.constData() + at + 2);
        out << Record{n, bytes.mid(at + 4, len)};
        at += 4 + len;
    }
    return out;
}

// Reads the little-endian 16-bit value at byte offset at. The caller keeps at + 2 within b.
quint16 u16(const QByteArray &b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Maps (row, column) to each cell's value as ReadBiff2 decodes it. A read failure only prints a
// warning and returns whatever cells were filled, so the caller's own comparisons fail rather than
// this helper.
QMap<QPair<int, int>, QVariant> cellsOf(const QString &path)
{
    QList<XlsCell> cells;
    QString error;
    if (!ReadBiff2(readFile(path), &cells, &error))
        qWarning() << error;
    QMap<QPair<int, int>, QVariant> map;
    for (const XlsCell &c : cells)
        map.insert({c.row, c.col}, c.value);
    return map;
}

// Every cell of the first sheet of an .xlsx file as openpyxl (another program than ours) sees
// it, one line per row: "type:value:number format" joined by "|"; the first line holds the
// frozen cell, whether A1 is bold and each column's width.
QStringList openpyxlView(const QString &path)
{
    // The script's first line prints freeze_panes, A1's bold flag and each column's width with %g.
    // Every row then prints type:value:number format per cell, joined by "|", which the test
    // compares as whole strings.
    const QString script = QStringLiteral(R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(ws.freeze_panes, ws["A1"].font.b, ",".join("%g" % ws.column_dimensions[openpyxl.utils.get_column_letter(c)].width for c in range(1, ws.max_column + 1)))
for row in ws.iter_rows():
    print("|".join("%s:%s:%s" % (type(c.value).__name__, c.value, c.number_format) for c in row))
)");
    QProcess py;
    // The path is passed as sys.argv[1]. The run needs python3 at that path and the openpyxl
    // module.
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    // After waiting up to 60 seconds, a timeout or a nonzero exit prints Python's error output and
    // returns an empty list, so the caller's line-count check fails.
    if (!py.waitForFinished(60000) || py.exitCode() != 0) {
        qWarning("%s", py.readAllStandardError().constData());
        return {};
    }
    // trimmed drops the final newline, so the split yields no empty last line.
    return QString::fromUtf8(py.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
}

// Stores the value under EditRole, which QStandardItem also answers for DisplayRole. The new item
// is owned by the model it is appended to.
QStandardItem *item(const QVariant &v)
{
    auto *i = new QStandardItem;
    i->setData(v, Qt::EditRole);
    return i;
}

} // namespace

// Tests the text helpers, key filters, spreadsheet writing and reading, grid exports and the date
// picker. The dialogs and messages go through the fixture's prompts: each test queues the answers
// a dialog would take, then compares what was shown, logged and opened.
class TestUtils : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around every test function and data row, so each one starts
    // with a fresh Fixture and fresh prompt queues.
    void init() { fx = std::make_unique<Fixture>(); }
    void cleanup() { fx.reset(); }

    void amountInCapitals_data();
    void amountInCapitals();
    void pinyinInitials_data();
    void pinyinInitials();
    void roundToDecimals_data();
    void roundToDecimals();
    void signedNumberFilter();
    void unsignedNumberFilter();
    void digitsOnlyFilter();

    void xlsRecordsByteByByte();
    void labelCutAtCharacterBoundary();
    void exportGridToXlsKeepsColumnPositions();
    void exportGridToXlsFromSqlResult();
    void exportGridToXlsEmptyGridDoesNothing();
    void exportGridToExcelPacksVisibleColumns();
    void exportGridToExcelRefusals();
    void exportsLimitRows();
    void exportsOfferBothKinds_data();
    void exportsOfferBothKinds();
    void xlsxExportReadByAnotherProgram_data();
    void xlsxExportReadByAnotherProgram();
    void sheetReadsExcel97();
    void sheetReadsOwnExport();
    void sheetRefusesOtherFiles();

    void datePickerMovesAndReturnsDate();
    void dateFieldFillsAndMovesFocus();
    void datePickerOpensOnTheFieldsDate_data();
    void datePickerOpensOnTheFieldsDate();

private:
    std::unique_ptr<Fixture> fx;
    // Names are appended to programDir as they are, so files land in the fixture's program folder.
    QString tmpFile(const QString &name) const { return fx->programDir + name; }
};

void TestUtils::amountInCapitals_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("capitals");
    QTest::newRow("100000") << "100000" << "壹拾万元整";
    QTest::newRow("1005.5") << "1005.5" << "壹仟零伍元伍角整";
    QTest::newRow("12.35") << "12.35" << "壹拾贰元叁角伍分";
    // With no integer digits only 元 remains before the cents, and a 零 stands for the empty jiao:
    // 0.05 gives 元零伍分.
    QTest::newRow("0.05") << "0.05" << "元零伍分";
    QTest::newRow("300") << "300" << "叁佰元整";
    // Empty text yields only 整.
    QTest::newRow("empty") << "" << "整";
    QTest::newRow("0.5") << "0.5" << "元伍角整";
    QTest::newRow("10") << "10" << "壹拾元整";
    QTest::newRow("10.5 no zero before jiao") << "10.5" << "壹拾元伍角整";
    // A zero run between groups is read once as 零: 100010 gives 壹拾万零壹拾元整.
    QTest::newRow("100010") << "100010" << "壹拾万零壹拾元整";
    QTest::newRow("1.05") << "1.05" << "壹元零伍分";
    // The empty 万 group of 100000001 is left out entirely, with one 零 for the gap.
    QTest::newRow("100000001 no wan") << "100000001" << "壹亿零壹元整";
    QTest::newRow("1000000000") << "1000000000" << "壹拾亿元整";
    QTest::newRow("12345678901.5") << "12345678901.5" << "壹佰贰拾叁亿肆仟伍佰陆拾柒万捌仟玖佰零壹元伍角整";
    // 10^12 is read as 壹万亿, not with a further unit.
    QTest::newRow("1000000000000") << "1000000000000" << "壹万亿元整";
    QTest::newRow("200300000000") << "200300000000" << "贰仟零叁亿元整";
    QTest::newRow("negative") << "-1005.5" << "负壹仟零伍元伍角整";
    // "-0" gives no 负 sign.
    QTest::newRow("negative zero") << "-0" << "元整";
}

void TestUtils::amountInCapitals()
{
    QFETCH(QString, amount);
    QFETCH(QString, capitals);
    QCOMPARE(AmountInCapitals(amount), capitals);
}

void TestUtils::pinyinInitials_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("initials");
    QTest::newRow("name") << "张三" << "zs";
    QTest::newRow("space dropped") << "李 明" << "lm";
    QTest::newRow("words") << "汽车维修" << "qcwx";
    QTest::newRow("ascii kept") << "ABc12" << "ABc12";
    // Full-width digits and letters fold to ASCII. Full-width brackets become ASCII brackets, and
    // other full-width punctuation is dropped.
    QTest::newRow("full-width digits letters") << "０９Ａｚ" << "09Az";
    QTest::newRow("full-width brackets") << "（）［］" << "()[]";
    QTest::newRow("other full-width dropped") << "，。！" << "";
    // Each circled or bracketed number gives one character, its first digit: ⑩ gives 1 and ⒛ gives
    // 2, hence "1112".
    QTest::newRow("circled numbers") << "①⑩⑴⒛" << "1112";
    // Roman numerals likewise give one digit each: Ⅲ gives 3, and Ⅻ and ⅰ each give 1. The two
    // literals join to "311".
    QTest::newRow("roman numerals") << "ⅢⅫⅰ" << "31" "1";
    QTest::newRow("greek") << "αΩχΦ" << "aokp";
    // These ASCII punctuation marks are dropped, while those in the next row pass through
    // unchanged.
    QTest::newRow("excluded punctuation") << " ',/;=\\_`{}|~" << "";
    QTest::newRow("kept punctuation") << "!\"#$%&()*+-.:<>?@[]^" << "!\"#$%&()*+-.:<>?@[]^";
    QTest::newRow("mixed") << "机油5W-40(壳牌)" << "jy5W-40(kp)";
    // The emoji has no GBK form, so it is dropped without affecting its neighbours.
    QTest::newRow("no GBK form dropped") << QString::fromUtf8("车\U0001F600A") << "cA";
}

void TestUtils::pinyinInitials()
{
    QFETCH(QString, text);
    QFETCH(QString, initials);
    QCOMPARE(PinyinInitials(text), initials);
}

void TestUtils::roundToDecimals_data()
{
    QTest::addColumn<int>("places");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    // Ties round to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    QTest::newRow("2.5 to even") << 0 << 2.5 << 2.0;
    QTest::newRow("3.5 to even") << 0 << 3.5 << 4.0;
    QTest::newRow("-2.5 to even") << 0 << -2.5 << -2.0;
    // At two places 0.125 goes down to the even 0.12, while 0.375 goes up to 0.38.
    QTest::newRow("0.125 two places") << 2 << 0.125 << 0.12;
    QTest::newRow("0.375 two places") << 2 << 0.375 << 0.38;
    QTest::newRow("plain") << 2 << 12.3456 << 12.35;
    // Negative places round to tens: 25 is a tie and goes to the even 20.
    QTest::newRow("tens") << -1 << 25.0 << 20.0;
}

void TestUtils::roundToDecimals()
{
    QFETCH(int, places);
    QFETCH(double, value);
    QFETCH(double, rounded);
    QCOMPARE(RoundToDecimals(places, value), rounded);
}

void TestUtils::signedNumberFilter()
{
    // Besides the digits, '-' and '.', the backspace and escape characters also pass.
    for (QChar c : QStringLiteral("-.0123456789\b\x1b"))
        QVERIFY(SignedNumberKeyAllowed(c));
    // '+', ',', a blank, letters and CJK characters are refused.
    for (QChar c : QStringLiteral("a+, 中"))
        QVERIFY(!SignedNumberKeyAllowed(c));

    QLineEdit edit;
    SignedNumberKeyFilter::install(&edit);
    // Refused keys never reach the edit, so "a-1x2.5 b" leaves "-12.5".
    QTest::keyClicks(&edit, QStringLiteral("a-1x2.5 b"));
    QCOMPARE(edit.text(), QStringLiteral("-12.5"));
    // Editing keys are not typed characters: they still work.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClick(&edit, Qt::Key_Right);
    // The trace: Backspace leaves "-12.", Home then Delete removes the '-', Right moves past the
    // 1, and the period goes in there, giving "1.2.". The filter does not look at points already
    // typed.
    QTest::keyClick(&edit, Qt::Key_Period);
    QCOMPARE(edit.text(), QStringLiteral("1.2."));
}

void TestUtils::unsignedNumberFilter()
{
    QLineEdit edit;
    UnsignedNumberKeyFilter::install(&edit);
    // The unsigned filter refuses '-' wherever it is typed: "-1a2.5-" leaves "12.5".
    QTest::keyClicks(&edit, QStringLiteral("-1a2.5-"));
    QCOMPARE(edit.text(), QStringLiteral("12.5"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Minus);
    QTest::keyClick(&edit, Qt::Key_3);
    // After Backspace gives "12." and Home, the minus is refused and the 3 goes in front: "312.".
    QCOMPARE(edit.text(), QStringLiteral("312."));
}

void TestUtils::digitsOnlyFilter()
{
    QLineEdit edit;
    int dropped = 0;
    // The callback runs once for each refused character. '-', '.' and 'a' make 3, and the editing
    // keys that follow leave the count at 3.
    DigitsOnlyKeyFilter::install(&edit, [&] { ++dropped; });
    QTest::keyClicks(&edit, QStringLiteral("1-2.3a"));
    QCOMPARE(edit.text(), QStringLiteral("123"));
    QCOMPARE(dropped, 3);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Left);
    QCOMPARE(edit.text(), QStringLiteral("12"));
    QCOMPARE(dropped, 3);
}

void TestUtils::xlsRecordsByteByByte()
{
    const QString path = tmpFile(QStringLiteral("导出.xls"));
    const QList<XlsColumn> columns = {
        {QStringLiteral("编号"), false, XlsKind::Integer},
        {QStringLiteral("名称"), true, XlsKind::Text},
        {QStringLiteral("数量"), true, XlsKind::Integer},
        {QStringLiteral("单价"), true, XlsKind::Float},
    };
    const QList<QVector<QVariant>> rows = {
        {1, QStringLiteral("机油"), 70000, 12.5},
    };
    QVERIFY(WriteXlsFile(path, columns, rows));
    const QList<Record> recs = records(readFile(path));

    // The lower bound counts 2 leading records, 22 format records, 3 header labels, 3 data cells
    // and the end record, 31 in all, which the final check makes exact.
    QVERIFY(recs.size() >= 2 + 22 + 3 + 3 + 1);
    QCOMPARE(recs[0].number, quint16(0x0009));
    QCOMPARE(recs[0].data, QByteArray::fromHex("05001000"));
    QCOMPARE(recs[1].number, quint16(0x001F));
    QCOMPARE(recs[1].data, QByteArray::fromHex("1500"));
    // Each format record is a one-byte length followed by that many Latin-1 characters, equal to
    // entry i of XlsWriter::formats().
    for (int i = 0; i < 22; ++i) {
        const Record &f = recs[2 + i];
        QCOMPARE(f.number, quint16(0x001E));
        QCOMPARE(int(quint8(f.data[0])), f.data.size() - 1);
        QCOMPARE(QString::fromLatin1(f.data.mid(1)), XlsWriter::formats().at(i));
    }
    // Entries 5 and 21 are pinned character by character, so a reordered or edited format table is
    // caught even where formats() changes with it.
    QCOMPARE(QString::fromLatin1(recs[2 + 5].data.mid(1)), QStringLiteral("/\"$/\"#,##0_);//(/\"$/\"#,##0//)"));
    QCOMPARE(QString::fromLatin1(recs[2 + 21].data.mid(1)), QStringLiteral("yyyy-mm-dd hh:mm:ss"));

    // 24 skips the 2 leading records and the 22 format records.
    int at = 24;
    // Header: the hidden column 0 writes nothing; 名称 at column 1 in GBK.
    const QByteArray gbkName = QStringEncoder("GBK").encode(QStringLiteral("名称"));
    QCOMPARE(recs[at].number, quint16(0x0004));
    // The LABEL payload holds row 0 and column 1 as 16-bit values, three zero bytes, then one
    // length byte and the GBK bytes. The hidden column 0 produces no record at all.
    QCOMPARE(recs[at].data, QByteArray::fromHex("0000" "0100" "000000") + char(gbkName.size()) + gbkName);
    // Skips the three header labels for columns 1 to 3.
    at += 3;
    // Data row 1: LABEL 机油, INTEGER 70000 as 4464, NUMBER 12.5.
    QCOMPARE(recs[at].number, quint16(0x0004));
    QCOMPARE(u16(recs[at].data, 0), quint16(1));
    QCOMPARE(u16(recs[at].data, 2), quint16(1));
    // The label text starts at byte 8: 2 bytes row, 2 column, 3 zero bytes and 1 length byte.
    QCOMPARE(recs[at].data.mid(8), QStringEncoder("GBK").encode(QStringLiteral("机油")));
    QCOMPARE(recs[at + 1].number, quint16(0x0002));
    QCOMPARE(recs[at + 1].data.size(), 9);
    // The INTEGER record holds 16 bits: 70000 - 65536 = 4464 = 0x1170, stored little-endian as 70
    // 11.
    QCOMPARE(recs[at + 1].data, QByteArray::fromHex("0100" "0200" "000000" "7011"));
    QCOMPARE(recs[at + 2].number, quint16(0x0003));
    QCOMPARE(recs[at + 2].data.size(), 15);
    // The NUMBER payload is 15 bytes: row, column and three zero bytes, then the double at byte 7.
    QCOMPARE(qFromLittleEndian<double>(recs[at + 2].data.constData() + 7), 12.5);
    QCOMPARE(recs[at + 3].number, quint16(0x000A));
    QCOMPARE(recs[at + 3].data.size(), 0);
    // Nothing follows the empty record.
    QCOMPARE(recs.size(), at + 4);
}

void TestUtils::labelCutAtCharacterBoundary()
{
    // 中 takes 2 bytes in GBK. 127 characters make 254 bytes and 128 would make 256, so labelBytes
    // stops at 254 rather than split a character.
    const QString chinese(150, QChar(0x4E2D));  // 中, 300 bytes in GBK
    const QByteArray cut = XlsWriter::labelBytes(chinese);
    QCOMPARE(cut.size(), 254);
    QCOMPARE(QStringDecoder("GBK").decode(cut), QString(127, QChar(0x4E2D)));

    // A leading one-byte 'a' plus 127 two-byte characters fills exactly 255.
    const QByteArray odd = XlsWriter::labelBytes(QStringLiteral("a") + chinese);
    QCOMPARE(odd.size(), 255);
    QCOMPARE(XlsWriter::labelBytes(QString(255, QLatin1Char('x'))).size(), 255);

    // Written and read back, the cut text decodes cleanly.
    const QString path = tmpFile(QStringLiteral("long.xls"));
    QVERIFY(WriteXlsFile(path, {{QStringLiteral("备注"), true, XlsKind::Text}}, {{chinese}}));
    // Row 0 holds the header, so the cut text is read back from row 1.
    QCOMPARE(cellsOf(path).value({1, 0}).toString(), QString(127, QChar(0x4E2D)));
}

void TestUtils::exportGridToXlsKeepsColumnPositions()
{
    QStandardItemModel model(0, 4);
    model.setHorizontalHeaderLabels({QStringLiteral("iid"), QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("金额")});
    model.appendRow({item(7), item(QStringLiteral("刹车片")), item(70000), item(99.5)});
    model.appendRow({item(8), item(QStringLiteral("机油")), item(-1), item(QVariant())});
    QTableView grid;
    grid.setModel(&model);
    grid.setColumnHidden(0, true);

    const QString path = tmpFile(QStringLiteral("grid"));
    // The queued path stands in for the save dialog's answer. It has no suffix, and the export
    // writes path + ".xls".
    fx->prompts.fileAnswers.enqueue(path);
    ExportGridToXls(&grid);

    // A direct export shows its done message and opens the folder that holds the file.
    QCOMPARE(fx->prompts.shown, QStringList{QStringLiteral("数据导出完毕！")});
    QCOMPARE(fx->prompts.opened, QStringList{QFileInfo(path).absolutePath()});
    const auto cells = cellsOf(path + QStringLiteral(".xls"));
    // The hidden column writes neither header nor cells, and the other columns keep their model
    // column numbers (名称 at 1, 金额 at 3) instead of moving left.
    QVERIFY(!cells.contains({0, 0}));
    QVERIFY(!cells.contains({1, 0}));
    QCOMPARE(cells.value({0, 1}).toString(), QStringLiteral("名称"));
    QCOMPARE(cells.value({0, 3}).toString(), QStringLiteral("金额"));
    QCOMPARE(cells.value({1, 1}).toString(), QStringLiteral("刹车片"));
    // The direct export stores 70000 in 16 bits as 4464.
    QCOMPARE(cells.value({1, 2}), QVariant(4464));
    QCOMPARE(cells.value({1, 3}), QVariant(99.5));
    QCOMPARE(cells.value({2, 2}), QVariant(0xFFFF));  // low 16 bits of -1
    QCOMPARE(cells.value({2, 3}), QVariant(0.0));       // null amount: 0, as a float field reads
    // Three header labels plus three cells for each data row. The null amount still writes a 0.0
    // cell.
    QCOMPARE(cells.size(), 3 + 3 + 3);
}

void TestUtils::exportGridToXlsFromSqlResult()
{
    fx->exec(QStringLiteral("create table t_export (n integer, x real, s text, d text)"));
    fx->exec(QStringLiteral("insert into t_export values (70000, 2.25, '007', '2024-01-02')"));
    QSqlQueryModel model;
    model.setQuery(QStringLiteral("select n, x, s, d from t_export"), fx->house->db());
    QTableView grid;
    grid.setModel(&model);

    const QString path = tmpFile(QStringLiteral("sql.xls"));
    fx->prompts.fileAnswers.enqueue(path);
    ExportGridToXls(&grid);
    const auto cells = cellsOf(path);
    // An integer result column is stored in 16 bits, 70000 again giving 4464. Text columns stay
    // labels even when they look like numbers or dates, so '007' keeps its zeros.
    QCOMPARE(cells.value({1, 0}), QVariant(4464));
    QCOMPARE(cells.value({1, 1}), QVariant(2.25));
    QCOMPARE(cells.value({1, 2}), QVariant(QStringLiteral("007")));  // text stays text
    QCOMPARE(cells.value({1, 3}), QVariant(QStringLiteral("2024-01-02")));
}

void TestUtils::exportGridToXlsEmptyGridDoesNothing()
{
    QStandardItemModel model(0, 2);
    QTableView grid;
    grid.setModel(&model);
    fx->prompts.fileAnswers.enqueue(tmpFile(QStringLiteral("never.xls")));
    ExportGridToXls(&grid);
    QVERIFY(fx->prompts.shown.isEmpty());
    // The queued answer is still there, proof that no save dialog asked for it. Nothing is shown
    // or written, and the answer is cleared afterwards.
    QCOMPARE(fx->prompts.fileAnswers.size(), 1);  // no save dialog was shown
    QVERIFY(fx->prompts.fileLog.isEmpty());
    fx->prompts.fileAnswers.clear();
    QVERIFY(!QFile::exists(tmpFile(QStringLiteral("never.xls"))));
}

void TestUtils::exportGridToExcelPacksVisibleColumns()
{
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("iid"), QStringLiteral("客户"), QStringLiteral("欠款")});
    model.appendRow({item(1), item(QStringLiteral("张三")), item(70000)});
    model.appendRow({item(2), item(QVariant()), item(1.5)});
    QTableView grid;
    grid.setModel(&model);
    grid.setColumnHidden(0, true);
    grid.setCurrentIndex(model.index(1, 1));

    const QString path = tmpFile(QStringLiteral("应收款"));
    fx->prompts.fileAnswers.enqueue(path + QStringLiteral(".xls"));
    // The export to Excel shows no done message. It opens the file itself and leaves the grid's
    // current cell where it was.
    QVERIFY(ExportGridToExcel(&grid));
    QVERIFY(fx->prompts.shown.isEmpty());
    QCOMPARE(fx->prompts.opened, QStringList{path + QStringLiteral(".xls")});
    QCOMPARE(grid.currentIndex(), model.index(1, 1));

    QString error;
    XlsSheet sheet;
    QVERIFY2(sheet.open(path + QStringLiteral(".xls"), &error), qPrintable(error));
    // XlsSheet::cell takes the column first, then the row. Only visible columns are written,
    // packed from column 0, so 客户 is column 0 and 欠款 column 1, over a header row and two data
    // rows.
    QCOMPARE(sheet.rowCount(), 3);
    QCOMPARE(sheet.columnCount(), 2);
    QCOMPARE(sheet.cell(0, 0), QStringLiteral("客户"));
    QCOMPARE(sheet.cell(1, 0), QStringLiteral("欠款"));
    QCOMPARE(sheet.cell(0, 1), QStringLiteral("张三"));
    // Unlike the direct export, 70000 keeps its full value.
    QCOMPARE(sheet.cell(1, 1), QStringLiteral("70000"));  // full value as text, not 16 bits
    QCOMPARE(sheet.cell(0, 2), QString());
    QCOMPARE(sheet.cell(1, 2), QStringLiteral("1.5"));
    // Amounts are number cells with their full value; texts stay text.
    const auto cells = cellsOf(path + QStringLiteral(".xls"));
    QCOMPARE(cells.value({1, 1}), QVariant(70000.0));
    QCOMPARE(cells.value({1, 0}), QVariant(QStringLiteral("张三")));
}

void TestUtils::exportGridToExcelRefusals()
{
    QStandardItemModel model(0, 1);
    model.appendRow(item(QStringLiteral("x")));
    QTableView grid;
    grid.setModel(&model);

    // Cancelled save dialog: stopped, but not a failure.
    QVERIFY(ExportGridToExcel(&grid));
    QVERIFY(fx->prompts.opened.isEmpty());

    // An existing file, overwrite refused: false and the file untouched.
    const QString path = tmpFile(QStringLiteral("有.xls"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("keep");
    f.close();
    fx->prompts.fileAnswers.enqueue(path);
    fx->prompts.questionAnswers.enqueue(false);
    QVERIFY(!ExportGridToExcel(&grid));
    // Refusing the overwrite question returns false and leaves the file's bytes as they were.
    QCOMPARE(fx->prompts.log, QStringList{QStringLiteral("question|询问|该文件已经存在，要覆盖吗？")});
    QCOMPARE(readFile(path), QByteArray("keep"));

    // Overwrite accepted.
    fx->prompts.clearShown();
    fx->prompts.fileAnswers.enqueue(path);
    fx->prompts.questionAnswers.enqueue(true);
    QVERIFY(ExportGridToExcel(&grid));
    // The overwritten file begins with the same 4 header bytes as the first record checked in
    // xlsRecordsByteByByte.
    QVERIFY(readFile(path).startsWith(QByteArray::fromHex("09000400")));

    // A folder that cannot hold the file: false with a message.
    fx->prompts.clearShown();
    // A path under folders that do not exist gives false and one message.
    fx->prompts.fileAnswers.enqueue(tmpFile(QStringLiteral("没有/目录/x.xls")));
    QVERIFY(!ExportGridToExcel(&grid));
    QCOMPARE(fx->prompts.shown.size(), 1);
}

void TestUtils::exportsLimitRows()
{
    // Row r holds r + 1, so the last of the 70000 rows holds 70000.
    QStandardItemModel model(70000, 1);
    model.setHorizontalHeaderLabels({QStringLiteral("序号")});
    for (int r = 0; r < 70000; ++r)
        model.setData(model.index(r, 0), r + 1);
    QTableView grid;
    grid.setModel(&model);
    const QString question = QStringLiteral("question|询问|需要导出的数据过大，Excel最大只能容纳65536行,是否还要继续？");

    fx->prompts.questionAnswers.enqueue(false);
    fx->prompts.fileAnswers.enqueue(tmpFile(QStringLiteral("no.xls")));
    // Answering no to the row-limit question returns false and writes no file. The file answer is
    // cleared before the next attempt.
    QVERIFY(!ExportGridToExcel(&grid));
    QCOMPARE(fx->prompts.log, QStringList{question});
    QVERIFY(!QFile::exists(tmpFile(QStringLiteral("no.xls"))));

    fx->prompts.clearShown();
    fx->prompts.fileAnswers.clear();
    fx->prompts.questionAnswers.enqueue(true);
    fx->prompts.fileAnswers.enqueue(tmpFile(QStringLiteral("big.xls")));
    QVERIFY(ExportGridToExcel(&grid));
    XlsSheet sheet;
    QVERIFY(sheet.open(tmpFile(QStringLiteral("big.xls"))));
    // Accepting writes 65536 rows, the header plus 65535 data rows; the last holds 65535.
    QCOMPARE(sheet.rowCount(), 65536);
    QCOMPARE(sheet.cell(0, 0), QStringLiteral("序号"));
    QCOMPARE(sheet.cell(0, 65535), QStringLiteral("65535"));

    // The direct export cannot number rows past 65535 either: it stops there and says so
    // instead of wrapping onto the header.
    fx->prompts.clearShown();
    fx->prompts.fileAnswers.enqueue(tmpFile(QStringLiteral("direct.xls")));
    // The direct export stops after 65535 data rows. It shows a notice giving the full count and
    // then the done message, and writes 65536 cells in one column.
    ExportGridToXls(&grid);
    QCOMPARE(fx->prompts.shown,
             QStringList({QStringLiteral("数据共70000行，超过了Excel文件的容量，只导出了前65535行。"),
                          QStringLiteral("数据导出完毕！")}));
    const auto cells = cellsOf(tmpFile(QStringLiteral("direct.xls")));
    QCOMPARE(cells.value({0, 0}), QVariant(QStringLiteral("序号")));
    QCOMPARE(cells.value({65535, 0}), QVariant(65535));
    QCOMPARE(cells.size(), 65536);

    // An .xlsx workbook holds them all: no question, every row written.
    fx->prompts.clearShown();
    // A .xlsx name asks no question, and all 70000 rows are written under the header: 70001.
    fx->prompts.fileAnswers.enqueue(tmpFile(QStringLiteral("all.xlsx")));
    QVERIFY(ExportGridToExcel(&grid));
    QVERIFY(fx->prompts.log.isEmpty());
    XlsSheet all;
    QString error;
    QVERIFY2(all.open(tmpFile(QStringLiteral("all.xlsx")), &error), qPrintable(error));
    QCOMPARE(all.rowCount(), 70001);
    QCOMPARE(all.cell(0, 70000), QStringLiteral("70000"));
}

// Both exports offer both kinds of file; the chosen name's suffix decides which is written,
// and a name without one takes the first filter's: .xls for the direct export, .xlsx where
// the window exports "to Excel".
void TestUtils::exportsOfferBothKinds_data()
{
    QTest::addColumn<bool>("toExcel");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("xlsx");
    // The suffix is matched without regard to case ("d.XLS" stays .xls). A name with no suffix, or
    // another suffix, gets the first filter's suffix appended.
    QTest::newRow("direct, no suffix") << false << "a" << "a.xls" << false;
    QTest::newRow("direct, .xlsx chosen") << false << "b.xlsx" << "b.xlsx" << true;
    QTest::newRow("to Excel, no suffix") << true << "c" << "c.xlsx" << true;
    QTest::newRow("to Excel, .XLS chosen") << true << "d.XLS" << "d.XLS" << false;
    QTest::newRow("to Excel, another suffix") << true << "e.txt" << "e.txt.xlsx" << true;
    QTest::newRow("direct, another suffix") << false << "f.csv" << "f.csv.xls" << false;
}

void TestUtils::exportsOfferBothKinds()
{
    QFETCH(bool, toExcel);
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QFETCH(bool, xlsx);
    QStandardItemModel model(0, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("数量")});
    model.appendRow({item(QStringLiteral("机油")), item(3)});
    QTableView grid;
    grid.setModel(&model);

    fx->prompts.fileAnswers.enqueue(tmpFile(answer));
    if (toExcel)
        QVERIFY(ExportGridToExcel(&grid));
    else
        ExportGridToXls(&grid);
    // The filter string's first entry is the kind a name without a suffix receives.
    QCOMPARE(fx->prompts.fileFilters,
             QStringList{toExcel ? QStringLiteral("Excel工作簿(*.xlsx)|*.xlsx|Excel文件(*.xls)|*.xls")
                                 : QStringLiteral("Excel files (*.xls) | *.xls|Excel工作簿(*.xlsx)|*.xlsx")});
    QCOMPARE(fx->prompts.shown, toExcel ? QStringList() : QStringList{QStringLiteral("数据导出完毕！")});
    // The export to Excel opens the written file; the direct export opens its folder and shows the
    // done message.
    QCOMPARE(fx->prompts.opened, QStringList{toExcel ? tmpFile(written) : QFileInfo(tmpFile(written)).absolutePath()});
    const QByteArray bytes = readFile(tmpFile(written));
    // A .xlsx file starts with the ZIP signature "PK\x03\x04"; a .xls file starts with the BIFF
    // header checked before.
    QVERIFY(bytes.startsWith(xlsx ? QByteArray("PK\x03\x04") : QByteArray::fromHex("09000400")));
    XlsSheet sheet;
    QString error;
    QVERIFY2(sheet.open(tmpFile(written), &error), qPrintable(error));
    QCOMPARE(sheet.cell(0, 1), QStringLiteral("机油"));
    QCOMPARE(sheet.cell(1, 1), QStringLiteral("3"));
    // Hidden entries matching .qinghe-xlsx-* must not be left in the program folder after either
    // export.
    QCOMPARE(QDir(fx->programDir).entryList({QStringLiteral(".qinghe-xlsx-*")}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// An .xlsx export as another program reads it (types, values, formats, the frozen bold header,
// the widths) and as our own reader reads it back: the visible columns in the order the grid
// shows them, money with two decimals, numbers as numbers, dates as dates, codes as text.
void TestUtils::xlsxExportReadByAnotherProgram_data()
{
    QTest::addColumn<bool>("toExcel");
    QTest::newRow("direct export") << false;
    QTest::newRow("to Excel") << true;
}

void TestUtils::xlsxExportReadByAnotherProgram()
{
    QFETCH(bool, toExcel);
    fx->exec(QStringLiteral("create table t_x (iid integer, khmc text, spbh text, sl real, n integer, je real, lr real,"
                            " drq text, wxsj text, bz text)"));
    fx->exec(QStringLiteral("insert into t_x values (1, '张三汽车维修有限公司', '007', 2.5, 70000, 1234.5, 10,"
                            " '2024-03-05', '2024-03-05 08:09:10', '2024-01-02')"));
    fx->exec(QStringLiteral("insert into t_x values (2, '李四', null, null, null, null, -0.125,"
                            " '', '2025-12-31 23:59', '不详')"));
    QSqlQueryModel model;
    model.setQuery(QStringLiteral("select * from t_x order by iid"), fx->house->db());
    QTableView grid;
    SetupListGrid(&grid);
    // The grid shows the dates second and third, whatever the statement's order; iid is hidden.
    ShowGridColumnsInOrder(&grid, &model,
                           {{QStringLiteral("khmc"), QStringLiteral("客户名称")},
                            {QStringLiteral("drq"), QStringLiteral("日期")},
                            {QStringLiteral("wxsj"), QStringLiteral("维修时间")},
                            {QStringLiteral("spbh"), QStringLiteral("编号")},
                            {QStringLiteral("sl"), QStringLiteral("数量"), true},
                            {QStringLiteral("n"), QStringLiteral("次数")},
                            {QStringLiteral("je"), QStringLiteral("金额")},
                            {QStringLiteral("lr"), QStringLiteral("利润"), false, true},
                            {QStringLiteral("bz"), QStringLiteral("备注")}});

    const QString path = tmpFile(QStringLiteral("导出 列表.xlsx"));
    fx->prompts.fileAnswers.enqueue(path);
    if (toExcel)
        QVERIFY(ExportGridToExcel(&grid));
    else
        ExportGridToXls(&grid);

    // The expected lines are openpyxl's header line, the column-title row and two data rows.
    const QStringList lines = openpyxlView(path);
    QCOMPARE(lines.size(), 4);
    const QStringList head = lines[0].split(QLatin1Char(' '));
    // Freeze panes at A2 keeps the title row fixed, and A1 is bold.
    QCOMPARE(head.value(0), QStringLiteral("A2"));
    QCOMPARE(head.value(1), QStringLiteral("True"));
    const QStringList widths = head.value(2).split(QLatin1Char(','));
    // Nine widths: the hidden iid column is not written.
    QCOMPARE(widths.size(), 9);
    // Ten wide characters and a margin (the file adds Excel's padding); a short code narrower.
    QVERIFY2(widths[0].toDouble() >= 22.0 && widths[0].toDouble() < 24.0, qPrintable(head.value(2)));
    QVERIFY(widths[3].toDouble() < widths[0].toDouble());
    QCOMPARE(lines[1], QStringLiteral("str:客户名称:General|str:日期:General|str:维修时间:General|str:编号:General|"
                                      "str:数量:General|str:次数:General|str:金额:General|str:利润:General|str:备注:General"));
    // drq and wxsj become datetimes with a date format and a date-time format. 007 stays a string.
    // 2.5 is a float and 70000 an int. je and lr carry the 0.00 format, lr's 10 as an int. bz
    // holds a date-like text but stays a string.
    QCOMPARE(lines[2], QStringLiteral("str:张三汽车维修有限公司:General|datetime:2024-03-05 00:00:00:yyyy-mm-dd|"
                                      "datetime:2024-03-05 08:09:10:yyyy-mm-dd hh:mm:ss|str:007:General|float:2.5:General|"
                                      "int:70000:General|float:1234.5:0.00|int:10:0.00|str:2024-01-02:General"));
    // The empty drq text and the nulls become empty cells (None). "2025-12-31 23:59" gains :00
    // seconds, and -0.125 keeps all its decimals under the 0.00 format.
    QCOMPARE(lines[3], QStringLiteral("str:李四:General|NoneType:None:General|datetime:2025-12-31 23:59:00:yyyy-mm-dd hh:mm:ss|"
                                      "NoneType:None:General|NoneType:None:General|NoneType:None:General|"
                                      "NoneType:None:General|float:-0.125:0.00|str:不详:General"));

    // Read back by the program's own reader, as an import reads it.
    XlsSheet sheet;
    QString error;
    QVERIFY2(sheet.open(path, &error), qPrintable(error));
    QCOMPARE(sheet.rowCount(), 3);
    const QStringList first = {QStringLiteral("张三汽车维修有限公司"), QStringLiteral("2024-03-05"), QStringLiteral("2024-03-05 08:09:10"),
                               QStringLiteral("007"), QStringLiteral("2.5"), QStringLiteral("70000"), QStringLiteral("1234.5"),
                               QStringLiteral("10"), QStringLiteral("2024-01-02")};
    for (int c = 0; c < first.size(); ++c)
        QCOMPARE(sheet.cell(c, 1), first[c]);
    // The reader gives datetimes with seconds. A null quantity reads as an empty string.
    QCOMPARE(sheet.cell(2, 2), QStringLiteral("2025-12-31 23:59:00"));
    QCOMPARE(sheet.cell(7, 2), QStringLiteral("-0.125"));
    QCOMPARE(sheet.cell(4, 2), QString());
}

void TestUtils::sheetReadsExcel97()
{
    XlsSheet sheet;
    QString error;
    // QH_SOURCE_DIR must point at the source tree; otherwise the copy fails.
    const QString path = QString::fromLocal8Bit(qgetenv("QH_SOURCE_DIR")) + QStringLiteral("/tests/shell/data/sample97.xls");
    // Copy into the program folder, whose path has a blank and Chinese characters.
    const QString copy = tmpFile(QStringLiteral("导入 样例.xls"));
    QVERIFY(QFile::copy(path, copy));
    QVERIFY2(sheet.open(copy, &error), qPrintable(error));
    QCOMPARE(sheet.rowCount(), 4);
    QCOMPARE(sheet.cell(0, 0), QStringLiteral("客户名称"));
    QCOMPARE(sheet.cell(0, 1), QStringLiteral("张三汽修"));  // trimmed
    // Phone numbers come back as plain digits.
    QCOMPARE(sheet.cell(1, 1), QStringLiteral("13800000001"));
    QCOMPARE(sheet.cell(2, 1), QStringLiteral("12"));
    QCOMPARE(sheet.cell(3, 1), QStringLiteral("3.5"));
    QCOMPARE(sheet.cell(1, 2), QStringLiteral("13900000002"));
    QCOMPARE(sheet.cell(2, 2), QStringLiteral("-7"));
    QCOMPARE(sheet.cell(3, 2), QStringLiteral("0.1"));
    QCOMPARE(sheet.cell(1, 3), QString());
    QCOMPARE(sheet.cell(2, 3), QStringLiteral("1000000"));
    // A cell outside the sheet reads as an empty string.
    QCOMPARE(sheet.cell(9, 9), QString());
}

void TestUtils::sheetReadsOwnExport()
{
    const QString path = tmpFile(QStringLiteral("own.xls"));
    // The Text column's " 轮胎 " comes back trimmed, and the Float 12.0 reads "12".
    QVERIFY(WriteXlsFile(path,
                         {{QStringLiteral("名称"), true, XlsKind::Text},
                          {QStringLiteral("数量"), true, XlsKind::Integer},
                          {QStringLiteral("价格"), true, XlsKind::Float}},
                         {{QStringLiteral(" 轮胎 "), 4, 12.0}, {QStringLiteral("雨刮"), 2, 0.35}}));
    XlsSheet sheet;
    QVERIFY(sheet.open(path));
    QCOMPARE(sheet.rowCount(), 3);
    QCOMPARE(sheet.cell(0, 1), QStringLiteral("轮胎"));
    QCOMPARE(sheet.cell(1, 1), QStringLiteral("4"));
    QCOMPARE(sheet.cell(2, 1), QStringLiteral("12"));
    QCOMPARE(sheet.cell(2, 2), QStringLiteral("0.35"));
}

void TestUtils::sheetRefusesOtherFiles()
{
    const QString path = tmpFile(QStringLiteral("text.xls"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("name,phone\n张三,1\n");
    f.close();
    XlsSheet sheet;
    QString error;
    QVERIFY(!sheet.open(path, &error));
    // A text file is refused with a message naming it unreadable as Excel, and the sheet holds no
    // rows afterwards.
    QVERIFY2(error.contains(QStringLiteral("不是可读取的Excel文件")), qPrintable(error));
    QCOMPARE(sheet.rowCount(), 0);
    QVERIFY(!sheet.open(tmpFile(QStringLiteral("missing.xls")), &error));
    QVERIFY(!error.isEmpty());

    // A BIFF2 stream whose record runs past the end of the file is refused too.
    const QByteArray broken = QByteArray::fromHex("0900040005001000" "0400" "2000" "00000000");
    QFile b(path);
    QVERIFY(b.open(QIODevice::WriteOnly));
    b.write(broken);
    b.close();
    QVERIFY(!sheet.open(path, &error));
}

void TestUtils::datePickerMovesAndReturnsDate()
{
    TBrDateForm form(nullptr, QDate(2024, 1, 31));
    QCOMPARE(form.windowTitle(), QStringLiteral("选择日期"));
    QCOMPARE(form.MonthCalendar1->firstDayOfWeek(), Qt::Sunday);
    QCOMPARE(form.Label1->text(), QStringLiteral("2024年"));
    QCOMPARE(form.Label2->text(), QStringLiteral("1月"));
    QCOMPARE(form.Label3->text(), QStringLiteral("31日"));

    // Next month from January 31 clamps to the month's last day: 2024-02-29 in a leap year, then
    // next year gives 2025-02-28.
    form.SpeedButton2->click();  // 下月: end of February
    QCOMPARE(form.date(), QDate(2024, 2, 29));
    QCOMPARE(form.Label3->text(), QStringLiteral("29日"));
    form.SpeedButton4->click();  // 下年
    QCOMPARE(form.date(), QDate(2025, 2, 28));
    // The other two buttons step back one month and one year: 2025-02-28 becomes 2024-01-28.
    form.SpeedButton3->click();
    form.SpeedButton1->click();
    QCOMPARE(form.date(), QDate(2024, 1, 28));
    QCOMPARE(form.Label1->text(), QStringLiteral("2024年"));
    // Choosing on the calendar directly also updates the labels.
    form.MonthCalendar1->setSelectedDate(QDate(2024, 3, 5));
    QCOMPARE(form.Label2->text(), QStringLiteral("3月"));

    // Without a date the picker starts on today.
    QCOMPARE(TBrDateForm().date(), QDate::currentDate());

    // Enter on the calendar moves to 确定 instead of closing; Enter there accepts.
    fx->prompts.dialogHandlers.enqueue([](QDialog *d) {
        auto *f = static_cast<TBrDateForm *>(d);
        f->activateWindow();
        f->MonthCalendar1->setFocus();
        // The calendar's inner item view gets the key when there is one; otherwise the calendar
        // widget itself does.
        QWidget *view = f->MonthCalendar1->findChild<QAbstractItemView *>();
        QTest::keyClick(view ? view : static_cast<QWidget *>(f->MonthCalendar1), Qt::Key_Return);
        // An accepted or hidden dialog after Enter makes the handler return Rejected, which fails
        // the QCOMPARE below.
        if (f->result() == QDialog::Accepted || !f->isVisible())
            return int(QDialog::Rejected);  // closed too early: fail below
        // Focus must have moved to BitBtn1. The check is skipped when no widget has focus at all.
        if (!f->BitBtn1->hasFocus() && QApplication::focusWidget())
            return int(QDialog::Rejected);
        f->BitBtn1->click();
        return f->result();
    });
    TBrDateForm modal(nullptr, QDate(2023, 6, 15));
    QCOMPARE(fx->prompts.runModal(&modal), int(QDialog::Accepted));
    QCOMPARE(modal.date(), QDate(2023, 6, 15));

    // A double click on a day chooses it.
    fx->prompts.dialogHandlers.enqueue([](QDialog *d) {
        auto *f = static_cast<TBrDateForm *>(d);
        auto *view = f->MonthCalendar1->findChild<QAbstractItemView *>();
        if (!view)
            return int(QDialog::Rejected);
        const QAbstractItemModel *m = view->model();
        // Searches the calendar view's model for the cell showing "20" and clicks its centre.
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->data(m->index(r, c)).toString() == QStringLiteral("20")) {
                    const QPoint at = view->visualRect(m->index(r, c)).center();
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);  // first click selects
                    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
                    return f->result();
                }
        return int(QDialog::Rejected);
    });
    TBrDateForm dbl(nullptr, QDate(2023, 6, 15));
    QCOMPARE(fx->prompts.runModal(&dbl), int(QDialog::Accepted));
    // The double click accepted the dialog with June 20.
    QCOMPARE(dbl.date(), QDate(2023, 6, 20));

    // Esc closes without a date.
    fx->prompts.dialogHandlers.enqueue([](QDialog *d) {
        QTest::keyClick(d, Qt::Key_Escape);
        return d->result();
    });
    TBrDateForm esc;
    QCOMPARE(fx->prompts.runModal(&esc), int(QDialog::Rejected));
}

void TestUtils::dateFieldFillsAndMovesFocus()
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    edit->setObjectName(QStringLiteral("Edit2"));
    auto *next = new QLineEdit(&window);
    next->move(0, 40);
    auto *button = new QPushButton(QStringLiteral(">>>"), &window);
    button->move(200, 0);
    // The button shows only while the edit or the button itself has focus, and hides when focus
    // moves elsewhere.
    DateField field(edit, next, button);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    next->setFocus();
    // Focus changes arrive through events, hence the QTRY_ forms.
    QTRY_VERIFY(!button->isVisible());
    edit->setFocus();
    QTRY_VERIFY(button->isVisible());
    button->setFocus();  // moving onto the button keeps it
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(button));
    QVERIFY(button->isVisible());
    next->setFocus();
    QTRY_VERIFY(!button->isVisible());

    // Enter in the field opens the picker; 下月 then 确定 fills the field and moves on.
    edit->setFocus();
    QTRY_VERIFY(button->isVisible());
    edit->setText(QStringLiteral("2024-05-31"));
    fx->prompts.dialogHandlers.enqueue([](QDialog *d) {
        auto *f = static_cast<TBrDateForm *>(d);
        f->SpeedButton2->click();
        f->BitBtn1->click();
        return f->result();
    });
    // Enter opens the picker on the field's 2024-05-31. Next month clamps to 2024-06-30, 确定 writes
    // it into the field, focus moves to next and the button hides.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(edit->text(), QStringLiteral("2024-06-30"));
    QTRY_COMPARE(window.focusWidget(), static_cast<QWidget *>(next));
    QVERIFY(!button->isVisible());

    // Cancelled from the button: the field keeps its text and the button hides.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTRY_VERIFY(button->isVisible());
    fx->prompts.dialogHandlers.enqueue([](QDialog *) { return int(QDialog::Rejected); });
    button->click();
    QCOMPARE(edit->text(), QStringLiteral("2024-06-30"));
    QVERIFY(!button->isVisible());
    // The picker opened twice in this test: once by Enter, once by the button.
    QCOMPARE(fx->prompts.log.count(QStringLiteral("dialog|选择日期|")), 2);
}

void TestUtils::datePickerOpensOnTheFieldsDate_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QDate>("shown");
    // The picker reads typed short and slash forms of a date. Empty or impossible text opens it on
    // today.
    QTest::newRow("stored form") << "2024-05-31" << QDate(2024, 5, 31);
    QTest::newRow("typed short") << "2024-5-3" << QDate(2024, 5, 3);
    QTest::newRow("typed with slashes") << "2023/12/01" << QDate(2023, 12, 1);
    QTest::newRow("empty: today") << "" << QDate::currentDate();
    QTest::newRow("no date: today") << "2024-13-40" << QDate::currentDate();
}

void TestUtils::datePickerOpensOnTheFieldsDate()
{
    QFETCH(QString, field);
    QFETCH(QDate, shown);
    QWidget window;
    auto *edit = new QLineEdit(&window);
    // No next field is given here.
    DateField date(edit, nullptr);
    edit->setText(field);
    QDate opened;
    fx->prompts.dialogHandlers.enqueue([&opened](QDialog *d) {
        opened = static_cast<TBrDateForm *>(d)->date();
        return int(QDialog::Rejected);
    });
    // pick returns false when the picker is rejected, and the field's text is unchanged.
    QVERIFY(!date.pick());
    QCOMPARE(opened, shown);
    QCOMPARE(edit->text(), field);
}

// QTEST_MAIN creates a full QApplication, which the widget tests need.
QTEST_MAIN(TestUtils)
#include "test_utils.moc"
