// The receivables and payables windows through their controls: receipts and payments through
// the dialog with its refusals, deletion, ticks clicked in the grid and batch settlement, the
// detail tabs following the current document, the typed payment number shown, the summary
// lookup.
#include "fixture.h"
#include "accounts/dczyxx.h"
#include "accounts/register.h"
#include "accounts/xzhk.h"
#include "accounts/xzhk2.h"
#include "accounts/yfkgl.h"
#include "accounts/yskgl.h"
#include "accounts/ledger.h"
#include "shell/dbvalues.h"
#include "shell/docnumbers.h"
#include "shell/session.h"
#include "shell/dbware.h"
#include "shell/main.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>

namespace {
// Dates are stored as yyyy-MM-dd text, so seeded rows and the windows' default range both use
// today in that form.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// Adds a repair order owing zje − fkje. When something was received, it also adds a receipt row
// numbered "YS000000" + djh. It always adds one labour line of 50 and one part line of 120.
void addOrder(Fixture &fx, const QString &djh, const QString &khmc, double zje, double fkje, const QString &labour,
              const QString &part)
{
    fx.exec(QStringLiteral("insert into wx_khwxb (djh,khmc,khdh,cphm,wxlb,zje,fkje,qkje,drq,czy) values (:d,:k,'138','苏F1','保养',:z,:f,:q,:r,'管理员')"),
            {{"d", djh}, {"k", khmc}, {"z", zje}, {"f", fkje}, {"q", zje - fkje}, {"r", today()}});
    if (fkje != 0)
        fx.exec(QStringLiteral("insert into x_hkb (zddh,sddh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz) values (:z,'',:d,'',:a,:r,'admin','138',:k,'应收款')"),
                {{"z", QStringLiteral("YS000000") + djh}, {"d", djh}, {"a", fkje}, {"r", today()}, {"k", khmc}});
    fx.exec(QStringLiteral("insert into wx_gsmxb (djh,wxmc,bzmc,gsje,ssje,zmlb) values (:d,:w,'机修组',50,50,'')"), {{"d", djh}, {"w", labour}});
    fx.exec(QStringLiteral("insert into wx_pjckb (djh,spbh,spmc,xhgg,dw,sl,dj,je,zmlb) values (:d,'P1',:s,'4L','桶',1,120,120,'')"),
            {{"d", djh}, {"s", part}});
}

// A saved goods-in document: its line, its payable and the payment made at once.
void addGoodsIn(Fixture &fx, const QString &djh, double zje, double paid, const QString &sgdh)
{
    // The unit price is zje/10 because the line is 10 pieces. The summary row keeps yfkje = paid
    // and wfkje = zje − paid.
    fx.exec(QStringLiteral("insert into jf_jhb (djh,spbh,spmc,xhgg,dw,sl,dj,je,drq,gysmc,lxdh,czy) values (:d,'P1','机油','4L','桶',10,:p,:z,:r,'顺达商行','0513-1','管理员')"),
            {{"d", djh}, {"p", zje / 10}, {"z", zje}, {"r", today()}});
    fx.exec(QStringLiteral("insert into y_rkhzb (djh,gysmc,lxdh,drq,zsl,zje,yfkje,wfkje,czy) values (:d,'顺达商行','0513-1',:r,10,:z,:p,:w,'管理员')"),
            {{"d", djh}, {"r", today()}, {"z", zje}, {"p", paid}, {"w", zje - paid}});
    // The payment row is numbered "YF000000" + djh and carries the typed number sgdh, which the
    // payables grid is checked to show.
    fx.exec(QStringLiteral("insert into y_hkb (zddh,sgdh,djh,zy,hkje,djrq,khmc,lxdh,bz,czy,bzsm) values (:z,:s,:d,'',:p,:r,'顺达商行','0513-1','应付款','管理员','')"),
            {{"z", QStringLiteral("YF000000") + djh}, {"s", sgdh}, {"d", djh}, {"p", paid}, {"r", today()}});
}

// Looks the field up by name in the model's record, so grid column order does not matter. It
// returns empty when the model is not a QSqlQueryModel. Values pass through dbv::text, so a stored
// 200.0 reads as "200" here, while the SQL concatenations give "200.0".
QString cell(QTableView *grid, int row, const QString &field)
{
    auto *m = qobject_cast<QSqlQueryModel *>(grid->model());
    return m ? dbv::text(m->record(row).value(field)) : QString();
}

QString amounts(Fixture &fx, const QString &sql, const QString &djh)
{
    // The SQL must bind the document number as :d.
    return fx.scalar(sql, {{"d", djh}}).toString();
}

void selectRow(QTableView *grid, int row)
{
    // Moves the current row through the selection model without a mouse click, so no tick box is
    // toggled.
    grid->setCurrentIndex(grid->model()->index(row, 1));
}
} // namespace

class TestAccountWindows : public QObject {
    Q_OBJECT
private slots:
    void frameOpensTheWindows_data();
    void frameOpensTheWindows();
    void receiptThroughDialogAndDeleted();
    void staleDialogMovesTheStoredAmounts();
    void detailTabsFollowTheCurrentOrder();
    void tickClickedThenBatchReceipt();
    void batchReceiptTakesTickedOrdersBelowTheFetchedRows();
    void paymentsShowTypedNumberAndMoveTotals();
    void summaryChoice();
};

void TestAccountWindows::frameOpensTheWindows_data()
{
    // Menu rows name entries of the frame's menu; navigation rows name buttons, including a hidden
    // one that opens the receivables window too.
    QTest::addColumn<bool>("navigation");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("window");
    QTest::newRow("menu 应收款管理(维修收款)") << false << "N21" << "Formyskgl";
    QTest::newRow("menu 应付款管理(进货付款)") << false << "N24" << "Formyfkgl";
    QTest::newRow("button 应收款管理") << true << "nav_N21" << "Formyskgl";
    QTest::newRow("button 应付款管理") << true << "nav_N24" << "Formyfkgl";
    QTest::newRow("hidden button 应收款") << true << "BitBtn1" << "Formyskgl";
}

void TestAccountWindows::frameOpensTheWindows()
{
    QFETCH(bool, navigation);
    QFETCH(QString, name);
    QFETCH(QString, window);
    Fixture fx;
    TFormmain frame;
    // The accounts windows must be registered with the frame before an entry or button can open
    // them.
    registerAccountsWindows(&frame);
    if (navigation)
        frame.openNavigation(name);
    else
        frame.openEntry(name);
    QVERIFY(frame.activeChild());
    QCOMPARE(frame.activeChild()->objectName(), window);
    // Children are closed while the fixture's database is still open.
    frame.closeChildren();
}

void TestAccountWindows::receiptThroughDialogAndDeleted()
{
    Fixture fx;
    addOrder(fx, "WX1", "张三", 500, 200, "换机油", "机油");
    const QString sql = QStringLiteral("select fkje||'/'||qkje from wx_khwxb where djh= :d");
    TFormyskgl w;
    w.show();
    // The single order added above is the only one listed.
    QCOMPARE(w.m_documents->model()->rowCount(), 1);
    QStringList seen;
    // The queued handler runs when the window opens its modal dialog, and its return value becomes
    // the dialog's result. It records the dialog's fields in this order: order number, total,
    // received, owed, entry number and date.
    fx.prompts.dialogHandlers.enqueue([&](QDialog *dlg) {
        auto *d = qobject_cast<TFormxzhk *>(dlg);
        seen << d->Edit1->text() << d->Edit12->text() << d->Edit5->text() << d->Edit4->text() << d->Edit6->text()
             << d->Edit10->text();
        d->Edit8->setText(QStringLiteral("刷卡"));
        d->Edit9->setText(QStringLiteral("abc"));
        d->BitBtn1->click(); // refused, the dialog stays with what was typed
        // Any other path than a refusal that keeps the typed text ends the handler rejected, so
        // the later checks fail plainly.
        if (d->result() == QDialog::Accepted || d->Edit9->text() != QLatin1String("abc"))
            return int(QDialog::Rejected);
        d->Edit9->setText(QStringLiteral("100"));
        d->BitBtn1->click();
        return d->result();
    });
    w.m_addEntry->click();
    // The entry's number is taken by its save.
    QCOMPARE(seen, (QStringList{"WX1", "500", "200", "300", docnumbers::notYetTaken(), today()}));
    // The stored entry carries a real number beginning "YS", unlike the placeholder the dialog
    // showed.
    QVERIFY(fx.scalar(QStringLiteral("select zddh from x_hkb where hkje=100")).toString().startsWith(QStringLiteral("YS")));
    // Exactly two messages appear: the refusal of the typed text, then the success.
    QCOMPARE(fx.prompts.shown, (QStringList{"收款金额不是有效的数字：abc", "数据保存成功！"}));
    // Received goes from 200 + 100 = 300, and owed from 500 − 300 = 200.
    QCOMPARE(amounts(fx, sql, "WX1"), QStringLiteral("300.0/200.0"));
    // the list and the receipts show the new state
    QCOMPARE(cell(w.m_documents, 0, "qkje"), QStringLiteral("200"));
    QCOMPARE(w.m_entries->model()->rowCount(), 2);

    // Receipt rows come in no fixed order, so the row holding 100 is found by its amount.
    const int row = cell(w.m_entries, 0, "hkje") == QLatin1String("100") ? 0 : 1;
    selectRow(w.m_entries, row);
    fx.prompts.clearShown();
    // Answers yes to the delete confirmation.
    fx.prompts.questionAnswers.enqueue(true);
    w.m_deleteEntry->click();
    QVERIFY(fx.prompts.lastShown().startsWith(QStringLiteral("您确定要删除自动单号为：YS")));
    // Deleting the receipt of 100 takes it back out of both amounts: 200 received, 300 owed.
    QCOMPARE(amounts(fx, sql, "WX1"), QStringLiteral("200.0/300.0"));
    QCOMPARE(w.m_entries->model()->rowCount(), 1);
    QCOMPARE(cell(w.m_documents, 0, "fkje"), QStringLiteral("200"));
}

void TestAccountWindows::staleDialogMovesTheStoredAmounts()
{
    Fixture fx;
    addOrder(fx, "WX1", "张三", 500, 200, "换机油", "机油");
    TFormyskgl w;
    w.show();
    fx.prompts.dialogHandlers.enqueue([&](QDialog *dlg) {
        auto *d = qobject_cast<TFormxzhk *>(dlg);
        // while the dialog shows 200 received and its number, another receipt of 50 is saved
        accounts::addEntry(fx.house, accounts::receivables(), {"WX1", "张三", "138", {}, {}, {}, "50", today()}, "admin",
                           session().userid);
        // The dialog still shows 200 received. If the save wrote the dialog's figures, the stored
        // result would be 300/200 and the 50 would be lost.
        d->Edit9->setText(QStringLiteral("100"));
        d->BitBtn1->click();
        return d->result();
    });
    w.m_addEntry->click();
    // The save adds to what is stored: 200 + 50 + 100 = 350 received, 500 − 350 = 150 owed.
    QCOMPARE(amounts(fx, QStringLiteral("select fkje||'/'||qkje from wx_khwxb where djh= :d"), "WX1"), QStringLiteral("350.0/150.0"));
    // the number the dialog showed was taken meanwhile: every receipt keeps its own number
    QCOMPARE(fx.scalar("select count(*) - count(distinct zddh) from x_hkb").toInt(), 0);
}

void TestAccountWindows::detailTabsFollowTheCurrentOrder()
{
    Fixture fx;
    addOrder(fx, "WX1", "张三", 500, 200, "换机油", "机油");
    addOrder(fx, "WX2", "李四", 80, 0, "补胎", "气门嘴");
    TFormyskgl w;
    w.show();
    // WX2 has no receipt, so its receipts tab is empty while its labour and part tabs show its own
    // lines.
    selectRow(w.m_documents, 1);
    QCOMPARE(cell(w.m_lines, 0, "wxmc"), QStringLiteral("补胎"));
    QCOMPARE(cell(w.m_parts, 0, "spmc"), QStringLiteral("气门嘴"));
    QCOMPARE(w.m_entries->model()->rowCount(), 0);
    // a search makes the first order current: every tab shows its lines, none the old ones
    w.m_query->click();
    // After the search, the current row is WX1, and its receipt of 200 appears in the receipts
    // tab.
    QCOMPARE(cell(w.m_documents, w.m_documents->currentIndex().row(), "djh"), QStringLiteral("WX1"));
    QCOMPARE(cell(w.m_entries, 0, "hkje"), QStringLiteral("200"));
    QCOMPARE(cell(w.m_lines, 0, "wxmc"), QStringLiteral("换机油"));
    QCOMPARE(cell(w.m_parts, 0, "spmc"), QStringLiteral("机油"));
    // a search that lists nothing empties them
    w.m_party->setText(QStringLiteral("无此人"));
    w.m_query->click();
    QCOMPARE(w.m_lines->model()->rowCount(), 0);
    QCOMPARE(w.m_parts->model()->rowCount(), 0);
    // a date that is no date stops the search with its message
    w.m_toText->setText(QStringLiteral("2024-13-40"));
    w.m_query->click();
    // The message names the field (日期到) and repeats the rejected text.
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("日期到不是有效的日期：2024-13-40"));
}

void TestAccountWindows::tickClickedThenBatchReceipt()
{
    Fixture fx;
    addOrder(fx, "WX1", "张三", 500, 200, "换机油", "机油");
    addOrder(fx, "WX2", "李四", 80, 0, "补胎", "气门嘴");
    TFormyskgl w;
    w.resize(1200, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *m = qobject_cast<QSqlQueryModel *>(w.m_documents->model());
    // The tick column is found by its field name sfxz, not by its position.
    const QModelIndex tick = m->index(1, m->record().indexOf("sfxz"));
    QTest::mouseClick(w.m_documents->viewport(), Qt::LeftButton, {}, w.m_documents->visualRect(tick).center());
    // The click writes the tick to the database at once: only WX2 holds 1.
    QCOMPARE(fx.scalar("select group_concat(djh||sfxz) from (select * from wx_khwxb order by djh)").toString(), QStringLiteral("WX10,WX21"));
    QCOMPARE(cell(w.m_documents, 1, "sfxz"), QStringLiteral("1"));

    fx.prompts.questionAnswers.enqueue(false); // No: nothing happens
    w.m_settle->click();
    // Answering no leaves only WX1's earlier receipt.
    QCOMPARE(fx.count("x_hkb"), 1);
    fx.prompts.questionAnswers.enqueue(true);
    w.m_settle->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("批量还款成功！"));
    // Only the ticked WX2 is settled, paid up to 80 and owing 0; WX1 keeps 200/300. The replace
    // call only turns the expected text into the form group_concat gives.
    QCOMPARE(fx.scalar("select group_concat(djh||':'||fkje||'/'||qkje) from (select * from wx_khwxb order by djh)").toString(),
             QStringLiteral("WX1:200.0/300.0;WX2:80.0/0.0").replace(';', ','));
    // The settlement stores one receipt for WX2 with the summary 批量还款 and the whole amount owed.
    QCOMPARE(fx.scalar("select zy||'|'||hkje from x_hkb where qkdh='WX2'").toString(), QStringLiteral("批量还款|80.0"));
    QCOMPARE(cell(w.m_documents, 1, "qkje"), QStringLiteral("0"));
}

// A ticked order the grid has not fetched (the list is longer than a screen and the grid was
// reopened nearer the top) is settled with the others.
void TestAccountWindows::batchReceiptTakesTickedOrdersBelowTheFetchedRows()
{
    Fixture fx;
    // Makes 400 orders, WX001 to WX400, each owing 10.
    fx.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i < 400) "
                           "insert into wx_khwxb (djh,khmc,khdh,cphm,wxlb,zje,fkje,qkje,drq,czy) "
                           "select printf('WX%03d', i), '张三', '138', '苏F1', '保养', 10, 0, 10, :r, '管理员' from n"),
            {{"r", today()}});
    TFormyskgl w;
    w.resize(1200, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The grid holds fewer than 390 rows, so it has not fetched the whole list and the settlement
    // cannot work from the loaded rows alone.
    QVERIFY(w.m_documents->model()->rowCount() < 390);
    // The ticks are set in the database directly, not through the grid.
    fx.exec(QStringLiteral("update wx_khwxb set sfxz=1 where djh in ('WX002', 'WX390')"));
    fx.prompts.questionAnswers.enqueue(true);
    w.m_settle->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("批量还款成功！"));
    // Exactly the two ticked orders are settled, including the one the grid never loaded.
    QCOMPARE(fx.scalar("select group_concat(djh) from (select djh from wx_khwxb where qkje=0 order by djh)").toString(),
             QStringLiteral("WX002,WX390"));
}

void TestAccountWindows::paymentsShowTypedNumberAndMoveTotals()
{
    Fixture fx;
    addGoodsIn(fx, "JH1", 1000, 300, "SG-01");
    const QString sql = QStringLiteral("select yfkje||'/'||wfkje from y_rkhzb where djh= :d");
    TFormyfkgl w;
    w.show();
    // totalsText reads quantity|total|paid|unpaid: 10 pieces, 1000 total, 300 paid, 700 unpaid.
    QCOMPARE(w.totalsText(), QStringLiteral("10|1000.00|300.00|700.00"));
    auto *m = qobject_cast<QSqlQueryModel *>(w.m_entries->model());
    const int sgdh = m->record().indexOf("sgdh");
    // The typed payment number column is shown, under the header 手动单号.
    QVERIFY(!w.m_entries->isColumnHidden(sgdh));
    QCOMPARE(m->headerData(sgdh, Qt::Horizontal).toString(), QStringLiteral("手动单号"));
    QCOMPARE(cell(w.m_entries, 0, "sgdh"), QStringLiteral("SG-01"));
    QCOMPARE(cell(w.m_lines, 0, "spmc"), QStringLiteral("机油"));

    fx.prompts.dialogHandlers.enqueue([](QDialog *dlg) {
        auto *d = qobject_cast<TFormxzhk2 *>(dlg);
        // The handler rejects unless the dialog shows 700 owed and the placeholder number for an
        // entry not yet saved.
        if (d->Edit4->text() != QLatin1String("700") || d->Edit6->text() != docnumbers::notYetTaken())
            return int(QDialog::Rejected);
        d->Edit7->setText(QStringLiteral("SG-02"));
        d->Edit9->setText(QStringLiteral("200"));
        d->BitBtn1->click();
        return d->result();
    });
    w.m_addEntry->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("数据保存成功！"));
    // Paid goes from 300 + 200 = 500, and unpaid from 1000 − 500 = 500. The totals line follows.
    QCOMPARE(amounts(fx, sql, "JH1"), QStringLiteral("500.0/500.0"));
    QCOMPARE(w.totalsText(), QStringLiteral("10|1000.00|500.00|500.00"));
    // The operator as every record carries it: the name, not the login code.
    QCOMPARE(fx.scalar("select sgdh||'|'||czy from y_hkb where hkje=200").toString(), QStringLiteral("SG-02|") + session().loginuser);
    QVERIFY(fx.scalar("select zddh from y_hkb where hkje=200").toString().startsWith(QStringLiteral("YF")));
    // The name and the login code differ here, so the check above tells them apart.
    QVERIFY(session().loginuser != session().dm);

    // The new payment is found by its typed number, since row order is not fixed.
    const int row = cell(w.m_entries, 0, "sgdh") == QLatin1String("SG-02") ? 0 : 1;
    selectRow(w.m_entries, row);
    fx.prompts.questionAnswers.enqueue(true);
    w.m_deleteEntry->click();
    // Deleting the payment of 200 puts both amounts back to 300/700.
    QCOMPARE(amounts(fx, sql, "JH1"), QStringLiteral("300.0/700.0"));
    QCOMPARE(w.totalsText(), QStringLiteral("10|1000.00|300.00|700.00"));
}

void TestAccountWindows::summaryChoice()
{
    Fixture fx;
    // Empties the summary list, so only the three rows inserted next exist.
    fx.exec(QStringLiteral("delete from x_zyb"));
    for (const char *z : {"现金", "转账", "转账支票"})
        fx.exec(QStringLiteral("insert into x_zyb(zymc) values(:z)"), {{"z", QString::fromUtf8(z)}});
    TFormxzhk d;
    // one match goes straight into the box
    d.Edit8->setText(QStringLiteral("现"));
    // "现" matches only 现金, which replaces the typed text.
    d.BitBtn3->click();
    QCOMPARE(d.Edit8->text(), QStringLiteral("现金"));
    // none: the box stays
    d.Edit8->setText(QStringLiteral("汇"));
    d.BitBtn3->click();
    QCOMPARE(d.Edit8->text(), QStringLiteral("汇"));
    // several: the picker, where one is deleted and another chosen
    QStringList offered;
    // Answers yes to the confirmation of the delete made inside the picker.
    fx.prompts.questionAnswers.enqueue(true);
    fx.prompts.dialogHandlers.enqueue([&](QDialog *dlg) {
        auto *p = qobject_cast<TFormdczyxx *>(dlg);
        // Column 1 of the picker's grid holds the summary names; both matches for "转" are offered.
        for (int r = 0; r < p->DBGrid1->model()->rowCount(); ++r)
            offered << p->DBGrid1->model()->index(r, 1).data().toString();
        p->setCurrentRow(0);
        // Deleting the first row (转账) leaves 转账支票 as row 0, which is then chosen.
        p->btnDelete->click();
        p->setCurrentRow(0);
        p->btnChoose->click();
        return p->result();
    });
    d.Edit8->setText(QStringLiteral("转"));
    d.BitBtn3->click();
    QCOMPARE(offered, (QStringList{"转账", "转账支票"}));
    QCOMPARE(d.Edit8->text(), QStringLiteral("转账支票"));
    // The delete removed 转账 from the stored list as well.
    QCOMPARE(fx.scalar("select group_concat(zymc) from (select zymc from x_zyb order by zymc)").toString(), QStringLiteral("现金,转账支票"));
}

// Q_OBJECT is declared in this .cpp, so the generated moc file is included after QTEST_MAIN.
QTEST_MAIN(TestAccountWindows)
#include "test_accountwindows.moc"
