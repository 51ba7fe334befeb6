// Vehicle-service windows in the frame: the reminders reached from the navigation button, the
// menu and the notices; the announced count against the listed rows; the day field; the
// insurance dialogs through the list window; the order-visit dialog through its hook.
#include "fixture.h"
#include "repair/register.h"
#include "repair/wxgl.h"
#include "services/bxcx.h"
#include "services/dqts.h"
#include "services/njcx.h"
#include "services/register.h"
#include "services/servicesops.h"
#include "services/xzhf.h"
#include "repair/register.h"
#include "shell/picker.h"
#include "shell/dbware.h"
#include "shell/listgrid.h"
#include "shell/main.h"
#include "shell/notice.h"
#include "shell/session.h"
#include "shell/roomhooks.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using services::Kind;

namespace {

QString day(int offset)
{
    return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
}

void dueIn(Kind kind, int offset, const QString &plate, bool handled = false)
{
    services::VehicleRecord r;
    r.cphm = plate;
    r.date = day(-200);
    r.amount = QStringLiteral("100");
    r.dueDate = day(offset);
    const qint64 iid = services::addRecord(dbhouse, kind, r, session().loginuser);
    if (handled)
        execSql(dbhouse,
                QStringLiteral("update %1 set sfcl='是' where riid=:i")
                    .arg(kind == Kind::Insurance ? QStringLiteral("cl_bxdqb") : QStringLiteral("cl_njdqb")),
                {{QStringLiteral("i"), iid}});
}

int rows(QTableView *grid)
{
    return grid->model() ? grid->model()->rowCount() : -1;
}

// The count a notice announces.
int announced(ExpiryNotice *n)
{
    QString digits;
    for (QChar c : n->text())
        if (c.isDigit())
            digits += c;
    return n->isVisible() ? digits.toInt() : 0;
}

} // namespace

class TestServicesWindows : public QObject {
    Q_OBJECT
private slots:
    void remindersOpenOnTheirTab_data();
    void remindersOpenOnTheirTab();
    void announcedCountEqualsListedRows_data();
    void announcedCountEqualsListedRows();
    void dayFieldRefusesFractionWritingNothing();
    void insuranceDialogsThroughTheList();
    void orderVisitThroughTheHook();
    void customerLookup_data();
    void customerLookup();
};

void TestServicesWindows::remindersOpenOnTheirTab_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("tab");
    QTest::newRow("navigation button") << "nav" << 0;
    QTest::newRow("menu entry") << "menu" << 0;
    QTest::newRow("insurance notice") << "bxNotice" << 0;
    QTest::newRow("inspection notice") << "njNotice" << 1;
}

void TestServicesWindows::remindersOpenOnTheirTab()
{
    QFETCH(QString, path);
    QFETCH(int, tab);
    Fixture fx;
    fx.settings->str_tqs = QStringLiteral("10");
    dueIn(Kind::Insurance, 3, QStringLiteral("浙A1"));
    dueIn(Kind::Inspection, 4, QStringLiteral("浙B1"));
    TFormmain frame;
    registerRepairWindows(&frame);
    registerServicesWindows(&frame);
    frame.announceExpiries();
    // The repair editor open: the frame closes it, then opens the reminders.
    frame.openEntry(QStringLiteral("s_rccl"));
    QVERIFY(Formwxgl);
    if (path == QLatin1String("nav"))
        frame.navButton(QStringLiteral("nav_N28"))->click();
    else if (path == QLatin1String("menu"))
        frame.entry(QStringLiteral("N28"))->trigger();
    else if (path == QLatin1String("bxNotice"))
        frame.insuranceNotice()->click();
    else
        frame.inspectionNotice()->click();
    QVERIFY(!Formwxgl);
    QVERIFY(Formdqts);
    QCOMPARE(frame.activeChild(), Formdqts);
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);
    QCOMPARE(Formdqts->PageControl1->currentIndex(), tab);
    // That page's query ran once, the other page's not at all.
    QCOMPARE(rows(tab == 0 ? Formdqts->DBGrid1 : Formdqts->DBGrid2), 1);
    QCOMPARE(rows(tab == 0 ? Formdqts->DBGrid2 : Formdqts->DBGrid1), -1);
    // Switching page runs the other page's query.
    Formdqts->PageControl1->setCurrentIndex(1 - tab);
    QCOMPARE(rows(tab == 0 ? Formdqts->DBGrid2 : Formdqts->DBGrid1), 1);
    frame.closeChildren();
}

void TestServicesWindows::announcedCountEqualsListedRows_data()
{
    QTest::addColumn<QString>("days");
    QTest::newRow("10") << "10";
    QTest::newRow("0") << "0";
    QTest::newRow("-3") << "-3";
    QTest::newRow("not whole") << "2.5";
}

void TestServicesWindows::announcedCountEqualsListedRows()
{
    QFETCH(QString, days);
    Fixture fx;
    int plate = 0;
    for (int offset : {-10, -3, -2, 0, 5, 10, 11, 40})
        for (Kind k : {Kind::Insurance, Kind::Inspection})
            dueIn(k, offset, QStringLiteral("浙A%1").arg(++plate));
    dueIn(Kind::Insurance, -20, QStringLiteral("浙H1"), true);
    dueIn(Kind::Inspection, 1, QStringLiteral("浙H2"), true);
    // A due row written by an older version with an unreadable date is neither counted nor listed.
    fx.exec(QStringLiteral("insert into cl_bxdqb (riid, cphm, Dqrq, Sfcl) values (999, '浙X', '', '否')"));
    fx.settings->str_tqs = days;
    TFormmain frame;
    registerServicesWindows(&frame);
    frame.announceExpiries();
    for (int tab : {0, 1}) {
        ExpiryNotice *notice = tab == 0 ? frame.insuranceNotice() : frame.inspectionNotice();
        frame.openExpiry(tab);
        QVERIFY(Formdqts);
        // The window shows the settings' day count (a fraction was replaced by "0").
        QCOMPARE((tab == 0 ? Formdqts->Edit1 : Formdqts->Edit5)->text(), fx.settings->str_tqs);
        const int listed = rows(tab == 0 ? Formdqts->DBGrid1 : Formdqts->DBGrid2);
        QVERIFY(listed > 0);
        QCOMPARE(announced(notice), listed);
    }
    frame.closeChildren();
}

void TestServicesWindows::dayFieldRefusesFractionWritingNothing()
{
    Fixture fx;
    dueIn(Kind::Insurance, 3, QStringLiteral("浙A1"));
    dueIn(Kind::Inspection, 3, QStringLiteral("浙A2"));
    const QVariant before = fx.scalar(QStringLiteral("select cxdqrq from cl_bxdqb"));
    TFormdqts w;
    w.Edit1->setText(QStringLiteral("1.5"));
    w.BitBtn1->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("提前天数不是有效的整数：1.5"));
    QCOMPARE(fx.scalar(QStringLiteral("select cxdqrq from cl_bxdqb")), before);
    QCOMPARE(rows(w.DBGrid1), -1);
    // An empty field counts 0 and shows it.
    w.Edit5->clear();
    w.BitBtn7->click();
    QCOMPARE(w.Edit5->text(), QStringLiteral("0"));
    QCOMPARE(fx.scalar(QStringLiteral("select cxXcnjrq from cl_njdqb")).toString(), day(3));
    QCOMPARE(rows(w.DBGrid2), 0);
    // Marking handled asks about the due row's plate and keeps it listed under "是".
    w.Edit5->setText(QStringLiteral("5"));
    w.ComboBox10->setCurrentText(QString());
    w.BitBtn7->click();
    QCOMPARE(rows(w.DBGrid2), 1);
    fx.prompts.questionAnswers.enqueue(true);
    w.BitBtn8->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("您确定要处理车牌号为：浙A2记录吗？"));
    QCOMPARE(fx.scalar(QStringLiteral("select sfcl from cl_njdqb")).toString(), QStringLiteral("是"));
    QCOMPARE(rows(w.DBGrid2), 1);
}

void TestServicesWindows::insuranceDialogsThroughTheList()
{
    Fixture fx;
    TFormbxcx list;
    list.show();
    QCOMPARE(rows(list.DBGrid1), 0);
    const auto type = [](VehicleDialog *d, const QString &plate, const QString &amount) {
        d->plate->setText(plate);
        d->date->setText(QDate::currentDate().addDays(-3).toString(QStringLiteral("yyyy/M/d")));
        d->kindBox->setEditText(QStringLiteral("交强险"));
        d->amount->setText(amount);
        d->due->setText(day(362));
    };
    fx.prompts.dialogHandlers.enqueue([&](QDialog *dlg) {
        auto *d = static_cast<VehicleDialog *>(dlg);
        type(d, QStringLiteral("浙A1"), QStringLiteral("abc"));
        d->BitBtn1->click();
        // Refused with the field named; nothing written, the typing kept.
        if (fx.prompts.lastShown() != QStringLiteral("投保金额不是有效的数字：abc") || fx.count(QStringLiteral("cl_bxjlb")) != 0
            || d->plate->text() != QStringLiteral("浙A1"))
            return int(QDialog::Accepted); // flags the failure below
        d->amount->setText(QStringLiteral("800"));
        d->BitBtn1->click();
        // Saved; the dialog is empty again for the next one, the insured date today.
        if (!d->plate->text().isEmpty() || d->date->text() != day(0))
            return int(QDialog::Accepted);
        type(d, QStringLiteral("浙A2"), QStringLiteral("900"));
        d->BitBtn1->click();
        return int(QDialog::Rejected);
    });
    list.BitBtn2->click();
    QVERIFY(fx.prompts.dialogHandlers.isEmpty());
    QCOMPARE(fx.count(QStringLiteral("cl_bxjlb")), 2);
    QCOMPARE(fx.count(QStringLiteral("cl_bxdqb")), 2);
    QCOMPARE(fx.scalar(QStringLiteral("select Tbrq from cl_bxjlb where cphm='浙A2'")).toString(), day(-3));
    QCOMPARE(rows(list.DBGrid1), 2);
    QCOMPARE(list.Edit2->text(), day(-360));

    // Change the second row: the list comes back to it by its iid.
    list.DBGrid1->selectRow(1);
    const QVariant iid = CurrentField(list.DBGrid1, QStringLiteral("iid"));
    fx.prompts.dialogHandlers.enqueue([&](QDialog *dlg) {
        auto *d = static_cast<VehicleDialog *>(dlg);
        if (d->plate->text() != QStringLiteral("浙A2") || d->amount->text() != QStringLiteral("900"))
            return int(QDialog::Rejected);
        d->remark->setText(QStringLiteral("已改"));
        d->BitBtn1->click();
        return d->result();
    });
    list.BitBtn3->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("修改成功！"));
    QCOMPARE(fx.scalar(QStringLiteral("select bz from cl_bxdqb where riid=:i"), {{"i", iid}}).toString(), QStringLiteral("已改"));
    QCOMPARE(list.DBGrid1->currentIndex().row(), 1);

    // Delete asks by plate and takes the due row along.
    fx.prompts.questionAnswers.enqueue(true);
    list.BitBtn4->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("您确定要删除浙A2记录吗？"));
    QCOMPARE(fx.count(QStringLiteral("cl_bxjlb")), 1);
    QCOMPARE(fx.count(QStringLiteral("cl_bxdqb")), 1);
    QCOMPARE(rows(list.DBGrid1), 1);
}

void TestServicesWindows::orderVisitThroughTheHook()
{
    Fixture fx;
    TFormmain frame;
    registerServicesWindows(&frame);
    QVERIFY(hooks::hasOrderVisitOpener());
    fx.exec(QStringLiteral("insert into wx_khwxb (djh, drq, khmc, khdh) values ('WX1', '2025-02-01', '张三', '138')"));
    fx.prompts.dialogHandlers.enqueue([&](QDialog *dlg) {
        auto *d = static_cast<VisitDialog *>(dlg);
        if (d->Edit3->text() != QStringLiteral("WX1") || d->Edit1->text() != QStringLiteral("张三"))
            return int(QDialog::Rejected);
        d->BitBtn1->click(); // refused: no rating
        d->ComboBox1->setEditText(QStringLiteral("满意"));
        d->ComboBox2->setEditText(QStringLiteral("管理员"));
        d->BitBtn1->click();
        return d->result();
    });
    QString flagSeen;
    hooks::openOrderVisit(nullptr, QStringLiteral("WX1"), [&] {
        flagSeen = fx.scalar(QStringLiteral("select sfhf from wx_khwxb where djh='WX1'")).toString();
    });
    QVERIFY(fx.prompts.shown.contains(QStringLiteral("客户评价，不能为空！")));
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("保存成功！"));
    // The caller reloads after the flag is written, so it shows the new flag.
    QCOMPARE(flagSeen, QStringLiteral("是"));
    QCOMPARE(fx.count(QStringLiteral("wx_hfb"), QStringLiteral("wxdh='WX1' and drq=:d"), {{"d", day(0)}}), 1);
}

void TestServicesWindows::customerLookup_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("pickRow"); // -1: no picker expected; -2: picker cancelled
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("plate");
    QTest::newRow("one plate") << "浙A1" << -1 << "张三" << "浙A12345";
    QTest::newRow("one telephone") << "139" << -1 << "张四" << "浙A55555";
    QTest::newRow("starts with only") << "A1" << -2 << "" << "A1";
    QTest::newRow("several, second chosen") << "张" << 1 << "张四" << "浙A55555";
}

void TestServicesWindows::customerLookup()
{
    QFETCH(QString, typed);
    QFETCH(int, pickRow);
    QFETCH(QString, name);
    QFETCH(QString, plate);
    Fixture fx;
    installRepairHooks(); // the customer picker belongs to the repair room
    fx.exec(QStringLiteral("insert into wx_khmcb (khmc,khdh,cph) values ('张三','13800000000','浙A12345')"));
    fx.exec(QStringLiteral("insert into wx_khmcb (khmc,khdh,cph) values ('张四','13900000000','浙A55555')"));
    bool pickerShown = false;
    const auto picker = [&](QDialog *dlg) {
        pickerShown = true;
        auto *p = static_cast<TPickerForm *>(dlg);
        if (pickRow < 0)
            return int(QDialog::Rejected);
        p->setCurrentRow(pickRow);
        return int(QDialog::Accepted);
    };
    // The inspection dialog fills name, telephone and plate. The picker opens only when the
    // search does not find exactly one customer.
    if (pickRow != -1)
        fx.prompts.dialogHandlers.enqueue(picker);
    TFormxznj d;
    d.plate->setText(typed);
    d.customerLookup();
    QCOMPARE(pickerShown, pickRow != -1);
    QCOMPARE(d.name->text(), name);
    QCOMPARE(d.plate->text(), plate);
    // The other-visit dialog searches by what is in the name field and fills name and telephone.
    pickerShown = false;
    fx.prompts.dialogHandlers.clear();
    if (pickRow != -1)
        fx.prompts.dialogHandlers.enqueue(picker);
    TFormxzhf2 v;
    v.Edit1->setText(typed);
    v.customerLookup();
    QCOMPARE(pickerShown, pickRow != -1);
    QCOMPARE(v.Edit1->text(), name.isEmpty() ? typed : name);
    QCOMPARE(v.Edit2->text().isEmpty(), name.isEmpty());
}

QTEST_MAIN(TestServicesWindows)
#include "test_serviceswindows.moc"
