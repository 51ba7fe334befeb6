// Suppliers: save and replace by name, delete, delete all, search, import and re-import of an
// exported list.
#include "fixture.h"
#include "inventory/drgys.h"
#include "inventory/khgysgl.h"
#include "inventory/suppliers.h"
#include "inventory/xzkhgys.h"
#include "shell/main.h"
#include "shell/xls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>

namespace {
QString sample()
{
    return qEnvironmentVariable("QH_SOURCE_DIR") + QStringLiteral("/import-samples/供货商资料导入样例.xls");
}

QString supplierRows(Fixture &fx)
{
    return fx.texts(QStringLiteral("select khmc||'|'||lxdh||'|'||lxr||'|'||khdz from y_khmcb order by khmc")).join(QLatin1Char(';'));
}
} // namespace

class TestSuppliers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void saveReplacesByName();
    void dialogAddsThenChanges();
    void search_data();
    void search();
    void deleteOneAndAll();
    void importSample();
    void importSkipsBlankNamesAndStopsOnBadFile();
    void exportedListImportsAgain();
};

void TestSuppliers::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

// save returns false when the name is new and true when a row of that name already existed. The
// third call therefore replaces all three other fields of 顺达商行 rather than adding a row, which
// leaves two rows, not three.
void TestSuppliers::saveReplacesByName()
{
    Fixture fx;
    // The four values land in khmc, lxdh, lxr and khdz in that order, as the strings supplierRows
    // builds show.
    QVERIFY(!suppliers::save(fx.house, {QStringLiteral("顺达商行"), QStringLiteral("111"), QStringLiteral("陈"), QStringLiteral("A区")}));
    QVERIFY(!suppliers::save(fx.house, {QStringLiteral("利华"), QStringLiteral("222"), QStringLiteral("周"), QStringLiteral("B区")}));
    QVERIFY(suppliers::save(fx.house, {QStringLiteral("顺达商行"), QStringLiteral("333"), QStringLiteral("刘"), QStringLiteral("C区")}));
    // One string holds both rows in name order, so a duplicate or a stale field would change it.
    QCOMPARE(supplierRows(fx), QStringLiteral("利华|222|周|B区;顺达商行|333|刘|C区"));
}

// The handler is queued before BitBtn2 is clicked, because the dialog runs modally inside that
// click and takes its handler from the queue. If the dialog does not stay open and emptied after
// the first new name, the handler returns early. The prompt list compared below then misses
// "修改成功！".
void TestSuppliers::dialogAddsThenChanges()
{
    Fixture fx;
    TFormkhgysgl w;
    w.show();
    fx.prompts.dialogHandlers.enqueue([](QDialog *dlg) {
        auto *d = qobject_cast<TFormxzkhgys *>(dlg);
        d->BitBtn1->click(); // empty name
        d->Edit1->setText(QStringLiteral("顺达商行"));
        d->Edit2->setText(QStringLiteral("0513-85551234"));
        d->Edit3->setText(QStringLiteral("汽配城A区"));
        d->Edit4->setText(QStringLiteral("陈经理"));
        d->BitBtn1->click();
        // a new name: the dialog stays, emptied, for the next supplier
        if (!d->isVisible() || !d->Edit1->text().isEmpty() || !d->Edit4->text().isEmpty())
            return int(QDialog::Accepted);
        // Edit3 and Edit4 were emptied after the add and are not set again. That is why the
        // replaced row ends with two empty fields.
        d->Edit1->setText(QStringLiteral("顺达商行"));
        d->Edit2->setText(QStringLiteral("13700000000"));
        d->BitBtn1->click(); // an existing name: replaced, dialog closes
        // If the replace closed the dialog, its own result code is passed back. If it is still
        // open, the handler returns Accepted, and the checks after it show the difference.
        return d->isVisible() ? int(QDialog::Accepted) : d->result();
    });
    w.BitBtn2->click();
    // Three prompts in this order show that each of the three clicks took a different branch:
    // empty name, add, replace.
    QCOMPARE(fx.prompts.shown, (QStringList{"名称不能为空！", "新增成功！", "修改成功！"}));
    QCOMPARE(supplierRows(fx), QStringLiteral("顺达商行|13700000000||"));
    // The grid is reloaded after the dialog returns. It holds one row because the second save
    // replaced the first.
    QCOMPARE(w.DBGrid1->model()->rowCount(), 1);

    // 修改 fills the dialog from the current row; a new name adds a row and keeps the old one
    w.DBGrid1->selectRow(0);
    // The handler returns Rejected without saving when the dialog was not filled from the selected
    // row. The count below then stays at 1 and the test fails.
    fx.prompts.dialogHandlers.enqueue([](QDialog *dlg) {
        auto *d = qobject_cast<TFormxzkhgys *>(dlg);
        if (d->Edit1->text() != QStringLiteral("顺达商行") || d->Edit2->text() != QStringLiteral("13700000000"))
            return int(QDialog::Rejected);
        d->Edit1->setText(QStringLiteral("顺达汽配"));
        d->BitBtn1->click();
        return int(QDialog::Rejected);
    });
    w.BitBtn3->click();
    // A changed name is saved as a new supplier, so the original row is still there beside it.
    QCOMPARE(fx.count(QStringLiteral("y_khmcb")), 2);
    QCOMPARE(w.DBGrid1->model()->rowCount(), 2);
}

// The same three suppliers are saved for every case. "555" is in 0513-85551234 and 0513-83555233
// but not in 13706281234. "汽配" is in two of the three names. An empty text filters nothing.
void TestSuppliers::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::newRow("all") << QString() << 3;
    QTest::newRow("digits inside the telephone") << QStringLiteral("555") << 2;
    QTest::newRow("name contains") << QStringLiteral("汽配") << 2;
    QTest::newRow("none") << QStringLiteral("999") << 0;
}

void TestSuppliers::search()
{
    QFETCH(QString, text);
    QFETCH(int, rows);
    Fixture fx;
    suppliers::save(fx.house, {QStringLiteral("顺达汽配"), QStringLiteral("0513-85551234"), {}, {}});
    suppliers::save(fx.house, {QStringLiteral("博世汽配"), QStringLiteral("13706281234"), {}, {}});
    suppliers::save(fx.house, {QStringLiteral("利华"), QStringLiteral("0513-83555233"), {}, {}});
    TFormkhgysgl w;
    w.show();
    w.Edit1->setText(text);
    w.BitBtn1->click();
    QCOMPARE(w.DBGrid1->model()->rowCount(), rows);
    // The first status bar panel shows the number of rows found as plain digits.
    QCOMPARE(w.StatusBar1->findChild<QLabel *>(QStringLiteral("StatusPanel1"))->text(), QString::number(rows));
}

// Row 1 of the grid is B, as the remaining A,C show. The answer is queued before the click so that
// the confirmation question consumes it.
void TestSuppliers::deleteOneAndAll()
{
    Fixture fx;
    suppliers::save(fx.house, {QStringLiteral("A"), {}, {}, {}});
    suppliers::save(fx.house, {QStringLiteral("B"), {}, {}, {}});
    suppliers::save(fx.house, {QStringLiteral("C"), {}, {}, {}});
    TFormkhgysgl w;
    w.show();
    w.DBGrid1->selectRow(1);
    fx.prompts.questionAnswers.enqueue(true);
    w.BitBtn4->click();
    QCOMPARE(fx.prompts.log.last(), QStringLiteral("question|询问|您确定要删除此条记录吗？"));
    QCOMPARE(fx.texts(QStringLiteral("select khmc from y_khmcb order by khmc")).join(QLatin1Char(',')), QStringLiteral("A,C"));

    // Earlier prompts are cleared so that the comparison below sees only those of the delete-all
    // dialog.
    fx.prompts.clearShown();
    // The grid is filtered to A first. Delete-all still removes C as well, and it empties the
    // search field.
    w.Edit1->setText(QStringLiteral("A"));
    w.BitBtn1->click();
    // The first BitBtn2 click is answered no, and both rows must survive it. The second is
    // answered yes and deletes them. This is why the question appears twice before "删除成功！".
    fx.prompts.dialogHandlers.enqueue([&fx](QDialog *dlg) {
        auto *d = qobject_cast<TFormdrgys *>(dlg);
        fx.prompts.questionAnswers.enqueue(false);
        d->BitBtn2->click();
        if (fx.count(QStringLiteral("y_khmcb")) != 2)
            return int(QDialog::Rejected);
        fx.prompts.questionAnswers.enqueue(true);
        d->BitBtn2->click();
        return d->result();
    });
    w.BitBtn5->click();
    QCOMPARE(fx.prompts.shown, (QStringList{"您确定要删除所有供货商记录吗？", "您确定要删除所有供货商记录吗？", "删除成功！"}));
    QCOMPARE(fx.count(QStringLiteral("y_khmcb")), 0);
    QCOMPARE(w.DBGrid1->model()->rowCount(), 0);
    QVERIFY(w.Edit1->text().isEmpty());
}

// Two suppliers exist before the import, and the sample holds three. One of them, 利华润滑油经销部, shares
// a name with an existing row and replaces it, so 2 + 3 − 1 = 4 rows remain.
void TestSuppliers::importSample()
{
    Fixture fx;
    // The template folder that Label1Click opens is built from the program directory. Pointing
    // that directory at the fixture's folder makes the opened path predictable.
    TFormmain::setProgramDir(fx.programDir);
    suppliers::save(fx.house, {QStringLiteral("利华润滑油经销部"), QStringLiteral("1"), QStringLiteral("旧"), QStringLiteral("旧址")});
    suppliers::save(fx.house, {QStringLiteral("别家"), {}, {}, {}});
    TFormkhgysgl w;
    w.show();
    fx.prompts.fileAnswers.enqueue(sample());
    fx.prompts.dialogHandlers.enqueue([](QDialog *dlg) {
        auto *d = qobject_cast<TFormdrgys *>(dlg);
        d->Label1Click();
        d->BitBtn1->click();
        return d->result();
    });
    w.BitBtn5->click();
    QCOMPARE(fx.prompts.opened, QStringList{fx.programDir + QStringLiteral("导入模板")});
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("导入成功"));
    QCOMPARE(fx.count(QStringLiteral("y_khmcb")), 4);
    // The old telephone, contact and address (1, 旧, 旧址) are gone, and the sheet's values are in
    // their place.
    QCOMPARE(fx.count(QStringLiteral("y_khmcb"), QStringLiteral("khmc='利华润滑油经销部' and lxdh='0513-83112233' and lxr='周强' and khdz='如皋市海阳路9号'")), 1);
    QCOMPARE(w.DBGrid1->model()->rowCount(), 4);
}

// Names are trimmed: " 甲商行 " is stored as 甲商行. A row whose name is only spaces is skipped and not
// counted, so importSheet returns 2 for three data rows.
void TestSuppliers::importSkipsBlankNamesAndStopsOnBadFile()
{
    Fixture fx;
    TFormmain::setProgramDir(fx.programDir);
    const QString path = fx.programDir + QStringLiteral("供货商.xls");
    // The column order here matches the order in which importSheet reads name, telephone, contact
    // and address.
    QList<XlsColumn> cols{{QStringLiteral("名称")}, {QStringLiteral("电话")}, {QStringLiteral("联系人")}, {QStringLiteral("地址")}};
    QVERIFY(WriteXlsFile(path, cols,
                         {{QStringLiteral(" 甲商行 "), QStringLiteral("1"), QStringLiteral("张"), QStringLiteral("X")},
                          {QStringLiteral("  "), QStringLiteral("2"), QStringLiteral("王"), QStringLiteral("Y")},
                          {QStringLiteral("乙商行"), QStringLiteral("3"), QStringLiteral("李"), QStringLiteral("Z")}}));
    XlsSheet sheet;
    QVERIFY(sheet.open(path));
    QCOMPARE(suppliers::importSheet(fx.house, sheet), 2);
    QCOMPARE(supplierRows(fx), QStringLiteral("乙商行|3|李|Z;甲商行|1|张|X"));

    // not a spreadsheet: the reader's error, nothing written
    const QString bad = fx.programDir + QStringLiteral("bad.xls");
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    TFormdrgys d;
    d.show();
    fx.prompts.fileAnswers.enqueue(bad);
    // BitBtn1 takes the file path from the queued answer, then fails to read plain text as a
    // workbook.
    d.BitBtn1->click();
    QVERIFY(fx.prompts.log.last().startsWith(QStringLiteral("error|")));
    QVERIFY(fx.prompts.lastShown().contains(QStringLiteral("不是可读取的Excel文件")));
    QVERIFY(d.isVisible());
    // The failed import writes nothing. The two rows are those from the importSheet call above.
    QCOMPARE(fx.count(QStringLiteral("y_khmcb")), 2);
}

// The sample is imported, exported through BitBtn6, deleted and imported again. Equal rows show
// that the export writes the columns in the order importSheet expects.
void TestSuppliers::exportedListImportsAgain()
{
    Fixture fx;
    XlsSheet sheet;
    QVERIFY(sheet.open(sample()));
    QCOMPARE(suppliers::importSheet(fx.house, sheet), 3);
    const QString before = supplierRows(fx);
    TFormkhgysgl w;
    w.show();
    const QString path = fx.programDir + QStringLiteral("供货商导出.xls");
    fx.prompts.fileAnswers.enqueue(path);
    w.BitBtn6->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("数据导出完毕！"));
    suppliers::removeAll(fx.house);
    XlsSheet exported;
    QVERIFY(exported.open(path));
    QCOMPARE(suppliers::importSheet(fx.house, exported), 3);
    QCOMPARE(supplierRows(fx), before);
}

QTEST_MAIN(TestSuppliers)
#include "test_suppliers.moc"
