// Service reminders where the shop looks: the "保养到期" page of the reminders and the login
// notice count the same vehicles on the boundary days, handled reminders stay handled, and the
// reminder SMS goes through the simulated modem with the template filled in.
#include "fixture.h"
#include "repair/serviceplan.h"
#include "repair/wxglops.h"
#include "services/bydx.h"
#include "services/dqts.h"
#include "services/register.h"
#include "services/serviceremind.h"
#include "shell/dbvalues.h"
#include "shell/main.h"
#include "shell/notice.h"
#include "simmodem.h"
#include "sms/pdu.h"
#include "sms/smsdevice.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {
const ModemTimeouts kFast{400, 600, 800};
const QDate kToday = QDate::currentDate();

QString text(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The service date of every car: ten days ago. Months-only plans, so the due date is the
// service date + the months and the reminder date that less the early days.
const QDate kServiced = kToday.addDays(-10);

// 保养 (6 months) and 刹车油 (24 months) reminded so that 保养's reminder date is today +
// `offset`, 刹车油's too when both is set.
void setPlans(int offset, bool both)
{
    for (const serviceplan::Plan &p : serviceplan::plans(dbhouse)) {
        if (p.name != QStringLiteral("保养") && p.name != QStringLiteral("刹车油"))
            continue;
        const int months = p.name == QStringLiteral("保养") ? 6 : 24;
        const bool near = p.name == QStringLiteral("保养") || both;
        const qint64 early = near ? kToday.addDays(offset).daysTo(kServiced.addMonths(months)) : 0;
        serviceplan::savePlan(dbhouse,
                              serviceplan::checkedPlan(p.iid, p.name, QString(), QString::number(months), QString(),
                                                       QString::number(early), p.bz),
                              serviceplan::triggers(dbhouse, p.name));
    }
}

// An order of `plate` ten days ago with an oil filter and brake fluid (both plans serviced).
void serviced(const QString &djh, const QString &plate, const QString &khmc, const QString &khdh, int ago = 10)
{
    repair::OrderHeader h;
    h.djh = djh;
    h.drq = h.wxsj = text(kToday.addDays(-ago));
    h.khmc = khmc;
    h.khdh = khdh;
    h.cphm = plate;
    h.xxlc = QStringLiteral("52000"); // the plans of these tests count months only
    QList<repair::PartsLine> lines;
    for (const char *name : {"机油滤清器", "刹车油"}) {
        repair::PartsLine l;
        l.spmc = QString::fromUtf8(name);
        l.sl = 1;
        lines << l;
    }
    repair::OrderHeader stored; // a stored order is saved again as loaded
    if (repair::readOrder(dbhouse, djh, &stored))
        h.loadedVersion = stored.loadedVersion;
    repair::saveOrder(dbhouse, h, {}, lines, QStringLiteral("管理员"), QStringLiteral("01"));
}

int gridRows(QTableView *grid)
{
    return grid->model() ? grid->model()->rowCount() : -1;
}

// Each message the modem got: "number|text" (parts joined).
QStringList received(const SimModem &sim)
{
    QStringList out;
    QString body;
    for (const QString &hex : sim.pdus()) {
        const sms::DecodedSubmit d = sms::decodeSubmit(hex.toLatin1());
        body += d.text;
        if (d.sequence == d.total) {
            out << d.number + QLatin1Char('|') + body;
            body.clear();
        }
    }
    return out;
}

void shot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("QH_SHOTS_DIR");
    if (!dir.isEmpty() && QDir().mkpath(dir))
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}
} // namespace

class TestServiceReminders : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void noticeCountsWhatTheListShows_data();
    void noticeCountsWhatTheListShows();
    void handledRemindersStayHandled();
    void mobileNumbers_data();
    void mobileNumbers();
    void remindersBySms();
};

void TestServiceReminders::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

void TestServiceReminders::noticeCountsWhatTheListShows_data()
{
    QTest::addColumn<int>("offset"); // the reminder date, days from today
    QTest::addColumn<bool>("both");  // both plans reminded on that day
    QTest::addColumn<int>("vehicles");
    QTest::addColumn<int>("rows");
    QTest::newRow("yesterday") << -1 << true << 1 << 2;
    QTest::newRow("today") << 0 << true << 1 << 2;
    QTest::newRow("tomorrow") << 1 << true << 0 << 0;
    QTest::newRow("one plan today") << 0 << false << 1 << 1;
}

void TestServiceReminders::noticeCountsWhatTheListShows()
{
    QFETCH(int, offset);
    QFETCH(bool, both);
    QFETCH(int, vehicles);
    QFETCH(int, rows);
    Fixture fx;
    serviced(QStringLiteral("WX1"), QStringLiteral("沪A1"), QStringLiteral("张三"), QStringLiteral("13800000001"));
    setPlans(offset, both);
    TFormmain frame;
    registerServicesWindows(&frame);
    frame.announceExpiries();
    QCOMPARE(frame.serviceNotice()->text(), vehicles ? QStringLiteral("%1辆车保养到期\n\n").arg(vehicles) : QString());
    QCOMPARE(frame.noticePending(2), vehicles > 0);
    if (vehicles)
        QCOMPARE(frame.serviceNotice()->title(), QStringLiteral("到期提示(有保养到期)"));
    // The notice opens the service page with its list run: the vehicles it announced.
    frame.openExpiry(TFormdqts::kServiceTab);
    QVERIFY(Formdqts);
    QCOMPARE(Formdqts->PageControl1->currentIndex(), TFormdqts::kServiceTab);
    QCOMPARE(gridRows(Formdqts->DBGrid3), rows);
    QCOMPARE(Formdqts->m_serviceVehicles->text(), QString::number(vehicles));
    QCOMPARE(Formdqts->m_serviceRows->text(), QString::number(rows));
    if (rows)
        QCOMPARE(dbv::text(Formdqts->DBGrid3->model()->index(0, 1).data()), QStringLiteral("沪A1"));
    Formdqts->close();
}

void TestServiceReminders::handledRemindersStayHandled()
{
    Fixture fx;
    serviced(QStringLiteral("WX1"), QStringLiteral("沪A1"), QStringLiteral("张三"), QStringLiteral("13800000001"));
    serviced(QStringLiteral("WX2"), QStringLiteral("沪A2"), QStringLiteral("李四"), QStringLiteral("13800000002"));
    setPlans(0, false);
    QCOMPARE(services::countServiceDue(dbhouse, kToday), 2);
    TFormdqts w;
    w.openOnTab(TFormdqts::kServiceTab);
    QCOMPARE(gridRows(w.DBGrid3), 2);
    // 处理 the first row: the notice counts one vehicle, the "否" list shows one row.
    w.DBGrid3->selectRow(0);
    fx.prompts.questionAnswers << true;
    w.BitBtn14->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("您确定要处理车牌号为：沪A1的保养记录吗？"));
    QCOMPARE(services::countServiceDue(dbhouse, kToday), 1);
    w.ComboBox11->setCurrentText(QStringLiteral("否"));
    w.BitBtn13->click();
    QCOMPARE(gridRows(w.DBGrid3), 1);
    QCOMPARE(w.m_serviceVehicles->text(), QStringLiteral("1"));
    // Saving the same order again keeps it handled; an order of another day without the
    // plan's items too (the last service stays WX1).
    serviced(QStringLiteral("WX1"), QStringLiteral("沪A1"), QStringLiteral("张三"), QStringLiteral("13800000001"));
    repair::OrderHeader later;
    later.djh = QStringLiteral("WX3");
    later.drq = later.wxsj = text(kToday.addDays(-2));
    later.khmc = QStringLiteral("张三");
    later.cphm = QStringLiteral("沪A1");
    repair::saveOrder(dbhouse, later, {}, {}, QStringLiteral("管理员"), QStringLiteral("01"));
    QCOMPARE(services::countServiceDue(dbhouse, kToday), 1);
    w.ComboBox11->setCurrentText(QStringLiteral("是"));
    w.BitBtn13->click();
    QCOMPARE(gridRows(w.DBGrid3), 1);
    QCOMPARE(dbv::text(w.DBGrid3->model()->index(0, 1).data()), QStringLiteral("沪A1"));
    // 取消处理 brings it back; a new service of the plan starts a new, unhandled reminder.
    w.DBGrid3->selectRow(0);
    fx.prompts.questionAnswers << true;
    w.BitBtn15->click();
    QCOMPARE(services::countServiceDue(dbhouse, kToday), 2);
    fx.exec(QStringLiteral("update wx_bydqb set sfcl = '是' where cphm = '沪A1'"));
    serviced(QStringLiteral("WX4"), QStringLiteral("沪A1"), QStringLiteral("张三"), QStringLiteral("13800000001"), 9);
    QCOMPARE(fx.scalar(QStringLiteral("select sfcl from wx_bydqb where cphm='沪A1' and xmmc='保养'")).toString(),
             QStringLiteral("否"));
}

void TestServiceReminders::mobileNumbers_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("mobile");
    QTest::newRow("mobile") << "13800000001" << "13800000001";
    QTest::newRow("after a landline") << "0571-88886666 13800000001" << "13800000001";
    QTest::newRow("country code, groups") << "+86 138 0000 0001" << "13800000001";
    QTest::newRow("full width") << "１３８００００００01" << "13800000001";
    QTest::newRow("landline only") << "0571-88886666" << "";
    QTest::newRow("twelve digits") << "138000000012" << "";
    QTest::newRow("empty") << "" << "";
}

void TestServiceReminders::mobileNumbers()
{
    QFETCH(QString, phone);
    QFETCH(QString, mobile);
    QCOMPARE(services::mobileIn(phone), mobile);
}

void TestServiceReminders::remindersBySms()
{
    Fixture fx;
    SimModem sim;
    SmsDevice device(kFast);
    fx.settings->strdxgg = QStringLiteral("【青禾汽修】");
    fx.settings->strfdxr = QStringLiteral("Y");
    fx.settings->icom = sim.portPath();
    SmsDevice::set(&device);
    device.openFromSettings();
    serviced(QStringLiteral("WX1"), QStringLiteral("沪A1"), QStringLiteral("张三"), QStringLiteral("0571-88886666 13800000001"));
    serviced(QStringLiteral("WX2"), QStringLiteral("沪A2"), QStringLiteral("李四"), QStringLiteral("0571-1234567"));
    serviced(QStringLiteral("WX3"), QStringLiteral("沪A3"), QStringLiteral("王五"), QStringLiteral("13800000003"));
    setPlans(0, true);
    serviceplan::saveParams(dbhouse, serviceplan::checkedParams(QStringLiteral("30"),
                                                                QStringLiteral("{客户}您好，{车牌}的{项目}将于{到期}到期。")));
    QVERIFY(QTest::qWaitFor([&] { return device.isConnected(); }, 5000));
    TFormdqts w;
    w.resize(1000, 700);
    w.show();
    w.openOnTab(TFormdqts::kServiceTab);
    QCOMPARE(gridRows(w.DBGrid3), 6);
    const QString due = text(kServiced.addMonths(6)); // the earlier of the two plans
    const QString first = QStringLiteral("张三您好，沪A1的保养、刹车油将于%1到期。【青禾汽修】").arg(due);

    // One vehicle: its rows in one message, the dialog showing it before it goes.
    w.DBGrid3->selectRow(0);
    QString seen;
    fx.prompts.dialogHandlers.enqueue([&](QDialog *d) {
        auto *dlg = qobject_cast<TFormbydx *>(d);
        seen = dlg->lts->text() + QLatin1Char('|') + dlg->LabelPreview->text();
        shot(dlg, QStringLiteral("bydx"));
        return int(QDialog::Accepted);
    });
    w.BitBtn16->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.sending(), 10000);
    QCOMPARE(seen, QStringLiteral("要发送给:沪A1;张三;13800000001|") + first);
    QCOMPARE(received(sim), QStringList{QStringLiteral("13800000001|") + first});
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("发送成功！"));
    QCOMPARE(fx.count(QStringLiteral("wx_bydqb"), QStringLiteral("dxrq = :d"), {{"d", text(kToday)}}), 2);

    // Every vehicle listed, the text changed in the dialog: the one without a mobile number and
    // the one the modem refuses are reported after the batch.
    sim.failNumber(QStringLiteral("13800000003"));
    fx.prompts.dialogHandlers.enqueue([](QDialog *d) {
        qobject_cast<TFormbydx *>(d)->Memo1->setPlainText(QStringLiteral("{车牌}请回店保养"));
        return int(QDialog::Accepted);
    });
    w.BitBtn17->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.sending(), 10000);
    QCOMPARE(received(sim).mid(1), (QStringList{QStringLiteral("13800000001|沪A1请回店保养【青禾汽修】"),
                                               QStringLiteral("13800000003|沪A3请回店保养【青禾汽修】")}));
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("以下车辆的短信没有发送成功：\n沪A2\n沪A3;王五;13800000003"));
    shot(&w, QStringLiteral("dqts-service"));
    SmsDevice::set(nullptr);
}

QTEST_MAIN(TestServiceReminders)
#include "test_servicereminders.moc"
