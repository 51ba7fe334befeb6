// Repair queries against a real database: the order search and its sums, reprints from the
// stored order, the detail queries, the profit rebuild and the crew commission print tables.
#include "bothengines.h"
#include "shell/dbvalues.h"
#include "queries/commission.h"
#include "queries/profit.h"
#include "queries/queryops.h"
#include "report/reportprepare.h"
#include "repair/wxglops.h"

#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QtTest>

namespace {

// The discount is taken from the parts amount: zje = pjje - yhje, and gsje is 0. For example, WX01
// with 100 and 5 stores zje 95. An empty jcsj is stored as NULL rather than as empty text.
void addOrder(Fixture &fx, const QString &djh, const QString &khmc, const QString &khdh, const QString &cphm,
              const QString &drq, double pjje, double yhje, const QString &sfhf, const QString &jcsj = {})
{
    fx.exec(QStringLiteral("insert into wx_khwxb (djh, khmc, khdh, cphm, drq, gsje, pjje, yhje, zje, sfhf, jcsj) "
                           "values (:djh, :khmc, :khdh, :cphm, :drq, 0, :pjje, :yhje, :zje, :sfhf, :jcsj)"),
            {{"djh", djh}, {"khmc", khmc}, {"khdh", khdh}, {"cphm", cphm}, {"drq", drq}, {"pjje", pjje},
             {"yhje", yhje}, {"zje", pjje - yhje}, {"sfhf", sfhf}, {"jcsj", jcsj.isEmpty() ? QVariant() : jcsj}});
}

// Values are returned in the model's row order as strings, so comparisons check both which rows
// were found and their order.
QStringList column(QSqlQueryModel *m, const QString &field)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->record(r).value(field).toString();
    return out;
}

QList<QVariantMap> rows(Fixture &fx, const QString &sql)
{
    // If the statement fails a warning is logged and the list comes back empty, because next()
    // finds no rows.
    QSqlQuery q(fx.house->db());
    if (!q.exec(sql))
        qWarning("%s", qPrintable(sql));
    QList<QVariantMap> out;
    while (q.next()) {
        QVariantMap m;
        for (int i = 0; i < q.record().count(); ++i)
            m.insert(q.record().fieldName(i).toLower(), q.value(i)); // the server names columns in lower case
        out << m;
    }
    return out;
}

QString snapshot(Fixture &fx, const QString &table)
{
    QStringList out;
    // Rows come in the order writtenOrder() gives and each row's keys come sorted, so two
    // snapshots of unchanged rows are equal text.
    for (const QVariantMap &r : rows(fx, QStringLiteral("select * from %1 order by %2").arg(table, writtenOrder()))) {
        QStringList cells;
        for (auto it = r.begin(); it != r.end(); ++it)
            cells << it.key() + QLatin1Char('=') + it.value().toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n'));
}

// The part number is derived from the name, and je = sl * dj; for example 4 * 45 = 180.
repair::PartsLine part(const QString &spmc, const QString &dw, double sl, double dj)
{
    repair::PartsLine l;
    l.spbh = QStringLiteral("P-") + spmc;
    l.spmc = spmc;
    l.xhgg = QStringLiteral("标准");
    l.dw = dw;
    l.lb = QStringLiteral("服务类"); // no stock involved
    l.sl = sl;
    l.dj = dj;
    l.je = sl * dj;
    return l;
}

// An order saved the way the editor saves it, by operator 李会计.
void saveOrder(const QString &djh, const QList<repair::PartsLine> &parts, const QList<repair::LabourLine> &labour = {})
{
    repair::OrderHeader h;
    h.djh = djh;
    h.drq = QStringLiteral("2024-12-05");
    h.khmc = QStringLiteral("张三");
    h.khdh = QStringLiteral("13800000000");
    h.cphm = QStringLiteral("浙A12345");
    h.wxsj = QStringLiteral("2024-12-05");
    h.wxsjTime = QTime(9, 30);
    h.jcsj = QStringLiteral("2024-12-06");
    h.jcsjTime = QTime(18, 0);
    h.xxlc = QStringLiteral("86000");
    // The order total is the sum of part amounts and labour ssje. For example, 180 + 35.5 = 215.5,
    // the zje the reprint expects.
    double total = 0;
    for (const auto &p : parts)
        total += p.je;
    for (const auto &l : labour)
        total += l.ssje;
    h.zje = QString::number(total);
    h.zjez = h.zje;
    h.yjje = QStringLiteral("150");
    // The order is saved through repair::saveOrder on dbhouse, with the operator name passed here
    // stored on the order.
    repair::saveOrder(dbhouse, h, labour, parts, QStringLiteral("李会计"), QStringLiteral("02"));
}

} // namespace

class TestQueryOps : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void orderSearch_data();
    void orderSearch();
    void badDateRunsNothing();
    void sumsOfManyOrdersAreToTheCent();
    void promisedCountCoversRowsNotFetchedYet();
    void reprintFromStoredOrder();
    void reprintTemplateByStoredParts();
    void reprintApprovalText();
    void promisedBoundHasTimeOfDay_data();
    void promisedBoundHasTimeOfDay();
    void partsByPlate();
    void consumption();
    void profitRebuild();
    void profitBadDateLeavesTable();
    void commissionLinesAndStatistics_data();
    void commissionLinesAndStatistics();
    void wageDetailPrint();
    void dayOfStoredDateDecides_data();
    void dayOfStoredDateDecides();
};

void TestQueryOps::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

void TestQueryOps::orderSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("plate");
    QTest::addColumn<QString>("visited");
    QTest::addColumn<QStringList>("orders");
    QTest::addColumn<double>("pjje");
    QTest::addColumn<double>("yhje");
    QTest::addColumn<double>("zje");
    const QString all = queries::kAll;
    // Orders in 2024 whose name contains 张 are WX01 (100, discount 5) and WX03 (50, discount 10):
    // 150 - 15 = 135.
    QTest::newRow("name part") << "张" << "2024-01-01" << "2024-12-31" << "" << all
                               << QStringList{"WX01", "WX03"} << 150.0 << 15.0 << 135.0;
    QTest::newRow("telephone part") << "0571" << "" << "" << "" << all << QStringList{"WX04"} << 300.0 << 0.0 << 300.0;
    QTest::newRow("empty name") << "" << "2024-01-01" << "2024-12-31" << "" << all
                                << QStringList{"WX01", "WX02", "WX03"} << 350.0 << 15.0 << 335.0;
    // With no from-date, everything up to March 31 is taken, including WX04 from 2023: 100 + 200 +
    // 300 = 600, discount 5.
    QTest::newRow("empty from-date") << "" << "" << "2024-03-31" << "" << all
                                     << QStringList{"WX01", "WX02", "WX04"} << 600.0 << 5.0 << 595.0;
    // 2024/3/1 and 2024.3.10 are read as dates, and the to-date includes March 10, so WX02 is in.
    QTest::newRow("lenient dates") << "" << "2024/3/1" << "2024.3.10" << "" << all
                                   << QStringList{"WX01", "WX02"} << 300.0 << 5.0 << 295.0;
    QTest::newRow("plate part") << "" << "" << "" << "浙A" << all << QStringList{"WX01", "WX04"} << 400.0 << 5.0 << 395.0;
    QTest::newRow("not visited") << "" << "" << "" << "" << "否" << QStringList{"WX01", "WX03", "WX04"} << 450.0 << 15.0
                                 << 435.0;
    QTest::newRow("visited") << "" << "" << "" << "" << "是" << QStringList{"WX02"} << 200.0 << 0.0 << 200.0;
    QTest::newRow("all") << "" << "" << "" << "" << all << QStringList{"WX01", "WX02", "WX03", "WX04"} << 650.0 << 15.0
                         << 635.0;
    // When no order matches, each sum is zero.
    QTest::newRow("nothing found") << "赵" << "" << "" << "" << all << QStringList{} << 0.0 << 0.0 << 0.0;
}

void TestQueryOps::orderSearch()
{
    QFETCH(QString, text);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, plate);
    QFETCH(QString, visited);
    QFETCH(QStringList, orders);
    QFETCH(double, pjje);
    QFETCH(double, yhje);
    QFETCH(double, zje);
    Fixture fx;
    addOrder(fx, "WX01", "张三", "13800000001", "浙A12345", "2024-03-01", 100, 5, "否");
    addOrder(fx, "WX02", "李四", "13900000002", "浙B54321", "2024-03-10", 200, 0, "是");
    addOrder(fx, "WX03", "张小明", "13800000003", "沪A00001", "2024-04-20", 50, 10, "否");
    addOrder(fx, "WX04", "王五", "0571-88886666", "浙A99999", "2023-12-31", 300, 0, "否");
    // Only WX02 has a parts line, so the lines shown are non-empty only when WX02 is the first
    // order found.
    fx.exec("insert into wx_pjckb (djh, spmc, sl, dj, je) values ('WX02', '刹车片', 1, 200, 200)");

    // The condition fields are, in order: name or telephone text, from, to, plate, and visited.
    const queries::SearchedOrders searched = queries::searchOrders(*fx.house, {text, from, to, plate, visited});
    const queries::OrderSums &sums = searched.sums;
    QCOMPARE(column(searched.found.orders.get(), "djh"), orders);
    QCOMPARE(sums.pjje, pjje);
    QCOMPARE(sums.yhje, yhje);
    QCOMPARE(sums.zje, zje);
    // The lines shown are those of the first order found.
    const QStringList parts = column(searched.found.lines.parts.get(), "spmc");
    QCOMPARE(parts, orders.value(0) == "WX02" ? QStringList{"刹车片"} : QStringList{});
}

// A bad date runs no search: the refusal names the field. (The order query window empties its
// list then: no rows of the last search stay on screen under the conditions typed now.)
void TestQueryOps::badDateRunsNothing()
{
    Fixture fx;
    addOrder(fx, "WX01", "张三", "138", "浙A1", "2024-03-01", 100, 0, "否");
    fx.exec("insert into wx_pjckb (djh, spmc, sl, dj, je, sfzf) values ('WX01', '机油', 1, 10, 10, '否')");
    // 2024-13-40 has no such month and 2024-02-30 no such day. Each is given in one field while
    // the other is empty.
    for (const auto &[from, to, field] : QList<std::tuple<QString, QString, QString>>{
             {"2024-13-40", "", "填单日期从"}, {"", "2024-02-30", "填单日期到"}}) {
        // Before each bad search, a search with default conditions still finds the one order and
        // its line.
        const queries::SearchedOrders before = queries::searchOrders(*fx.house, {});
        QCOMPARE(before.found.orders->rowCount(), 1);
        QCOMPARE(before.found.lines.parts->rowCount(), 1);
        try {
            queries::searchOrders(*fx.house, {"", from, to, "", queries::kAll});
            QFAIL("a bad date was taken");
        } catch (const DbError &e) {
            // The message is the field's caption followed by the text as typed.
            QCOMPARE(e.message(), field + "不是有效的日期：" + (from.isEmpty() ? to : from));
        }
    }
}

// 3,000 orders of 123456.78 sum to 370370339.9999788 in binary; the totals show the cents.
void TestQueryOps::sumsOfManyOrdersAreToTheCent()
{
    Fixture fx;
    // The recursive CTE makes rows i = 1..3000. The order number drops the leading digit of 100000
    // + i, so i = 1 gives '100001', then '00001', then WX00001.
    fx.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i < 3000) "
                           "insert into wx_khwxb (djh, khmc, drq, gsje, pjje, yhje, zje) "
                           "select 'WX' || substr(cast(100000 + i as text), 2), '张三', '2024-03-01', 123456.78, 123456.78, 0.01, 123456.78 from n"));
    const queries::OrderSums sums = queries::searchOrders(*fx.house, {}).sums;
    // The sums are rounded to the cent, so the binary residue becomes a whole 370370340. The
    // discounts sum to 3000 * 0.01 = 30.
    QCOMPARE(sums.zje, 370370340.0);
    QCOMPARE(sums.pjje, 370370340.0);
    QCOMPARE(sums.gsje, 370370340.0);
    QCOMPARE(sums.yhje, 30.0);
    QCOMPARE(dbv::number(sums.zje), QStringLiteral("370370340"));
}

void TestQueryOps::promisedCountCoversRowsNotFetchedYet()
{
    Fixture fx;
    // 300 rows numbered WX001..WX300 (1000 + i with its leading 1 dropped), each with a promised
    // time.
    fx.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i < 300) "
                           "insert into wx_khwxb (djh, khmc, cphm, drq, jcsj) "
                           "select 'WX' || substr(cast(1000 + i as text), 2), '张三', '浙A1', '2024-03-01', '2024-03-02 18:00:00' from n"));
    // The count is that of the whole result, not of the rows the model has fetched so far.
    QCOMPARE(queries::searchPromised(*fx.house, {}, {}, {}, QTime(0, 0)).count, 300);
}

void TestQueryOps::reprintFromStoredOrder()
{
    Fixture fx;
    saveOrder("WX2412020000001", {part("机油", "桶", 4, 45), part("机滤", "个", 1, 35.5)});
    // Another print left in the tables is replaced.
    fx.exec("insert into wx_pjckbdy (djh, spmc) values ('OLD', '旧行')");

    // An order with parts lines reprints with template sdg4.
    QCOMPARE(queries::reprintOrder(fx.house, "WX2412020000001"), QStringLiteral("sdg4"));
    // With no labour lines, the labour print table still gets one row carrying only the order
    // number, with no sequence, amount or name.
    const auto labour = rows(fx, "select * from wx_gsmxbdy");
    QCOMPARE(labour.size(), 1);
    QCOMPARE(labour[0]["djh"].toString(), QStringLiteral("WX2412020000001"));
    QVERIFY(labour[0]["ixh"].isNull());
    QVERIFY(labour[0]["gsje"].isNull());
    QCOMPARE(labour[0]["wxmc"].toString(), QString());

    // Part lines are numbered from 1 in stored order, and je holds 4 * 45 = 180.
    const auto parts = rows(fx, "select * from wx_pjckbdy order by ixh");
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts[0]["ixh"].toInt(), 1);
    QCOMPARE(parts[0]["spmc"].toString(), QStringLiteral("机油"));
    QCOMPARE(parts[0]["je"].toDouble(), 180.0);
    QCOMPARE(parts[1]["ixh"].toInt(), 2);
    QCOMPARE(parts[1]["spmc"].toString(), QStringLiteral("机滤"));
    QCOMPARE(parts[1]["dj"].toDouble(), 35.5);

    const auto header = rows(fx, "select * from wx_khwxbdy");
    QCOMPARE(header.size(), 1);
    // The operator written is the one stored with the order, not the user running the reprint.
    QCOMPARE(header[0]["czy"].toString(), QStringLiteral("李会计")); // the stored operator, not admin
    // Only the day part of the stored repair and promised times is written.
    QCOMPARE(header[0]["wxsj"].toString(), QStringLiteral("2024-12-05")); // stored with 09:30
    QCOMPARE(header[0]["jcsj"].toString(), QStringLiteral("2024-12-06")); // stored with 18:00
    QVERIFY(header[0]["wgsj"].isNull());
    QCOMPARE(header[0]["zje"].toDouble(), 215.5);
    // zjedx holds the total 215.5 written out in words.
    QCOMPARE(header[0]["zjedx"].toString(), QStringLiteral("贰佰壹拾伍元伍角整"));
    QCOMPARE(header[0]["yjje"].toDouble(), 150.0);
    QCOMPARE(header[0]["xxlc"].toString(), QStringLiteral("86000"));

    // An order no longer stored is refused and the tables stay.
    const QString before = snapshot(fx, "wx_khwxbdy");
    QVERIFY_THROWS_EXCEPTION(DbError, queries::reprintOrder(fx.house, "WX0000"));
    QCOMPARE(snapshot(fx, "wx_khwxbdy"), before);
}

void TestQueryOps::reprintTemplateByStoredParts()
{
    Fixture fx;
    repair::LabourLine l{QStringLiteral("四轮定位"), QStringLiteral("机修组"), {}, 100, 100, 10, 10};
    saveOrder("WX2412020000002", {}, {l});
    // An order with labour but no parts picks template sdg4w, numbers its labour from 1, and
    // leaves the parts print table empty.
    QCOMPARE(queries::reprintOrder(fx.house, "WX2412020000002"), QStringLiteral("sdg4w"));
    const auto labour = rows(fx, "select * from wx_gsmxbdy");
    QCOMPARE(labour.size(), 1);
    QCOMPARE(labour[0]["wxmc"].toString(), QStringLiteral("四轮定位"));
    QCOMPARE(labour[0]["ixh"].toInt(), 1);
    QCOMPARE(fx.count("wx_pjckbdy"), 0);
}

void TestQueryOps::reprintApprovalText()
{
    Fixture fx;
    saveOrder("WX2412020000003", {part("机油", "桶", 4, 45), part("刹车片", "套", 1.5, 120.25)});
    queries::reprintApproval(fx.house, "WX2412020000003", QDate(2025, 1, 2));
    const auto r = rows(fx, "select * from x_spdyb");
    QCOMPARE(r.size(), 1);
    // Each part is one numbered line ending in CRLF as name, quantity and unit * price = amount.
    // 1.5 * 120.25 = 180.375 shows as 180.38.
    QCOMPARE(r[0]["bxxm"].toString(), QStringLiteral("1.机油 4桶*45=180.00\r\n2.刹车片 1.5套*120.25=180.38\r\n"));
    // The order stores its parts total to the cent: 180.00 + 180.38.
    QCOMPARE(r[0]["sjje"].toDouble(), 360.38);
    QCOMPARE(r[0]["yjje"].toDouble(), 150.0);
    QCOMPARE(r[0]["gls"].toString(), QStringLiteral("86000"));
    QCOMPARE(r[0]["drq"].toString(), QStringLiteral("2024-12-05"));
    // The print date is the date passed in; the fill-in date is the order's own.
    QCOMPARE(r[0]["dyrq"].toString(), QStringLiteral("2025-01-02"));
}

void TestQueryOps::promisedBoundHasTimeOfDay_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plate");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QStringList>("orders");
    // WX01 is promised for 2024-05-01 18:00. The bound is the given date at the given time and
    // includes it, so 17:59:59 leaves WX01 out and 18:00 takes it in.
    QTest::newRow("end of day") << "" << "" << "2024-05-01" << QTime(23, 59, 59) << QStringList{"WX01", "WX02"};
    QTest::newRow("before 18:00") << "" << "" << "2024-05-01" << QTime(17, 59, 59) << QStringList{"WX02"};
    QTest::newRow("at 18:00") << "" << "" << "2024-05-01" << QTime(18, 0, 0) << QStringList{"WX01", "WX02"};
    // With no date, every promised order is listed, WX03 (May 2) included.
    QTest::newRow("no date") << "" << "" << "" << QTime(0, 0) << QStringList{"WX01", "WX02", "WX03"};
    QTest::newRow("exact plate") << "" << "浙A12345" << "" << QTime(0, 0) << QStringList{"WX01"};
    // The plate must match exactly, while the name only as a prefix: 张 finds WX01 but 三 inside the
    // name does not.
    QTest::newRow("plate part is no match") << "" << "浙A1234" << "" << QTime(0, 0) << QStringList{};
    QTest::newRow("name prefix") << "张" << "" << "" << QTime(0, 0) << QStringList{"WX01"};
    QTest::newRow("name inside is no match") << "三" << "" << "" << QTime(0, 0) << QStringList{};
}

void TestQueryOps::promisedBoundHasTimeOfDay()
{
    QFETCH(QString, text);
    QFETCH(QString, plate);
    QFETCH(QString, date);
    QFETCH(QTime, time);
    QFETCH(QStringList, orders);
    Fixture fx;
    addOrder(fx, "WX01", "张三", "138", "浙A12345", "2024-05-01", 0, 0, "否", "2024-05-01 18:00:00");
    addOrder(fx, "WX02", "李四", "139", "浙B1", "2024-04-01", 0, 0, "否", "2024-04-30 09:00:00");
    addOrder(fx, "WX03", "王五", "137", "浙C1", "2024-05-01", 0, 0, "否", "2024-05-02 08:00:00");
    const queries::FoundRows found = queries::searchPromised(*fx.house, text, plate, date, time);
    QCOMPARE(found.count, int(orders.size()));
    QCOMPARE(column(found.rows.get(), "djh"), orders);
}

void TestQueryOps::partsByPlate()
{
    Fixture fx;
    const auto line = [&fx](const char *cphm, const char *spbh, const char *lb, const char *drq, double je,
                            const char *sfzf) {
        fx.exec("insert into wx_pjckb (djh, cphm, spbh, spmc, lb, drq, sl, dj, je, jhdj, sfzf) values "
                "('WX1', :c, :b, :b, :l, :d, 1, :j, :j, 1, :z)",
                {{"c", cphm}, {"b", spbh}, {"l", lb}, {"d", drq}, {"j", je}, {"z", sfzf}});
    };
    line("浙A12345", "B", "产品类", "2024-05-02", 100, "否");
    line("浙A12345", "A", "服务类", "2024-05-02", 50, "否");
    line("浙A12345", "C", "产品类", "2024-05-01", 999, "是"); // void
    line("苏E12345", "D", "产品类", "2024-05-03", 30, "否");
    line("浙A12345", "E", "产品类", "2024-04-01", 70, "否");   // before the range

    // A123 matches the 浙A12345 lines in May: B 100 + A 50 = 150. Void C and April E are left out,
    // and 苏E12345 does not contain A123.
    queries::PartsByPlate found = queries::searchPartsByPlate(*fx.house, "A123", "2024-05-01", "2024-05-31", queries::kAll);
    QCOMPARE(found.total, 150.0);
    QCOMPARE(column(found.rows.get(), "spbh"), (QStringList{"A", "B"}));
    // Any date, product class only, and 12345 in both plates: E 70 + B 100 + D 30 = 200, listed in
    // that order.
    found = queries::searchPartsByPlate(*fx.house, "12345", "", "", "产品类");
    QCOMPARE(found.total, 200.0);
    QCOMPARE(column(found.rows.get(), "spbh"), (QStringList{"E", "B", "D"}));
    // With no conditions, every line except void C: 100 + 50 + 30 + 70 = 250.
    found = queries::searchPartsByPlate(*fx.house, "", "", "", queries::kAll);
    QCOMPARE(found.total, 250.0);
    QVERIFY(!column(found.rows.get(), "spbh").contains("C"));
}

void TestQueryOps::consumption()
{
    Fixture fx;
    const auto row = [&fx](const char *khxm, const char *khkh, const char *rq, const char *gmlx, const char *ygxm,
                           const char *czy, double xhje) {
        fx.exec("insert into jf_xhgmb (khxm, khkh, rq, gmlx, ygxm, czy, xhje, cbje, ylje) values "
                "(:n, :k, :r, :g, :y, :c, :x, :cb, :yl)",
                {{"n", khxm}, {"k", khkh}, {"r", rq}, {"g", gmlx}, {"y", ygxm}, {"c", czy}, {"x", xhje},
                 {"cb", xhje * 0.6}, {"yl", xhje * 0.4}});
    };
    row("张三", "K001", "2024-05-01", "自已购买", "小王", "管理员", 100);
    row("李四", "K002", "2024-05-02", "被介绍购买", "小李", "管理员", 50);
    row("王五", "K003", "2024-05-03", "赠送", "小王", "管理员", 1000);     // another purchase kind
    row("赵六", "K004", "2024-05-04", "自已购买", "小王", "前台", 20);
    // The operator 管理员 in May gives 100 + 50. 王五's row is left out by its purchase kind, so cost
    // is 90 and profit 60.
    auto s = queries::searchConsumption(*fx.house, "", "2024-05-01", "2024-05-31", "", "管理员");
    QCOMPARE(column(s.rows.get(), "khxm"), (QStringList{"张三", "李四"}));
    QCOMPARE(s.xhje, 150.0);
    QCOMPARE(s.cbje, 90.0);
    QCOMPARE(s.ylje, 60.0);
    // The card prefix K00 and employee 小王 give 100 + 20; 王五 is again excluded by kind.
    s = queries::searchConsumption(*fx.house, "K00", "", "", "小王", "");
    QCOMPARE(column(s.rows.get(), "khxm"), (QStringList{"张三", "赵六"}));
    QCOMPARE(s.xhje, 120.0);
}

namespace {
// One fixture for the profit: labour only, parts with a void line, a warehouse recipient, a
// discount-only customer, one name with two telephones, rows outside the dates.
void profitFixture(Fixture &fx)
{
    const auto labour = [&fx](const char *khmc, const char *khdh, const char *drq, double ssje, double tcje) {
        fx.exec("insert into wx_gsmxb (djh, khmc, khdh, drq, ssje, tcje) values ('W', :m, :h, :d, :s, :t)",
                {{"m", khmc}, {"h", khdh}, {"d", drq}, {"s", ssje}, {"t", tcje}});
    };
    const auto parts = [&fx](const char *khmc, const char *khdh, const char *drq, double sl, double dj, double jhdj,
                             const char *sfzf) {
        fx.exec("insert into wx_pjckb (djh, khmc, khdh, drq, sl, dj, jhdj, je, sfzf) values ('W', :m, :h, :d, :s, "
                ":p, :c, :j, :z)",
                {{"m", khmc}, {"h", khdh}, {"d", drq}, {"s", sl}, {"p", dj}, {"c", jhdj}, {"j", sl * dj}, {"z", sfzf}});
    };
    labour("甲", "111", "2024-06-05", 100, 10);
    labour("甲", "111", "2024-07-02", 999, 99);         // after the range
    parts("乙", "222", "2024-06-10", 2, 50, 30, "否");
    parts("乙", "222", "2024-06-11", 1, 1000, 1, "是");  // void
    parts("乙", "222", "2024-05-31", 5, 10, 1, "否");    // before the range
    // The same recipient has two lines: 3 at price 20, cost 15 counted, and 9 marked void, not
    // counted.
    fx.exec("insert into jf_ckmxb (llr, drq, sl, dj, jhdj, sfzf) values ('丙', '2024-06-15', 3, 20, 15, '否')");
    fx.exec("insert into jf_ckmxb (llr, drq, sl, dj, jhdj, sfzf) values ('丙', '2024-06-15', 9, 20, 15, '是')");
    addOrder(fx, "W1", "乙", "222", "", "2024-06-10", 0, 5, "否");
    // 丁 has only a discount and no labour or parts, and gets no profit row.
    addOrder(fx, "W2", "丁", "444", "", "2024-06-12", 0, 20, "否"); // discount only
    // One name with two telephones, and a labour line without a name, which gets no row.
    labour("戊", "334", "2024-06-20", 20, 2);
    labour("戊", "333", "2024-06-21", 10, 1);
    labour("", "555", "2024-06-21", 10, 1);             // no name
}
} // namespace

void TestQueryOps::profitRebuild()
{
    Fixture fx;
    profitFixture(fx);
    // A row from an earlier run must not survive the rebuild.
    fx.exec("insert into x_llb (khmc, llje) values ('上次', 1)");
    QList<QPair<int, int>> steps;
    // The callback receives progress steps; the last one is (0, 0). The total is 甲 100 + 乙 35 + 丙
    // 15 + 戊 30 = 180.
    const double total = profit::rebuild(fx.house, "", "2024-06-01", "2024-06-30",
                                         [&steps](int v, int m) { steps << qMakePair(v, m); });
    QCOMPARE(total, 180.0);
    QCOMPARE(steps.last(), qMakePair(0, 0));

    QCOMPARE(column(profit::openResult(*fx.house).get(), "khmc"), (QStringList{"丙", "乙", "戊", "甲"}));
    const auto r = rows(fx, "select * from x_llb order by khmc");
    struct Expect {
        const char *khmc, *khdh;
        double llje, gsje, gstcje, pjxsje, pjcbje, yhje, zwxje;
    };
    // Each profit is sales minus cost minus discount; labour commission is not subtracted. For
    // example, 乙 is 100 - 60 - 5 = 35, 丙 60 - 45 = 15, and 甲 keeps 100 with commission 10. zwxje
    // is labour plus parts sales.
    const Expect expected[] = {
        {"丙", "", 15, 0, 0, 60, 45, 0, 60},
        {"乙", "222", 35, 0, 0, 100, 60, 5, 100},
        {"戊", "333", 30, 30, 3, 0, 0, 0, 30},
        {"甲", "111", 100, 100, 10, 0, 0, 0, 100},
    };
    QCOMPARE(r.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const Expect &e = expected[i];
        QCOMPARE(r[i]["khmc"].toString(), QString::fromUtf8(e.khmc));
        QCOMPARE(r[i]["khdh"].toString(), QString::fromUtf8(e.khdh));
        for (const auto &[field, value] : QList<QPair<QString, double>>{{"llje", e.llje},
                                                                      {"gsje", e.gsje},
                                                                      {"gstcje", e.gstcje},
                                                                      {"pjxsje", e.pjxsje},
                                                                      {"pjcbje", e.pjcbje},
                                                                      {"yhje", e.yhje},
                                                                      {"zwxje", e.zwxje}})
            QVERIFY2(r[i][field].toDouble() == value, qPrintable(r[i]["khmc"].toString() + " " + field));
    }

    // The name condition is a prefix of name or telephone; recipients by name alone.
    // 乙 by telephone over every date: 2*(50-30) + 5*(10-1) - 5.
    QCOMPARE(profit::rebuild(fx.house, "22", "", ""), 80.0);
    // Each rebuild replaces the table, so only 乙's row remains.
    QCOMPARE(fx.count("x_llb"), 1);
    // A recipient is matched by name alone: 丙 gives 3 * (20 - 15) = 15.
    QCOMPARE(profit::rebuild(fx.house, "丙", "", ""), 15.0);
    QCOMPARE(profit::rebuild(fx.house, "乙", "2024-07-01", ""), 0.0); // 乙's lines all before: no row
    QCOMPARE(fx.count("x_llb"), 0);
}

void TestQueryOps::profitBadDateLeavesTable()
{
    Fixture fx;
    profitFixture(fx);
    // A good June rebuild first, whose rows the failures below must leave as they are.
    profit::rebuild(fx.house, "", "2024-06-01", "2024-06-30");
    const QString before = snapshot(fx, "x_llb");
    try {
        // June has no 31st, so the date is refused before anything is written.
        profit::rebuild(fx.house, "", "2024-06-01", "2024-06-31");
        QFAIL("a bad date was taken");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), QStringLiteral("填单日期到不是有效的日期：2024-06-31"));
    }
    QCOMPARE(snapshot(fx, "x_llb"), before);
    // A statement failing halfway through the writing: the previous rows stay whole.
    plantFailure(fx, "refuse", "x_llb", "insert", "new.khmc = '戊'", "disk full");
    QVERIFY_THROWS_EXCEPTION(DbError, profit::rebuild(fx.house, "", "", ""));
    QCOMPARE(snapshot(fx, "x_llb"), before);
}

namespace {
void commissionFixture(Fixture &fx)
{
    const auto line = [&fx](const char *bzmc, const char *wxmc, const char *drq, double ssje, double tcbl) {
        // The order number is W plus the date, and commission is ssje * tcbl / 100; for example
        // 200 * 12.5 / 100 = 25.
        fx.exec("insert into wx_gsmxb (djh, bzmc, wxmc, drq, ssje, tcbl, tcje) values ('W' || :d, :b, :w, :d, :s, :r, "
                ":t)",
                {{"b", bzmc}, {"w", wxmc}, {"d", drq}, {"s", ssje}, {"r", tcbl}, {"t", ssje * tcbl / 100.0}});
    };
    line("机修组", "更换机油", "2024-06-01", 200, 12.5);
    line("机修组", "四轮定位", "2024-06-01", 100, 10);
    line("钣金组", "喷漆", "2024-06-02", 800, 20);
    line("机修组", "换刹车片", "2024-06-02", 150, 10);
    line("机修组", "空调检修", "2024-06-03", 300, 10);
    line("机修组", "大保养", "2024-07-01", 1000, 10); // after the period
    fx.exec("insert into wx_bzmcb (bzmc) values ('钣金组'), ('机修组')");
}
} // namespace

void TestQueryOps::commissionLinesAndStatistics_data()
{
    QTest::addColumn<QString>("crew");
    QTest::addColumn<int>("lines");
    QTest::addColumn<double>("ssje");
    QTest::addColumn<double>("tcje");
    QTest::addColumn<QStringList>("crews");
    // All of June: 200 + 100 + 800 + 150 + 300 = 1550, and commission 25 + 10 + 160 + 15 + 30 =
    // 240. The July line is outside.
    QTest::newRow("all") << queries::kAll << 5 << 1550.0 << 240.0 << QStringList{"机修组", "钣金组"};
    // 机修组 alone: 200 + 100 + 150 + 300 = 750, and commission 25 + 10 + 15 + 30 = 80.
    QTest::newRow("one crew") << "机修组" << 4 << 750.0 << 80.0 << QStringList{"机修组"};
}

void TestQueryOps::commissionLinesAndStatistics()
{
    QFETCH(QString, crew);
    QFETCH(int, lines);
    QFETCH(double, ssje);
    QFETCH(double, tcje);
    QFETCH(QStringList, crews);
    Fixture fx;
    commissionFixture(fx);
    const QStringList listed = commission::crews(fx.house); // the delivered crews and ours, by name
    QVERIFY(listed.contains("机修组") && listed.contains("钣金组"));
    // The crew list must be ordered by the UTF-8 bytes of the names.
    QVERIFY(std::is_sorted(listed.begin(), listed.end(), [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); }));
    const commission::Lines found = commission::searchLines(*fx.house, crew, "2024-06-01", "2024-06-30");
    QCOMPARE(found.rows->rowCount(), lines);
    QCOMPARE(found.ssje, ssje);
    QCOMPARE(found.tcje, tcje);
    const commission::Statistics statistics = commission::statistics(*fx.house, crew, "2024-06-01", "2024-06-30");
    QCOMPARE(statistics.total, tcje);
    QSqlQueryModel *m = statistics.rows.get();
    QStringList got;
    double sum = 0;
    for (int r = 0; r < m->rowCount(); ++r) {
        got << m->record(r).value("bzmc").toString();
        // The statistics model gives each crew's commission sum in column expr1001.
        sum += m->record(r).value("expr1001").toDouble();
    }
    // Both lists are sorted, so the statistics rows may come in any order.
    std::sort(got.begin(), got.end());
    std::sort(crews.begin(), crews.end());
    QCOMPARE(got, crews);
    QCOMPARE(sum, tcje);
    // The dates are required.
    QVERIFY_THROWS_EXCEPTION(DbError, commission::statistics(*fx.house, crew, "", "2024-06-30"));
}

void TestQueryOps::wageDetailPrint()
{
    Fixture fx;
    commissionFixture(fx);
    // The wage detail for 机修组 in June is filled with the print date and operator given.
    commission::fillWageDetail(fx.house, "机修组", "2024-06-01", "2024-06-30", QDate(2024, 7, 5), "管理员");
    const auto customer = rows(fx, "select * from customer");
    // One customer row for the crew, which carries the print date and operator.
    QCOMPARE(customer.size(), 1);
    QCOMPARE(customer[0]["custno"].toString(), QStringLiteral("机修组"));
    QCOMPARE(customer[0]["company"].toString(), QStringLiteral("机修组"));
    QCOMPARE(customer[0]["drq"].toString(), QStringLiteral("2024-07-05"));
    QCOMPARE(customer[0]["jsr"].toString(), QStringLiteral("管理员"));
    QCOMPARE(customer[0]["addr1"].toString(), QString());
    const auto orders = rows(fx, "select * from orders order by orderno");
    QStringList days;
    for (const auto &o : orders) {
        days << o["orderno"].toString();
        QCOMPARE(o["custno"].toString(), QStringLiteral("机修组"));
        QCOMPARE(o["empno"].toInt(), 1);
    }
    // One orders row per day with lines, keyed by the day: June 1, 2 and 3.
    QCOMPARE(days, (QStringList{"2024-06-01", "2024-06-02", "2024-06-03"}));
    const auto items = rows(fx, "select * from items order by ixh");
    QCOMPARE(items.size(), 4);
    const QStringList names = {"更换机油", "四轮定位", "换刹车片", "空调检修"};
    for (int i = 0; i < 4; ++i) {
        // ixh runs 1..4 across the whole print, not from 1 within each day.
        QCOMPARE(items[i]["ixh"].toInt(), i + 1); // runs over the whole print
        QCOMPARE(items[i]["spmc"].toString(), names[i]);
        QCOMPARE(items[i]["xhgg"].toString(), names[i]);
    }
    // The quantity column carries the commission rate, the price the labour amount, and the amount
    // the commission: 200 * 12.5% = 25.00.
    QCOMPARE(items[0]["sl"].toString(), QStringLiteral("12.5"));
    QCOMPARE(items[0]["dj"].toString(), QStringLiteral("200.00"));
    QCOMPARE(items[0]["je"].toString(), QStringLiteral("25.00"));
    QCOMPARE(items[3]["orderno"].toString(), QStringLiteral("2024-06-03"));

    // The prepared report: three date groups, the shop title in memo1.
    rpt::Template t;
    QString error;
    // The report template is loaded from QH_SOURCE_DIR, and memo1 gets the shop title before the
    // report is prepared from the session's tables.
    QVERIFY2(rpt::Template::load(qEnvironmentVariable("QH_SOURCE_DIR") + "/report/104.xml", &t, &error),
             qPrintable(error));
    t.findText("memo1")->text = QStringLiteral("青禾汽车维修服务中心");
    rpt::SessionSource source(fx.house);
    const rpt::Prepared prep = rpt::prepareReport(t, &source);
    QStringList texts;
    for (const rpt::Page &p : prep.pages)
        texts << p.texts();
    for (const QString &day : days)
        QCOMPARE(texts.count("日期：" + day), 1);
    QVERIFY(texts.contains("班组：机修组"));
    QVERIFY(texts.contains(QStringLiteral("青禾汽车维修服务中心")));
    for (const QString &name : names)
        QCOMPARE(texts.count(name), 1);
    // The line of the other crew must not reach the print.
    QVERIFY(!texts.contains(QStringLiteral("喷漆")));
}

QTEST_MAIN(TestQueryOps)
#include "test_queryops.moc"

namespace {
// Stored dates of one source, five amounts that tell which rows were taken: the day before
// the range late at night, the first day with a time, the last day with a time and without,
// the day after at midnight.
const QList<QPair<QString, double>> kStoredDays = {
    {"2024-05-31 23:59:59", 1}, {"2024-06-01 08:00:00", 10}, {"2024-06-30 10:00:00", 100},
    {"2024-06-30", 1000}, {"2024-07-01 00:00:00", 10000}};

// The amount a source lists from `from` to `to` (each may be empty), through its operation.
double listedAmount(Fixture &fx, const QString &source, const QString &from, const QString &to)
{
    // The same five dated rows are written into the table that the source reads; profit and parts
    // by plate share wx_pjckb.
    for (const auto &[drq, amount] : kStoredDays) {
        const QVariantMap v{{"d", drq}, {"a", amount}};
        // The order number is built from the stored date text, so each row gets its own number.
        if (source == "orders")
            addOrder(fx, "WX" + drq, "张三", "138", "浙A1", drq, amount, 0, "否");
        else if (source == "parts by plate" || source == "profit")
            fx.exec("insert into wx_pjckb (djh, khmc, cphm, drq, sl, dj, jhdj, je, lb, sfzf) values "
                    "('W', '张三', '浙A1', :d, 1, :a, 0, :a, '产品类', '否')", v);
        else if (source == "commission")
            fx.exec("insert into wx_gsmxb (djh, bzmc, drq, ssje, tcbl, tcje) values ('W', '机修组', :d, :a, 10, :a / 10.0)", v);
        else if (source == "consumption")
            fx.exec("insert into jf_xhgmb (khxm, rq, gmlx, czy, xhje) values ('张三', :d, '自已购买', '管理员', :a)", v);
    }
    // The list shows the rows the total counts.
    const auto rowsSum = [](QSqlQueryModel *m, const char *field) {
        double sum = 0;
        for (int r = 0; r < m->rowCount(); ++r)
            sum += m->record(r).value(QLatin1String(field)).toDouble();
        return sum;
    };
    // A negative result marks a failed check: -1 if the listed rows do not add up to the total, -2
    // if the wage detail has the wrong groups, and -3 if the plan lacks the index.
    double total = 0;
    if (source == "orders") {
        const queries::SearchedOrders searched = queries::searchOrders(*fx.house, {"", from, to, "", queries::kAll});
        total = searched.sums.pjje;
        if (rowsSum(searched.found.orders.get(), "pjje") != total)
            return -1;
        // The day test stays a range of the stored text: the date index serves a search between
        // two dates (the window's default) instead of the search reading every order.
        // The server plans by its own statistics (bench/ measures it there).
        if (from.isEmpty() || to.isEmpty() || Fixture::onServer())
            return total;
        QSqlQuery plan(fx.house->db());
        // The plan is asked for the very query text the found orders model ran.
        if (!plan.prepare("explain query plan " + searched.found.orders->query().lastQuery()))
            return -3;
        // The upper bound is bound as the day after June 30.
        plan.bindValue(":rq0", from);
        plan.bindValue(":rq1", "2024-07-01");
        QStringList steps;
        // Column 3 of each plan row is its detail text, where SQLite names the index it uses.
        for (plan.exec(); plan.next();)
            steps << plan.value(3).toString();
        return steps.join('\n').contains("USING INDEX wx_khwxb_drq") ? total : -3;
    }
    if (source == "parts by plate") {
        const queries::PartsByPlate found = queries::searchPartsByPlate(*fx.house, "", from, to, queries::kAll);
        return rowsSum(found.rows.get(), "je") == found.total ? found.total : -1;
    }
    // Parts rows here have cost 0 and no discount, so the profit equals the amounts taken.
    if (source == "profit")
        return profit::rebuild(fx.house, "", from, to);
    if (source == "consumption") {
        const queries::ConsumptionSums found = queries::searchConsumption(*fx.house, "", from, to, "", "");
        return rowsSum(found.rows.get(), "xhje") == found.xhje ? found.xhje : -1;
    }
    const commission::Lines lines = commission::searchLines(*fx.house, queries::kAll, from, to);
    total = lines.ssje;
    // The line list must add up to its ssje total, and the statistics total must equal the lines'
    // commission.
    if (rowsSum(lines.rows.get(), "ssje") != total || commission::statistics(*fx.house, queries::kAll, from, to).total != lines.tcje)
        return -1;
    // The wage detail: one date group per day, whatever the times of its lines.
    commission::fillWageDetail(fx.house, "机修组", from, to, QDate(2024, 7, 5), "管理员");
    // In June, the rows of 06-01 and both rows of 06-30 give 3 items in 2 date groups, whatever
    // the times.
    if (fx.count("items") != 3 || fx.count("orders") != 2)
        return -2;
    return total;
}
} // namespace

// A stored date may carry a time after its day; every query takes a row by its day, as the
// receivables do: a row of the last day at 10:00 is in a range ending that day.
void TestQueryOps::dayOfStoredDateDecides_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<double>("amount");
    for (const char *source : {"orders", "parts by plate", "profit", "commission", "consumption"}) {
        // June takes 10 + 100 + 1000 = 1110: both June 30 rows, but not May 31 late or July 1 at
        // midnight.
        QTest::addRow("%s, June", source) << source << "2024-06-01" << "2024-06-30" << 1110.0;
        if (QByteArray(source) == "commission")
            continue; // its dates are required
        // Open at the start adds the May 31 row (1111); open at the end adds the July 1 row
        // (11110).
        QTest::addRow("%s, up to June 30", source) << source << "" << "2024-06-30" << 1111.0;
        QTest::addRow("%s, from June 1", source) << source << "2024-06-01" << "" << 11110.0;
    }
}

void TestQueryOps::dayOfStoredDateDecides()
{
    QFETCH(QString, source);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(double, amount);
    Fixture fx;
    // The source is filled and queried through listedAmount, so a negative check result fails the
    // comparison as well.
    QCOMPARE(listedAmount(fx, source, from, to), amount);
}
