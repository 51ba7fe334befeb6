// Service reminders against a real database: the mileage checked when an order is saved, the
// due rows each save and delete keeps, the old mileage texts an upgrade reads once, and the
// editor's line of what is due for the plate chosen.
#include "fixture.h"
#include "repair/serviceplan.h"
#include "repair/wxgl.h"
#include "repair/wxglops.h"
#include "shell/dbvalues.h"
#include "shell/odometer.h"
#include "store/schema.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QtTest>

using namespace repair;

namespace {
const QString kPlate = QStringLiteral("沪A12345");
const QDate kStart(2024, 1, 1);

QString day(int n)
{
    return kStart.addDays(n).toString(QStringLiteral("yyyy-MM-dd"));
}

OrderHeader header(const QString &djh, int dayNo, const QString &km, const QString &plate = kPlate)
{
    OrderHeader h;
    h.djh = djh;
    h.drq = day(dayNo);
    h.wxsj = day(dayNo);
    h.wxsjTime = QTime(9, 30);
    h.khmc = QStringLiteral("张三");
    h.khdh = QStringLiteral("0571-88886666 13800000001");
    h.cphm = plate;
    h.cx = QStringLiteral("轩逸");
    h.xxlc = km;
    h.zje = QStringLiteral("100");
    h.zjez = QStringLiteral("100");
    return h;
}

// "P": a parts line of the oil filter, "L": the labour "更换机油" (both trigger 保养), "":
// a wiper blade that triggers nothing.
void save(const QString &djh, int dayNo, const QString &km, const QString &trigger, const QString &plate = kPlate)
{
    OrderHeader h = header(djh, dayNo, km, plate);
    h.odometerReplaced = true; // the readings of these cases are meant as typed
    PartsLine part;
    part.spmc = trigger == QLatin1String("P") ? QStringLiteral("机油滤清器") : QStringLiteral("雨刮片");
    part.lb = QStringLiteral("产品类");
    part.sl = 1;
    part.dj = part.je = 100;
    QList<LabourLine> labour;
    if (trigger == QLatin1String("L"))
        labour.append(LabourLine{QStringLiteral("更换机油"), QStringLiteral("机修组"), QString(), 50, 50, 0, 0});
    OrderHeader stored; // a stored order is saved again as loaded
    if (readOrder(dbhouse, djh, &stored))
        h.loadedVersion = stored.loadedVersion;
    saveOrder(dbhouse, h, labour, {part}, QStringLiteral("管理员"), QStringLiteral("01"));
}

// The delivered "保养" set to an interval and an early reminder.
void setOilPlan(int km, int months, int earlyKm, int earlyDays)
{
    for (const serviceplan::Plan &p : serviceplan::plans(dbhouse))
        if (p.name == QStringLiteral("保养"))
            serviceplan::savePlan(dbhouse,
                                  serviceplan::checkedPlan(p.iid, p.name, QString::number(km), QString::number(months),
                                                           QString::number(earlyKm), QString::number(earlyDays), p.bz),
                                  serviceplan::triggers(dbhouse, p.name));
}

// The due rows as "plan|last order|last km|km per day|due date|due km|reminder date|handled".
QStringList dueTable(Fixture &fx, const QString &plate = kPlate)
{
    QSqlQuery q(fx.house->db());
    q.prepare(QStringLiteral("select xmmc, scdh, sclc, rjlc, dqrq, dqlc, txrq, sfcl from wx_bydqb where cphm = ? order by xmmc"));
    q.addBindValue(plate);
    q.exec();
    QStringList out;
    while (q.next()) {
        QStringList f;
        for (int i = 0; i < 8; ++i)
            f << (q.value(i).isNull() ? QString() : i == 3 ? dbv::number(q.value(i).toDouble()) : q.value(i).toString());
        out << f.join(QLatin1Char('|'));
    }
    return out;
}
} // namespace

class TestServiceDue : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void typedMileage_data();
    void typedMileage();
    void dueRows_data();
    void dueRows();
    void lowerReadingAsksForAReplacedOdometer();
    void oldTexts_data();
    void oldTexts();
    void upgradeReadsOldReadingsOnce();
    void plansChangeEveryDueRow();
    void editorShowsWhatIsDue();
};

void TestServiceDue::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

void TestServiceDue::typedMileage_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // the xxlc written, or the refusal
    QTest::newRow("empty") << "" << "";
    QTest::newRow("whole km") << " 86500 " << "86500";
    QTest::newRow("full-width digits") << "８６５００" << "86500";
    QTest::newRow("leading zeros") << "0086500" << "86500";
    QTest::newRow("letters") << "86500km" << "公里数只能填写数字（整公里），不能含有字母或汉字：86500km";
    QTest::newRow("wan") << "12万" << "公里数只能填写数字（整公里），不能含有字母或汉字：12万";
    QTest::newRow("negative") << "-5" << "公里数不能是负数：-5";
    QTest::newRow("decimals") << "86500.5" << "公里数只能是整数（公里），不能有小数：86500.5";
    QTest::newRow("separator") << "86,500" << "公里数只能填写数字（整公里）：86,500";
    QTest::newRow("eight digits") << "10000000" << "公里数太大，不是里程表的读数：10000000";
}

void TestServiceDue::typedMileage()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Fixture fx;
    QString error;
    try {
        save(QStringLiteral("WX1"), 0, typed, QString());
    } catch (const DbError &e) {
        error = e.message();
    }
    const bool refused = stored.startsWith(QStringLiteral("公里数"));
    QCOMPARE(error, refused ? stored : QString());
    QCOMPARE(fx.count(QStringLiteral("wx_khwxb")), refused ? 0 : 1);
    if (!refused)
        QCOMPARE(fx.scalar(QStringLiteral("select xxlc from wx_khwxb")).toString(), stored);
}

void TestServiceDue::dueRows_data()
{
    QTest::addColumn<QStringList>("orders"); // "djh day km trigger", saved in order
    QTest::addColumn<QString>("then");       // "", "resave WX2" (without its trigger), "delete WX2"
    QTest::addColumn<QList<int>>("plan");    // km, months, early km, early days
    QTest::addColumn<QString>("row");        // the 保养 row, "" for none
    const QList<int> plain{5000, 6, 0, 0};
    // 10,000 km and 15,000 km 100 days later: 50 km a day, 20,000 km on day 200, before the
    // six months from day 100 (2024-10-10).
    QTest::newRow("50 km a day, km first") << QStringList{"WX1 0 10000 P", "WX2 100 15000 P"} << "" << plain
                                           << "保养|WX2|15000|50|" + day(200) + "|20000|" + day(200) + "|否";
    QTest::newRow("labour triggers too") << QStringList{"WX1 0 10000 L", "WX2 100 15000 L"} << "" << plain
                                         << "保养|WX2|15000|50|" + day(200) + "|20000|" + day(200) + "|否";
    // 10 km a day: the months come first.
    QTest::newRow("10 km a day, months first") << QStringList{"WX1 0 10000 P", "WX2 100 11000 P"} << "" << plain
                                               << "保养|WX2|11000|10|2024-10-10|16000|2024-10-10|否";
    // Reminded 10 days before the earlier of (months) and (19,500 km: day 190).
    QTest::newRow("early km and days") << QStringList{"WX1 0 10000 P", "WX2 100 15000 P"} << ""
                                       << QList<int>{5000, 6, 500, 10}
                                       << "保养|WX2|15000|50|" + day(200) + "|20000|" + day(180) + "|否";
    // One reading: the default 30 km a day, 15,000 km on day 167 (5000 / 30 rounded up).
    QTest::newRow("one reading, default") << QStringList{"WX1 0 10000 P"} << "" << plain
                                          << "保养|WX1|10000|30|" + day(167) + "|15000|" + day(167) + "|否";
    // Readings 5 days apart tell nothing: the default from the latest reading (4,600 km to go).
    QTest::newRow("readings under 7 days apart") << QStringList{"WX1 0 10000 P", "WX2 5 10400 "} << "" << plain
                                                 << "保养|WX1|10000|30|" + day(159) + "|15000|" + day(159) + "|否";
    // The car passed the due km at its latest visit, which did no service: due then.
    QTest::newRow("later visit without service") << QStringList{"WX1 0 10000 P", "WX2 100 15000 "} << "" << plain
                                                 << "保养|WX1|10000|50|" + day(100) + "|15000|" + day(100) + "|否";
    QTest::newRow("saved again without the filter") << QStringList{"WX1 0 10000 P", "WX2 100 15000 P"} << "resave WX2"
                                                    << plain
                                                    << "保养|WX1|10000|50|" + day(100) + "|15000|" + day(100) + "|否";
    QTest::newRow("deleted") << QStringList{"WX1 0 10000 P", "WX2 100 15000 P"} << "delete WX2" << plain
                             << "保养|WX1|10000|30|" + day(167) + "|15000|" + day(167) + "|否";
    // The odometer was replaced at the third visit: the service's reading is of the old one,
    // so only the months tell (2024-04-10 + 6 months).
    QTest::newRow("odometer replaced") << QStringList{"WX1 0 100000 P", "WX2 100 105000 P", "WX3 200 1000 "} << ""
                                       << plain << "保养|WX2||30|2024-10-10||2024-10-10|否";
    QTest::newRow("no service") << QStringList{"WX1 0 10000 ", "WX2 100 15000 "} << "" << plain << "";
    // A km-only plan and no reading: nothing can be predicted.
    QTest::newRow("km only, no reading") << QStringList{"WX1 0  P"} << "" << QList<int>{5000, 0, 0, 0} << "";
}

void TestServiceDue::dueRows()
{
    QFETCH(QStringList, orders);
    QFETCH(QString, then);
    QFETCH(QList<int>, plan);
    QFETCH(QString, row);
    Fixture fx;
    setOilPlan(plan[0], plan[1], plan[2], plan[3]);
    for (const QString &o : std::as_const(orders)) {
        const QStringList f = o.split(QLatin1Char(' '));
        save(f[0], f[1].toInt(), f[2], f[3]);
    }
    if (then == QLatin1String("resave WX2"))
        save(QStringLiteral("WX2"), 100, QStringLiteral("15000"), QString());
    else if (then == QLatin1String("delete WX2"))
        deleteOrder(dbhouse, QStringLiteral("WX2"));
    // Only 保养 has a trigger on these orders.
    QCOMPARE(dueTable(fx), row.isEmpty() ? QStringList{} : QStringList{row});
}

void TestServiceDue::lowerReadingAsksForAReplacedOdometer()
{
    Fixture fx;
    save(QStringLiteral("WX1"), 0, QStringLiteral("15000"), QStringLiteral("P"));
    save(QStringLiteral("WX2"), 50, QStringLiteral("17000"), QString());
    serviceplan::Reading last;
    qint64 km = -1;
    // Below the latest reading up to its date (WX2's), and only then.
    OrderHeader h = header(QStringLiteral("WX3"), 60, QStringLiteral("16000"));
    QVERIFY(readingBelowLast(dbhouse, h, &last, &km));
    QCOMPARE(last.djh, QStringLiteral("WX2"));
    QCOMPARE(last.km, 17000);
    QVERIFY(!readingBelowLast(dbhouse, header(QStringLiteral("WX3"), 20, QStringLiteral("16000")), &last, &km));
    QVERIFY(!readingBelowLast(dbhouse, header(QStringLiteral("WX3"), 60, QStringLiteral("17000")), &last, &km));
    QVERIFY(!readingBelowLast(dbhouse, header(QStringLiteral("WX3"), 60, QStringLiteral("16000"), QStringLiteral("沪B1")),
                              &last, &km));
    // Saving WX2 again with its own reading lowered compares with WX1, not with itself.
    QVERIFY(!readingBelowLast(dbhouse, header(QStringLiteral("WX2"), 50, QStringLiteral("16000")), &last, &km));

    QString error;
    try {
        saveOrder(dbhouse, h, {}, {}, QStringLiteral("管理员"), QStringLiteral("01"));
    } catch (const Refusal &e) {
        error = e.message();
    }
    QCOMPARE(error, QStringLiteral("公里数16000比这辆车上次的公里数17000少，请核对公里数！"));
    QCOMPARE(fx.count(QStringLiteral("wx_khwxb")), 2);

    // The editor asks; No refuses with the same message and writes nothing, Yes saves.
    TFormwxgl w;
    for (bool replaced : {false, true}) {
        w.reset();
        w.m_customer->setText(QStringLiteral("张三"));
        w.m_plate->setText(kPlate);
        w.m_mileage->setText(QStringLiteral("16000"));
        fx.prompts.clearShown();
        fx.prompts.questionAnswers << true << replaced << false;
        w.m_save->click();
        QCOMPARE(fx.prompts.shown.value(1), QStringLiteral("这辆车上次（") + day(50)
                                                + QStringLiteral("，维修单WX2）的公里数是17000，本次的16000比它少。\n是否更换过里程表？"));
        QCOMPARE(fx.count(QStringLiteral("wx_khwxb")), replaced ? 3 : 2);
        if (!replaced)
            QCOMPARE(fx.prompts.lastShown(), error);
        fx.prompts.questionAnswers.clear();
    }
}

void TestServiceDue::oldTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind"); // odometer::Old
    QTest::addColumn<qint64>("km");
    const int reading = int(odometer::Old::Reading), unreadable = int(odometer::Old::Unreadable);
    QTest::newRow("wan") << "12万" << reading << qint64(120000);
    QTest::newRow("km") << "120000km" << reading << qint64(120000);
    QTest::newRow("empty") << "" << int(odometer::Old::Empty) << qint64(-1);
    QTest::newRow("blanks") << "  " << int(odometer::Old::Empty) << qint64(-1);
    QTest::newRow("about") << "约5万" << unreadable << qint64(-1);
    QTest::newRow("or so") << "5万左右" << unreadable << qint64(-1);
    QTest::newRow("more than") << "5万多" << unreadable << qint64(-1);
    QTest::newRow("decimal wan") << "12.5万" << reading << qint64(125000);
    QTest::newRow("w") << "12W" << reading << qint64(120000);
    QTest::newRow("wan and km") << "8万公里" << reading << qint64(80000);
    QTest::newRow("separators and unit") << "12,000 公里" << reading << qint64(12000);
    QTest::newRow("full width") << "８６５００ＫＭ" << reading << qint64(86500);
    QTest::newRow("plain decimal") << "15.6" << unreadable << qint64(-1);
    QTest::newRow("range") << "5-6万" << unreadable << qint64(-1);
    QTest::newRow("words") << "十二万" << unreadable << qint64(-1);
    QTest::newRow("too many") << "99999999" << unreadable << qint64(-1);
}

void TestServiceDue::oldTexts()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(qint64, km);
    qint64 read = -2;
    QCOMPARE(int(odometer::readOld(text, &read)), kind);
    QCOMPARE(read, km);
}

void TestServiceDue::upgradeReadsOldReadingsOnce()
{
    Fixture fx;
    // A database of the version before service reminders: no such tables, no such menu entry,
    // mileage as typed, and the history of a car whose filter was changed twice.
    for (const char *t : {"wx_byxmb", "wx_bycfb", "wx_bydqb", "wx_bycsb"})
        fx.exec(QStringLiteral("drop table %1").arg(QLatin1String(t)));
    fx.exec(QStringLiteral("delete from scd where funcename = 's_bytx'"));
    const QList<QStringList> orders = {
        {"WX1", "12万", "2024-01-01"}, {"WX2", "120000km", "2024-02-01"}, {"WX3", "", "2024-03-01"},
        {"WX4", "约5万", "2024-04-01"}, {"WX5", "125000", "2024-04-10"},
    };
    for (const QStringList &o : orders) {
        fx.exec(QStringLiteral("insert into wx_khwxb (djh, drq, wxsj, cphm, khmc, khdh, xxlc) values (:d, :r, :w, :p, '张三', '13800000001', :x)"),
                {{"d", o[0]}, {"r", o[2]}, {"w", o[2] + QStringLiteral(" 09:00:00")}, {"p", kPlate}, {"x", o[1]}});
        if (o[0] == QLatin1String("WX1") || o[0] == QLatin1String("WX5"))
            fx.exec(QStringLiteral("insert into wx_pjckb (djh, spmc, sl, cphm) values (:d, '机油滤清器', 1, :p)"),
                    {{"d", o[0]}, {"p", kPlate}});
    }
    const auto readings = [&] {
        QStringList out;
        QSqlQuery q(fx.house->db());
        q.exec(QStringLiteral("select djh, xxlc from wx_khwxb order by djh"));
        while (q.next())
            out << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
        return out;
    };

    schema::upgrade(fx.house->db());
    const QStringList converted{"WX1=120000", "WX2=120000", "WX3=", "WX4=约5万", "WX5=125000"};
    QCOMPARE(readings(), converted);
    QCOMPARE(fx.count(QStringLiteral("scd"), QStringLiteral("funcename = 's_bytx'")), 1);
    QCOMPARE(fx.count(QStringLiteral("wx_byxmb")), 4);
    // What could not be read is listed.
    QCOMPARE(serviceplan::listUnreadReadings(dbhouse), 1);
    QCOMPARE(dbv::text(dbhouse->q(serviceplan::kUnreadSlot).modelValue(0, QStringLiteral("xxlc"))), QStringLiteral("约5万"));
    // The history's due rows are made the first time reminders are read: the last filter at
    // 125,000 km, 5,000 km in the 100 days since 2024-01-01 (the "约5万" visit not counted),
    // 130,000 km on 2024-07-19; the delivered plan reminds 500 km and 15 days early.
    QVERIFY(dueTable(fx).isEmpty());
    serviceplan::ensureDues(dbhouse);
    QCOMPARE(dueTable(fx), QStringList{QStringLiteral("保养|WX5|125000|50|2024-07-19|130000|2024-06-24|否")});

    // A second start changes nothing: the text left stays, the plans are not delivered again.
    fx.exec(QStringLiteral("update wx_khwxb set xxlc = '12万' where djh = 'WX3'"));
    schema::upgrade(fx.house->db());
    QCOMPARE(fx.scalar(QStringLiteral("select xxlc from wx_khwxb where djh = 'WX3'")).toString(), QStringLiteral("12万"));
    QCOMPARE(fx.count(QStringLiteral("wx_byxmb")), 4);
    QCOMPARE(fx.count(QStringLiteral("scd"), QStringLiteral("funcename = 's_bytx'")), 1);
}

void TestServiceDue::plansChangeEveryDueRow()
{
    Fixture fx;
    save(QStringLiteral("WX1"), 0, QStringLiteral("10000"), QStringLiteral("P"));
    save(QStringLiteral("WX2"), 0, QStringLiteral("30000"), QString(), QStringLiteral("沪B2"));
    setOilPlan(5000, 6, 0, 0);
    QCOMPARE(dueTable(fx).size(), 1);
    // A new plan triggered by the wiper blade makes rows for both cars; renaming it keeps the
    // handled flag; deleting it takes its rows away.
    const QVariant iid = serviceplan::savePlan(
        dbhouse, serviceplan::checkedPlan({}, QStringLiteral("雨刮"), QStringLiteral("20000"), QString(), QString(), QString(), QString()),
        {{serviceplan::kPart, QStringLiteral(" 雨刮片 ")}, {serviceplan::kPart, QStringLiteral("雨刮片")}});
    QCOMPARE(serviceplan::triggers(dbhouse, QStringLiteral("雨刮")).size(), 1);
    QCOMPARE(dueTable(fx, QStringLiteral("沪B2")), QStringList{"雨刮|WX2|30000|30|" + day(667) + "|50000|" + day(667) + "|否"});
    fx.exec(QStringLiteral("update wx_bydqb set sfcl = '是' where cphm = '沪B2'"));
    serviceplan::savePlan(dbhouse, serviceplan::checkedPlan(iid, QStringLiteral("雨刮片"), QStringLiteral("20000"), QString(), QString(), QString(), QString()),
                          serviceplan::triggers(dbhouse, QStringLiteral("雨刮")));
    QCOMPARE(dueTable(fx, QStringLiteral("沪B2")), QStringList{"雨刮片|WX2|30000|30|" + day(667) + "|50000|" + day(667) + "|是"});
    // The default km per day moves every prediction that uses it.
    serviceplan::saveParams(dbhouse, serviceplan::checkedParams(QStringLiteral("40"), QStringLiteral("{车牌}")));
    QCOMPARE(dueTable(fx, QStringLiteral("沪B2")), QStringList{"雨刮片|WX2|30000|40|" + day(500) + "|50000|" + day(500) + "|是"});
    serviceplan::deletePlan(dbhouse, iid);
    QVERIFY(dueTable(fx, QStringLiteral("沪B2")).isEmpty());
    QCOMPARE(dueTable(fx).size(), 1);

    // Refusals name the field.
    const auto refusal = [](auto body) {
        try {
            body();
        } catch (const Refusal &e) {
            return e.message();
        }
        return QString();
    };
    QCOMPARE(refusal([] { serviceplan::checkedPlan({}, QStringLiteral(" "), QStringLiteral("1"), {}, {}, {}, {}); }),
             QStringLiteral("项目名称不能为空！"));
    QCOMPARE(refusal([] { serviceplan::checkedPlan({}, QStringLiteral("x"), {}, QStringLiteral("0"), {}, {}, {}); }),
             QStringLiteral("间隔公里数和间隔月数至少要填一个！"));
    QCOMPARE(refusal([] { serviceplan::checkedPlan({}, QStringLiteral("x"), QStringLiteral("5千"), {}, {}, {}, {}); }),
             QStringLiteral("间隔公里数只能填写数字（整公里），不能含有字母或汉字：5千"));
    QCOMPARE(refusal([] { serviceplan::savePlan(dbhouse, serviceplan::checkedPlan({}, QStringLiteral("保养"), QStringLiteral("1"), {}, {}, {}, {}), {}); }),
             QStringLiteral("保养项目“保养”已经有了，不能重复！"));
    QCOMPARE(refusal([] { serviceplan::checkedParams(QStringLiteral("0"), {}); }),
             QStringLiteral("默认每天行驶公里数要在1到2000之间：0"));
}

void TestServiceDue::editorShowsWhatIsDue()
{
    Fixture fx;
    // Serviced 200 days ago at 10,000 km, 100 days ago at 15,000: due 20,000 km today.
    const QDate today = QDate::currentDate();
    for (const auto &[djh, ago, km] : {std::tuple{"WX1", 200, "10000"}, std::tuple{"WX2", 100, "15000"}}) {
        OrderHeader h = header(QString::fromLatin1(djh), 0, QString::fromLatin1(km));
        h.drq = h.wxsj = today.addDays(-ago).toString(QStringLiteral("yyyy-MM-dd"));
        PartsLine filter;
        filter.spmc = QStringLiteral("机油滤清器");
        filter.sl = 1;
        saveOrder(dbhouse, h, {}, {filter}, QStringLiteral("管理员"), QStringLiteral("01"));
    }
    setOilPlan(5000, 6, 0, 0);
    TFormwxgl w;
    w.resize(1024, 700);
    w.show();
    QVERIFY(w.LabelDue->isHidden());
    w.m_plate->setText(kPlate);
    emit w.m_plate->editingFinished();
    const QString due = today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("或20000公里");
    QCOMPARE(w.LabelDue->text(), QStringLiteral("该车保养提醒：保养 将到期（") + due + QStringLiteral("）"));
    QVERIFY(w.LabelDue->isVisibleTo(&w));
    // A reading past the due km makes it overdue; another plate has nothing due.
    w.m_mileage->setText(QStringLiteral("20500"));
    emit w.m_mileage->editingFinished();
    QCOMPARE(w.LabelDue->text(), QStringLiteral("该车保养提醒：保养 已超期（应于") + due + QStringLiteral("）"));
    const QString dir = qEnvironmentVariable("QH_SHOTS_DIR");
    if (!dir.isEmpty() && QDir().mkpath(dir))
        w.grab().save(dir + QStringLiteral("/wxgl-due.png"));
    w.m_plate->setText(QStringLiteral("沪B9"));
    emit w.m_plate->editingFinished();
    QVERIFY(w.LabelDue->isHidden());
}

QTEST_MAIN(TestServiceDue)
#include "test_servicedue.moc"
