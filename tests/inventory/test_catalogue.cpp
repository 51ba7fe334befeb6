// The catalogue with its stock rows, the stock query and the opening-stock dialog.
#include "fixture.h"
#include "inventory/catalogue.h"
#include "inventory/gxkc.h"
#include "inventory/kccx.h"
#include "inventory/spxxcx.h"
#include "inventory/stocklevels.h"
#include "inventory/xgspxx.h"
#include "inventory/xzspxx.h"
#include "shell/listgrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>

namespace {
// Most tests share this key: number P01, name 机油滤清器, model W712.
const ItemKey kFilter{QStringLiteral("P01"), QStringLiteral("机油滤清器"), QStringLiteral("W712")};

// The unit is always 个 and the category is product; cost and price default to 10 and 20.
CatalogueItem product(const ItemKey &k, double cost = 10, double price = 20)
{
    return {k, QStringLiteral("个"), cost, price, stock::kProduct};
}

// The result of stock::level is not checked, so if it writes nothing the caller gets the -999
// starting values.
double qtyOf(Tdbhouse *house, const ItemKey &k, double *value = nullptr)
{
    double q = -999, v = -999;
    stock::level(house, k, &q, &v);
    if (value)
        *value = v;
    return q;
}

// The category is the combo index, 0 or 1, and -1 means none.
void fillAdd(Tformxzspxx &d, const QString &bh, const QString &mc, const QString &gg, const QString &cost,
             const QString &price, int category)
{
    d.Edit1->setText(bh);
    d.Edit2->setText(mc);
    d.Edit6->setText(gg);
    d.Edit3->setText(QStringLiteral("个"));
    d.Edit4->setText(cost);
    d.Edit5->setText(price);
    d.cblb->setCurrentIndex(category);
}
} // namespace

class TestCatalogue : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void addDialog();
    void addRefusals_data();
    void addRefusals();
    void changeCategoryMovesStock();
    void changeDialogChecksPrices();
    void changeReturnsToTheChangedRow();
    void deleteRemovesStockRow();
    void search_data();
    void search();
    void stockQueryShowsProductsWithTotals();
    void openingStockDialog();
};

void TestCatalogue::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

void TestCatalogue::addDialog()
{
    Fixture fx;
    Tformxzspxx d;
    int refreshed = 0;
    // afterSave counts the refreshes after each successful save.
    d.afterSave = [&] { ++refreshed; };
    d.show();
    // empty prices are stored as 0; empty number and model are allowed
    fillAdd(d, QString(), QStringLiteral("四轮定位"), QString(), QString(), QString(), 1);
    d.BitBtn1->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("数据保存成功！"));
    // After a save the dialog stays open for the next item, with its boxes cleared and no category
    // selected.
    QCOMPARE(refreshed, 1);
    QVERIFY(d.isVisible());
    QVERIFY(d.Edit2->text().isEmpty());
    QCOMPARE(d.cblb->currentIndex(), -1);
    // Index 1 is 服务类, and pyzjh sldw is taken from the name.
    QCOMPARE(fx.count(QStringLiteral("jf_spmcb"),
                      QStringLiteral("spbh='' and spmc='四轮定位' and xhgg='' and jhdj=0 and dj=0 and lb='服务类' and pyzjh='sldw' and jf=0 and ckmc=''")),
             1);
    // A service also gets a stock row, at 0.
    QCOMPARE(fx.count(QStringLiteral("jf_kcb"), QStringLiteral("spbh='' and spmc='四轮定位' and xhgg='' and kcsl=0 and kcje=0 and lb='服务类'")), 1);

    // the same key again is refused and the boxes are cleared
    fillAdd(d, QString(), QStringLiteral("四轮定位"), QString(), QStringLiteral("1"), QStringLiteral("2"), 0);
    d.BitBtn1->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("存在相同记录！"));
    QVERIFY(d.Edit2->text().isEmpty());
    QCOMPARE(fx.count(QStringLiteral("jf_spmcb")), 1);
    QCOMPARE(fx.count(QStringLiteral("jf_kcb")), 1);

    // another model is another item
    fillAdd(d, QString(), QStringLiteral("四轮定位"), QStringLiteral("SUV"), QStringLiteral("0"), QStringLiteral("120.5"), 1);
    d.BitBtn1->click();
    QCOMPARE(fx.count(QStringLiteral("jf_spmcb"), QStringLiteral("xhgg='SUV' and dj=120.5")), 1);
    // The refused duplicate did not run afterSave, so only two saves are counted.
    QCOMPARE(refreshed, 2);
}

void TestCatalogue::addRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");
    QTest::newRow("no name") << QString() << 0 << "1" << "2" << QStringLiteral("商品名称不能为空！");
    // Index -1 leaves the category empty.
    QTest::newRow("no category") << QStringLiteral("刹车片") << -1 << "1" << "2" << QStringLiteral("类别不能为空！");
    // "1-2" and "." are refused as numbers, each quoted in the message.
    QTest::newRow("bad cost") << QStringLiteral("刹车片") << 0 << "1-2" << "2" << QStringLiteral("“1-2”不是有效的数字！");
    QTest::newRow("bad price") << QStringLiteral("刹车片") << 0 << "1" << "." << QStringLiteral("“.”不是有效的数字！");
}

void TestCatalogue::addRefusals()
{
    QFETCH(QString, name);
    QFETCH(int, category);
    QFETCH(QString, cost);
    QFETCH(QString, price);
    QFETCH(QString, message);
    Fixture fx;
    Tformxzspxx d;
    d.show();
    fillAdd(d, QStringLiteral("B1"), name, QString(), cost, price, category);
    d.BitBtn1->click();
    // Exactly one message is shown, and neither table gets a row.
    QCOMPARE(fx.prompts.shown, QStringList{message});
    QCOMPARE(fx.count(QStringLiteral("jf_spmcb")), 0);
    QCOMPARE(fx.count(QStringLiteral("jf_kcb")), 0);
    QCOMPARE(d.Edit4->text(), cost); // nothing cleared: the operator corrects the value
}

void TestCatalogue::changeCategoryMovesStock()
{
    Fixture fx;
    catalogue::add(fx.house, product(kFilter));
    // The product holds 5 pieces worth 50 before the category change.
    stock::change(fx.house, kFilter, 5, 50);
    CatalogueItem svc = product(kFilter, 0, 30);
    svc.lb = stock::kService;
    svc.dw = QStringLiteral("次");
    // Changing a product into a service sets its stock quantity and value to 0, and category and
    // unit change in both tables.
    catalogue::change(fx.house, svc);
    double v = 0;
    QCOMPARE(qtyOf(fx.house, kFilter, &v), 0.0);
    QCOMPARE(v, 0.0);
    QCOMPARE(fx.count(QStringLiteral("jf_kcb"), QStringLiteral("lb='服务类' and dw='次'")), 1);
    QCOMPARE(fx.count(QStringLiteral("jf_spmcb"), QStringLiteral("lb='服务类' and dw='次' and jhdj=0 and dj=30")), 1);

    // back to product: the row stays (at 0), only category and unit change
    catalogue::change(fx.house, product(kFilter, 11, 22));
    QCOMPARE(qtyOf(fx.house, kFilter, &v), 0.0);
    QCOMPARE(v, 0.0);
    QCOMPARE(fx.count(QStringLiteral("jf_kcb")), 1);
    QCOMPARE(fx.count(QStringLiteral("jf_kcb"), QStringLiteral("lb='产品类' and dw='个'")), 1);
    // a product keeps its stock through a change of prices
    stock::change(fx.house, kFilter, 3, 33);
    // Changing only the price keeps the stock of 3 worth 33.
    catalogue::change(fx.house, product(kFilter, 12, 22));
    QCOMPARE(qtyOf(fx.house, kFilter, &v), 3.0);
    QCOMPARE(v, 33.0);
    // a product without stock row gets an empty one
    fx.exec(QStringLiteral("delete from jf_kcb"));
    catalogue::change(fx.house, product(kFilter));
    // The missing stock row is recreated at 0.
    QCOMPARE(qtyOf(fx.house, kFilter), 0.0);
}

void TestCatalogue::changeDialogChecksPrices()
{
    Fixture fx;
    catalogue::add(fx.house, product(kFilter));
    stock::change(fx.house, kFilter, 5, 50);
    TFormspxxcx w;
    w.show();
    // Selecting row 0 picks the only item as the one to change.
    w.m_items->selectRow(0);
    QStringList seen;
    // The handler stands in for the modal change dialog; its return value is taken as the dialog's
    // result.
    fx.prompts.dialogHandlers.enqueue([&](QDialog *dlg) {
        auto *d = qobject_cast<TFormxgspxx *>(dlg);
        // The boxes hold the number, name, model, cost 10 and price 20, and the name box is
        // read-only.
        seen << d->Edit3->text() << d->Edit4->text() << d->Edit6->text() << d->Edit1->text() << d->Edit2->text()
             << d->cblb->currentText() << (d->Edit4->isReadOnly() ? "ro" : "rw");
        d->Edit1->setText(QString()); // an empty price in the change dialog is not a number
        d->BitBtn1->click();
        // Return early if the empty cost was not refused and the dialog closed; the message check
        // below then fails.
        if (!d->isVisible())
            return int(QDialog::Accepted);
        d->Edit1->setText(QStringLiteral("9.5"));
        // Index 1 makes the item a service, so its stock of 5 goes to 0.
        d->cblb->setCurrentIndex(1);
        d->BitBtn1->click();
        return d->result();
    });
    w.m_change->click();
    QCOMPARE(seen, (QStringList{"P01", "机油滤清器", "W712", "10", "20", "产品类", "ro"}));
    // Exactly two messages show: the refused empty cost, then the success.
    QCOMPARE(fx.prompts.shown, (QStringList{"“”不是有效的数字！", "修改成功！"}));
    QCOMPARE(fx.count(QStringLiteral("jf_spmcb"), QStringLiteral("jhdj=9.5 and lb='服务类'")), 1);
    QCOMPARE(qtyOf(fx.house, kFilter), 0.0);

    // 取消 writes nothing
    fx.prompts.clearShown();
    fx.prompts.dialogHandlers.enqueue([](QDialog *dlg) {
        auto *d = qobject_cast<TFormxgspxx *>(dlg);
        d->Edit1->setText(QStringLiteral("1"));
        d->BitBtn2->click();
        return d->result();
    });
    w.m_change->click();
    QVERIFY(fx.prompts.shown.isEmpty());
    // The cancelled dialog leaves the cost at 9.5.
    QCOMPARE(fx.count(QStringLiteral("jf_spmcb"), QStringLiteral("jhdj=9.5")), 1);
}

// The row reached with the keyboard (never clicked) is the one current after the change.
void TestCatalogue::changeReturnsToTheChangedRow()
{
    Fixture fx;
    for (const char *bh : {"P01", "P02", "P03"})
        catalogue::add(fx.house, product({QString::fromLatin1(bh), QStringLiteral("滤清器"), QString()}));
    TFormspxxcx w;
    w.show();
    w.m_items->setFocus();
    w.m_items->selectRow(0);
    QTest::keyClick(w.m_items, Qt::Key_Down);
    QTest::keyClick(w.m_items, Qt::Key_Down);
    // CurrentField reads a column of the grid's current row; two Down keys from row 0 reach P03.
    QCOMPARE(CurrentField(w.m_items, QStringLiteral("spbh")).toString(), QStringLiteral("P03"));
    fx.prompts.dialogHandlers.enqueue([](QDialog *dlg) {
        auto *d = qobject_cast<TFormxgspxx *>(dlg);
        d->Edit2->setText(QStringLiteral("25"));
        d->BitBtn1->click();
        return d->result();
    });
    w.m_change->click(); // the list reloads; the current row must come back to P03
    // Only P03 got the new price 25.
    QCOMPARE(fx.count(QStringLiteral("jf_spmcb"), QStringLiteral("spbh='P03' and dj=25")), 1);
    QCOMPARE(CurrentField(w.m_items, QStringLiteral("spbh")).toString(), QStringLiteral("P03"));
}

void TestCatalogue::deleteRemovesStockRow()
{
    Fixture fx;
    catalogue::add(fx.house, product(kFilter));
    const ItemKey other{QStringLiteral("P02"), QStringLiteral("空气滤清器"), QString()};
    catalogue::add(fx.house, product(other));
    stock::change(fx.house, kFilter, 5, 50);
    TFormspxxcx w;
    w.show();
    w.m_items->selectRow(0);
    fx.prompts.questionAnswers.enqueue(false);
    w.m_delete->click();
    // The question is answered No first, and both stock rows are kept.
    QCOMPARE(fx.prompts.log.last(), QStringLiteral("question|询问|您确定要删除选择的这条记录吗,如果删除则库存记录也会删除？"));
    QCOMPARE(fx.count(QStringLiteral("jf_kcb")), 2);
    fx.prompts.questionAnswers.enqueue(true);
    w.m_delete->click();
    QCOMPARE(fx.count(QStringLiteral("jf_spmcb")), 1);
    QCOMPARE(fx.count(QStringLiteral("jf_kcb")), 1);
    // The Yes removes the selected item's stock row and leaves the other one.
    QVERIFY(!stock::hasRow(fx.house, kFilter));
    QVERIFY(stock::hasRow(fx.house, other));
    QCOMPARE(w.m_items->model()->rowCount(), 1);
    // StatusPanel1 shows the number of listed rows.
    QCOMPARE(w.m_statusBar->findChild<QLabel *>(QStringLiteral("StatusPanel1"))->text(), QStringLiteral("1"));
}

void TestCatalogue::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("expected");
    // The rows are listed by spbh, whatever order they were added in.
    QTest::newRow("all") << QString() << QStringLiteral("所有") << QStringList{"A1 刹车片", "A2 机油", "B1 机油", "B1 机滤", "C1 洗车"};
    QTest::newRow("number starts") << QStringLiteral("B") << QStringLiteral("所有") << QStringList{"B1 机油", "B1 机滤"};
    QTest::newRow("name starts") << QStringLiteral("机") << QStringLiteral("所有") << QStringList{"A2 机油", "B1 机油", "B1 机滤"};
    // The text matches only at the start of the number or the name, so 油 inside 机油 finds nothing.
    QTest::newRow("name inside is no match") << QStringLiteral("油") << QStringLiteral("所有") << QStringList{};
    QTest::newRow("services only") << QString() << QStringLiteral("服务类") << QStringList{"C1 洗车"};
    // Text and category filters apply together.
    QTest::newRow("products by text") << QStringLiteral("A") << QStringLiteral("产品类") << QStringList{"A1 刹车片", "A2 机油"};
}

void TestCatalogue::search()
{
    QFETCH(QString, text);
    QFETCH(QString, category);
    QFETCH(QStringList, expected);
    Fixture fx;
    // The items are added out of order, so the expected lists test the query's ordering.
    for (const auto &[bh, mc] : QList<QPair<QString, QString>>{{"B1", "机油"}, {"C1", "洗车"}, {"A2", "机油"}, {"B1", "机滤"}, {"A1", "刹车片"}}) {
        CatalogueItem i = product({bh, mc, QString()});
        if (mc == QStringLiteral("洗车"))
            i.lb = stock::kService;
        catalogue::add(fx.house, i);
    }
    TFormspxxcx w;
    w.show();
    w.m_item->setText(text);
    w.m_category->setCurrentText(category);
    w.m_query->click();
    QStringList got;
    // The results are read from the catalogue search slot of the house's queries.
    Query &q = fx.house->q(catalogue::kSearchSlot);
    for (int r = 0; r < q.model()->rowCount(); ++r)
        got << q.modelValue(r, QStringLiteral("spbh")).toString() + QLatin1Char(' ') + q.modelValue(r, QStringLiteral("spmc")).toString();
    QCOMPARE(got, expected);
    QCOMPARE(w.m_statusBar->findChild<QLabel *>(QStringLiteral("StatusPanel1"))->text(), QString::number(expected.size()));
    // the grid shows the listed columns only, titled
    QCOMPARE(w.m_items->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("成本单价"));
    QVERIFY(w.m_items->isColumnHidden(7));
    // A screenshot is saved only when QH_SCREENSHOT_DIR is set, and only for the unfiltered row.
    if (const QString dir = qEnvironmentVariable("QH_SCREENSHOT_DIR"); !dir.isEmpty() && text.isEmpty() && category == QStringLiteral("所有")) {
        w.resize(1366, 600);
        w.grab().save(dir + QStringLiteral("/spxxcx.png"));
    }
}

void TestCatalogue::stockQueryShowsProductsWithTotals()
{
    Fixture fx;
    catalogue::add(fx.house, product(kFilter));
    const ItemKey oil{QStringLiteral("P02"), QStringLiteral("全合成机油"), QStringLiteral("4L")};
    catalogue::add(fx.house, product(oil, 168, 260));
    CatalogueItem wash = product({QString(), QStringLiteral("洗车机"), QString()});
    wash.lb = stock::kService;
    catalogue::add(fx.house, wash);
    stock::change(fx.house, kFilter, 4, 40);
    stock::change(fx.house, oil, 2.5, 420);
    // The service gets stock too, but it is never listed or counted.
    stock::change(fx.house, wash.key, 9, 9);
    TFormkccx w;
    w.show();
    QCOMPARE(w.m_stock->model()->rowCount(), 2); // the service item never shows
    // The totals are 4 + 2.5 = 6.5 pieces and 40 + 420 = 460.00 in value, with two decimals.
    QCOMPARE(w.m_statusBar->findChild<QLabel *>(QStringLiteral("StatusPanel1"))->text(), QStringLiteral("6.5"));
    QCOMPARE(w.m_statusBar->findChild<QLabel *>(QStringLiteral("StatusPanel3"))->text(), QStringLiteral("460.00"));
    // number starts with the text, name contains it
    w.m_item->setText(QStringLiteral("合成"));
    w.m_query->click();
    QCOMPARE(w.m_stock->model()->rowCount(), 1);
    QCOMPARE(fx.house->q(stock::kSearchSlot).modelValue(0, QStringLiteral("spmc")).toString(), QStringLiteral("全合成机油"));
    // The totals follow the filter: only 2.5 now.
    QCOMPARE(w.m_statusBar->findChild<QLabel *>(QStringLiteral("StatusPanel1"))->text(), QStringLiteral("2.5"));
    // P0 starts both product numbers, so both come back.
    w.m_item->setText(QStringLiteral("P0"));
    w.m_query->click();
    QCOMPARE(w.m_stock->model()->rowCount(), 2);
    if (const QString dir = qEnvironmentVariable("QH_SCREENSHOT_DIR"); !dir.isEmpty()) {
        w.resize(1366, 500);
        w.grab().save(dir + QStringLiteral("/kccx.png"));
    }
}

void TestCatalogue::openingStockDialog()
{
    Fixture fx;
    catalogue::add(fx.house, product(kFilter, 2.5, 5));
    // The value 99 does not match the cost, so the saved value below must be recomputed from it.
    stock::change(fx.house, kFilter, 4, 99);
    TFormkccx w;
    w.show();
    w.m_stock->selectRow(0);
    QStringList seen;
    fx.prompts.dialogHandlers.enqueue([&](QDialog *dlg) {
        auto *d = qobject_cast<TFormgxkc *>(dlg);
        // The boxes show the number, name, model and the current quantity 4.
        seen << d->Edit1->text() << d->Edit4->text() << d->Edit2->text() << d->Edit6->text();
        // "7x" is refused and the dialog stays open for a second try.
        d->Edit6->setText(QStringLiteral("7x"));
        d->BitBtn1->click();
        if (!d->isVisible())
            return d->result();
        d->Edit6->setText(QStringLiteral("7"));
        d->BitBtn1->click();
        return d->result();
    });
    w.m_openingStock->click();
    QCOMPARE(seen, (QStringList{"P01", "机油滤清器", "W712", "4"}));
    QCOMPARE(fx.prompts.shown, (QStringList{"“7x”不是有效的数字！", "保存成功！"}));
    double v = 0;
    QCOMPARE(qtyOf(fx.house, kFilter, &v), 7.0);
    // The value is 7 × cost 2.5 = 17.5, not taken from the old 99.
    QCOMPARE(v, 17.5);
    // The stock list is reloaded and shows the new quantity.
    QCOMPARE(fx.house->q(stock::kSearchSlot).modelValue(0, QStringLiteral("kcsl")).toDouble(), 7.0);

    // 返回 writes nothing
    fx.prompts.dialogHandlers.enqueue([](QDialog *dlg) {
        auto *d = qobject_cast<TFormgxkc *>(dlg);
        d->Edit6->setText(QStringLiteral("1"));
        d->BitBtn2->click();
        return d->result();
    });
    w.m_openingStock->click();
    // 返回 leaves the stock at 7.
    QCOMPARE(qtyOf(fx.house, kFilter), 7.0);
}

// QTEST_MAIN runs the slots in declaration order, and the moc include supplies the Q_OBJECT code.
QTEST_MAIN(TestCatalogue)
#include "test_catalogue.moc"
