// The repair query windows: the order query's grids, panels, delete, visit and reprint; the
// crew commission window's page and wage detail question. With QH_SHOTS_DIR set the windows
// are rendered there with data.
#include "fixture.h"
#include "queries/bztccx.h"
#include "queries/jcsjcx.h"
#include "queries/llcx.h"
#include "queries/wxcx.h"
#include "queries/xhmxcx.h"
#include "queries/zhcx.h"
#include "accounts/ledger.h"
#include "repair/lookups.h"
#include "repair/wxglops.h"
#include "inventory/stockrule.h"
#include "shell/main.h"
#include "shell/roomhooks.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QLabel>
#include <QProgressBar>
#include <QTimeEdit>
#include <QtTest>

namespace {
const ItemKey kOil{QStringLiteral("JY01"), QStringLiteral("机油"), QStringLiteral("5W-30")};

// Builds one oil parts line whose amount is quantity times the unit price of 35, against a cost
// price of 20, so each litre leaves a margin of 15; for example, oil(3) gives je 105.
repair::PartsLine oil(double sl)
{
    repair::PartsLine l;
    l.spbh = kOil.spbh;
    l.spmc = kOil.spmc;
    l.xhgg = kOil.xhgg;
    l.dw = QStringLiteral("升");
    l.lb = QStringLiteral("产品类");
    l.sl = sl;
    l.dj = 35;
    l.je = sl * 35;
    l.jhdj = 20;
    return l;
}

// Saves one order with the given parts and one labour line of 50 for the 机修组 crew. zjez is the
// parts total and zje is that total less the discount: order 1 is 70 and 65, order 2 is 140 and
// 140, and order 3 is 35 and 33. The phone number ends with the last four characters of the order
// number.
void save(const QString &djh, const QString &khmc, const QString &cphm, const QList<repair::PartsLine> &parts,
          const QString &fkje = QStringLiteral("0"), const QString &yhje = QStringLiteral("0"))
{
    repair::OrderHeader h;
    h.djh = djh;
    h.drq = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    h.khmc = khmc;
    // For example, order WX2412010000002 gets the phone number 13800000002.
    h.khdh = QStringLiteral("1380000") + djh.right(4);
    h.khdz = QStringLiteral("杭州市西湖区文三路100号");
    h.cphm = cphm;
    h.cx = QStringLiteral("大众帕萨特");
    h.wxsj = h.drq;
    h.wxsjTime = QTime(9, 30);
    h.jcsj = h.drq;
    h.jcsjTime = QTime(18, 0);
    h.wxlb = QStringLiteral("一般维修");
    double total = 0;
    for (const auto &p : parts)
        total += p.je;
    h.yhje = yhje;
    h.zjez = QString::number(total);
    h.zje = QString::number(total - yhje.toDouble());
    h.fkje = fkje;
    // The crew here is the one that the commission window later finds, and 50 is the labour amount
    // that the commission and profit totals count once per order.
    repair::LabourLine l{QStringLiteral("更换机油"), QStringLiteral("机修组"), {}, 50, 50, 10, 5};
    // Saving the order takes its parts out of stock, which is why the stock checks start from 3
    // and not 10.
    repair::saveOrder(dbhouse, h, {l}, parts, QStringLiteral("管理员"), QStringLiteral("01"));
}

// Three orders; oil stock 10 worth 200 before the orders took their parts.
void orders(Fixture &fx)
{
    fx.settings->strsffk = QStringLiteral("否");
    fx.exec("insert into jf_spmcb (spbh, spmc, xhgg, dw, jhdj, dj, lb, pyzjh) values "
            "('JY01', '机油', '5W-30', '升', 20, 35, '产品类', 'jy')");
    // The oil stock row opens at 10 litres worth 200, a unit cost of 20 that matches jhdj. The
    // three orders then take 2 + 1 + 3 + 1 = 7 litres.
    stock::createRow(fx.house, kOil, QStringLiteral("升"), QStringLiteral("产品类"), 10, 200);
    save("WX2412010000001", "张三", "浙A12345", {oil(2)}, "30", "5");
    save("WX2412010000002", "李四", "浙B54321", {oil(1), oil(3)});
    save("WX2412010000003", "王五", "浙A88888", {oil(1)}, "0", "2");
    // Only order 1 gets a visit row, so deleting it has a wx_hfb row to remove.
    fx.exec("insert into wx_hfb (wxdh, khmc) values ('WX2412010000001', '张三')");
}

// Reads a named column of a grid row as text. It gives an empty string when the grid's model is
// not a QSqlQueryModel, and a row out of range yields an empty record.
QString field(QTableView *grid, int row, const char *name)
{
    auto *m = qobject_cast<QSqlQueryModel *>(grid->model());
    return m ? m->record(row).value(QLatin1String(name)).toString() : QString();
}

// Does nothing unless QH_SHOTS_DIR is set. The window gets a fixed size and is shown, and pending
// events are processed so it is laid out and painted before grab() copies it.
void shot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("QH_SHOTS_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    w->resize(1280, 680);
    w->show();
    QApplication::processEvents();
    w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}
} // namespace

class TestQueryWindows : public QObject {
    Q_OBJECT
private slots:
    void orderQueryPanelsAndLines();
    void deleteAsksFirst();
    void visitWithoutOpenerSays();
    void reprintFillsPrintTables();
    void detailWindows();
    void crewCommissionWindow();
    void otherWindowsLeaveItsRows();
    void orderQueryBadDateEmptiesTheList();
    void consumptionOperatorCanBeCleared();
    void commissionDatesRefusedPlainly_data();
    void commissionDatesRefusedPlainly();
};

void TestQueryWindows::orderQueryPanelsAndLines()
{
    Fixture fx;
    orders(fx);
    TFormwxcx w;
    // Opening: the last 180 days, all visit states, nothing listed.
    QCOMPARE(w.Edit2->text(), QDate::currentDate().addDays(-180).toString("yyyy-MM-dd"));
    QCOMPARE(w.ComboBox1->currentText(), QStringLiteral("所有"));
    QVERIFY(!w.DBGrid1->model());
    // The plate filter 浙A matches orders 1 and 3 only.
    w.Edit4->setText("浙A");
    w.BitBtn1Click();
    QCOMPARE(w.DBGrid1->model()->rowCount(), 2);
    // The header grid's columns in their order, whatever the table's order.
    QStringList titles;
    QHeaderView *header = w.DBGrid1->horizontalHeader();
    // Walks the header in visual order and skips hidden columns, so the list matches what the user
    // sees even when the model's columns come in another order.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!w.DBGrid1->isColumnHidden(logical))
            titles << w.DBGrid1->model()->headerData(logical, Qt::Horizontal).toString();
    }
    QCOMPARE(titles, (QStringList{"单据号", "客户名称", "电话", "地址", "维修类别", "维修时间", "交车时间", "维修金额",
                                  "优惠金额", "小计金额", "车型", "车牌号", "车架号", "发动机号", "日期", "操作员",
                                  "行驶里程", "是否回访", "备注", "报修项目", "预计费用"}));
    QTRY_COMPARE(w.panelText(0), QStringLiteral("105")); // parts 70 + 35
    // The discounts are 5 + 2.
    QTRY_COMPARE(w.panelText(1), QStringLiteral("7"));
    // The totals after discount are 65 + 33.
    QTRY_COMPARE(w.panelText(2), QStringLiteral("98"));
    // The parts grid follows the first listed order, so it shows order 1's single line of 2
    // litres.
    QCOMPARE(w.DBGrid2->model()->rowCount(), 1);
    QCOMPARE(field(w.DBGrid2, 0, "sl"), QStringLiteral("2"));

    // The parts follow the current order when it is reached by the keyboard.
    w.Edit4->clear();
    w.BitBtn1Click();
    QCOMPARE(w.DBGrid1->model()->rowCount(), 3);
    // The sums follow once the list is shown.
    QCOMPARE(w.panelText(2), QStringLiteral("计算中…"));
    // The three totals after discount add up: 65 + 140 + 33 = 238.
    QTRY_COMPARE(w.panelText(2), QStringLiteral("238"));
    w.DBGrid1->setFocus();
    QTest::keyClick(w.DBGrid1, Qt::Key_Down);
    // Moving down from row 0 makes order 2 current. Its two parts lines of 1 and 3 litres fill
    // DBGrid2.
    QCOMPARE(w.rememberedOrder(), QStringLiteral("WX2412010000002"));
    QCOMPARE(w.DBGrid2->model()->rowCount(), 2);
    QCOMPARE(w.DBGrid3->model()->rowCount(), 1);
    QVERIFY(w.GroupBox3->isHidden());

    // A bad date names the field, closes the list and leaves the panels.
    w.Edit3->setText("2024-02-30");
    w.BitBtn1Click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("填单日期到不是有效的日期：2024-02-30"));
    QCOMPARE(w.DBGrid1->model()->rowCount(), 0);
    // The panels keep the sums from the last good search.
    QCOMPARE(w.panelText(2), QStringLiteral("238"));

    w.Edit3->setText(QDate::currentDate().toString("yyyy-MM-dd"));
    // No order is marked as visited, so asking for visited orders lists none, and the parts grid
    // empties with it.
    w.ComboBox1->setCurrentText("是");
    w.BitBtn1Click();
    QCOMPARE(w.DBGrid1->model()->rowCount(), 0);
    QTRY_COMPARE(w.panelText(0), QStringLiteral("0"));
    QCOMPARE(w.DBGrid2->model()->rowCount(), 0);
    // Buttons on the current order do nothing without one.
    fx.prompts.clearShown();
    // With no current order, delete, visit and reprint each return without showing any prompt.
    w.BitBtn3Click();
    w.BitBtn5Click();
    w.BitBtn2Click();
    QVERIFY(fx.prompts.shown.isEmpty());
}

void TestQueryWindows::deleteAsksFirst()
{
    Fixture fx;
    orders(fx);
    // Only the quantity from the stock level is returned; the value is read and then dropped.
    const auto stockQty = [] {
        double q = 0, v = 0;
        stock::level(dbhouse, kOil, &q, &v);
        return q;
    };
    QCOMPARE(stockQty(), 3.0);
    TFormwxcx w;
    w.BitBtn1Click();
    // No: nothing changes.
    w.BitBtn3Click();
    QCOMPARE(fx.prompts.log.last(),
             QStringLiteral("question|询问|您确定要删除维修单号为:WX2412010000001客户姓名为:张三维修单吗？"));
    QCOMPARE(fx.count("wx_khwxb"), 3);
    QCOMPARE(stockQty(), 3.0);
    // Yes: the order, its lines, receipts and visit go, its stock comes back.
    fx.prompts.questionAnswers.enqueue(true);
    w.BitBtn3Click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("删除成功！"));
    // Each table is checked by its own key column: receipts match on qkdh and visits on wxdh.
    for (const auto &[table, col] : QList<QPair<QString, QString>>{
             {"wx_khwxb", "djh"}, {"wx_gsmxb", "djh"}, {"wx_pjckb", "djh"}, {"x_hkb", "qkdh"}, {"wx_hfb", "wxdh"}})
        QCOMPARE(fx.count(table, col + "=:d", {{"d", "WX2412010000001"}}), 0);
    // The deleted order's 2 litres go back: 3 + 2 = 5.
    QCOMPARE(stockQty(), 5.0);
    QCOMPARE(w.DBGrid1->model()->rowCount(), 2);
    // The parts left are order 2's 140 plus order 3's 35.
    QTRY_COMPARE(w.panelText(0), QStringLiteral("175"));
}

void TestQueryWindows::visitWithoutOpenerSays()
{
    Fixture fx;
    orders(fx);
    TFormwxcx w;
    w.BitBtn1Click();
    // An empty opener makes the visit button show a message naming 回访 instead of opening anything.
    hooks::setOrderVisitOpener({});
    w.BitBtn5Click();
    QVERIFY(fx.prompts.lastShown().contains(QStringLiteral("回访")));
    // With an opener: it gets the current order, and a change lists again.
    QString asked;
    // The opener marks the order as visited and then calls the window's callback. The window lists
    // again and must keep the same order current.
    hooks::setOrderVisitOpener([&](QWidget *, const QString &djh, const std::function<void()> &after) {
        asked = djh;
        fx.exec("update wx_khwxb set sfhf='是' where djh=:d", {{"d", djh}});
        after();
    });
    w.DBGrid1->selectRow(1);
    fx.prompts.clearShown();
    w.BitBtn5Click();
    QCOMPARE(asked, QStringLiteral("WX2412010000002"));
    QVERIFY(fx.prompts.shown.isEmpty());
    QCOMPARE(field(w.DBGrid1, w.DBGrid1->currentIndex().row(), "djh"), QStringLiteral("WX2412010000002"));
    QCOMPARE(field(w.DBGrid1, 1, "sfhf"), QStringLiteral("是"));
    hooks::setOrderVisitOpener({});
}

void TestQueryWindows::reprintFillsPrintTables()
{
    Fixture fx;
    // The program directory is set to the source tree before either print button is pressed.
    TFormmain::setProgramDir(qEnvironmentVariable("QH_SOURCE_DIR"));
    orders(fx);
    TFormwxcx w;
    w.BitBtn1Click();
    w.DBGrid1->selectRow(1);
    int previews = 0;
    // Each queued handler counts one preview dialog and closes it by returning 0.
    fx.prompts.dialogHandlers.enqueue([&previews](QDialog *) { ++previews; return 0; });
    w.BitBtn2Click();
    QCOMPARE(previews, 1);
    // Reprinting copies the current order into wx_khwxbdy and its two parts lines into wx_pjckbdy.
    QCOMPARE(fx.scalar("select djh from wx_khwxbdy").toString(), QStringLiteral("WX2412010000002"));
    QCOMPARE(fx.count("wx_pjckbdy"), 2);
    fx.prompts.dialogHandlers.enqueue([&previews](QDialog *) { ++previews; return 0; });
    w.BitBtn7Click();
    QCOMPARE(previews, 2);
    // Each parts line becomes one numbered line of the form name, quantity and unit, times the
    // price, equals the amount with two decimals. Each line ends in a CR LF pair.
    QCOMPARE(fx.scalar("select bxxm from x_spdyb").toString(),
             QStringLiteral("1.机油 1升*35=35.00\r\n2.机油 3升*35=105.00\r\n"));
    shot(&w, "wxcx");
}

void TestQueryWindows::detailWindows()
{
    Fixture fx;
    orders(fx);
    TFormjcsjcx promised;
    // Every order promises the car back at 18:00. Up to 23:59:59 all three are counted, and up to
    // 17:59:59 none are.
    QCOMPARE(promised.sj1->time(), QTime(23, 59, 59));
    promised.BitBtn1Click();
    QCOMPARE(promised.count->text(), QStringLiteral("3"));
    promised.sj1->setTime(QTime(17, 59, 59));
    promised.BitBtn1Click();
    QCOMPARE(promised.count->text(), QStringLiteral("0"));
    promised.sj1->setTime(QTime(23, 59, 59));
    promised.BitBtn1Click();
    shot(&promised, "jcsjcx");

    TFormzhcx plate;
    plate.Edit4->setText("浙A");
    plate.BitBtn1Click();
    // This is the same 70 + 35 parts total that the order query showed for 浙A.
    QCOMPARE(plate.total->text(), QStringLiteral("105"));
    shot(&plate, "zhcx");

    fx.exec("insert into jf_ygb (ygxm) values ('小王'), ('小李')");
    fx.exec("insert into jf_xhgmb (khxm, khkh, rq, sj, gmlx, czlx, xhje, cbje, ylje, jf, ygxm, czy) values "
            "('张三', 'K001', date('now'), '10:20', '自已购买', '消费', 100, 60, 40, 100, '小王', '管理员'),"
            "('李四', 'K002', date('now'), '11:05', '被介绍购买', '消费', 50, 30, 20, 50, '小李', '管理员')");
    TFormxhmxcx card;
    QCOMPARE(card.ComboBox1->currentText(), QString());
    QCOMPARE(card.cbczy->currentText(), session().loginuser);
    card.BitBtn1Click();
    // The two consumption rows come to 100 + 50.
    QCOMPARE(card.panelText(1), QStringLiteral("150"));
    shot(&card, "xhmxcx");

    TFormllcx profitWindow;
    profitWindow.BitBtn1Click();
    QCOMPARE(profitWindow.DBGrid1->model()->rowCount(), 3);
    // Labour 3 x 50, oil margins 2x15 + 4x15 + 1x15, discounts 5 + 2.
    QCOMPARE(profitWindow.total->text(), QStringLiteral("248"));
    QCOMPARE(profitWindow.ProgressBar1->value(), 0);
    shot(&profitWindow, "llcx");
}

void TestQueryWindows::crewCommissionWindow()
{
    Fixture fx;
    orders(fx);
    fx.exec("insert into wx_bzmcb (bzmc) values ('机修组'), ('钣金组')");
    TFormbztccx w;
    // The window opens on its second page.
    QCOMPARE(w.PageControl1->currentIndex(), 1);
    QCOMPARE(w.ComboBox2->currentText(), QStringLiteral("所有"));
    // Each index is greater than 0, so both crew lists put the crew names after a leading entry:
    // 所有 in ComboBox2.
    QVERIFY(w.ComboBox2->findText("钣金组") > 0 && w.ComboBox1->findText("钣金组") > 0);
    w.BitBtn4Click();
    // After two crews are inserted in wx_bzmcb, the statistics button shows 15 and the detail
    // button shows 150. All three orders carry a 机修组 labour line of 50.
    QCOMPARE(w.statisticsPanel(), QStringLiteral("15"));
    w.BitBtn1Click();
    QCOMPARE(w.detailPanel(0), QStringLiteral("150"));
    // No leaves the print tables alone.
    fx.exec("insert into items (orderno, spmc) values ('x', '上次打印')");
    w.BitBtn7Click();
    QCOMPARE(fx.prompts.log.last(), QStringLiteral("question|询问|您确定要打印班级名称为：机修组提成明细吗？"));
    QCOMPARE(fx.count("items"), 1);
    QCOMPARE(fx.count("customer"), 0);
    // Yes: the crew's lines go into the print tables and the preview opens.
    TFormmain::setProgramDir(qEnvironmentVariable("QH_SOURCE_DIR"));
    fx.prompts.questionAnswers.enqueue(true);
    int previews = 0;
    fx.prompts.dialogHandlers.enqueue([&previews](QDialog *) { ++previews; return 0; });
    w.BitBtn7Click();
    QCOMPARE(previews, 1);
    QCOMPARE(fx.scalar("select company from customer").toString(), QStringLiteral("机修组"));
    // Items receives three lines after the yes answer, against the one leftover row before it. The
    // crew name goes into customer and one orders row is written.
    QCOMPARE(fx.count("items"), 3);
    QCOMPARE(fx.count("orders"), 1);
    shot(&w, "bztccx");
}

// The order query keeps its rows and lines while other windows search: the editor's order picker
// and the receivables window's order lines run into slots of their own.
void TestQueryWindows::otherWindowsLeaveItsRows()
{
    Fixture fx;
    orders(fx);
    TFormwxcx w;
    w.Edit4->setText("浙A");
    w.BitBtn1Click();
    w.DBGrid1->selectRow(0);
    QCOMPARE(w.DBGrid1->model()->rowCount(), 2);
    const QString djh = field(w.DBGrid1, 0, "djh");
    QCOMPARE(w.DBGrid2->model()->rowCount(), 1);

    lookups::OrderFilter f;
    f.plate = QStringLiteral("浙B54321");
    // These calls use the same house database from other windows' code. The order query's models
    // must still hold their own rows after these calls and after the picker model is freed.
    std::unique_ptr<QSqlQueryModel> picked = lookups::repairOrders(*fx.house, f);
    QCOMPARE(picked->rowCount(), 1);
    const accounts::OrderLines receivableLines = accounts::openOrderLines(*fx.house, QStringLiteral("WX2412010000002"));
    picked.reset(); // the order picker closes
    QCOMPARE(w.DBGrid1->model()->rowCount(), 2);
    QCOMPARE(field(w.DBGrid1, 0, "djh"), djh);
    QCOMPARE(w.DBGrid2->model()->rowCount(), 1);
    QCOMPARE(field(w.DBGrid2, 0, "spmc"), QStringLiteral("机油"));
    // The expected quantity depends on which 浙A order sorts first: order 1 has 2 litres and order
    // 3 has 1.
    QCOMPARE(field(w.DBGrid2, 0, "sl").toDouble(), djh.endsWith('1') ? 2.0 : 1.0);
}

// The slot bodies after this macro are still members declared in the class above, so where they
// stand has no effect.
QTEST_MAIN(TestQueryWindows)
#include "test_querywindows.moc"

// A bad date leaves the order list closed (no rows of the last search on screen under the new
// conditions) and the totals as they were.
void TestQueryWindows::orderQueryBadDateEmptiesTheList()
{
    Fixture fx;
    orders(fx);
    TFormwxcx w;
    w.BitBtn1Click();
    QCOMPARE(w.DBGrid1->model()->rowCount(), 3);
    QVERIFY(w.DBGrid2->model()->rowCount() > 0);
    QTRY_COMPARE(w.panelText(2), QStringLiteral("238"));
    const QString total = w.panelText(2);
    w.Edit2->setText("2024-13-40");
    w.BitBtn1Click();
    // Plain messages are logged with an empty title, and questions carry the title 询问.
    QCOMPARE(fx.prompts.log.last(), QStringLiteral("message||填单日期从不是有效的日期：2024-13-40"));
    QCOMPARE(w.DBGrid1->model()->rowCount(), 0);
    // The parts grid empties along with the order list.
    QCOMPARE(w.DBGrid2->model()->rowCount(), 0);
    QCOMPARE(w.panelText(2), total);
}

// An operator who sees every operator's records empties the operator field to list them all;
// anyone else stays on their own name.
void TestQueryWindows::consumptionOperatorCanBeCleared()
{
    Fixture fx;
    // One row belongs to the logged-in operator and one to 前台. The default operator filter
    // therefore shows 100, and an empty filter shows both rows, 150.
    fx.exec("insert into jf_xhgmb (khxm, khkh, rq, gmlx, xhje, czy) values "
            "('张三', 'K001', date('now'), '自已购买', 100, :me), ('李四', 'K002', date('now'), '自已购买', 50, '前台')",
            {{"me", session().loginuser}});
    {
        TFormxhmxcx card;
        QVERIFY(card.cbczy->isEnabled());
        card.BitBtn1Click();
        QCOMPARE(card.panelText(1), QStringLiteral("100"));
        card.cbczy->setEditText(QString());
        card.BitBtn1Click();
        QCOMPARE(card.DBGrid1->model()->rowCount(), 2);
        QCOMPARE(card.panelText(1), QStringLiteral("150"));
    }
    // Setting yfjejx to 0 for the logged-in user's row makes a window created afterwards disable
    // the operator field on the user's own name.
    fx.exec("update userk set yfjejx=0 where dm=:dm", {{"dm", session().dm}});
    TFormxhmxcx own;
    QVERIFY(!own.cbczy->isEnabled());
    QCOMPARE(own.cbczy->currentText(), session().loginuser);
}

void TestQueryWindows::commissionDatesRefusedPlainly_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "" << "日期从不能为空！";
    QTest::newRow("no date") << "2024-02-30" << "日期从不是有效的日期：2024-02-30";
}

// Both pages refuse a missing or unreadable date as a plain message, not as a failure.
void TestQueryWindows::commissionDatesRefusedPlainly()
{
    QFETCH(QString, from);
    QFETCH(QString, message);
    Fixture fx;
    TFormbztccx w;
    w.Edit2->setText(from);
    w.BitBtn1Click();
    QCOMPARE(fx.prompts.log.last(), "message||" + message);
    w.Edit1->setText(from);
    w.BitBtn4Click();
    // Exactly two entries are logged, one message per page and nothing else, so neither page fails
    // in any other way.
    QCOMPARE(fx.prompts.log.size(), 2);
    QCOMPARE(fx.prompts.log.last(), "message||" + message);
}
