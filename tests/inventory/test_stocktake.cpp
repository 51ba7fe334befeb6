// Stocktake records: the counted quantity sets the stock, deleting a record takes its
// difference back out; the list and the entry dialog with its stock lookup.
#include "fixture.h"
#include "inventory/ckpd.h"
#include "inventory/dckcxx.h"
#include "inventory/stocktake.h"
#include "inventory/xzpd.h"
#include "shell/listgrid.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QtTest>

namespace {
const ItemKey kFilter{QStringLiteral("P01"), QStringLiteral("机油滤清器"), QStringLiteral("W712")};
// kPad and kPad2 share the name 刹车片 and differ in code and model, so a lookup by name finds both.
const ItemKey kPad{QStringLiteral("P02"), QStringLiteral("刹车片"), QStringLiteral("前")};
const ItemKey kPad2{QStringLiteral("P03"), QStringLiteral("刹车片"), QStringLiteral("后")};

// A catalogue item at `cost` with a stock row of qty, valued at qty x cost.
void addItem(Fixture &fx, const ItemKey &k, double cost, double qty)
{
    // The key fields and the cost are bound by name in the insert.
    fx.exec(QStringLiteral("insert into jf_spmcb (spbh,spmc,xhgg,dw,jhdj,lb) values (:spbh,:spmc,:xhgg,'个',:jhdj,'产品类')"),
            {{"spbh", k.spbh}, {"spmc", k.spmc}, {"xhgg", k.xhgg}, {"jhdj", cost}});
    stock::createRow(fx.house, k, QStringLiteral("个"), stock::kProduct, qty, qty * cost);
}

void setCost(Fixture &fx, const ItemKey &k, double cost)
{
    // Only the code selects the catalogue row whose cost changes.
    fx.exec(QStringLiteral("update jf_spmcb set jhdj= :c where spbh= :b"), {{"c", cost}, {"b", k.spbh}});
}

double qtyOf(Fixture &fx, const ItemKey &k, double *value = nullptr)
{
    // The -999 start values make anything level does not write stand out instead of looking like
    // an empty stock.
    double q = -999, v = -999;
    stock::level(fx.house, k, &q, &v);
    if (value)
        *value = v;
    return q;
}

inventory::StocktakeEntry entry(const ItemKey &k, const QString &book, const QString &counted)
{
    // The entry carries key, unit, the book quantity shown, the counted text and a fixed note.
    return {k, QStringLiteral("个"), book, counted, QStringLiteral("年底盘点")};
}
} // namespace

class TestStocktake : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void saveAndDelete_data();
    void saveAndDelete();
    void refusedSaveWritesNothing_data();
    void refusedSaveWritesNothing();
    void failedStockWriteRollsBack();
    void search();
    void entryDialog();
    void listDeletesAfterQuestion();
};

void TestStocktake::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

void TestStocktake::saveAndDelete_data()
{
    QTest::addColumn<double>("book");      // stock at lookup time
    QTest::addColumn<QString>("counted");
    QTest::addColumn<double>("moved");     // stock movement between lookup and save
    QTest::addColumn<double>("difference");
    QTest::newRow("shortage") << 10.0 << "7" << 0.0 << -3.0;
    // Stock is 12 at the save, yet the difference is still -3 against the book 10 and the stock
    // becomes 7.
    QTest::newRow("movement after the lookup") << 10.0 << "7" << 2.0 << -3.0;
    QTest::newRow("surplus") << 10.0 << "12.5" << 0.0 << 2.5;
    QTest::newRow("no difference") << 10.0 << "10" << 0.0 << 0.0;
    // 0.1 - 0.3 in doubles is -0.19999999999999998; the record must hold exactly -0.2.
    QTest::newRow("decimals without noise") << 0.3 << "0.1" << 0.0 << -0.2;
}

// The stock is set to the counted quantity whatever moved since the lookup; the record keeps
// the difference against the book quantity seen; deleting moves the stock by minus that
// difference at the cost price at deletion.
void TestStocktake::saveAndDelete()
{
    QFETCH(double, book);
    QFETCH(QString, counted);
    QFETCH(double, moved);
    QFETCH(double, difference);
    Fixture fx;
    addItem(fx, kFilter, 2.5, book);
    addItem(fx, kPad, 3, 50);
    // The movement between lookup and save is valued at the cost 2.5, and is zero in most rows.
    stock::change(fx.house, kFilter, moved, moved * 2.5);

    const QDate day(2026, 3, 31);
    // saveStocktake returns the iid of the new record, used below to read it back and to delete
    // it.
    const qint64 iid = inventory::saveStocktake(fx.house, entry(kFilter, QString::number(book), counted), day);
    const double pdsl = counted.toDouble();
    double value = 0;
    QCOMPARE(qtyOf(fx, kFilter, &value), pdsl);
    // The stock value becomes the counted quantity at cost 2.5, e.g. 7 × 2.5 = 17.5.
    QCOMPARE(value, pdsl * 2.5);
    const QVariantMap id{{"iid", iid}};
    QCOMPARE(fx.scalar(QStringLiteral("select yksl from jf_pdb where iid= :iid"), id).toDouble(), difference);
    QCOMPARE(fx.scalar(QStringLiteral("select kcsl from jf_pdb where iid= :iid"), id).toDouble(), book);
    QCOMPARE(fx.scalar(QStringLiteral("select pdsl from jf_pdb where iid= :iid"), id).toDouble(), pdsl);
    QCOMPARE(fx.scalar(QStringLiteral("select drq from jf_pdb where iid= :iid"), id).toString(), QStringLiteral("2026-03-31"));
    QCOMPARE(fx.scalar(QStringLiteral("select ckmc from jf_pdb where iid= :iid"), id).toString(), QString(""));
    QCOMPARE(fx.scalar(QStringLiteral("select bz from jf_pdb where iid= :iid"), id).toString(), QStringLiteral("年底盘点"));

    // The cost is raised to 4 before the delete, so the reversal is priced at the cost at
    // deletion.
    setCost(fx, kFilter, 4);
    inventory::deleteStocktake(fx.house, iid);
    QCOMPARE(fx.count(QStringLiteral("jf_pdb")), 0);
    // For the shortage, 7 - (-3) = 10 and the value is 17.5 + 3 × 4 = 29.5.
    QCOMPARE(qtyOf(fx, kFilter, &value), pdsl - difference);
    QCOMPARE(value, pdsl * 2.5 - difference * 4);
    // Another item is never touched.
    QCOMPARE(qtyOf(fx, kPad, &value), 50.0);
    QCOMPARE(value, 150.0);
}

void TestStocktake::refusedSaveWritesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("counted");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty name") << "" << "10" << "7" << "名称不能为空！";
    // A count of a single space is treated as empty.
    QTest::newRow("empty count") << "机油滤清器" << "10" << " " << "盘点库存数量不能为空！";
    // An empty book quantity means no lookup was made.
    QTest::newRow("no lookup") << "机油滤清器" << "" << "7" << "库存数量不能为空！";
    QTest::newRow("point alone") << "机油滤清器" << "10" << "." << "盘点库存后实数量不是有效的数字：.";
    QTest::newRow("negative count") << "机油滤清器" << "10" << "-1" << "盘点库存后实数量不能为负数：-1";
    // Editing the name after the lookup leaves a key no stock row has, and the message names all
    // three key fields.
    QTest::newRow("name edited after the lookup") << "机油滤清器X" << "10" << "7"
                                                  << "库存中没有这个商品（编号：P01，名称：机油滤清器X，规格：W712），盘点记录未保存！请用“>>>”重新查询选择商品。";
}

void TestStocktake::refusedSaveWritesNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, book);
    QFETCH(QString, counted);
    QFETCH(QString, message);
    Fixture fx;
    addItem(fx, kFilter, 2.5, 10);
    // Only the name differs from the stock row's key.
    ItemKey k = kFilter;
    k.spmc = name;
    try {
        inventory::saveStocktake(fx.house, entry(k, book, counted), QDate::currentDate());
        QFAIL("saved");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(fx.count(QStringLiteral("jf_pdb")), 0);
    double value = 0;
    QCOMPARE(qtyOf(fx, kFilter, &value), 10.0);
    QCOMPARE(value, 25.0);
}

// Record and stock change together or not at all: no new record after a failed stock set, no
// stock reversal after a failed delete of the record.
void TestStocktake::failedStockWriteRollsBack()
{
    Fixture fx;
    addItem(fx, kFilter, 2.5, 10);
    const qint64 iid = inventory::saveStocktake(fx.house, entry(kFilter, QStringLiteral("10"), QStringLiteral("7")), QDate::currentDate());
    // From here every update of jf_kcb fails, so the second save cannot set the stock.
    fx.refuse(QStringLiteral("jf_kcb"), QStringLiteral("update"), QStringLiteral("stock locked"));

    QVERIFY_THROWS_EXCEPTION(DbError, inventory::saveStocktake(fx.house, entry(kFilter, QStringLiteral("7"), QStringLiteral("5")), QDate::currentDate()));
    // The first record stays alone and the stock stays at the 7 it set.
    QCOMPARE(fx.count(QStringLiteral("jf_pdb")), 1);
    QCOMPARE(qtyOf(fx, kFilter), 7.0);

    // The reversal runs before the record's delete fails: the stock must not keep it.
    fx.allow(QStringLiteral("jf_kcb"), QStringLiteral("update"));
    // Stock updates work again, but deleting the record now fails.
    fx.refuse(QStringLiteral("jf_pdb"), QStringLiteral("delete"), QStringLiteral("record locked"));
    QVERIFY_THROWS_EXCEPTION(DbError, inventory::deleteStocktake(fx.house, iid));
    QCOMPARE(fx.count(QStringLiteral("jf_pdb")), 1);
    // Stock stays 7 rather than 10, so the reversal did not survive the failed delete.
    QCOMPARE(qtyOf(fx, kFilter), 7.0);
}

void TestStocktake::search()
{
    Fixture fx;
    addItem(fx, kFilter, 2.5, 10);
    addItem(fx, kPad, 3, 10);
    addItem(fx, kPad2, 3, 10);
    inventory::saveStocktake(fx.house, entry(kFilter, QStringLiteral("10"), QStringLiteral("9")), QDate(2026, 3, 1));
    inventory::saveStocktake(fx.house, entry(kPad, QStringLiteral("10"), QStringLiteral("9")), QDate(2026, 3, 15));
    inventory::saveStocktake(fx.house, entry(kPad2, QStringLiteral("10"), QStringLiteral("9")), QDate(2026, 3, 31));
    const auto names = [&] {
        QStringList r;
        QSqlQueryModel *m = inventory::stocktakes(fx.house);
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->record(i).value(QStringLiteral("spbh")).toString();
        return r.join(QLatin1Char(','));
    };
    QCOMPARE(inventory::searchStocktakes(fx.house, QString(), QString(), QString()), 3);
    // Both 刹车片 rows come first, P02 on 3-15 before P03 on 3-31, then 机油滤清器.
    QCOMPARE(names(), QStringLiteral("P02,P03,P01")); // by name, then date
    inventory::searchStocktakes(fx.house, QStringLiteral("刹车"), QString(), QString());
    QCOMPARE(names(), QStringLiteral("P02,P03"));
    // A code is matched as well as a name.
    inventory::searchStocktakes(fx.house, QStringLiteral("P01"), QString(), QString());
    QCOMPARE(names(), QStringLiteral("P01"));
    QCOMPARE(inventory::searchStocktakes(fx.house, QStringLiteral("滤清器"), QString(), QString()), 0); // starts with only
    // A start date without a leading zero is accepted, and both ends of the range are included.
    inventory::searchStocktakes(fx.house, QString(), QStringLiteral("2026-3-15"), QStringLiteral("2026-03-31"));
    QCOMPARE(names(), QStringLiteral("P02,P03"));
    // With only an end date, P01 on 3-01 and P02 on 3-15 remain.
    inventory::searchStocktakes(fx.house, QString(), QString(), QStringLiteral("2026-03-15"));
    QCOMPARE(names(), QStringLiteral("P02,P01"));
    try {
        inventory::searchStocktakes(fx.house, QString(), QStringLiteral("2026-13-40"), QString());
        QFAIL("searched");
    } catch (const DbError &e) {
        // An invalid date raises DbError naming the date-from field.
        QCOMPARE(e.message(), QStringLiteral("盘点日期从不是有效的日期：2026-13-40"));
    }
}

// The entry dialog: lookup with one hit, with several (the picker), with none; the counted
// quantity saved against the book quantity shown; the dialog stays open for the next item.
void TestStocktake::entryDialog()
{
    Fixture fx;
    addItem(fx, kFilter, 2.5, 10);
    addItem(fx, kPad, 3, 20);
    addItem(fx, kPad2, 3, 30);
    TFormckpd w;
    w.show();
    // The date field defaults to today and the list starts empty.
    QCOMPARE(w.Edit2->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    QCOMPARE(w.DBGrid1->model()->rowCount(), 0);

    QStringList seen;
    fx.prompts.dialogHandlers.enqueue([&](QDialog *dlg) {
        auto *d = qobject_cast<TFormxzpd *>(dlg);
        // One hit by a part of the name: taken at once.
        d->Edit1->setText(QStringLiteral("滤清"));
        QTest::keyClick(d->Edit1, Qt::Key_Return);
        // The lookup fills code, name, unit, model and the book quantity 10.
        seen << d->Edit4->text() << d->Edit1->text() << d->Edit2->text() << d->Edit3->text() << d->Edit5->text();
        // The minus is not taken, so the count reads "7".
        QTest::keyClicks(d->Edit6, QStringLiteral("-7"));
        seen << d->Edit6->text();
        // Stock goes from 10 to 12 after the lookup; the record still holds -3 against the 10
        // shown.
        stock::change(fx.house, kFilter, 2, 5); // moved after the lookup
        d->BitBtn1->click();
        // The save reports "新增成功！", clears name and book quantity, keeps the dialog open and the
        // list shows one row.
        seen << fx.prompts.lastShown() << d->Edit1->text() << d->Edit5->text()
             << QString::number(w.DBGrid1->model()->rowCount());

        // Several hits: the picker, the second row chosen.
        fx.prompts.dialogHandlers.enqueue([&](QDialog *p) {
            auto *picker = qobject_cast<TFormdckcxx *>(p);
            seen << QString::number(picker->gridModel()->rowCount());
            picker->setCurrentRow(1);
            picker->btnChoose->click();
            return picker->result();
        });
        d->Edit1->setText(QStringLiteral("刹车"));
        d->SpeedButton1->click();
        seen << d->Edit4->text() << d->Edit5->text();
        d->Edit6->setText(QStringLiteral("28"));
        // 28 counted against 30 is recorded as -2.
        d->BitBtn1->click();

        // No hit.
        d->Edit1->setText(QStringLiteral("雨刮"));
        // No item matches 雨刮, so the no-record message is shown.
        QTest::keyClick(d->Edit1, Qt::Key_Return);
        seen << fx.prompts.lastShown();
        // A name typed without a lookup is refused and stays.
        d->Edit6->setText(QStringLiteral("3"));
        // With no lookup the book quantity is empty, so the save is refused and the name typed
        // stays.
        d->BitBtn1->click();
        seen << fx.prompts.lastShown() << d->Edit1->text();
        d->BitBtn2->click();
        return d->result();
    });
    w.BitBtn2->click();
    QCOMPARE(seen, (QStringList{"P01", "机油滤清器", "个", "W712", "10", "7", "新增成功！", "", "", "1",
                                "2", "P03", "30", "没有查询到您需要的记录！", "库存数量不能为空！", "雨刮"}));
    QCOMPARE(qtyOf(fx, kFilter), 7.0);
    QCOMPARE(qtyOf(fx, kPad2), 28.0);
    QCOMPARE(fx.count(QStringLiteral("jf_pdb"), QStringLiteral("spbh='P01' and yksl=-3")), 1);
    QCOMPARE(fx.count(QStringLiteral("jf_pdb"), QStringLiteral("spbh='P03' and yksl=-2")), 1);
    // The list now shows the two saved records.
    QCOMPARE(w.DBGrid1->model()->rowCount(), 2);
}

void TestStocktake::listDeletesAfterQuestion()
{
    Fixture fx;
    addItem(fx, kFilter, 2.5, 10);
    inventory::saveStocktake(fx.house, entry(kFilter, QStringLiteral("10"), QStringLiteral("8")), QDate::currentDate());
    TFormckpd w;
    w.show();
    QCOMPARE(w.DBGrid1->model()->rowCount(), 1);
    // A no answer deletes nothing and the stock stays at the counted 8.
    fx.prompts.questionAnswers.enqueue(false);
    w.BitBtn3->click();
    QCOMPARE(fx.prompts.log.last(), QStringLiteral("question|询问|您确定删除此条盘点记录吗？"));
    QCOMPARE(fx.count(QStringLiteral("jf_pdb")), 1);
    QCOMPARE(qtyOf(fx, kFilter), 8.0);
    fx.prompts.questionAnswers.enqueue(true);
    // Yes deletes the record and takes its difference back out: 8 - (-2) = 10.
    w.BitBtn3->click();
    QCOMPARE(fx.count(QStringLiteral("jf_pdb")), 0);
    QCOMPARE(qtyOf(fx, kFilter), 10.0);
    QCOMPARE(w.DBGrid1->model()->rowCount(), 0);
    // An empty list asks nothing.
    fx.prompts.clearShown();
    w.BitBtn3->click();
    QVERIFY(fx.prompts.shown.isEmpty());
}

QTEST_MAIN(TestStocktake)
#include "test_stocktake.moc"
