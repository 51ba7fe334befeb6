// Searches of the lookup dialogs and the quick-add of a product, against a real database.
#include "fixture.h"
#include "customers/customerlookup.h"
#include "inventory/cataloguelookup.h"
#include "inventory/stocklevels.h"
#include "inventory/stockrule.h"
#include "repair/lookups.h"
#include "repair/quickadd.h"
#include "shell/utils.h"

#include <QSqlQueryModel>
#include <QtTest>

// Registered so NewGoods can be a data column of quickAddRefusals.
Q_DECLARE_METATYPE(NewGoods)

namespace {
void seed(Fixture &fx)
{
    // The tables are emptied first so every search sees only the rows written below.
    fx.exec(QStringLiteral("delete from wx_khmcb"));
    fx.exec(QStringLiteral("delete from wx_wxxmb"));
    fx.exec(QStringLiteral("delete from x_bxxmb"));
    fx.exec(QStringLiteral("delete from jf_spmcb"));
    fx.exec(QStringLiteral("delete from jf_kcb"));
    fx.exec(QStringLiteral("insert into wx_khmcb (khmc,khdh,cph) values ('张三','13812345678','粤A12345'),"
                           "('李四','02088138000','粤B66666'),('王五','13900000000','粤A138XX')"));
    fx.exec(QStringLiteral("insert into wx_wxxmb (wxmc,dj) values ('四轮定位',80),('机油检查',0),('更换机油',50)"));
    fx.exec(QStringLiteral("insert into x_bxxmb (bxxm) values ('空调不冷'),('刹车异响'),('发动机异响')"));
    fx.exec(QStringLiteral("insert into jf_spmcb (spbh,spmc,xhgg,dw,jhdj,dj,lb,pyzjh) values "
                           "('P01','机油滤清器','W712','个',10,25,'产品类','jylqq'),"
                           "('P02','空气滤清器','','个',20,45,'产品类','kqlqq'),"
                           "('S01','四轮定位','','次',0,80,'服务类','slwd'),"
                           "('P03','刹车片','','副',60,120,'产品类','scp')"));
    // P03 has no stock row: the catalogue lookups must not list it.
    stock::createRow(fx.house, {"P01", "机油滤清器", "W712"}, "个", stock::kProduct, 4, 40);
    // Only P01, P02 and S01 get stock rows; P02 has a quantity of 1, S01 is a service row with
    // none.
    stock::createRow(fx.house, {"P02", "空气滤清器", ""}, "个", stock::kProduct, 1, 20);
    stock::createRow(fx.house, {"S01", "四轮定位", ""}, "次", stock::kService, 0, 0);
    // Only P01 is placed in this warehouse, which the "stock warehouse" row relies on.
    fx.exec(QStringLiteral("update jf_kcb set ckmc='配件仓库' where spbh='P01'"));
}

// Reads only the rows the query's model holds now, by rowCount.
QStringList column(Query &q, const QString &field)
{
    QStringList out;
    for (int r = 0; r < q.model()->rowCount(); ++r)
        out << q.modelValue(r, field).toString();
    return out;
}

// Every row of a grid model a lookup handed over, fetching them as a scrolled grid would.
QStringList column(QSqlQueryModel &rows, const QString &field)
{
    QStringList out;
    // The loop relies on gridRecord giving an empty record past the last row; rows are read one
    // index at a time, as a scrolling grid does.
    for (int r = 0; !gridRecord(rows, r).isEmpty(); ++r)
        out << gridRecord(rows, r).value(field).toString();
    return out;
}

QString day(int offset)
{
    // For example an offset of -10 gives the date ten days back as yyyy-MM-dd, the form drq is
    // stored in.
    return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace

class TestLookups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void searches_data();
    void searches();
    void countsCoverRowsNotFetchedYet();
    void rowsStayWithTheirWindow();
    void catalogueOrder_data();
    void catalogueOrder();
    void repairOrders_data();
    void repairOrders();
    void deleteReportedItem();
    void quickAddWritesCatalogueAndStock();
    void quickAddRefusals_data();
    void quickAddRefusals();
    void quickAddIsAtomic();
};

void TestLookups::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

void TestLookups::searches_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("query"); // the slot the rows are in; empty: rows handed over
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("expected");

    // An empty warehouse, meaning no warehouse filter.
    const QString none;
    // customers: name, telephone or plate contains the text, in entry order
    QTest::newRow("customer in phone or plate") << "customers" << "138" << none << "" << "khmc"
                                                << QStringList{"张三", "李四", "王五"};
    QTest::newRow("customer by plate") << "customers" << "粤B" << none << "" << "khmc" << QStringList{"李四"};
    QTest::newRow("customer by name") << "customers" << "王" << none << "" << "khmc" << QStringList{"王五"};
    // Matching ignores case: "粤a1" finds 粤A12345 and 粤A138XX but not 粤B66666.
    QTest::newRow("customer by plate in small letters") << "customers" << "粤a1" << none << "" << "khmc"
                                                        << QStringList{"张三", "王五"};
    QTest::newRow("customer plate's end in small letters") << "customers" << "xx" << none << "" << "khmc" << QStringList{"王五"};
    QTest::newRow("customer none") << "customers" << "无此人" << none << "" << "khmc" << QStringList{};
    // repair items: name contains, ordered by name
    QTest::newRow("items contain") << "items" << "机油" << none << "" << "wxmc" << QStringList{"更换机油", "机油检查"};
    QTest::newRow("items none") << "items" << "喷漆" << none << "" << "wxmc" << QStringList{};
    // catalogue with category: only items with a stock row, services included
    QTest::newRow("catalogue all") << "catalogue" << "" << none << "" << "spbh" << QStringList{"P01", "P02", "S01"};
    QTest::newRow("catalogue number starts") << "catalogue" << "P0" << none << "" << "spbh" << QStringList{"P01", "P02"};
    // The number must start with the text, and no pinyin code contains "01", so nothing is found.
    QTest::newRow("catalogue number inside") << "catalogue" << "01" << none << "" << "spbh" << QStringList{};
    // "lqq" lies inside jylqq and kqlqq, so the pinyin code is matched anywhere in it.
    QTest::newRow("catalogue pinyin") << "catalogue" << "lqq" << none << "" << "spbh" << QStringList{"P01", "P02"};
    QTest::newRow("catalogue pinyin in capitals") << "catalogue" << "LQQ" << none << "" << "spbh" << QStringList{"P01", "P02"};
    QTest::newRow("catalogue number in small letters") << "catalogue" << "p0" << none << "" << "spbh" << QStringList{"P01", "P02"};
    QTest::newRow("catalogue service") << "catalogue" << "定位" << none << "" << "spbh" << QStringList{"S01"};
    // stocked products: never a service item
    QTest::newRow("products all") << "products" << "" << none << "" << "spbh" << QStringList{"P01", "P02"};
    QTest::newRow("products no service") << "products" << "定位" << none << "" << "spbh" << QStringList{};
    // Mixed case "KqL" still finds kqlqq, and only that.
    QTest::newRow("products by pinyin, any case") << "products" << "KqL" << none << "" << "spbh" << QStringList{"P02"};
    // reported items: contains, ordered
    QTest::newRow("reported contain") << "reported" << "异响" << none << "" << "bxxm" << QStringList{"刹车异响", "发动机异响"};
    // stock: number or name starts with, products only, warehouse when given, by name
    QTest::newRow("stock by number") << "stock" << "" << none << "qdckc" << "spbh" << QStringList{"P01", "P02"};
    QTest::newRow("stock name starts") << "stock" << "空" << none << "qdckc" << "spbh" << QStringList{"P02"};
    // 滤 is inside both filter names but starts neither, so nothing is found.
    QTest::newRow("stock name inside") << "stock" << "滤" << none << "qdckc" << "spbh" << QStringList{};
    QTest::newRow("stock warehouse") << "stock" << "" << "配件仓库" << "qdckc" << "spbh" << QStringList{"P01"};
}

void TestLookups::searches()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, warehouse);
    QFETCH(QString, query);
    QFETCH(QString, field);
    QFETCH(QStringList, expected);
    Fixture fx;
    seed(fx);
    std::unique_ptr<QSqlQueryModel> rows;
    // The kinds that return a model are read here; anything else falls through to the stock lookup
    // below.
    if (kind == "customers")
        rows = customers::lookup(*fx.house, text);
    else if (kind == "items")
        rows = lookups::repairItems(*fx.house, text);
    else if (kind == "catalogue")
        rows = inventory::catalogueItems(*fx.house, text, false);
    else if (kind == "products")
        rows = inventory::catalogueItems(*fx.house, text, true);
    else if (kind == "reported")
        rows = lookups::reportedItems(*fx.house, text);
    // A returned model means the row must name no query slot.
    if (rows) {
        QVERIFY(query.isEmpty());
        QCOMPARE(column(*rows, field), expected);
        return;
    }
    QCOMPARE(kind, QStringLiteral("stock"));
    // stock::lookup fills a slot of the house and returns the row count, which must match the rows
    // read back.
    const int n = stock::lookup(fx.house, text, warehouse);
    QCOMPARE(column(fx.house->q(query), field), expected);
    QCOMPARE(n, expected.size());
}

void TestLookups::catalogueOrder_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("numbers");
    // Numbers and names sort differently: 刹车盘 (A2), 机油 (B1), 雨刮片 (A1) by name.
    QTest::newRow("goods-in lookup: by name") << "goods-in" << QStringList{"A2", "B1", "A1"};
    QTest::newRow("issue lookup: by name") << "issue" << QStringList{"A2", "B1", "A1"};
    QTest::newRow("stocked-product picker: by number") << "picker" << QStringList{"A1", "A2", "B1"};
    QTest::newRow("editor's catalogue: by number") << "editor" << QStringList{"A1", "A2", "B1"};
}

void TestLookups::catalogueOrder()
{
    QFETCH(QString, search);
    QFETCH(QStringList, numbers);
    Fixture fx;
    // Inserted as A1, B1, A2, so neither the name order nor the number order is the insertion
    // order.
    for (const auto &[spbh, spmc] : QList<QPair<QString, QString>>{{"A1", "雨刮片"}, {"B1", "机油"}, {"A2", "刹车盘"}}) {
        fx.exec(QStringLiteral("insert into jf_spmcb (spbh,spmc,xhgg,dw,jhdj,dj,lb,pyzjh) values (:b,:m,'','个',1,2,'产品类','x')"),
                {{"b", spbh}, {"m", spmc}});
        stock::createRow(fx.house, {spbh, spmc, ""}, "个", stock::kProduct, 1, 1);
    }
    std::unique_ptr<QSqlQueryModel> rows;
    // Each branch calls the search its row names, with the flags that search passes.
    if (search == "goods-in")
        rows = inventory::catalogueItems(*fx.house, QString(), true, false, false);
    else if (search == "issue")
        rows = inventory::catalogueItems(*fx.house, QString(), true, false, true);
    else if (search == "picker")
        rows = inventory::stockedProducts(*fx.house, QString());
    else
        rows = inventory::catalogueItems(*fx.house, QString(), false, true);
    QCOMPARE(column(*rows, QStringLiteral("spbh")), numbers);
}

// A list longer than the grid's first fetch is counted whole; rows handed over are read as the
// grid scrolls, all of them.
void TestLookups::countsCoverRowsNotFetchedYet()
{
    Fixture fx;
    seed(fx);
    // 300 stock rows Q001 to Q300 and 300 customers 赵001 to 赵300, in one transaction.
    fx.house->transact([&] {
        for (int i = 1; i <= 300; ++i) {
            const QString n = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
            fx.exec(QStringLiteral("insert into jf_kcb (spbh,spmc,xhgg,dw,kcsl,kcje,lb) values (:n, '刹车片', 'X', '副', 1, 10, '产品类')"),
                    {{"n", QStringLiteral("Q") + n}});
            fx.exec(QStringLiteral("insert into wx_khmcb (khmc,khdh,cph) values (:n, '138', '粤C1')"), {{"n", QStringLiteral("赵") + n}});
        }
    });
    // The count is the whole 300, even where the grid's model has fetched fewer.
    QCOMPARE(stock::lookup(fx.house, QStringLiteral("Q"), QString()), 300);
    // SQLite hands the grid its first rows only; the server's result comes whole.
    if (!fx.house->onServer())
        QVERIFY(fx.house->q(stock::kLookupSlot).model()->rowCount() < 300);
    const std::unique_ptr<QSqlQueryModel> customers = customers::lookup(*fx.house, QStringLiteral("赵"));
    if (!fx.house->onServer())
        QVERIFY(customers->rowCount() < 300);
    // Reading through gridRecord fetches the rest, so all 300 names come back.
    QCOMPARE(column(*customers, QStringLiteral("khmc")).size(), 300);
}

// Each search hands its rows to the window that asked: a later search (another window's) leaves
// them as they are; the session's closing empties them (they hold no statement past it).
void TestLookups::rowsStayWithTheirWindow()
{
    Fixture fx;
    seed(fx);
    // Lookups of different kinds are interleaved, two of each on customers and catalogue, so a
    // later search of the same kind would show if it took over an earlier model's rows.
    const std::unique_ptr<QSqlQueryModel> first = customers::lookup(*fx.house, QStringLiteral("张"));
    const std::unique_ptr<QSqlQueryModel> items = lookups::repairItems(*fx.house, QStringLiteral("机油"));
    const std::unique_ptr<QSqlQueryModel> second = customers::lookup(*fx.house, QStringLiteral("李"));
    const std::unique_ptr<QSqlQueryModel> parts = inventory::catalogueItems(*fx.house, QStringLiteral("P02"), true);
    const std::unique_ptr<QSqlQueryModel> more = inventory::catalogueItems(*fx.house, QStringLiteral("P01"), true);
    QCOMPARE(column(*first, QStringLiteral("khmc")), QStringList{"张三"});
    QCOMPARE(column(*second, QStringLiteral("khmc")), QStringList{"李四"});
    QCOMPARE(column(*items, QStringLiteral("wxmc")), (QStringList{"更换机油", "机油检查"}));
    QCOMPARE(column(*parts, QStringLiteral("spbh")), QStringList{"P02"});
    QCOMPARE(column(*more, QStringLiteral("spbh")), QStringList{"P01"});
    // After the session closes, the models handed over hold no rows.
    fx.house->close();
    QCOMPARE(first->rowCount(), 0);
    QCOMPARE(parts->rowCount(), 0);
}

void TestLookups::repairOrders_data()
{
    QTest::addColumn<QString>("djh");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("plate");
    QTest::addColumn<int>("fromOffset"); // days from today; 1 = no limit
    QTest::addColumn<int>("toOffset");
    QTest::addColumn<QStringList>("expected");

    // The default range, 180 days back to today, leaves out WX004 at -200; "138" starts
    // 13800001111, 13812345678 and 13855556666 but not 02013800000.
    QTest::newRow("starts with 138, default range") << "" << "138" << "" << -180 << 0
                                                    << QStringList{"WX001", "WX002", "XS005"};
    // With no range WX004 comes back through its telephone 13899990000, though its name 王138 does
    // not start with 138.
    QTest::newRow("starts with 138, no range") << "" << "138" << "" << 1 << 1
                                               << QStringList{"WX001", "WX002", "WX004", "XS005"};
    QTest::newRow("name") << "" << "李" << "" << -180 << 0 << QStringList{"WX003"};
    // Plates must match whole: "粤A2" finds WX002, and "粤A" alone finds nothing.
    QTest::newRow("plate exact") << "" << "" << "粤A2" << -180 << 0 << QStringList{"WX002"};
    QTest::newRow("plate partial finds nothing") << "" << "" << "粤A" << -180 << 0 << QStringList{};
    QTest::newRow("number starts") << "WX" << "" << "" << -180 << 0 << QStringList{"WX001", "WX002", "WX003"};
    // The number prefix ignores case.
    QTest::newRow("number starts, small letters") << "wx00" << "" << "" << -180 << 0 << QStringList{"WX001", "WX002", "WX003"};
    // With only an upper bound seven days back, WX004 at -200 is in and XS005 at -5 is out.
    QTest::newRow("upper bound only") << "" << "" << "" << 1 << -7 << QStringList{"WX001", "WX002", "WX003", "WX004"};
}

void TestLookups::repairOrders()
{
    QFETCH(QString, djh);
    QFETCH(QString, customer);
    QFETCH(QString, plate);
    QFETCH(int, fromOffset);
    QFETCH(int, toOffset);
    QFETCH(QStringList, expected);
    Fixture fx;
    // WX002 is inserted before WX001, so the expected lists are in number order, not insertion
    // order.
    const char *rows[][5] = {
        {"WX002", "-10", "张三", "13812345678", "粤A2"},
        {"WX001", "-10", "13800001111", "02000000000", "粤A1"},
        {"WX003", "-10", "李四", "02013800000", "粤A3"},
        {"WX004", "-200", "王138", "13899990000", "粤A4"},
        {"XS005", "-5", "赵六", "13855556666", "粤A5"},
    };
    for (const auto &r : rows)
        fx.exec(QStringLiteral("insert into wx_khwxb (djh,drq,khmc,khdh,cphm) values (:d,:q,:m,:h,:p)"),
                {{"d", r[0]}, {"q", day(QString::fromUtf8(r[1]).toInt())}, {"m", QString::fromUtf8(r[2])},
                 {"h", r[3]}, {"p", QString::fromUtf8(r[4])}});
    lookups::OrderFilter f;
    f.djh = djh;
    f.customer = customer;
    f.plate = plate;
    // An offset above 0 leaves that end of the range unset.
    if (fromOffset <= 0)
        f.from = QDate::currentDate().addDays(fromOffset);
    if (toOffset <= 0)
        f.to = QDate::currentDate().addDays(toOffset);
    const std::unique_ptr<QSqlQueryModel> found = lookups::repairOrders(*fx.house, f);
    QCOMPARE(column(*found, "djh"), expected);
}

void TestLookups::deleteReportedItem()
{
    Fixture fx;
    seed(fx);
    // The iid is looked up by name, so the delete takes exactly that one row and the count falls
    // from 3 to 2.
    const qint64 iid = fx.scalar("select iid from x_bxxmb where bxxm='刹车异响'").toLongLong();
    lookups::deleteReportedItem(*fx.house, iid);
    QCOMPARE(fx.count("x_bxxmb"), 2);
    QCOMPARE(fx.count("x_bxxmb", "bxxm='刹车异响'"), 0);
}

void TestLookups::quickAddWritesCatalogueAndStock()
{
    Fixture fx;
    seed(fx);
    QString msg;
    // Fields as the asserts below read them: number, name, unit, cost 12, price 30, spec, opening
    // quantity 5.
    const NewGoods g{"P09", "火花塞", "支", "12", "30", "BKR6E", "5"};
    QCOMPARE(addGoodsQuickly(fx.house, g, &msg), QuickAddResult::Saved);
    QCOMPARE(msg, QStringLiteral("数据保存成功！"));
    double q = 0, v = 0;
    QVERIFY(stock::level(fx.house, {"P09", "火花塞", "BKR6E"}, &q, &v));
    QCOMPARE(q, 5.0);
    // The opening value is quantity times cost: 5 × 12 = 60.
    QCOMPARE(v, 60.0);
    QCOMPARE(fx.count("jf_kcb", "spbh='P09' and lb='产品类' and dw='支'"), 1);
    QCOMPARE(fx.count("jf_spmcb", "spbh='P09' and spmc='火花塞' and xhgg='BKR6E' and jhdj=12 and dj=30 and lb='产品类' and jf=0"), 1);
    // The pinyin code is derived from the name, not typed.
    QCOMPARE(fx.scalar("select pyzjh from jf_spmcb where spbh='P09'").toString(), PinyinInitials("火花塞"));
    // the new product is found by the stocked-product lookup at once
    const std::unique_ptr<QSqlQueryModel> found = inventory::catalogueItems(*fx.house, "P09", true);
    // The stocked-product lookup shows the new row's quantity at once.
    QCOMPARE(column(*found, "kcsl"), QStringList{"5"});

    // empty numbers count as 0
    QCOMPARE(addGoodsQuickly(fx.house, {"", "玻璃水", "", "", "", "", ""}, &msg), QuickAddResult::Saved);
    QVERIFY(stock::level(fx.house, {"", "玻璃水", ""}, &q, &v));
    QCOMPARE(q, 0.0);
    QCOMPARE(v, 0.0);
}

void TestLookups::quickAddRefusals_data()
{
    QTest::addColumn<NewGoods>("goods");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");
    QTest::newRow("no name") << NewGoods{"P09", "", "", "1", "2", "", "3"} << int(QuickAddResult::NameMissing)
                             << "商品名称不能为空！";
    // P01 with its name and spec is already in the seeded catalogue.
    QTest::newRow("duplicate") << NewGoods{"P01", "机油滤清器", "个", "1", "2", "W712", "3"}
                               << int(QuickAddResult::Duplicate) << "存在相同记录,不能再保存！";
    QTest::newRow("bad cost") << NewGoods{"P09", "火花塞", "", "abc", "2", "", "3"} << int(QuickAddResult::BadValue)
                              << "进货价不是有效的数字：abc";
    QTest::newRow("bad price") << NewGoods{"P09", "火花塞", "", "1", "1.2.3", "", "3"} << int(QuickAddResult::BadValue)
                               << "销售价不是有效的数字：1.2.3";
    QTest::newRow("bad quantity") << NewGoods{"P09", "火花塞", "", "1", "2", "", "-"} << int(QuickAddResult::BadValue)
                                  << "期初库存数量不是有效的数字：-";
    // 1e308 parses as a number but lies outside the 1e12 bound.
    QTest::newRow("1e308 quantity") << NewGoods{"P09", "火花塞", "", "1", "2", "", "1e308"} << int(QuickAddResult::BadValue)
                                    << "期初库存数量超出范围：绝对值必须小于1000000000000";
    QTest::newRow("1e308 cost") << NewGoods{"P09", "火花塞", "", "1e308", "2", "", "1"} << int(QuickAddResult::BadValue)
                                << "进货价超出范围：绝对值必须小于1000000000000";
    // "nan" is refused as not a number rather than passed through.
    QTest::newRow("nan price") << NewGoods{"P09", "火花塞", "", "1", "nan", "", "1"} << int(QuickAddResult::BadValue)
                               << "销售价不是有效的数字：nan";
}

void TestLookups::quickAddRefusals()
{
    QFETCH(NewGoods, goods);
    QFETCH(int, result);
    QFETCH(QString, message);
    Fixture fx;
    seed(fx);
    QString msg;
    QCOMPARE(int(addGoodsQuickly(fx.house, goods, &msg)), result);
    QCOMPARE(msg, message);
    // The counts stay at the seeded 4 catalogue rows and 3 stock rows: no refusal writes anything.
    QCOMPARE(fx.count("jf_spmcb"), 4);
    QCOMPARE(fx.count("jf_kcb"), 3);
}

void TestLookups::quickAddIsAtomic()
{
    Fixture fx;
    seed(fx);
    // a stock row that cannot be written must take the catalogue row back with it
    fx.refuse(QStringLiteral("jf_kcb"), QStringLiteral("insert"), QStringLiteral("stock refused"));
    QString msg;
    bool thrown = false;
    try {
        addGoodsQuickly(fx.house, {"P09", "火花塞", "支", "12", "30", "", "5"}, &msg);
    } catch (const DbError &e) {
        thrown = true;
        QVERIFY(e.message().contains("stock refused"));
    }
    QVERIFY(thrown);
    // The catalogue row written before the failing stock insert must be gone as well.
    QCOMPARE(fx.count("jf_spmcb", "spbh='P09'"), 0);
}

QTEST_MAIN(TestLookups)
#include "test_lookups.moc"
