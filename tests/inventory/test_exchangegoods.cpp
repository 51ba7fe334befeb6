// Exchange goods: the name is the key, price and points are typed numbers, nothing touches
// the catalogue or the stock.
#include "fixture.h"
#include "inventory/exchangegoods.h"
#include "inventory/spcx.h"
#include "inventory/xgsp.h"
#include "inventory/xzsp.h"
#include "shell/listgrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QtTest>

namespace {
// Every row as "name/mnemonic/price/points", by name.
QString table(Fixture &fx)
{
    QStringList r;
    // An empty search first widens the shared list model to every row, so the string never depends
    // on an earlier search; the same model feeds the list window, which is why windows() must pick
    // its row again after calling this.
    inventory::searchExchangeGoods(fx.house, QString());
    QSqlQueryModel *m = inventory::exchangeGoods(fx.house);
    for (int i = 0; i < m->rowCount(); ++i) {
        const QSqlRecord rec = m->record(i);
        r << QStringLiteral("%1/%2/%3/%4").arg(rec.value("spmc").toString(), rec.value("pyzjh").toString(),
                                               QString::number(rec.value("dj").toDouble()),
                                               QString::number(rec.value("jf").toDouble()));
    }
    return r.join(QLatin1Char(';'));
}
} // namespace

// Each data slot builds its own Fixture, so no slot sees rows left by another.
class TestExchangeGoods : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void addReplaceChangeDelete();
    void badNumberKeepsRow_data();
    void badNumberKeepsRow();
    void failedInsertKeepsRow();
    void search();
    void windows();
};

void TestExchangeGoods::initTestCase()
{
    // The whole class is skipped when no database server is reachable.
    QH_SKIP_WITHOUT_SERVER();
}

void TestExchangeGoods::addReplaceChangeDelete()
{
    Fixture fx;
    // A catalogue item with the same name is inserted first, so the test can show later that
    // exchange goods never write its prices.
    fx.exec(QStringLiteral("insert into jf_spmcb (spbh,spmc,xhgg,jhdj,dj,lb) values ('P9','洗车卡','',5,30,'产品类')"));
    inventory::addExchangeGood(fx.house, {QStringLiteral("洗车卡"), QStringLiteral("xck"), QStringLiteral("30"), QStringLiteral("")});
    inventory::addExchangeGood(fx.house, {QStringLiteral("雨伞"), QStringLiteral("ys"), QString(), QStringLiteral("200")});
    // An empty points string and a null price both read back as 0, and rows come in name order.
    QCOMPARE(table(fx), QStringLiteral("洗车卡/xck/30/0;雨伞/ys/0/200"));
    // The same name replaces its row.
    // A price keeps four decimals (0.125 is not 0.13); a fifth is rounded.
    inventory::addExchangeGood(fx.house, {QStringLiteral("洗车卡"), QStringLiteral("xc"), QStringLiteral("0.125"), QStringLiteral("80")});
    QCOMPARE(table(fx), QStringLiteral("洗车卡/xc/0.125/80;雨伞/ys/0/200"));
    inventory::addExchangeGood(fx.house, {QStringLiteral("洗车卡"), QStringLiteral("xc"), QStringLiteral("12.34567"), QStringLiteral("80")});
    // 12.34567 has a fifth decimal and comes back rounded to four places as 12.3457.
    QCOMPARE(table(fx), QStringLiteral("洗车卡/xc/12.3457/80;雨伞/ys/0/200"));
    // The name picks the row; the null mnemonic leaves "xc" as it was, while price and points take
    // the new values.
    inventory::changeExchangeGood(fx.house, {QStringLiteral("洗车卡"), QString(), QStringLiteral("15"), QStringLiteral("90.5")});
    QCOMPARE(table(fx), QStringLiteral("洗车卡/xc/15/90.5;雨伞/ys/0/200"));
    // The catalogue item of the same name keeps its prices; no stock row appears.
    QCOMPARE(fx.count(QStringLiteral("jf_spmcb"), QStringLiteral("spmc='洗车卡' and dj=30 and jhdj=5")), 1);
    QCOMPARE(fx.count(QStringLiteral("jf_kcb")), 0);
    // The row to delete is found by its iid in jf_spmcbd, the table the exchange goods live in.
    inventory::deleteExchangeGood(fx.house, fx.scalar(QStringLiteral("select iid from jf_spmcbd where spmc='雨伞'")));
    QCOMPARE(table(fx), QStringLiteral("洗车卡/xc/15/90.5"));
}

void TestExchangeGoods::badNumberKeepsRow_data()
{
    // Each row gives a price text, a points text and the exact DbError message both writers must
    // raise.
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("message");
    QTest::newRow("point alone") << "." << "1" << "单价不是有效的数字：.";
    QTest::newRow("letters in points") << "1" << "8a" << "兑换需积分数不是有效的数字：8a";
    QTest::newRow("negative price") << "-3" << "1" << "单价不能为负数：-3";
    // 1e12 equals the bound, and the message asks for an absolute value strictly below it, so it
    // is refused.
    QTest::newRow("too large") << "1" << "1e12" << "兑换需积分数超出范围：绝对值必须小于1000000000000";
}

// A bad price or points refuses the add and the change; the existing row stays as it was.
void TestExchangeGoods::badNumberKeepsRow()
{
    QFETCH(QString, price);
    QFETCH(QString, points);
    QFETCH(QString, message);
    Fixture fx;
    inventory::addExchangeGood(fx.house, {QStringLiteral("雨伞"), QStringLiteral("ys"), QStringLiteral("20"), QStringLiteral("200")});
    // The same bad input goes to both the add and the change of an existing name, and the row is
    // checked after each one.
    for (auto write : {&inventory::addExchangeGood, &inventory::changeExchangeGood}) {
        try {
            write(fx.house, {QStringLiteral("雨伞"), QStringLiteral("y"), price, points});
            // Reached only when the write did not throw.
            QFAIL("written");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(table(fx), QStringLiteral("雨伞/ys/20/200"));
    }
}

void TestExchangeGoods::failedInsertKeepsRow()
{
    Fixture fx;
    inventory::addExchangeGood(fx.house, {QStringLiteral("雨伞"), QStringLiteral("ys"), QStringLiteral("20"), QStringLiteral("200")});
    // From here every insert into jf_spmcbd fails with "full"; an add of an existing name must
    // still leave the old row 20/200 in place.
    fx.refuse(QStringLiteral("jf_spmcbd"), QStringLiteral("insert"), QStringLiteral("full"));
    QVERIFY_THROWS_EXCEPTION(DbError, inventory::addExchangeGood(fx.house, {QStringLiteral("雨伞"), QStringLiteral("ys"), QStringLiteral("25"), QStringLiteral("1")}));
    QCOMPARE(table(fx), QStringLiteral("雨伞/ys/20/200"));
    // An entry with every field empty also throws DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, inventory::addExchangeGood(fx.house, {QString(), QString(), QString(), QString()}));
}

void TestExchangeGoods::search()
{
    Fixture fx;
    inventory::addExchangeGood(fx.house, {QStringLiteral("雨伞"), QStringLiteral("ys"), QString(), QString()});
    inventory::addExchangeGood(fx.house, {QStringLiteral("洗车卡"), QStringLiteral("xck"), QString(), QString()});
    inventory::addExchangeGood(fx.house, {QStringLiteral("大雨衣"), QStringLiteral("dyy"), QString(), QString()});
    // "雨" matches 雨伞 but not 大雨衣, where it is not at the start, so the count is 1.
    QCOMPARE(inventory::searchExchangeGoods(fx.house, QStringLiteral("雨")), 1);   // name starts with
    QCOMPARE(inventory::searchExchangeGoods(fx.house, QStringLiteral("x")), 1);    // mnemonic starts with
    // "ck" sits inside "xck" but not at its start, so nothing matches.
    QCOMPARE(inventory::searchExchangeGoods(fx.house, QStringLiteral("ck")), 0);
    QCOMPARE(inventory::searchExchangeGoods(fx.house, QString()), 3);
}

// The add dialog fills the mnemonic, keeps open and empty after a save, the list on its last
// row; the change dialog shows the row with name and mnemonic read-only.
void TestExchangeGoods::windows()
{
    Fixture fx;
    // TFormspcx is the list window; BitBtn2 opens the add dialog, BitBtn3 the change dialog and
    // BitBtn4 the delete.
    TFormspcx w;
    w.show();
    QStringList seen;
    // This handler runs when the add dialog is shown; everything it records is checked in one
    // comparison after the click.
    fx.prompts.dialogHandlers.enqueue([&](QDialog *dlg) {
        auto *d = qobject_cast<TFormxzsp *>(dlg);
        d->Edit1->setText(QStringLiteral("雨伞"));
        seen << d->Edit2->text();
        // Typed key by key, "-2x0" ends as "20": the edit takes neither the minus nor the letter,
        // and the table later shows price 20.
        QTest::keyClicks(d->Edit3, QStringLiteral("-2x0"));
        d->Edit4->setText(QStringLiteral("200"));
        d->BitBtn1->click();
        // After the save the name is empty, no prompt was shown and the dialog is still visible.
        seen << d->Edit1->text() << QString::number(fx.prompts.shown.size()) << QString::number(d->isVisible());
        d->Edit1->setText(QStringLiteral("保温杯"));
        d->BitBtn1->click();
        // After 保温杯 is saved the grid sits on its last row, which in name order is 雨伞, not the
        // item just added.
        seen << CurrentField(w.DBGrid1, QStringLiteral("spmc")).toString();
        d->BitBtn1->click(); // empty name
        seen << fx.prompts.lastShown();
        d->BitBtn2->click();
        return d->result();
    });
    w.BitBtn2->click();
    QCOMPARE(seen, (QStringList{"ys", "", "0", "1", "雨伞", "商品名称不能为空！"}));
    // 保温杯 got the mnemonic bwb from its name, and with no price or points it reads 0/0.
    QCOMPARE(table(fx), QStringLiteral("保温杯/bwb/0/0;雨伞/ys/20/200"));

    // query() reloads the grid before its row is chosen for the change dialog.
    w.query();
    QVERIFY(MoveToRow(w.DBGrid1, QStringLiteral("spmc"), QStringLiteral("雨伞")));
    seen.clear();
    fx.prompts.dialogHandlers.enqueue([&](QDialog *dlg) {
        auto *d = qobject_cast<TFormxgsp *>(dlg);
        // The change dialog opens filled from the chosen row, with name and mnemonic read-only.
        seen << d->Edit1->text() << d->Edit2->text() << d->Edit3->text() << d->Edit4->text()
             << QString::number(d->Edit1->isReadOnly() && d->Edit2->isReadOnly());
        d->Edit3->setText(QStringLiteral("25.5"));
        d->BitBtn1->click();
        seen << fx.prompts.lastShown();
        return d->result();
    });
    w.BitBtn3->click();
    QCOMPARE(seen, (QStringList{"雨伞", "ys", "20", "200", "1", "修改成功！"}));
    // After the change the grid stays on the changed row.
    QCOMPARE(CurrentField(w.DBGrid1, QStringLiteral("spmc")).toString(), QStringLiteral("雨伞"));
    QCOMPARE(table(fx), QStringLiteral("保温杯/bwb/0/0;雨伞/ys/25.5/200"));

    // table() reran the list the grid shows: choose the row again.
    QVERIFY(MoveToRow(w.DBGrid1, QStringLiteral("spmc"), QStringLiteral("雨伞")));
    // The queued true answers the delete confirmation with yes.
    fx.prompts.questionAnswers.enqueue(true);
    w.BitBtn4->click();
    // Each prompt is logged as "kind|title|text".
    QCOMPARE(fx.prompts.log.last(), QStringLiteral("question|询问|您确定要删除选中的记录吗？"));
    QCOMPARE(table(fx), QStringLiteral("保温杯/bwb/0/0"));
}

QTEST_MAIN(TestExchangeGoods)
#include "test_exchangegoods.moc"
