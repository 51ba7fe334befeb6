// Customer and goods import: the sample files, a file the program exported, replacement by
// key, stock reset, and the refusals (bad number cell, file that is not a spreadsheet).
#include "fixture.h"
#include "customers/customerops.h"
#include "customers/dyzl.h"
#include "customers/khcx.h"
#include "customers/register.h"
#include "inventory/kccx.h"
#include "inventory/khgysgl.h"
#include "inventory/register.h"
#include "inventory/catalogue.h"
#include "inventory/spxxcx.h"
#include "inventory/stockrule.h"
#include "shell/main.h"
#include "shell/xls.h"

#include <QFile>
#include <QTimer>

#include <sys/stat.h>
#include <limits>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {
QString sample(const QString &name)
{
    return qEnvironmentVariable("QH_SOURCE_DIR") + QStringLiteral("/import-samples/") + name;
}

XlsSheet openSheet(const QString &path)
{
    XlsSheet s;
    QString error;
    if (!s.open(path, &error))
        qWarning("%s", qPrintable(error));
    return s;
}

// A goods sheet written by our own writer; each row is eight texts.
QString goodsFile(const QString &dir, const QList<QStringList> &rows)
{
    QList<XlsColumn> cols;
    for (const char *t : {"编号", "名称", "规格型号", "单位", "进货价", "销售价", "类别", "库存数量"})
        cols << XlsColumn{QString::fromUtf8(t), true, XlsKind::Text};
    QList<QVector<QVariant>> data;
    for (const QStringList &r : rows) {
        QVector<QVariant> line;
        for (const QString &v : r)
            line << v;
        data << line;
    }
    const QString path = dir + QStringLiteral("goods.xls");
    WriteXlsFile(path, cols, data);
    return path;
}
} // namespace

class TestImports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void customerSample();
    void customerRowReplacesSameNameAndPlate();
    void goodsSample();
    void goodsRowResetsStock();
    void badCellImportsNothing();
    void numberCellsThatAreNoAmountStopTheImport_data();
    void numberCellsThatAreNoAmountStopTheImport();
    void notASpreadsheet();
    void exportedCustomerListImportsAgain_data();
    void exportedCustomerListImportsAgain();
    void exportedCatalogueImportsAgain_data() { exportedCustomerListImportsAgain_data(); }
    void exportedCatalogueImportsAgain();
    void entriesOpenTheirWindows();
    void progressBarFullOnSuccess_data();
    void progressBarFullOnSuccess();
    void bothKindsImportAlike_data();
    void bothKindsImportAlike();
    void readingCanBeCancelled();
    void specialFileRefusedAtOnce();
};

void TestImports::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

void TestImports::customerSample()
{
    Fixture fx;
    // The fixture's folder becomes the program folder before the dialog is built, and every dialog
    // test here does the same first.
    TFormmain::setProgramDir(fx.programDir);
    TFormdyzl dlg;
    dlg.show();
    // Answers are queued before the click and taken in order: the confirmation question first,
    // then the file chooser.
    fx.prompts.questionAnswers.enqueue(true);
    fx.prompts.fileAnswers.enqueue(sample(QStringLiteral("客户信息导入样例.xls")));
    // BitBtn2 starts the customer import; goodsSample uses BitBtn1 for goods, as the two question
    // texts show.
    dlg.BitBtn2->click();
    QCOMPARE(fx.prompts.log.first(), QStringLiteral("question|询问|您确定要导入客户信息吗"));
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("导入成功！"));
    // On success the dialog closes as accepted, unlike the refusal cases below, where it stays
    // visible.
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // The sample holds four rows, two of them named 张三 with different cph, so rows with the same
    // khmc are kept apart.
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb")), 4);
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc='张三'")), 2);
    // Every column of one sample row is checked, and czy must be the login user of the session,
    // not a value from the file.
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"),
                      QStringLiteral("khmc='李明' and pyzjh='lm' and khdh='0513-83200188' and khdz='开发区长江路8号' and cx='卡罗拉'"
                                     " and cph='苏F88888' and cjh='LFMARE2C0D0000003' and fdjh='1ZR0000003' and gmrq='2019-11-20' and czy=:u"),
                      {{"u", session().loginuser}}),
             1);
    // The pyzjh of a name mixing letters and Chinese keeps "A1" as it stands and takes one letter
    // per Chinese character: 王 w, A1, 物 w, 流 l.
    QCOMPARE(fx.scalar(QStringLiteral("select pyzjh from wx_khmcb where khmc='王A1物流'")).toString(), QStringLiteral("wA1wl"));

    // No to the question: no file is asked for, nothing happens
    fx.prompts.clearShown();
    TFormdyzl again;
    again.show();
    fx.prompts.questionAnswers.enqueue(false);
    // This file answer is never taken: the queue still holds one entry afterwards and fileLog
    // stays empty.
    fx.prompts.fileAnswers.enqueue(QStringLiteral("unused"));
    again.BitBtn2->click();
    QCOMPARE(fx.prompts.fileAnswers.size(), 1);
    QVERIFY(fx.prompts.fileLog.isEmpty());
    fx.prompts.fileAnswers.clear(); // queued to show it is never asked for
    // Declining the question leaves the dialog open.
    QVERIFY(again.isVisible());
}

void TestImports::customerRowReplacesSameNameAndPlate()
{
    Fixture fx;
    CustomerRecord old;
    old.khmc = QStringLiteral("李明");
    old.cph = QStringLiteral("苏F88888");
    old.khdh = QStringLiteral("1");
    old.pyzjh = QStringLiteral("old");
    // An existing customer with the same khmc and cph as a sample row, but another phone, pyzjh
    // and operator.
    customers::save(fx.house, old, QStringLiteral("旧操作员"));
    // Its iid is kept to prove that the import replaces the row with a new one instead of updating
    // it in place.
    const int oldIid = fx.scalar(QStringLiteral("select iid from wx_khmcb")).toInt();
    const XlsSheet sheet = openSheet(sample(QStringLiteral("客户信息导入样例.xls")));
    // importSheet returns the number of rows imported; a second run of the same sheet again gives
    // 4 and adds no duplicates.
    QCOMPARE(customers::importSheet(fx.house, sheet, QStringLiteral("导入员")), 4);
    QCOMPARE(customers::importSheet(fx.house, sheet, QStringLiteral("导入员")), 4); // twice: still one row each
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb")), 4);
    // Exactly one 李明 row remains, it carries the file's values and the importing operator, and its
    // iid differs from the old one.
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc='李明' and khdh='0513-83200188' and pyzjh='lm' and czy='导入员' and iid<>:i"),
                      {{"i", oldIid}}),
             1);
}

void TestImports::goodsSample()
{
    Fixture fx;
    TFormmain::setProgramDir(fx.programDir);
    TFormdyzl dlg;
    dlg.show();
    fx.prompts.questionAnswers.enqueue(true);
    fx.prompts.fileAnswers.enqueue(sample(QStringLiteral("商品信息导入样例.xls")));
    // BitBtn1 starts the goods import.
    dlg.BitBtn1->click();
    QCOMPARE(fx.prompts.log.first(), QStringLiteral("question|询问|您确定要导入产品信息吗"));
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("导入成功！"));
    // Each goods row yields one jf_spmcb row and one jf_kcb row, the service row included.
    QCOMPARE(fx.count(QStringLiteral("jf_spmcb")), 4);
    QCOMPARE(fx.count(QStringLiteral("jf_kcb")), 4);
    // jf=0 and ckmc='' are filled in although the file has no such columns.
    QCOMPARE(fx.count(QStringLiteral("jf_spmcb"),
                      QStringLiteral("spbh='P002' and spmc='空气滤清器' and xhgg='C2433' and dw='个' and jhdj=18.5 and dj=35"
                                     " and lb='产品类' and pyzjh='kqlqq' and jf=0 and ckmc=''")),
             1);
    double q = 0, v = 0;
    // The key is number, name and model; value 185 = quantity 10 × cost price jhdj 18.5.
    QVERIFY(stock::level(fx.house, {QStringLiteral("P002"), QStringLiteral("空气滤清器"), QStringLiteral("C2433")}, &q, &v));
    QCOMPARE(q, 10.0);
    QCOMPARE(v, 185.0);
    // the service row has an empty number, model and quantity
    QVERIFY(stock::level(fx.house, {QString(), QStringLiteral("四轮定位"), QString()}, &q, &v));
    // An empty quantity cell gives a stock of 0.
    QCOMPARE(q, 0.0);
    QCOMPARE(fx.count(QStringLiteral("jf_kcb"), QStringLiteral("spmc='四轮定位' and lb='服务类' and dw='次' and ckmc=''")), 1);
}

void TestImports::goodsRowResetsStock()
{
    Fixture fx;
    const ItemKey k{QStringLiteral("P001"), QStringLiteral("机油滤清器"), QStringLiteral("W712/75")};
    // The existing item costs 9, and its stock of 33 worth 297 is set next, so a later reset can
    // be told from an addition.
    catalogue::add(fx.house, {k, QStringLiteral("只"), 9, 15, stock::kProduct});
    stock::change(fx.house, k, 33, 297);
    // The sample's row with the same key replaces the catalogue row and resets the stock.
    catalogue::importSheet(fx.house, openSheet(sample(QStringLiteral("商品信息导入样例.xls"))));
    double q = 0, v = 0;
    QVERIFY(stock::level(fx.house, k, &q, &v));
    // The stock becomes the file's 20 at the file's cost 12, so 20 × 12 = 240, and nothing of the
    // old 33/297 is added.
    QCOMPARE(q, 20.0);
    QCOMPARE(v, 240.0);
    QCOMPARE(fx.count(QStringLiteral("jf_spmcb"), QStringLiteral("spmc='机油滤清器'")), 1);
    QCOMPARE(fx.count(QStringLiteral("jf_kcb"), QStringLiteral("spmc='机油滤清器'")), 1);
    // The file's cost 12 replaced the 9 given by catalogue::add.
    QCOMPARE(fx.scalar(QStringLiteral("select jhdj from jf_spmcb where spmc='机油滤清器'")).toDouble(), 12.0);
    // two rows of one key in a file: the later one wins
    const QString path = goodsFile(fx.programDir, {{"P9", "刹车片", "", "套", "50", "90", "产品类", "4"},
                                                   {"P9", "刹车片", "", "套", "60", "95", "产品类", "2"}});
    catalogue::importSheet(fx.house, openSheet(path));
    QVERIFY(stock::level(fx.house, {QStringLiteral("P9"), QStringLiteral("刹车片"), QString()}, &q, &v));
    // Only the second row counts: 2 × 60 = 120, and the first row's 4 is not added.
    QCOMPARE(q, 2.0);
    QCOMPARE(v, 120.0);
    // The duplicate key still leaves a single catalogue row.
    QCOMPARE(fx.count(QStringLiteral("jf_spmcb"), QStringLiteral("spmc='刹车片'")), 1);
}

void TestImports::badCellImportsNothing()
{
    Fixture fx;
    TFormmain::setProgramDir(fx.programDir);
    const ItemKey k{QStringLiteral("P1"), QStringLiteral("火花塞"), QString()};
    catalogue::add(fx.house, {k, QStringLiteral("个"), 20, 30, stock::kProduct});
    // Stock 7 worth 140 is the state that must survive the rejected import.
    stock::change(fx.house, k, 7, 140);
    // the first row would replace the existing item; the bad cell comes after it
    const QString path = goodsFile(fx.programDir, {{"P1", "火花塞", "", "个", "21", "30", "产品类", "1"},
                                                   {"P2", "雨刮", "", "副", "15", "abc", "产品类", "3"}});
    TFormdyzl dlg;
    dlg.show();
    fx.prompts.questionAnswers.enqueue(true);
    fx.prompts.fileAnswers.enqueue(path);
    dlg.BitBtn1->click();
    // The last prompt is an error, not the success message.
    QVERIFY(fx.prompts.log.last().startsWith(QStringLiteral("error|")));
    const QString msg = fx.prompts.lastShown();
    // Row 3 because the header is row 1 and the bad row is the second data row; column F is the
    // sixth column, 销售价, and the message quotes the cell text.
    QVERIFY2(msg.contains(QStringLiteral("第3行")) && msg.contains(QStringLiteral("F列")) && msg.contains(QStringLiteral("abc")),
             qPrintable(msg));
    // After the refusal the dialog stays open.
    QVERIFY(dlg.isVisible());
    // The first, valid row was not applied either: jhdj is still 20, not 21, and the stock is
    // still 7/140, so the whole file is rejected.
    QCOMPARE(fx.count(QStringLiteral("jf_spmcb")), 1);
    QCOMPARE(fx.count(QStringLiteral("jf_spmcb"), QStringLiteral("spmc='雨刮'")), 0);
    double q = 0, v = 0;
    QVERIFY(stock::level(fx.house, k, &q, &v));
    QCOMPARE(q, 7.0);
    QCOMPARE(v, 140.0);
    QCOMPARE(fx.scalar(QStringLiteral("select jhdj from jf_spmcb")).toDouble(), 20.0);

    // the quantity column is checked too
    const QString qtyPath = goodsFile(fx.programDir, {{"P3", "灯泡", "", "个", "3", "5", "产品类", "2个"}});
    // Called directly, the refusal reaches the test as a DbError thrown by importSheet.
    try {
        catalogue::importSheet(fx.house, openSheet(qtyPath));
        QFAIL("a bad quantity must stop the import");
    } catch (const DbError &e) {
        // The only data row is row 2, and column H is the quantity; "2个" carries a unit and is
        // therefore no number.
        QVERIFY2(e.message().contains(QStringLiteral("第2行")) && e.message().contains(QStringLiteral("H列")), qPrintable(e.message()));
    }
    QCOMPARE(fx.count(QStringLiteral("jf_spmcb")), 1);
}

void TestImports::numberCellsThatAreNoAmountStopTheImport_data()
{
    QTest::addColumn<int>("column"); // 4 进货价, 5 销售价, 7 库存数量, written as number cells
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("cell");   // where and what, as the message names them
    QTest::addColumn<QString>("reason");
    const QString nan = QStringLiteral("不是数字");
    const QString range = QStringLiteral("超出范围：绝对值必须小于1000000000000");
    // Each row puts one non-finite or oversized number into a Float cell, so it reaches the
    // importer as a number, not as text.
    QTest::newRow("inf cost") << 4 << std::numeric_limits<double>::infinity() << "E列（进货价）的“inf”" << nan;
    QTest::newRow("-inf price") << 5 << -std::numeric_limits<double>::infinity() << "F列（销售价）的“-inf”" << nan;
    QTest::newRow("nan quantity") << 7 << std::numeric_limits<double>::quiet_NaN() << "H列（库存数量）的“nan”" << nan;
    // 1e308 is finite but its absolute value is not below 1000000000000, so it fails the range
    // check instead; the message writes it as "1E308".
    QTest::newRow("1e308 quantity") << 7 << 1e308 << "H列（库存数量）的“1E308”" << range;
}

void TestImports::numberCellsThatAreNoAmountStopTheImport()
{
    QFETCH(int, column);
    QFETCH(double, value);
    QFETCH(QString, cell);
    QFETCH(QString, reason);
    Fixture fx;
    const ItemKey k{QStringLiteral("P1"), QStringLiteral("火花塞"), QString()};
    // This time the stock is given when the item is added: 7 pieces at cost 20, worth 140.
    catalogue::add(fx.house, {k, QStringLiteral("个"), 20, 30, stock::kProduct}, 7);
    QList<XlsColumn> cols;
    for (const char *t : {"编号", "名称", "规格型号", "单位", "进货价", "销售价", "类别", "库存数量"})
        cols << XlsColumn{QString::fromUtf8(t), true, XlsKind::Text};
    // Only the three amount columns are Float, so the test values stay numbers in the file while
    // the other cells stay text.
    cols[4].kind = cols[5].kind = cols[7].kind = XlsKind::Float;
    QVector<QVariant> good{"P1", "火花塞", "", "个", 21.0, 30.0, "产品类", 1.0};
    QVector<QVariant> bad{"P2", "雨刮", "", "副", 15.0, 25.0, "产品类", 3.0};
    // The chosen column of the second row gets the bad value; the first row stays valid and would
    // replace P1.
    bad[column] = value;
    const QString path = fx.programDir + QStringLiteral("goods.xls");
    // Here the result of the write is checked, so a failed write cannot pass for a refused import.
    QVERIFY(WriteXlsFile(path, cols, {good, bad}));
    try {
        catalogue::importSheet(fx.house, openSheet(path));
        QFAIL("the import went through");
    } catch (const DbError &e) {
        // The message begins with the row and the named cell and ends with the reason and the
        // fixed sentence that nothing was imported.
        QVERIFY2(e.message().startsWith(QStringLiteral("第3行") + cell), qPrintable(e.message()));
        QVERIFY2(e.message().endsWith(reason + QStringLiteral("，导入已停止，没有导入任何数据。")), qPrintable(e.message()));
    }
    // Nothing imported: the first row did not replace the item, its stock is as it was.
    QCOMPARE(fx.count(QStringLiteral("jf_spmcb")), 1);
    double q = 0, v = 0;
    QVERIFY(stock::level(fx.house, k, &q, &v));
    QCOMPARE(q, 7.0);
    QCOMPARE(v, 140.0);
}

void TestImports::notASpreadsheet()
{
    Fixture fx;
    TFormmain::setProgramDir(fx.programDir);
    // The file has an .xls name but holds comma-separated text, so the name alone does not make it
    // readable.
    const QString path = fx.programDir + QStringLiteral("客户.xls");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("khmc,khdh\n张三,138\n");
    f.close();
    TFormdyzl dlg;
    dlg.show();
    fx.prompts.questionAnswers.enqueue(true);
    fx.prompts.fileAnswers.enqueue(path);
    dlg.BitBtn2->click();
    QVERIFY(fx.prompts.log.last().startsWith(QStringLiteral("error|")));
    QVERIFY2(fx.prompts.lastShown().contains(QStringLiteral("不是可读取的Excel文件")), qPrintable(fx.prompts.lastShown()));
    // The refused file leaves the customer table empty, and the dialog stays open.
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb")), 0);
    QVERIFY(dlg.isVisible());
}

// Both kinds of export file the list windows write import again as they were.
void TestImports::exportedCustomerListImportsAgain_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("xls") << ".xls";
    QTest::newRow("xlsx") << ".xlsx";
}

void TestImports::exportedCustomerListImportsAgain()
{
    QFETCH(QString, suffix);
    Fixture fx;
    // The sample is imported first so that there is something to export.
    customers::importSheet(fx.house, openSheet(sample(QStringLiteral("客户信息导入样例.xls"))), QStringLiteral("甲"));
    // The columns are joined per row and ordered by khmc and cph, so the comparison does not
    // depend on iid, which changes on reimport.
    const QString before = fx.texts(QStringLiteral("select khmc||khdh||khdz||cx||cph||cjh||fdjh||gmrq from wx_khmcb order by khmc, cph"))
                               .join(QLatin1Char(';'));
    TFormkhcx w;
    w.show();
    const QString path = fx.programDir + QStringLiteral("客户导出") + suffix;
    fx.prompts.fileAnswers.enqueue(path);
    // The file chooser of the export is answered from the queue with the path above.
    w.m_export->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("数据导出完毕！"));
    // The table is emptied so the reimport cannot be satisfied by rows left from before.
    fx.exec(QStringLiteral("delete from wx_khmcb"));
    QCOMPARE(customers::importSheet(fx.house, openSheet(path), QStringLiteral("甲")), 4);
    const QString after = fx.texts(QStringLiteral("select khmc||khdh||khdz||cx||cph||cjh||fdjh||gmrq from wx_khmcb order by khmc, cph"))
                               .join(QLatin1Char(';'));
    QCOMPARE(after, before);
}

void TestImports::exportedCatalogueImportsAgain()
{
    QFETCH(QString, suffix);
    Fixture fx;
    catalogue::importSheet(fx.house, openSheet(sample(QStringLiteral("商品信息导入样例.xls"))));
    // The '|' separators make a value shifted into a neighbouring column show up as a difference.
    const QString sql = QStringLiteral("select spbh||'|'||spmc||'|'||xhgg||'|'||dw||'|'||jhdj||'|'||dj||'|'||lb from jf_spmcb order by spbh, spmc");
    const QStringList before = fx.texts(sql);
    TFormspxxcx w;
    w.show();
    const QString path = fx.programDir + QStringLiteral("商品导出") + suffix;
    fx.prompts.fileAnswers.enqueue(path);
    w.m_export->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("数据导出完毕！"));
    // Both tables are emptied, so the stock rows checked below can only come from the import.
    fx.exec(QStringLiteral("delete from jf_spmcb"));
    fx.exec(QStringLiteral("delete from jf_kcb"));
    QCOMPARE(catalogue::importSheet(fx.house, openSheet(path)), 4);
    QCOMPARE(fx.texts(sql), before);
    // the list has no quantity column: every item comes back with its stock row, empty
    QCOMPARE(fx.count(QStringLiteral("jf_kcb"), QStringLiteral("kcsl=0 and kcje=0")), 4);
}

void TestImports::entriesOpenTheirWindows()
{
    Fixture fx;
    TFormmain frame;
    // Registration lets openEntry turn the entry names below into windows.
    registerCustomersWindows(&frame);
    registerInventoryWindows(&frame);
    frame.openEntry(QStringLiteral("s_khzlgl"));
    // Formkhcx is set while the customer list is open, and it is the frame's only child.
    QVERIFY(Formkhcx && frame.children_() == QList<QWidget *>{Formkhcx});
    frame.openEntry(QStringLiteral("N18"));
    // The old window goes away only after events are processed, so the check waits for it.
    QTRY_VERIFY(!Formkhcx); // opening another window closes the open one
    QVERIFY(Formspxxcx && frame.children_() == QList<QWidget *>{Formspxxcx});
    frame.openEntry(QStringLiteral("N16"));
    QVERIFY(Formkccx);
    frame.openEntry(QStringLiteral("N23"));
    // Opening further entries sets each window's variable in the same way.
    QVERIFY(Formkhgysgl);
    // 返回 closes the window and clears its variable
    Formkhgysgl->BitBtn7->click();
    QTRY_VERIFY(!Formkhgysgl);
    QTRY_VERIFY(frame.children_().isEmpty());
    // the import dialog is modal
    frame.openEntry(QStringLiteral("N2"));
    // The prompt log records the modal dialog by its title.
    QVERIFY(fx.prompts.log.contains(QStringLiteral("dialog|导入资料信息|")));
}

void TestImports::progressBarFullOnSuccess_data()
{
    QTest::addColumn<bool>("goods");
    QTest::addColumn<QString>("file");
    QTest::newRow("customers") << false << sample(QStringLiteral("客户信息导入样例.xls"));
    QTest::newRow("goods") << true << sample(QStringLiteral("商品信息导入样例.xls"));
    // An empty file name makes the test write its own sheet, whose middle row has only a number.
    QTest::newRow("goods, a row without a name") << true << QString();
}

// When "导入成功！" shows, the bar stands at its end (the header row is no step of it), and
// it starts again from 0 afterwards.
void TestImports::progressBarFullOnSuccess()
{
    QFETCH(bool, goods);
    QFETCH(QString, file);
    Fixture fx;
    TFormmain::setProgramDir(fx.programDir);
    if (file.isEmpty())
        file = goodsFile(fx.programDir, {{"P1", "机油", "", "桶", "80", "120", "产品类", "5"},
                                         {"P2", "", "", "", "", "", "", ""},
                                         {"P3", "刹车片", "", "副", "60", "90", "产品类", "2"}});
    TFormdyzl dlg;
    dlg.show();
    // It stays -1 unless the bar changes value before the success message.
    int atMessage = -1;
    int maximum = 0;
    QStringList steps;
    // Every value goes into steps; while "导入成功！" is not yet among the shown messages, the value
    // and the maximum are noted, so atMessage ends as the last value before the message.
    connect(dlg.ProgressBar1, &QProgressBar::valueChanged, this, [&](int v) {
        steps << QString::number(v);
        if (!fx.prompts.shown.contains(QStringLiteral("导入成功！"))) {
            atMessage = v;
            maximum = dlg.ProgressBar1->maximum();
        }
    });
    fx.prompts.questionAnswers.enqueue(true);
    fx.prompts.fileAnswers.enqueue(file);
    (goods ? dlg.BitBtn1 : dlg.BitBtn2)->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("导入成功！"));
    // The recorded steps are printed if the bar did not reach its maximum before the message.
    QVERIFY2(maximum > 0 && atMessage == maximum, qPrintable(steps.join(QLatin1Char(','))));
    // After the message the bar is back at 0.
    QCOMPARE(dlg.ProgressBar1->value(), 0);
}

void TestImports::bothKindsImportAlike_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow(".xls") << ".xls";
    QTest::newRow(".xlsx") << ".xlsx";
}

// A customer list saved as .xlsx imports as its .xls twin does.
void TestImports::bothKindsImportAlike()
{
    QFETCH(QString, suffix);
    Fixture fx;
    TFormmain::setProgramDir(fx.programDir);
    TFormdyzl dlg;
    dlg.show();
    fx.prompts.questionAnswers.enqueue(true);
    // The .xls and .xlsx samples must give the same four rows.
    fx.prompts.fileAnswers.enqueue(sample(QStringLiteral("客户信息导入样例") + suffix));
    dlg.BitBtn2->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("导入成功！"));
    // Ordering by iid lists the rows in the order they were inserted.
    QCOMPARE(fx.texts(QStringLiteral("select khmc||':'||khdh||':'||cph||':'||gmrq from wx_khmcb order by iid")).join(QLatin1Char(';')),
             QStringLiteral("张三:13800001111:苏A12345:2021-03-15;张三:13800001111:苏A67890:2023-07-01;"
                            "李明:0513-83200188:苏F88888:2019-11-20;王A1物流:13912345678:苏F2B301:2020-05-08"));
}

// The window keeps running while the reader works: a press of its cancel button (here at the
// first chance the window gets) stops the reading; nothing is imported, no message, the
// buttons come back.
void TestImports::readingCanBeCancelled()
{
    Fixture fx;
    TFormmain::setProgramDir(fx.programDir);
    TFormdyzl dlg;
    dlg.show();
    // The cancel button is found by object name and stays hidden until reading starts.
    auto *cancel = dlg.findChild<QPushButton *>(QStringLiteral("btnCancelRead"));
    QVERIFY(cancel && !cancel->isVisible());
    bool pressedWhileReading = false;
    // A zero-delay single-shot timer fires only when an event loop runs; because the click below
    // returns only after the import, it can fire only if the dialog processes events while
    // reading, and at that moment it records whether cancel is shown and BitBtn1 disabled.
    QTimer::singleShot(0, cancel, [&] {
        pressedWhileReading = cancel->isVisible() && !dlg.BitBtn1->isEnabled();
        cancel->click();
    });
    fx.prompts.questionAnswers.enqueue(true);
    fx.prompts.fileAnswers.enqueue(sample(QStringLiteral("客户信息导入样例.xlsx")));
    dlg.BitBtn2->click();
    QVERIFY(pressedWhileReading);
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb")), 0);
    // Only the question was shown: no success message and no error.
    QCOMPARE(fx.prompts.shown, QStringList{QStringLiteral("您确定要导入客户信息吗")}); // the question only: no error
    QVERIFY(!cancel->isVisible());
    // After the cancel, both import buttons are enabled again and the cancel button is hidden.
    QVERIFY(dlg.BitBtn1->isEnabled() && dlg.BitBtn2->isEnabled());
    QVERIFY(dlg.isVisible());
}

// A pipe chosen as the file is refused before any reader opens it.
void TestImports::specialFileRefusedAtOnce()
{
    Fixture fx;
    TFormmain::setProgramDir(fx.programDir);
    const QString fifo = fx.programDir + QStringLiteral("客户.xlsx");
    // mkfifo returns 0 on success; the pipe gets an .xlsx name so that only its file type can
    // cause the refusal.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    TFormdyzl dlg;
    dlg.show();
    fx.prompts.questionAnswers.enqueue(true);
    fx.prompts.fileAnswers.enqueue(fifo);
    QElapsedTimer clock;
    clock.start();
    dlg.BitBtn2->click();
    // Opening a pipe for reading waits until a writer opens it, and none ever does, so a return
    // within a second shows the file was refused before any open.
    QVERIFY(clock.elapsed() < 1000);
    QVERIFY2(fx.prompts.lastShown().contains(QStringLiteral("不是普通文件")), qPrintable(fx.prompts.lastShown()));
    // The refused pipe adds no customer rows.
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb")), 0);
}

// QTEST_MAIN builds the application and runs the slots, and the moc include supplies the Q_OBJECT
// code for a class defined in a .cpp file.
QTEST_MAIN(TestImports)
#include "test_imports.moc"
