// Vehicle-service windows in the frame: the reminders reached from the navigation button, the
// menu and the notices; the announced count against the listed rows; the day field; the
// insurance dialogs through the list window; the order-visit dialog through its hook.
#include "fixture.h"
#include "repair/register.h"
#include "repair/wxgl.h"
#include "services/bxcx.h"
#include "services/dqts.h"
#include "services/njcx.h"
#include "services/vehiclewindows.h"
#include "services/register.h"
#include "services/servicesops.h"
#include "services/xzhf.h"
#include "repair/register.h"
#include "shell/picker.h"
#include "shell/dbware.h"
#include "shell/listgrid.h"
#include "shell/main.h"
#include "shell/pickdate.h"
#include "shell/notice.h"
#include "shell/session.h"
#include "shell/roomhooks.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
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

// Returns today shifted by offset days in yyyy-MM-dd form, the text the tests write into due-date
// fields and compare stored dates against; for example, day(-3) is the date three days before
// today.
QString day(int offset)
{
    return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
}

// Adds one record through services::addRecord, with an insured date 200 days back and a due date
// offset days from today, so offset decides where the row falls against the reminder window. With
// handled set, it then marks that record's due row with sfcl '是', in cl_bxdqb for insurance and in
// cl_njdqb for any other kind.
void dueIn(Kind kind, int offset, const QString &plate, bool handled = false)
{
    services::VehicleRecord r;
    r.cphm = plate;
    r.date = day(-200);
    r.amount = QStringLiteral("100");
    r.dueDate = day(offset);
    // The returned iid is the key that the handled update matches against riid in the due table.
    const qint64 iid = services::addRecord(dbhouse, kind, r, session().loginuser);
    if (handled)
        execSql(dbhouse,
                QStringLiteral("update %1 set sfcl='是' where riid=:i")
                    .arg(kind == Kind::Insurance ? QStringLiteral("cl_bxdqb") : QStringLiteral("cl_njdqb")),
                {{QStringLiteral("i"), iid}});
}

// Gives -1 when the grid has no model yet, meaning its query has never run, and 0 when the query
// ran and found nothing; the tests rely on telling these two apart.
int rows(QTableView *grid)
{
    return grid->model() ? grid->model()->rowCount() : -1;
}

// The count a notice announces.
int announced(ExpiryNotice *n)
{
    // Concatenates the notice text's digits in order and reads them as one number; text announcing
    // 2 records gives "2", which is 2.
    QString digits;
    for (QChar c : n->text())
        if (c.isDigit())
            digits += c;
    // Visibility is judged against the parent, so a notice counts even when the frame itself was
    // never shown; a hidden notice counts as 0.
    return n->isVisibleTo(n->parentWidget()) ? digits.toInt() : 0;
}

} // namespace

// Qt Test slots, each paired with its _data slot where one exists; every test builds its own
// Fixture and windows.
class TestServicesWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void remindersOpenOnTheirTab_data();
    void remindersOpenOnTheirTab();
    void announcedCountEqualsListedRows_data();
    void announcedCountEqualsListedRows();
    void dayFieldRefusesFractionWritingNothing();
    void insuranceDialogsThroughTheList();
    void orderVisitThroughTheHook();
    void customerLookup_data();
    void customerLookup();
    void handledRowsRedInEveryColumn_data();
    void handledRowsRedInEveryColumn();
    void enterChains_data();
    void enterChains();
    void newDialogsSayWhatTheySaved_data();
    void newDialogsSayWhatTheySaved();
    void noticeFollowsHandledReminders();
};

// Qt Test calls initTestCase once, before any test function.
void TestServicesWindows::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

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
    // A ten-day window covers dues 3 and 4 days away, one per kind, so each page should list
    // exactly one row.
    fx.settings->str_tqs = QStringLiteral("10");
    dueIn(Kind::Insurance, 3, QStringLiteral("浙A1"));
    dueIn(Kind::Inspection, 4, QStringLiteral("浙B1"));
    TFormmain frame;
    registerRepairWindows(&frame);
    registerServicesWindows(&frame);
    // The notices exist only after announceExpiries, and the two notice paths click them.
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
    // The editor's pointer is cleared, and the reminders window is now the only subwindow and the
    // active one.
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
    // Child windows are closed while the frame still exists.
    frame.closeChildren();
}

void TestServicesWindows::announcedCountEqualsListedRows_data()
{
    QTest::addColumn<QString>("days");
    QTest::newRow("10") << "10";
    QTest::newRow("0") << "0";
    QTest::newRow("-3") << "-3";
    QTest::newRow("not whole") << "2.5";
    QTest::newRow("beyond a century") << "40000";
    QTest::newRow("far behind") << "-40000";
}

void TestServicesWindows::announcedCountEqualsListedRows()
{
    QFETCH(QString, days);
    Fixture fx;
    int plate = 0;
    // Eight offsets times two kinds give sixteen unhandled rows, with plates 浙A1 to 浙A16 kept
    // distinct by ++plate.
    for (int offset : {-10, -3, -2, 0, 5, 10, 11, 40})
        for (Kind k : {Kind::Insurance, Kind::Inspection})
            dueIn(k, offset, QStringLiteral("浙A%1").arg(++plate));
    // One handled row per kind, so the count and the list must also agree about handled rows.
    dueIn(Kind::Insurance, -20, QStringLiteral("浙H1"), true);
    dueIn(Kind::Inspection, 1, QStringLiteral("浙H2"), true);
    // A due row written by an older version with an unreadable date is neither counted nor listed.
    fx.exec(QStringLiteral("insert into cl_bxdqb (riid, cphm, Dqrq, Sfcl) values (999, '浙X', '', '否')"));
    // The last day there is: with days behind, its reminder date stays within four-digit years.
    fx.exec(QStringLiteral("insert into cl_bxdqb (riid, cphm, Dqrq, Sfcl) values (998, '浙Y', '9999-12-31', '否')"));
    // The same last-day row goes into the inspection due table, so both pages face it.
    fx.exec(QStringLiteral("insert into cl_njdqb (riid, cphm, Xcnjrq, Sfcl) values (998, '浙Y', '9999-12-31', '否')"));
    fx.settings->str_tqs = days;
    TFormmain frame;
    registerServicesWindows(&frame);
    frame.announceExpiries();
    // What was announced, read before a window opens (the notices make way for windows).
    const int counts[2] = {announced(frame.insuranceNotice()), announced(frame.inspectionNotice())};
    for (int tab : {0, 1}) {
        frame.openExpiry(tab);
        QVERIFY(Formdqts);
        // The window shows the settings' day count (a fraction was replaced by "0").
        QCOMPARE((tab == 0 ? Formdqts->Edit1 : Formdqts->Edit5)->text(), fx.settings->str_tqs);
        const int listed = rows(tab == 0 ? Formdqts->DBGrid1 : Formdqts->DBGrid2);
        // Requiring at least one listed row keeps an empty list from matching a zero count by
        // accident.
        QVERIFY(listed > 0);
        QCOMPARE(counts[tab], listed);
    }
    frame.closeChildren();
}

void TestServicesWindows::dayFieldRefusesFractionWritingNothing()
{
    Fixture fx;
    dueIn(Kind::Insurance, 3, QStringLiteral("浙A1"));
    dueIn(Kind::Inspection, 3, QStringLiteral("浙A2"));
    // Snapshot of the stored reminder date, so the test can show that the refused query writes
    // nothing.
    const QVariant before = fx.scalar(QStringLiteral("select cxdqrq from cl_bxdqb"));
    TFormdqts w;
    w.Edit1->setText(QStringLiteral("1.5"));
    // BitBtn1 runs the insurance query from Edit1, as BitBtn7 later does for inspection from
    // Edit5.
    w.BitBtn1->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("提前天数不是有效的整数：1.5"));
    QCOMPARE(fx.scalar(QStringLiteral("select cxdqrq from cl_bxdqb")), before);
    // -1: the grid never received a model, so the refused input ran no query.
    QCOMPARE(rows(w.DBGrid1), -1);
    // An empty field counts 0 and shows it.
    w.Edit5->clear();
    w.BitBtn7->click();
    QCOMPARE(w.Edit5->text(), QStringLiteral("0"));
    // With a count of 0 the stored reminder date equals the due date, day(3), and that row, due in
    // three days, is not listed.
    QCOMPARE(fx.scalar(QStringLiteral("select cxXcnjrq from cl_njdqb")).toString(), day(3));
    QCOMPARE(rows(w.DBGrid2), 0);
    // Marking handled asks about the due row's plate and keeps it listed under "是".
    w.Edit5->setText(QStringLiteral("5"));
    // The combo's text is cleared before the query; with 5 days the row due in 3 days then lists
    // as one row.
    w.ComboBox10->setCurrentText(QString());
    w.BitBtn7->click();
    QCOMPARE(rows(w.DBGrid2), 1);
    // Queued yes for the confirmation question that BitBtn8 raises.
    fx.prompts.questionAnswers.enqueue(true);
    w.BitBtn8->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("您确定要处理车牌号为：浙A2记录吗？"));
    QCOMPARE(fx.scalar(QStringLiteral("select sfcl from cl_njdqb")).toString(), QStringLiteral("是"));
    // The marked row stays listed, now with sfcl '是'.
    QCOMPARE(rows(w.DBGrid2), 1);
}

void TestServicesWindows::insuranceDialogsThroughTheList()
{
    Fixture fx;
    TFormbxcx list;
    list.show();
    QCOMPARE(rows(list.DBGrid1), 0);
    // Fills every field of a vehicle dialog. The insured date is typed as yyyy/M/d with slashes,
    // yet the stored Tbrq is later compared with day(-3) in dashed form, so the dialog accepts one
    // form and stores the other.
    const auto type = [](VehicleDialog *d, const QString &plate, const QString &amount) {
        d->plate->setText(plate);
        d->date->setText(QDate::currentDate().addDays(-3).toString(QStringLiteral("yyyy/M/d")));
        d->kindBox->setEditText(QStringLiteral("交强险"));
        d->amount->setText(amount);
        d->due->setText(day(362));
    };
    // Runs when BitBtn2 opens the new-policy dialog. An early return skips the remaining saves, so
    // the counts of two checked below fail; the queue's emptiness shows the handler was used.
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
        // The second save happens before the dialog closes as rejected, and both saved records
        // must remain.
        type(d, QStringLiteral("浙A2"), QStringLiteral("900"));
        d->BitBtn1->click();
        return int(QDialog::Rejected);
    });
    list.BitBtn2->click();
    QVERIFY(fx.prompts.dialogHandlers.isEmpty());
    // Each save writes one record and one due row, hence two in each table.
    QCOMPARE(fx.count(QStringLiteral("cl_bxjlb")), 2);
    QCOMPARE(fx.count(QStringLiteral("cl_bxdqb")), 2);
    QCOMPARE(fx.scalar(QStringLiteral("select Tbrq from cl_bxjlb where cphm='浙A2'")).toString(), day(-3));
    QCOMPARE(rows(list.DBGrid1), 2);
    // After the saves, the list's Edit2 holds the date 360 days before today.
    QCOMPARE(list.Edit2->text(), day(-360));

    // Change the second row: the list comes back to it by its iid.
    list.DBGrid1->selectRow(1);
    // The iid is taken before the change, so the test can find the edited due row by riid
    // afterwards.
    const QVariant iid = CurrentField(list.DBGrid1, QStringLiteral("iid"));
    fx.prompts.dialogHandlers.enqueue([&](QDialog *dlg) {
        auto *d = static_cast<VehicleDialog *>(dlg);
        // The change dialog must open filled with the selected row's plate and amount.
        if (d->plate->text() != QStringLiteral("浙A2") || d->amount->text() != QStringLiteral("900"))
            return int(QDialog::Rejected);
        d->remark->setText(QStringLiteral("已改"));
        d->BitBtn1->click();
        // The dialog's own result after BitBtn1 is passed back as the handler's return value.
        return d->result();
    });
    list.BitBtn3->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("修改成功！"));
    QCOMPARE(fx.scalar(QStringLiteral("select bz from cl_bxdqb where riid=:i"), {{"i", iid}}).toString(), QStringLiteral("已改"));
    // After reloading, the selection is back on the changed row, row 1.
    QCOMPARE(list.DBGrid1->currentIndex().row(), 1);

    // Delete asks by plate and takes the due row along.
    fx.prompts.questionAnswers.enqueue(true);
    list.BitBtn4->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("您确定要删除浙A2记录吗？"));
    QCOMPARE(fx.count(QStringLiteral("cl_bxjlb")), 1);
    // Deleting removes the record and its due row together, leaving one in each table.
    QCOMPARE(fx.count(QStringLiteral("cl_bxdqb")), 1);
    QCOMPARE(rows(list.DBGrid1), 1);
}

void TestServicesWindows::orderVisitThroughTheHook()
{
    Fixture fx;
    TFormmain frame;
    registerServicesWindows(&frame);
    // Registering the services windows installs the order-visit opener hook.
    QVERIFY(hooks::hasOrderVisitOpener());
    fx.exec(QStringLiteral("insert into wx_khwxb (djh, drq, khmc, khdh) values ('WX1', '2025-02-01', '张三', '138')"));
    fx.prompts.dialogHandlers.enqueue([&](QDialog *dlg) {
        auto *d = static_cast<VisitDialog *>(dlg);
        // The visit dialog must open filled from order WX1: Edit3 with the order number and Edit1
        // with the customer name.
        if (d->Edit3->text() != QStringLiteral("WX1") || d->Edit1->text() != QStringLiteral("张三"))
            return int(QDialog::Rejected);
        d->BitBtn1->click(); // refused: no rating
        d->ComboBox1->setEditText(QStringLiteral("满意"));
        d->ComboBox2->setEditText(QStringLiteral("管理员"));
        d->BitBtn1->click();
        return d->result();
    });
    QString flagSeen;
    // The parent is null; the callback reads the flag at the moment it runs, which shows the order
    // in which the save and the reload happen.
    hooks::openOrderVisit(nullptr, QStringLiteral("WX1"), [&] {
        flagSeen = fx.scalar(QStringLiteral("select sfhf from wx_khwxb where djh='WX1'")).toString();
    });
    // The refused first click must have shown the empty-rating prompt before the later success
    // message.
    QVERIFY(fx.prompts.shown.contains(QStringLiteral("客户评价，不能为空！")));
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("保存成功！"));
    // The caller reloads after the flag is written, so it shows the new flag.
    QCOMPARE(flagSeen, QStringLiteral("是"));
    // Exactly one visit row for WX1, dated today.
    QCOMPARE(fx.count(QStringLiteral("wx_hfb"), QStringLiteral("wxdh='WX1' and drq=:d"), {{"d", day(0)}}), 1);
}

void TestServicesWindows::customerLookup_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("pickRow"); // -1: no picker expected; -2: picker cancelled
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("plate");
    // "浙A1" and "139" each start exactly one customer's plate or telephone; "A1" starts neither,
    // so the picker opens and is cancelled and the plate keeps what was typed; "张" starts both
    // names, and row 1 is expected to be 张四.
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
    // Only -2 reaches this handler with a negative row, and it cancels; otherwise it selects
    // pickRow and accepts.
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
    // The picker must have opened exactly when the data row expects it.
    QCOMPARE(pickerShown, pickRow != -1);
    QCOMPARE(d.name->text(), name);
    QCOMPARE(d.plate->text(), plate);
    // The other-visit dialog searches by what is in the name field and fills name and telephone.
    pickerShown = false;
    // The queue is emptied before the second dialog, so nothing from the first half can be
    // consumed there.
    fx.prompts.dialogHandlers.clear();
    if (pickRow != -1)
        fx.prompts.dialogHandlers.enqueue(picker);
    TFormxzhf2 v;
    v.Edit1->setText(typed);
    v.customerLookup();
    QCOMPARE(pickerShown, pickRow != -1);
    // With no customer chosen the name field keeps the typed text and the telephone field stays
    // empty; with one chosen, both are filled.
    QCOMPARE(v.Edit1->text(), name.isEmpty() ? typed : name);
    QCOMPARE(v.Edit2->text().isEmpty(), name.isEmpty());
}

namespace {
// Pixels of the rectangle drawn in red (handled reminders' text).
int redPixels(const QImage &img, const QRect &r)
{
    // Counts pixels whose red is above 150 while green and blue are below 110; QRect's right and
    // bottom are inclusive, so a 10×20 rectangle scans 200 pixels.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 110 && c.blue() < 110)
                ++n;
        }
    return n;
}
} // namespace

void TestServicesWindows::handledRowsRedInEveryColumn_data()
{
    // One data row per page: 0 for insurance, 1 for inspection.
    QTest::addColumn<int>("tab");
    QTest::newRow("insurance") << 0;
    QTest::newRow("inspection") << 1;
}

// A handled reminder is drawn in red in every column, the right-aligned amount included; an
// unhandled one has no red at all.
void TestServicesWindows::handledRowsRedInEveryColumn()
{
    QFETCH(int, tab);
    Fixture fx;
    const Kind kind = tab == 0 ? Kind::Insurance : Kind::Inspection;
    // One handled row five days overdue and one unhandled row four days overdue.
    dueIn(kind, -5, QStringLiteral("浙A1"), true);
    dueIn(kind, -4, QStringLiteral("浙A2"));
    TFormdqts w;
    // The grid is sized, shown and waited on until exposed, so it has been painted before it is
    // grabbed.
    w.resize(1300, 500);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.openOnTab(tab);
    (tab == 0 ? w.ComboBox2 : w.ComboBox10)->setCurrentText(QString());
    w.query(tab);
    QTableView *grid = tab == 0 ? w.DBGrid1 : w.DBGrid2;
    QCOMPARE(rows(grid), 2);
    // Selection, current index and focus are removed so no highlight colours mix into the red
    // test.
    grid->clearSelection();
    grid->setCurrentIndex(QModelIndex());
    grid->clearFocus();
    const QImage img = grid->viewport()->grab().toImage();
    // Cell rectangles are in logical pixels while the image is in device pixels; at ratio 2, a
    // cell at (10,20) sized 50×18 covers (20,40) sized 100×36.
    const qreal dpr = img.devicePixelRatio();
    int amountColumns = 0;
    for (int row = 0; row < 2; ++row) {
        // The first column is the handled flag.
        const bool handled = grid->model()->index(row, 0).data().toString() == QStringLiteral("是");
        for (int col = 0; col < grid->model()->columnCount(); ++col) {
            if (grid->isColumnHidden(col))
                continue;
            const QModelIndex idx = grid->model()->index(row, col);
            // Empty cells draw no text, so they prove nothing either way.
            if (idx.data().toString().isEmpty())
                continue;
            const QString field = grid->model()->headerData(col, Qt::Horizontal).toString();
            if (field == QStringLiteral("投保金额") || field == QStringLiteral("年检金额"))
                ++amountColumns;
            const QRect r = grid->visualRect(idx);
            const QRect px(QPoint(int(r.left() * dpr), int(r.top() * dpr)), QSize(int(r.width() * dpr), int(r.height() * dpr)));
            // Clipping to the image keeps partly visible cells from reading outside it.
            const int red = redPixels(img, px.intersected(img.rect()));
            if (handled)
                QVERIFY2(red > 0, qPrintable(field));
            else
                QVERIFY2(red == 0, qPrintable(field));
        }
    }
    QCOMPARE(amountColumns, 2);
}

void TestServicesWindows::enterChains_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // Only the new-policy insured date opens a picker on Enter.
    QTest::addColumn<bool>("picker"); // Enter opens the date picker (chosen: the focus moves on)
    QTest::newRow("new policy: plate") << "xzbx" << "plate" << "number" << false;
    QTest::newRow("new policy: number") << "xzbx" << "number" << "date" << false;
    QTest::newRow("new policy: insured date") << "xzbx" << "date" << "kind" << true;
    QTest::newRow("new policy: due date") << "xzbx" << "due" << "remark" << false;
    QTest::newRow("change policy: insured date") << "xgbx" << "date" << "kind" << false;
    QTest::newRow("change policy: amount") << "xgbx" << "amount" << "handler" << false;
    QTest::newRow("change policy: due date") << "xgbx" << "due" << "remark" << false;
    QTest::newRow("new inspection: number") << "xznj" << "number" << "date" << false;
    QTest::newRow("new inspection: date") << "xznj" << "date" << "amount" << false;
    QTest::newRow("new inspection: fee") << "xznj" << "amount" << "company" << false;
    QTest::newRow("new inspection: due date") << "xznj" << "due" << "remark" << false;
    QTest::newRow("change inspection: fee") << "xgnj" << "amount" << "company" << false;
    QTest::newRow("change inspection: due date") << "xgnj" << "due" << "remark" << false;
}

void TestServicesWindows::enterChains()
{
    QFETCH(QString, dialog);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, picker);
    Fixture fx;
    std::unique_ptr<VehicleDialog> d;
    if (dialog == QLatin1String("xzbx"))
        d.reset(new TFormxzbx);
    else if (dialog == QLatin1String("xgbx"))
        d.reset(new TFormxgbx);
    else if (dialog == QLatin1String("xznj"))
        d.reset(new TFormxznj);
    else
        d.reset(new TFormxgnj);
    // Maps the data names to widgets; "kind" is the editable kindBox.
    const QHash<QString, QWidget *> fields = {
        {"plate", d->plate},   {"number", d->number},   {"date", d->date},     {"kind", d->kindBox},
        {"amount", d->amount}, {"company", d->company}, {"handler", d->handler}, {"due", d->due},
        {"remark", d->remark}};
    d->show();
    QWidget *field = fields.value(from);
    field->setFocus();
    // Queued acceptance for the date picker, which returns without any interaction.
    if (picker)
        fx.prompts.dialogHandlers.enqueue([](QDialog *) { return int(QDialog::Accepted); });
    QTest::keyClick(field, Qt::Key_Return);
    QWidget *focus = d->focusWidget();
    QWidget *expected = fields.value(to);
    // isAncestorOf also accepts focus landing inside a composite widget such as the editable
    // combo's line edit.
    QVERIFY2(focus == expected || expected->isAncestorOf(focus),
             qPrintable(focus ? focus->objectName() : QStringLiteral("none")));
    // Each opened dialog leaves a log entry starting with "dialog|"; there must be exactly one
    // when a picker is expected and none otherwise.
    QCOMPARE(fx.prompts.log.filter(QStringLiteral("dialog|")).size(), picker ? 1 : 0);
}

void TestServicesWindows::newDialogsSayWhatTheySaved_data()
{
    QTest::addColumn<bool>("insurance");
    QTest::addColumn<QString>("said");
    QTest::newRow("new policy") << true << "保险记录已保存，车牌号：浙A1";
    QTest::newRow("new inspection") << false << "年检记录已保存，车牌号：浙A1";
}

// The new dialogs empty themselves after a save; their status line says what was saved.
void TestServicesWindows::newDialogsSayWhatTheySaved()
{
    QFETCH(bool, insurance);
    QFETCH(QString, said);
    Fixture fx;
    // The static_cast gives both branches of the conditional a common pointer type.
    std::unique_ptr<VehicleDialog> d(insurance ? static_cast<VehicleDialog *>(new TFormxzbx) : new TFormxznj);
    // The status line is found by object name and must start out empty.
    auto *line = d->findChild<QLabel *>(QStringLiteral("LabelSaved"));
    QVERIFY(line);
    QCOMPARE(line->text(), QString());
    d->plate->setText(QStringLiteral("浙A1"));
    d->amount->setText(QStringLiteral("100"));
    d->due->setText(day(300));
    d->BitBtn1->click();
    // An inspection save goes to cl_yjjlb, an insurance save to cl_bxjlb.
    QCOMPARE(fx.count(insurance ? QStringLiteral("cl_bxjlb") : QStringLiteral("cl_yjjlb")), 1);
    QCOMPARE(d->plate->text(), QString());
    QCOMPARE(line->text(), said);
    // The save is reported only on the status line: no prompt is shown.
    QVERIFY(fx.prompts.shown.isEmpty());
}

// The notice counts again when the operator comes back from the reminders: one handled of two
// leaves "1"; the last handled leaves no notice.
void TestServicesWindows::noticeFollowsHandledReminders()
{
    Fixture fx;
    fx.settings->str_tqs = QStringLiteral("10");
    dueIn(Kind::Insurance, 3, QStringLiteral("浙A1"));
    dueIn(Kind::Insurance, 4, QStringLiteral("浙A2"));
    // Program directory set for this shown frame; it is cleared at the end because the setter is
    // static.
    TFormmain::setProgramDir(fx.programDir);
    TFormmain frame;
    frame.setLoginAtStart(false);
    registerServicesWindows(&frame);
    frame.resize(1200, 760);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.announceExpiries();
    ExpiryNotice *notice = frame.insuranceNotice();
    QVERIFY(notice->isVisible());
    // Two unhandled rows due within ten days: the notice announces 2.
    QCOMPARE(notice->text(), QStringLiteral("到期提示:有保险到期2条记录未处理请点击进入\n\n"));
    // left is the count expected after each pass handles one row: 1 after the first, then 0.
    for (int left : {1, 0}) {
        frame.navButton(QStringLiteral("nav_N28"))->click();
        QVERIFY(Formdqts);
        // The reminders window's buttons are not covered.
        QVERIFY(!notice->isVisible());
        Formdqts->DBGrid1->selectRow(0);
        fx.prompts.questionAnswers.enqueue(true);
        // After the queued yes, BitBtn2 handles the selected row and BitBtn6 closes the window;
        // QTRY_VERIFY spins the event loop until the pointer is cleared.
        Formdqts->BitBtn2->click();
        Formdqts->BitBtn6->click();
        QTRY_VERIFY(!Formdqts);
        if (left > 0) {
            QTRY_VERIFY(notice->isVisible());
            QCOMPARE(notice->text(), QStringLiteral("到期提示:有保险到期1条记录未处理请点击进入\n\n"));
        } else {
            // A short wait gives the notice a chance to reappear before the test asserts that it
            // stays hidden.
            QTest::qWait(50);
            QVERIFY(!notice->isVisible());
        }
    }
    TFormmain::setProgramDir(QString());
}

// QTEST_MAIN supplies main and the application object; the moc include is needed because this
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestServicesWindows)
#include "test_serviceswindows.moc"
