// Print tables of the repair order and the approval form: what is written from the header and
// the scratch lines, and the pages the delivered templates make of it.
#include "fixture.h"
#include "repair/printsets.h"
#include "report/reportpainter.h"
#include "report/reportprepare.h"
#include "repair/wxprintops.h"
#include "shell/utils.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using namespace repair;

namespace {

void addLabour(Fixture &fx, const QString &wxmc, const QString &bzmc, double gsje, double ssje)
{
    // Adds one labour scratch line with an empty zmlb; the print tables are filled from these
    // scratch rows, not from anything passed in.
    fx.exec(QStringLiteral("insert into wx_gsmxbbd (wxmc, bzmc, gsje, ssje, zmlb) values (:m, :b, :g, :s, '')"),
            {{"m", wxmc}, {"b", bzmc}, {"g", gsje}, {"s", ssje}});
}

void addPart(Fixture &fx, const QString &spbh, const QString &spmc, const QString &xhgg, const QString &dw, double sl,
             double dj)
{
    // Stores je as sl times dj, so the line totals the tests expect agree with the scratch rows.
    // For example, 4 × 35 gives 140. jhdj is fixed at 0 and lb at '产品类'.
    fx.exec(QStringLiteral("insert into wx_pjckbbd (spbh, spmc, xhgg, dw, sl, dj, je, jhdj, lb, zmlb) values "
                           "(:b, :m, :x, :d, :s, :p, :j, 0, '产品类', '')"),
            {{"b", spbh}, {"m", spmc}, {"x", xhgg}, {"d", dw}, {"s", sl}, {"p", dj}, {"j", sl * dj}});
}

// Builds one header that exercises each date rule at once: wxsjTime carries a time that must not
// print, jcsj is empty, and wgsj holds the zero date. The amounts are consistent with each other:
// zjez 1015.5 is zje 1005.5 plus yhje 10.
OrderHeader sampleHeader()
{
    OrderHeader h;
    h.djh = QStringLiteral("WX2403010000007");
    h.drq = QStringLiteral("2024-03-05");
    h.khmc = QStringLiteral("青禾物流有限公司");
    h.khdh = QStringLiteral("0571-88886666");
    h.khdz = QStringLiteral("杭州市西湖区文三路100号");
    h.wxsj = QStringLiteral("2024-03-05");
    h.wxsjTime = QTime(9, 30);
    h.jcsj = QString();                      // no promised delivery date
    h.wgsj = QStringLiteral("1899-12-30");   // the zero date
    h.cx = QStringLiteral("大众帕萨特");
    h.cjh = QStringLiteral("LSVAA4189E2123456");
    h.cphm = QStringLiteral("浙A12345");
    h.fdjh = QStringLiteral("CEA123456");
    h.gmrq = QStringLiteral("2019-06-18");
    h.xxlc = QStringLiteral("86000");
    h.wxlb = QStringLiteral("一般维修");
    h.yhje = QStringLiteral("10");
    h.zje = QStringLiteral("1005.5");
    h.zjez = QStringLiteral("1015.5");
    h.yjje = QStringLiteral("980");
    h.bzsm = QStringLiteral("客户自带机油滤芯");
    return h;
}

// Runs raw SQL and returns each row as a map from the driver's field names to values. A failed
// query only logs the SQL and yields an empty list, so the caller's size checks are what fail.
QList<QVariantMap> rows(Fixture &fx, const QString &sql)
{
    QSqlQuery q(fx.house->db());
    if (!q.exec(sql))
        qWarning("%s", qPrintable(sql));
    QList<QVariantMap> out;
    while (q.next()) {
        QVariantMap m;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i), r.value(i));
        out << m;
    }
    return out;
}

// Reads QH_SOURCE_DIR/report/<name>.xml. On a load error it logs the loader's message and returns
// t as it stands.
rpt::Template loadTemplate(const QString &name)
{
    rpt::Template t;
    QString error;
    if (!rpt::Template::load(qEnvironmentVariable("QH_SOURCE_DIR") + QStringLiteral("/report/") + name
                                 + QStringLiteral(".xml"),
                             &t, &error))
        qWarning("%s", qPrintable(error));
    return t;
}

// The memo objects as the editor fills them.
void fillMemos(rpt::Template &t, const QString &caption = {})
{
    // memo1, memo2 and memo6 are always set. memo5 is touched only for a non-empty caption, so an
    // empty caption keeps whatever the template holds.
    t.findText(QStringLiteral("memo1"))->text = QStringLiteral("青禾汽车维修服务中心");
    t.findText(QStringLiteral("memo2"))->text = QStringLiteral("电话：0571-12345678");
    t.findText(QStringLiteral("memo6"))->text = QStringLiteral("地址：杭州市拱墅区莫干山路888号");
    if (!caption.isEmpty())
        t.findText(QStringLiteral("memo5"))->text = caption;
}

// A realistic order: 3 labour lines and 12 parts lines.
void fullOrder(Fixture &fx)
{
    addLabour(fx, QStringLiteral("更换机油机滤"), QStringLiteral("机修一组"), 60, 60);
    addLabour(fx, QStringLiteral("四轮定位"), QStringLiteral("轮胎组"), 120, 100);
    addLabour(fx, QStringLiteral("检查制动系统，更换前刹车片并打磨刹车盘"), QStringLiteral("机修二组"), 150, 150);
    // Each entry carries code, name, spec, unit, quantity and price. The parts total is 2097,
    // which orderPagesFromPrintTables checks.
    const struct {
        const char *bh, *mc, *gg, *dw;
        double sl, dj;
    } parts[] = {{"JY-5W30", "全合成机油", "5W-30 4L", "桶", 1, 368},
                 {"LQ-001", "机油滤清器", "W712/95", "个", 1, 45},
                 {"KQ-002", "空气滤清器", "C27009", "个", 1, 85},
                 {"KT-003", "空调滤清器", "CUK2939", "个", 1, 78},
                 {"SCP-F", "前刹车片", "原厂", "套", 1, 460},
                 {"HHS-4", "火花塞", "铱金", "个", 4, 65.5},
                 {"ZDY-1", "刹车油", "DOT4", "升", 1.5, 48},
                 {"FDJ-Q", "发动机清洗剂", "", "瓶", 1, 35},
                 {"BLS-1", "玻璃水", "-25℃", "瓶", 2, 12},
                 {"YSP-1", "雨刮片", "24/19寸", "对", 1, 128},
                 {"DP-12", "蓄电池", "12V 60Ah", "个", 1, 520},
                 {"LT-1", "气门嘴", "", "个", 4, 5}};
    // The fields are narrow literals, so each is converted from UTF-8 before insertion.
    for (const auto &p : parts)
        addPart(fx, QString::fromUtf8(p.bh), QString::fromUtf8(p.mc), QString::fromUtf8(p.gg), QString::fromUtf8(p.dw),
                p.sl, p.dj);
}

// Joins the texts of every page with newlines, so one contains() check finds a value wherever
// pagination put it.
QString allText(const rpt::Prepared &prep)
{
    QStringList out;
    for (const rpt::Page &p : prep.pages)
        out << p.texts();
    return out.join(QLatin1Char('\n'));
}
} // namespace

class TestRepairPrintOps : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fillsOrderTables();
    void emptyOrderGetsOneLabourRowAndNoPartsTemplate();
    void badValueLeavesTablesAlone_data();
    void badValueLeavesTablesAlone();
    void approvalPartsText_data();
    void approvalPartsText();
    void fillsApprovalTable();
    void orderPagesFromPrintTables();
    void approvalPageFromPrintTable();
    void pdfsOfTheThreeDocuments();
};

void TestRepairPrintOps::initTestCase()
{
    // Registration happens once for the whole run, before any slot, so each later prepareReport
    // can resolve the print tables.
    QH_SKIP_WITHOUT_SERVER();
    // The report engine reads the print tables through the data sets the room registers.
    repair::registerPrintDataSets();
}

void TestRepairPrintOps::fillsOrderTables()
{
    Fixture fx;
    addLabour(fx, QStringLiteral("更换机油"), QStringLiteral("机修一组"), 60, 50);
    addLabour(fx, QStringLiteral("四轮定位"), QStringLiteral("轮胎组"), 120, 100);
    addPart(fx, QStringLiteral("A1"), QStringLiteral("机油"), QStringLiteral("5W-30"), QStringLiteral("升"), 4, 35);
    addPart(fx, QStringLiteral("B2"), QStringLiteral("机滤"), QString(), QStringLiteral("个"), 1, 45.5);
    addPart(fx, QStringLiteral("C3"), QStringLiteral("火花塞"), QString(), QStringLiteral("个"), 4, 65);
    // Lines are numbered in grid order, whatever was printed before.
    fx.exec(QStringLiteral("insert into wx_pjckbdy (djh, ixh, spmc) values ('OLD', 9, '旧')"));

    const OrderHeader h = sampleHeader();
    // The returned string names the template to print with. It is "sdg4" here because parts lines
    // exist.
    QCOMPARE(fillRepairPrintTables(fx.house, h, QStringLiteral("管理员")), QStringLiteral("sdg4"));

    const QList<QVariantMap> head = rows(fx, QStringLiteral("select * from wx_khwxbdy"));
    QCOMPARE(head.size(), 1);
    const QVariantMap &r = head.first();
    QCOMPARE(r["djh"].toString(), h.djh);
    QCOMPARE(r["khmc"].toString(), h.khmc);
    QCOMPARE(r["khdh"].toString(), h.khdh);
    QCOMPARE(r["khdz"].toString(), h.khdz);
    QCOMPARE(r["cx"].toString(), h.cx);
    QCOMPARE(r["cjh"].toString(), h.cjh);
    QCOMPARE(r["cphm"].toString(), h.cphm);
    QCOMPARE(r["fdjh"].toString(), h.fdjh);
    QCOMPARE(r["xxlc"].toString(), h.xxlc);
    QCOMPARE(r["wxlb"].toString(), h.wxlb);
    QCOMPARE(r["bzsm"].toString(), h.bzsm);
    QCOMPARE(r["czy"].toString(), QStringLiteral("管理员"));
    QCOMPARE(r["gmrq"].toString(), QStringLiteral("2019-06-18"));
    QCOMPARE(r["drq"].toString(), QStringLiteral("2024-03-05"));
    // Dates alone, without the time of the picker; no date and the zero date print empty.
    QCOMPARE(r["wxsj"].toString(), QStringLiteral("2024-03-05"));
    QVERIFY(r["jcsj"].isNull());
    QVERIFY(r["wgsj"].isNull());
    // Sums of the scratch lines; the total and its capitals as the total field shows it.
    QCOMPARE(r["gsje"].toDouble(), 150.0);
    // The parts sum is 4×35 + 1×45.5 + 4×65, which is 140 + 45.5 + 260 = 445.5.
    QCOMPARE(r["pjje"].toDouble(), 140.0 + 45.5 + 260.0);
    // zje and its capitals come from the header string, not from the sums (150 + 445.5 = 595.5).
    // This is why zjedx matches AmountInCapitals(h.zje).
    QCOMPARE(r["zje"].toDouble(), 1005.5);
    QCOMPARE(r["zjedx"].toString(), QStringLiteral("壹仟零伍元伍角整"));
    QCOMPARE(r["zjedx"].toString(), AmountInCapitals(h.zje));
    QCOMPARE(r["yhje"].toDouble(), 10.0);
    QCOMPARE(r["zjez"].toDouble(), 1015.5);

    const QList<QVariantMap> lab = rows(fx, QStringLiteral("select * from wx_gsmxbdy order by djh, ixh"));
    QCOMPARE(lab.size(), 2);
    QCOMPARE(lab[0]["ixh"].toInt(), 1);
    QCOMPARE(lab[0]["wxmc"].toString(), QStringLiteral("更换机油"));
    QCOMPARE(lab[0]["bzmc"].toString(), QStringLiteral("机修一组"));
    QCOMPARE(lab[0]["gsje"].toDouble(), 60.0);
    QCOMPARE(lab[0]["ssje"].toDouble(), 50.0);
    QCOMPARE(lab[1]["ixh"].toInt(), 2);
    QCOMPARE(lab[1]["wxmc"].toString(), QStringLiteral("四轮定位"));
    for (const QVariantMap &l : lab)
        QCOMPARE(l["djh"].toString(), h.djh);

    const QList<QVariantMap> parts = rows(fx, QStringLiteral("select * from wx_pjckbdy order by djh, ixh"));
    QCOMPARE(parts.size(), 3);
    const QStringList names{"机油", "机滤", "火花塞"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(parts[i]["ixh"].toInt(), i + 1);
        QCOMPARE(parts[i]["spmc"].toString(), names[i]);
        QCOMPARE(parts[i]["djh"].toString(), h.djh);
    }
    QCOMPARE(parts[0]["spbh"].toString(), QStringLiteral("A1"));
    QCOMPARE(parts[0]["xhgg"].toString(), QStringLiteral("5W-30"));
    QCOMPARE(parts[0]["dw"].toString(), QStringLiteral("升"));
    QCOMPARE(parts[0]["sl"].toDouble(), 4.0);
    QCOMPARE(parts[0]["dj"].toDouble(), 35.0);
    QCOMPARE(parts[0]["je"].toDouble(), 140.0);
    QCOMPARE(parts[1]["dj"].toDouble(), 45.5);

    // A promised delivery date that is there prints; a second fill replaces the first.
    OrderHeader h2 = h;
    h2.djh = QStringLiteral("WX2403010000008");
    h2.jcsj = QStringLiteral("2024-03-08");
    h2.zje = QStringLiteral("0");
    // The refill under a new djh must leave exactly one header row. The counts that follow show no
    // line rows remain for any other djh.
    fillRepairPrintTables(fx.house, h2, QStringLiteral("管理员"));
    QCOMPARE(fx.count(QStringLiteral("wx_khwxbdy")), 1);
    QCOMPARE(fx.scalar(QStringLiteral("select jcsj from wx_khwxbdy")).toString(), QStringLiteral("2024-03-08"));
    // A total of "0" still gets capitals written, and they match AmountInCapitals("0").
    QCOMPARE(fx.scalar(QStringLiteral("select zjedx from wx_khwxbdy")).toString(), AmountInCapitals("0"));
    QCOMPARE(fx.count(QStringLiteral("wx_gsmxbdy"), QStringLiteral("djh <> 'WX2403010000008'")), 0);
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbdy"), QStringLiteral("djh <> 'WX2403010000008'")), 0);
}

void TestRepairPrintOps::emptyOrderGetsOneLabourRowAndNoPartsTemplate()
{
    Fixture fx;
    // With no scratch lines at all, the result is "sdg4w", the variant without the parts band.
    QCOMPARE(fillRepairPrintTables(fx.house, sampleHeader(), QStringLiteral("管理员")), QStringLiteral("sdg4w"));
    const QList<QVariantMap> lab = rows(fx, QStringLiteral("select * from wx_gsmxbdy"));
    // An empty labour scratch produces one placeholder row carrying only djh; wxmc reads back
    // empty and the rest is null. No parts row is written.
    QCOMPARE(lab.size(), 1);
    QCOMPARE(lab[0]["djh"].toString(), sampleHeader().djh);
    QCOMPARE(lab[0]["wxmc"].toString(), QString());
    QVERIFY(lab[0]["gsje"].isNull());
    QVERIFY(lab[0]["ssje"].isNull());
    QVERIFY(lab[0]["ixh"].isNull());
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbdy")), 0);
    QCOMPARE(fx.count(QStringLiteral("wx_khwxbdy")), 1);

    // Labour alone still prints without the parts band; one parts line switches to sdg4.
    addLabour(fx, QStringLiteral("补胎"), QStringLiteral("轮胎组"), 30, 30);
    // With one real labour line, the placeholder gives way to that line: still one row, now
    // numbered 1.
    QCOMPARE(fillRepairPrintTables(fx.house, sampleHeader(), QStringLiteral("管理员")), QStringLiteral("sdg4w"));
    QCOMPARE(fx.count(QStringLiteral("wx_gsmxbdy")), 1);
    QCOMPARE(fx.scalar(QStringLiteral("select ixh from wx_gsmxbdy")).toInt(), 1);
    addPart(fx, QStringLiteral("A1"), QStringLiteral("气门嘴"), QString(), QStringLiteral("个"), 1, 5);
    // A single parts line is enough to switch to "sdg4".
    QCOMPARE(fillRepairPrintTables(fx.house, sampleHeader(), QStringLiteral("管理员")), QStringLiteral("sdg4"));
}

// Each row spoils one header field and names the label the error message must contain.
void TestRepairPrintOps::badValueLeavesTablesAlone_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("named");
    QTest::newRow("total") << "zje" << "12元" << "合计金额";
    QTest::newRow("discount") << "yhje" << "x" << "优惠金额";
    QTest::newRow("form date") << "drq" << "2024-13-45" << "填单日期";
    QTest::newRow("finished") << "wgsj" << "下周" << "完工时间";
}

void TestRepairPrintOps::badValueLeavesTablesAlone()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, named);
    Fixture fx;
    addPart(fx, QStringLiteral("A1"), QStringLiteral("机油"), QString(), QStringLiteral("升"), 4, 35);
    // This first, valid fill is the state that the failing fill must leave untouched.
    fillRepairPrintTables(fx.house, sampleHeader(), QStringLiteral("管理员"));

    OrderHeader h = sampleHeader();
    h.djh = QStringLiteral("NEW");
    // Only the field named by the row is replaced; every other field stays valid, so the error can
    // only come from that field.
    if (field == "zje")
        h.zje = value;
    else if (field == "yhje")
        h.yhje = value;
    else if (field == "drq")
        h.drq = value;
    else
        h.wgsj = value;
    // Reaching QFAIL means the bad value was accepted. The test expects DbError instead, with the
    // field's label in its message.
    try {
        fillRepairPrintTables(fx.house, h, QStringLiteral("管理员"));
        QFAIL("a bad value was printed");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains(named), qPrintable(e.message()));
    }
    // The first fill's header and its one parts row still exist under the sample djh, and nothing
    // was written under "NEW".
    QCOMPARE(fx.count(QStringLiteral("wx_khwxbdy"), QStringLiteral("djh = :d"), {{"d", sampleHeader().djh}}), 1);
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbdy"), QStringLiteral("djh = :d"), {{"d", sampleHeader().djh}}), 1);
    QCOMPARE(fx.count(QStringLiteral("wx_khwxbdy"), QStringLiteral("djh = 'NEW'")), 0);
}

void TestRepairPrintOps::approvalPartsText_data()
{
    QTest::addColumn<QList<PartsLine>>("parts");
    QTest::addColumn<QString>("text");
    // Builds a PartsLine from literals. je is passed in explicitly rather than computed, so each
    // row states the amount it expects.
    const auto line = [](const char *mc, double sl, const char *dw, double dj, double je) {
        PartsLine l;
        l.spmc = QString::fromUtf8(mc);
        l.sl = sl;
        l.dw = QString::fromUtf8(dw);
        l.dj = dj;
        l.je = je;
        return l;
    };
    // No lines give an empty string rather than a lone line break.
    QTest::newRow("none") << QList<PartsLine>{} << QString();
    // Each line has the form "n.name quantity+unit*price=amount" and ends in CRLF, with the amount
    // at two decimals.
    QTest::newRow("one") << QList<PartsLine>{line("机油", 4, "升", 35, 140)} << QStringLiteral("1.机油 4升*35=140.00\r\n");
    // Quantity and price keep their own digits (1.5, 48.8, 3.3333), while the amount is rounded to
    // two decimals: 9.9999 prints as 10.00.
    QTest::newRow("numbered in order, fractions")
        << QList<PartsLine>{line("机油", 4, "升", 35, 140), line("刹车油", 1.5, "升", 48.8, 73.2),
                            line("气门嘴", 3, "个", 3.3333, 9.9999)}
        << QStringLiteral("1.机油 4升*35=140.00\r\n2.刹车油 1.5升*48.8=73.20\r\n3.气门嘴 3个*3.3333=10.00\r\n");
    // A negative quantity and amount pass through with their sign; no rule rejects them.
    QTest::newRow("return of a part") << QList<PartsLine>{line("轮胎", -1, "条", 400, -400)}
                                      << QStringLiteral("1.轮胎 -1条*400=-400.00\r\n");
}

void TestRepairPrintOps::approvalPartsText()
{
    QFETCH(QList<PartsLine>, parts);
    QFETCH(QString, text);
    QCOMPARE(repair::approvalPartsText(parts), text);
}

void TestRepairPrintOps::fillsApprovalTable()
{
    Fixture fx;
    // This stale row must be replaced, since exactly one row is expected after the fill.
    fx.exec(QStringLiteral("insert into x_spdyb (djh) values ('OLD')"));
    PartsLine oil;
    oil.spmc = QStringLiteral("机油");
    oil.sl = 4;
    oil.dw = QStringLiteral("升");
    oil.dj = 35;
    oil.je = 140;
    const OrderHeader h = sampleHeader();
    // Two identical lines are both listed, numbered 1 and 2. drq comes from the header, while the
    // QDate argument becomes dyrq (2024-03-06).
    fillApprovalPrintTable(fx.house, h, {oil, oil}, QDate(2024, 3, 6));
    const QList<QVariantMap> r = rows(fx, QStringLiteral("select * from x_spdyb"));
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0]["djh"].toString(), h.djh);
    QCOMPARE(r[0]["drq"].toString(), QStringLiteral("2024-03-05"));
    QCOMPARE(r[0]["khmc"].toString(), h.khmc);
    QCOMPARE(r[0]["cphm"].toString(), h.cphm);
    QCOMPARE(r[0]["bxxm"].toString(), QStringLiteral("1.机油 4升*35=140.00\r\n2.机油 4升*35=140.00\r\n"));
    // yjje is taken from h.yjje (980) and sjje from h.zje (1005.5).
    QCOMPARE(r[0]["yjje"].toDouble(), 980.0);
    QCOMPARE(r[0]["sjje"].toDouble(), 1005.5);
    QCOMPARE(r[0]["gls"].toString(), QStringLiteral("86000"));
    QCOMPARE(r[0]["dyrq"].toString(), QStringLiteral("2024-03-06"));
    // bzsm1 is written as an empty string, not NULL.
    QCOMPARE(r[0]["bzsm1"].toString(), QString());
    QVERIFY(!r[0]["bzsm1"].isNull());
    QCOMPARE(r[0]["bzsm2"].toString(), QString());

    OrderHeader bad = h;
    bad.yjje = QStringLiteral("约500");
    // A non-numeric yjje raises DbError. The next check shows the row from the previous fill, with
    // its two 机油 lines, is still in place.
    QVERIFY_THROWS_EXCEPTION(DbError, fillApprovalPrintTable(fx.house, bad, {oil}, QDate(2024, 3, 6)));
    QCOMPARE(fx.scalar(QStringLiteral("select bxxm from x_spdyb")).toString().count(QStringLiteral("机油")), 2);
}

void TestRepairPrintOps::orderPagesFromPrintTables()
{
    Fixture fx;
    fullOrder(fx);
    OrderHeader h = sampleHeader();
    // This total is set so that its capitals can be found in the printed pages further down.
    h.zje = QStringLiteral("2939");
    QCOMPARE(fillRepairPrintTables(fx.house, h, QStringLiteral("管理员")), QStringLiteral("sdg4"));
    rpt::Template t = loadTemplate(QStringLiteral("sdg4"));
    fillMemos(t, QStringLiteral("报价单"));
    rpt::SessionSource source(fx.house);
    const rpt::Prepared prep = rpt::prepareReport(t, &source);
    // The page count depends on the template layout, so only at least one page is required.
    QVERIFY(prep.pages.size() >= 1);

    // Counts exact text matches across all pages. Each of the 12 part names must appear once in
    // total, wherever it breaks. The labour text containing 前刹车片 is not an exact match, so it does
    // not add to the count.
    int partRows = 0;
    for (const rpt::Page &p : prep.pages) {
        // The shop's title, address and telephone on every page.
        QCOMPARE(p.findNamed(QStringLiteral("memo1"))->text, QStringLiteral("青禾汽车维修服务中心"));
        QCOMPARE(p.findNamed(QStringLiteral("memo2"))->text, QStringLiteral("电话：0571-12345678"));
        QCOMPARE(p.findNamed(QStringLiteral("memo6"))->text, QStringLiteral("地址：杭州市拱墅区莫干山路888号"));
        QCOMPARE(p.findNamed(QStringLiteral("memo5"))->text, QStringLiteral("报价单"));
        const QStringList texts = p.texts();
        for (const char *name : {"全合成机油", "机油滤清器", "空气滤清器", "空调滤清器", "前刹车片", "火花塞", "刹车油",
                                    "发动机清洗剂", "玻璃水", "雨刮片", "蓄电池", "气门嘴"})
            partRows += texts.count(QString::fromUtf8(name));
        // A page with parts rows has the parts column header.
        if (texts.contains(QStringLiteral("蓄电池")) || texts.contains(QStringLiteral("全合成机油")))
            QVERIFY(texts.contains(QStringLiteral("配件名称")));
    }
    QCOMPARE(partRows, 12);
    const QString all = allText(prep);
    QVERIFY(all.contains(QStringLiteral("贰仟玖佰叁拾玖元整")));
    QVERIFY(all.contains(QStringLiteral("2024-03-05")));
    QVERIFY(all.contains(QStringLiteral("检查制动系统，更换前刹车片并打磨刹车盘")));
    // The zero date in wgsj must not reach the page in any form.
    QVERIFY(!all.contains(QStringLiteral("1899")));
    // Sums of the lines: labour 310, parts 2097.
    QVERIFY(all.contains(QStringLiteral("310.00")));
    QVERIFY(all.contains(QStringLiteral("2097.00")));
}

void TestRepairPrintOps::approvalPageFromPrintTable()
{
    Fixture fx;
    fullOrder(fx);
    // The approval table takes the parts lines read back from the scratch table, with the print
    // date fixed so the result is predictable.
    fillApprovalPrintTable(fx.house, sampleHeader(), scratchPartsLines(fx.house), QDate(2024, 3, 6));
    rpt::Template t = loadTemplate(QStringLiteral("sttz"));
    fillMemos(t);
    rpt::SessionSource source(fx.house);
    const rpt::Prepared prep = rpt::prepareReport(t, &source);
    // All 12 lines fit on a single approval page.
    QCOMPARE(prep.pages.size(), 1);
    const rpt::Prim *list = prep.pages[0].findNamed(QStringLiteral("bxxm"));
    QVERIFY(list);
    // One drawn line per parts line, numbered from 1, no stray carriage returns; the closing
    // line break leaves an empty last line.
    QCOMPARE(list->lines.size(), 13);
    QCOMPARE(list->lines.first(), QStringLiteral("1.全合成机油 1桶*368=368.00"));
    // The sixth line is 4 × 65.5 = 262.00.
    QCOMPARE(list->lines.at(5), QStringLiteral("6.火花塞 4个*65.5=262.00"));
    QCOMPARE(list->lines.at(11), QStringLiteral("12.气门嘴 4个*5=20.00"));
    QCOMPARE(list->lines.last(), QString());
    for (const QString &l : list->lines)
        QVERIFY(!l.contains(QLatin1Char('\r')));
    const QString all = allText(prep);
    QVERIFY(all.contains(QStringLiteral("浙A12345")));
    // The amounts are printed with two decimals and the unit: sjje from zje 1005.5 and yjje 980.
    QVERIFY(all.contains(QStringLiteral("1005.50 元")));
    QVERIFY(all.contains(QStringLiteral("980.00 元")));
}

void TestRepairPrintOps::pdfsOfTheThreeDocuments()
{
    // The three documents as PDF files (kept in QH_PDF_DIR when set, to be looked at).
    Fixture fx;
    fullOrder(fx);
    QTemporaryDir tmp;
    // Files go to the temporary directory, which is removed afterwards, unless QH_PDF_DIR names a
    // directory to keep them in.
    const QString dir = qEnvironmentVariable("QH_PDF_DIR").isEmpty() ? tmp.path() : qEnvironmentVariable("QH_PDF_DIR");
    QDir().mkpath(dir);
    OrderHeader h = sampleHeader();
    h.zje = QStringLiteral("2346");
    h.zjez = QStringLiteral("2356");
    h.bzsm = QStringLiteral("客户要求保留旧刹车片；下次保养里程 91000 公里。");
    // Both the order and approval tables are filled before the loop and stay filled. One
    // SessionSource serves all three templates, and the two sdg4 documents differ only in memo5.
    fillRepairPrintTables(fx.house, h, QStringLiteral("管理员"));
    rpt::SessionSource source(fx.house);
    const struct {
        const char *templ, *caption, *file;
    } docs[] = {{"sdg4", "", "order.pdf"}, {"sdg4", "报价单", "quotation.pdf"}, {"sttz", "", "approval.pdf"}};
    // Uses today's date, so the approval PDF shows the day of the run.
    fillApprovalPrintTable(fx.house, h, scratchPartsLines(fx.house), QDate::currentDate());
    for (const auto &d : docs) {
        rpt::Template t = loadTemplate(QString::fromUtf8(d.templ));
        fillMemos(t, QString::fromUtf8(d.caption));
        const rpt::Prepared prep = rpt::prepareReport(t, &source);
        const QString file = dir + QLatin1Char('/') + QString::fromUtf8(d.file);
        QString error;
        QVERIFY2(rpt::exportPdf(prep, file, &error), qPrintable(error));
        // A size above 1000 bytes is only a coarse sign that pages were drawn, not a check of
        // their content.
        QVERIFY(QFile(file).size() > 1000);
    }
}

// Generates main(), which runs every private slot of the class in declaration order.
QTEST_MAIN(TestRepairPrintOps)
#include "test_repairprintops.moc"
