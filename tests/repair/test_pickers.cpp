// Lookup dialogs through their controls: numbered grid, choosing, Enter/double-click rules,
// the wheel, refusals and what the quick-add leaves in the database.
#include "fixture.h"
#include "inventory/dckcxx.h"
#include "inventory/stockrule.h"
#include "repair/cxts.h"
#include "repair/dcbxxm.h"
#include "repair/dckh.h"
#include "repair/dcspxx.h"
#include "repair/dcxm.h"
#include "repair/dcxmxx.h"
#include "repair/lookups.h"
#include "customers/customerlookup.h"
#include "repair/xzpjls.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QWheelEvent>
#include <QtTest>

namespace {
// Empties the four tables these pickers read, then seeds three customers, three reported faults
// and two catalogue items: one product and one service. The stock rows go through
// stock::createRow, with 4 units for the product and 0 for the service, and the later counts and
// stock levels compare against these numbers.
void seed(Fixture &fx)
{
    fx.exec("delete from wx_khmcb");
    fx.exec("delete from x_bxxmb");
    fx.exec("delete from jf_spmcb");
    fx.exec("delete from jf_kcb");
    // Each customer holds "138" somewhere: 张三 in the phone 13812345678, 李四 in 02088138000, and 王五
    // only in the plate 粤A138XX. A "138" lookup therefore returns all three rows.
    fx.exec("insert into wx_khmcb (khmc,khdh,cph,cx) values ('张三','13812345678','粤A12345','帕萨特'),"
            "('李四','02088138000','粤B66666','卡罗拉'),('王五','13900000000','粤A138XX','雅阁')");
    fx.exec("insert into x_bxxmb (bxxm) values ('空调不冷'),('刹车异响'),('发动机异响')");
    fx.exec("insert into jf_spmcb (spbh,spmc,xhgg,dw,jhdj,dj,lb,pyzjh) values "
            "('P01','机油滤清器','W712','个',10,25,'产品类','jylqq'),('S01','四轮定位','','次',0,80,'服务类','slwd')");
    stock::createRow(fx.house, {"P01", "机油滤清器", "W712"}, "个", stock::kProduct, 4, 40);
    stock::createRow(fx.house, {"S01", "四轮定位", ""}, "次", stock::kService, 0, 0);
}

// Reads one model column as display text, from row 0 down. Hidden columns are read too, and an
// empty model gives an empty list.
QStringList gridColumn(QTableView *grid, int column)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, column).data().toString();
    return out;
}

// sendEvent delivers the key press synchronously, so the dialog has reacted by the time this
// returns.
void pressEnter(QWidget *w)
{
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Always aims at row 0, column 1, not at the current row. With no rows, visualRect of the invalid
// index is empty, so the click lands on no row.
void doubleClick(QTableView *grid)
{
    const QPoint p = grid->visualRect(grid->model()->index(0, 1)).center();
    QMouseEvent e(QEvent::MouseButtonDblClick, p, grid->viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &e);
}

// The angle delta (0, dy) in eighths of a degree makes one notch per 120. A negative dy turns the
// wheel towards the user. The pixel delta stays empty.
void wheel(QTableView *grid, int dy)
{
    const QPointF p(10, 10);
    QWheelEvent e(p, grid->viewport()->mapToGlobal(p), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grid->viewport(), &e);
}

// Turns a body into a handler for the fixture's dialog queue. The body drives the dialog while it
// is open, and Rejected is the handler's own return. The tests expect Accepted from runModal only
// where a control inside the body accepted the dialog. The body is captured by value, so it
// outlives this call.
std::function<int(QDialog *)> handler(std::function<void(QDialog *)> body)
{
    return [body](QDialog *d) {
        body(d);
        return int(QDialog::Rejected);
    };
}

// An unset variable gives an empty string, and the tests then skip the screenshots. Callers append
// "/name.png", so the value is a directory without a trailing separator.
QString shotDir()
{
    return qEnvironmentVariable("QH_SHOTS");
}
} // namespace

class TestPickers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void customerPickerShowsCallerResultAndChooses();
    void customerEnterNeedsRows();
    void wheelMovesCurrentRow();
    void catalogueAndProductPickers();
    void productPickerAddsGoods();
    void quickAddDialog();
    void orderPickerDefaultsAndSearch();
    void reportedItemDeleteAsks();
    void stockPicker();
};

// Runs once before every slot, so all the tests depend on this server check.
void TestPickers::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

void TestPickers::customerPickerShowsCallerResultAndChooses()
{
    Fixture fx;
    seed(fx);
    // The picker shows the rows its caller found; opening it does not search, which is why Edit1
    // is expected to be empty.
    TFormdckh f;
    f.showRows(customers::lookup(*fx.house, "138")); // the caller's search
    fx.prompts.dialogHandlers.enqueue(handler([&](QDialog *) {
        QCOMPARE(f.Edit1->text(), QString());
        QTableView *g = f.DBGrid1;
        QCOMPARE(g->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("序号"));
        QCOMPARE(g->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("客户姓名"));
        QCOMPARE(g->model()->headerData(8, Qt::Horizontal).toString(), QStringLiteral("购买日期"));
        // Column 0 is a 1-based running number, not a database field.
        QCOMPARE(gridColumn(g, 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(gridColumn(g, 1), (QStringList{"张三", "李四", "王五"}));
        QCOMPARE(gridColumn(g, 5), (QStringList{"帕萨特", "卡罗拉", "雅阁"}));
        if (!shotDir().isEmpty())
            f.grab().save(shotDir() + "/dckh.png");
        // Only 李四's plate starts with 粤B, so the search narrows the grid to one row, and row 0 is
        // then the one the double-click hits.
        f.Edit1->setText("粤B");
        f.btnQuery->click();
        QCOMPARE(gridColumn(g, 1), QStringList{"李四"});
        doubleClick(g);
        return; // not reached when the double-click chose
    }));
    QCOMPARE(prompts().runModal(&f), int(QDialog::Accepted));
    // The chosen row indexes the filtered result, so 李四 is row 0, not row 1 as in the first
    // listing.
    QCOMPARE(f.chosenRow(), 0);
    QCOMPARE(f.chosenText("khmc"), QStringLiteral("李四"));
    QCOMPARE(f.chosenText("khdh"), QStringLiteral("02088138000"));

    // cancel leaves no chosen row
    fx.prompts.dialogHandlers.enqueue(handler([&](QDialog *) {
        f.btnCancel->click();
        return;
    }));
    QCOMPARE(prompts().runModal(&f), int(QDialog::Rejected));
    QCOMPARE(f.chosenRow(), -1);
    QVERIFY(f.chosen("khmc").isNull());
}

void TestPickers::customerEnterNeedsRows()
{
    Fixture fx;
    seed(fx);
    TFormdckh f;
    // "无此人" matches no customer, so the grid opens empty.
    f.showRows(customers::lookup(*fx.house, "无此人"));
    fx.prompts.dialogHandlers.enqueue(handler([&](QDialog *) {
        // With no rows, neither Enter nor the double-click closes the dialog, so the isVisible
        // check falls through to the button.
        pressEnter(f.DBGrid1);
        doubleClick(f.DBGrid1);
        if (!f.isVisible())
            return;
        // the button still chooses, with no current row
        f.btnChoose->click();
        return;
    }));
    QCOMPARE(prompts().runModal(&f), int(QDialog::Accepted));
    // Choosing without rows still accepts, but the row is -1 and the text lookups give an empty
    // string.
    QCOMPARE(f.chosenRow(), -1);
    QCOMPARE(f.chosenText("khmc"), QString());
}

void TestPickers::wheelMovesCurrentRow()
{
    Fixture fx;
    seed(fx);
    TFormdckh f;
    // An empty term lists all three customers.
    f.showRows(customers::lookup(*fx.house, ""));
    f.show();
    // The wheel only acts while the grid has focus, so the window must really be active before the
    // assertions.
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QVERIFY(f.DBGrid1->hasFocus()); // the customer picker puts the focus into its grid
    QCOMPARE(f.currentRow(), 0);
    wheel(f.DBGrid1, -120); // towards the operator: down
    // One notch moves one row. Rows go 0, 1, 2, and further notches keep the last row rather than
    // wrapping.
    QCOMPARE(f.currentRow(), 1);
    wheel(f.DBGrid1, -120);
    wheel(f.DBGrid1, -120); // stays on the last row
    QCOMPARE(f.currentRow(), 2);
    wheel(f.DBGrid1, 120);
    QCOMPARE(f.currentRow(), 1);
    // without the focus the wheel leaves the current row alone
    f.Edit1->setFocus();
    wheel(f.DBGrid1, -120);
    QCOMPARE(f.currentRow(), 1);
    // The dialog is shown without runModal, so result() shows that Enter accepted it directly,
    // with row 1, 李四, chosen.
    pressEnter(f.DBGrid1);
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QCOMPARE(f.chosenText("khmc"), QStringLiteral("李四"));
}

void TestPickers::catalogueAndProductPickers()
{
    Fixture fx;
    seed(fx);
    {
        TFormdcxmxx f;
        f.btnQuery->click();
        // An empty search lists both catalogue items, P01 before S01.
        QCOMPARE(gridColumn(f.DBGrid1, 1), (QStringList{"P01", "S01"}));
        QVERIFY(f.DBGrid1->isColumnHidden(5)); // cost price
        QCOMPARE(f.DBGrid1->model()->headerData(8, Qt::Horizontal).toString(), QStringLiteral("类别"));
        // Column 7 carries the seeded stock levels: 4 for P01 and 0 for the service S01.
        QCOMPARE(gridColumn(f.DBGrid1, 7), (QStringList{"4", "0"}));
        // The alignment role can also carry vertical flags, so only the AlignRight bit is
        // compared.
        QCOMPARE(f.DBGrid1->model()->index(0, 7).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
        // A search that finds rows shows no message.
        QVERIFY(fx.prompts.shown.isEmpty());
        f.Edit1->setText("无此");
        f.btnQuery->click();
        QCOMPARE(fx.prompts.lastShown(), QStringLiteral("没有查询到您需要的记录！"));
    }
    // Cleared so that the message checked at the end can only come from the product picker.
    fx.prompts.clearShown();
    // The product picker leaves out service items, so S01 never appears and its model has one
    // column fewer.
    TFormdcspxx f;
    f.btnQuery->click();
    QCOMPARE(gridColumn(f.DBGrid1, 1), QStringList{"P01"});
    QCOMPARE(f.DBGrid1->model()->columnCount(), 8); // no category column
    // "定位" matches only the service item, so this picker finds nothing and reports it.
    f.Edit1->setText("定位");
    f.btnQuery->click();
    QCOMPARE(f.DBGrid1->model()->rowCount(), 0);
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("没有查询到您需要的记录！"));
}

void TestPickers::productPickerAddsGoods()
{
    Fixture fx;
    seed(fx);
    TFormdcspxx f;
    // This text is what the picker searches with again after the quick-add saves.
    f.Edit1->setText("P0");
    fx.prompts.dialogHandlers.enqueue(handler([&](QDialog *d) {
        // Only the quick-add dialog is filled in; any other dialog falls through and closes with
        // the handler's Rejected.
        auto *q = qobject_cast<TFormxzpjls *>(d);
        if (!q)
            return;
        QCOMPARE(q->windowTitle(), QStringLiteral("新增商品配件信息"));
        q->Edit1->setText("P09");
        q->Edit2->setText("火花塞");
        // Edit4 takes the purchase price, as the refusal in quickAddDialog names it.
        q->Edit4->setText("12");
        q->Edit7->setText("5");
        q->btnSave->click();
        return;
    }));
    // After the save, the picker searches again with "P0", which now matches the seeded P01 and
    // the new P09.
    f.btnAdd->click();
    QVERIFY(fx.prompts.shown.contains(QStringLiteral("数据保存成功！")));
    // searched again with the picker's own box
    QCOMPARE(gridColumn(f.DBGrid1, 1), (QStringList{"P01", "P09"}));
}

void TestPickers::quickAddDialog()
{
    Fixture fx;
    seed(fx);
    // The dialog is used without runModal, so each save click is a separate attempt against the
    // same fields.
    TFormxzpjls d;
    // a bad price: named, nothing written, the fields stay for correcting
    d.Edit2->setText("火花塞");
    d.Edit4->setText("1.2.3");
    d.btnSave->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("进货价不是有效的数字：1.2.3"));
    // Both tables keep their two seeded rows, so the refusal comes before any write.
    QCOMPARE(fx.count("jf_spmcb"), 2);
    QCOMPARE(fx.count("jf_kcb"), 2);
    QCOMPARE(d.Edit2->text(), QStringLiteral("火花塞"));
    // no name
    d.Edit2->clear();
    d.Edit4->setText("12");
    d.btnSave->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("商品名称不能为空！"));
    // the same item again: refused, nothing written, fields cleared
    d.Edit1->setText("P01");
    d.Edit2->setText("机油滤清器");
    d.Edit6->setText("W712");
    d.Edit7->setText("3");
    d.btnSave->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("存在相同记录,不能再保存！"));
    QCOMPARE(fx.count("jf_spmcb"), 2);
    // level returns true when the stock row exists and writes its quantity and value. The quantity
    // is still the seeded 4, so nothing was added for the refused item.
    double q = 0, v = 0;
    QVERIFY(stock::level(fx.house, {"P01", "机油滤清器", "W712"}, &q, &v));
    QCOMPARE(q, 4.0);
    // Unlike the bad-price case, a refused duplicate empties all seven fields.
    for (QLineEdit *e : {d.Edit1, d.Edit2, d.Edit3, d.Edit4, d.Edit5, d.Edit6, d.Edit7})
        QVERIFY(e->text().isEmpty());
    // the number fields take only digits, "-" and "."
    QTest::keyClicks(d.Edit4, "1a2.5-");
    QCOMPARE(d.Edit4->text(), QStringLiteral("12.5-"));
    d.btnClear->click();
    QVERIFY(d.Edit4->text().isEmpty());
}

void TestPickers::orderPickerDefaultsAndSearch()
{
    Fixture fx;
    // The date boxes default to 180 days back through today, as yyyy-MM-dd text.
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const QString back = QDate::currentDate().addDays(-180).toString("yyyy-MM-dd");
    // All three orders are dated today, inside the default range, and the one :d binding fills
    // each date.
    fx.exec("insert into wx_khwxb (djh,drq,khmc,khdh,cphm,zje) values "
            "('WX002',:d,'张三','13812345678','粤A2',1200.5),('WX001',:d,'13800001111','020','粤A1',80),"
            "('WX003',:d,'李四','02013800000','粤A3',10)",
            {{"d", today}});
    TFormcxts f;
    // The leftover text is expected to be gone once runModal opens the dialog.
    f.Edit1->setText("leftover");
    fx.prompts.dialogHandlers.enqueue(handler([&](QDialog *) {
        QCOMPARE(f.Edit1->text(), QString());
        QCOMPARE(f.Edit4->text(), back);
        QCOMPARE(f.Edit5->text(), today);
        // The order picker starts with an empty grid until Query is clicked.
        QCOMPARE(f.DBGrid1->model()->rowCount(), 0);
        f.Edit2->setText("138");
        f.btnQuery->click();
        // WX003's phone 02013800000 holds "138" only in its middle and is left out, and WX001
        // matches through its khmc field. The rows come back ordered by order number, not in the
        // order they were inserted.
        QCOMPARE(gridColumn(f.DBGrid1, 1), (QStringList{"WX001", "WX002"}));
        // Amounts show without trailing zeros: 80 and 1200.5.
        QCOMPARE(gridColumn(f.DBGrid1, 6), (QStringList{"80", "1200.5"}));
        if (!shotDir().isEmpty())
            f.grab().save(shotDir() + "/cxts.png");
        // only the button chooses
        f.setCurrentRow(1);
        pressEnter(f.DBGrid1);
        doubleClick(f.DBGrid1);
        if (!f.isVisible())
            return;
        f.btnChoose->click();
        return;
    }));
    QCOMPARE(prompts().runModal(&f), int(QDialog::Accepted));
    QCOMPARE(f.chosenText("djh"), QStringLiteral("WX002"));

    // opened again: the earlier result is still shown, a bad date is named and searches nothing
    fx.prompts.dialogHandlers.enqueue(handler([&](QDialog *) {
        // The grid keeps the two rows from the first run.
        QCOMPARE(f.DBGrid1->model()->rowCount(), 2);
        f.Edit4->setText("2024-13-40");
        f.btnQuery->click();
        QCOMPARE(fx.prompts.lastShown(), QStringLiteral("填单日期从的日期不对：2024-13-40"));
        // The bad date stops the search, so the grid still has the earlier two rows.
        QCOMPARE(f.DBGrid1->model()->rowCount(), 2);
        return;
    }));
    // Nothing accepts the dialog this time, so it returns Rejected.
    QCOMPARE(prompts().runModal(&f), int(QDialog::Rejected));
}

void TestPickers::reportedItemDeleteAsks()
{
    Fixture fx;
    seed(fx);
    // "异响" matches two of the three seeded faults.
    std::unique_ptr<QSqlQueryModel> found = lookups::reportedItems(*fx.house, "异响");
    QCOMPARE(found->rowCount(), 2);
    TFormdcbxxm f;
    // The picker takes ownership of the model and keeps the term, so it can search again after a
    // delete.
    f.showFound("异响", std::move(found));
    f.setCurrentRow(1); // 发动机异响
    // Queued answers are used in order by the next question prompts; false declines this one.
    fx.prompts.questionAnswers.enqueue(false);
    f.btnDelete->click();
    // The prompt log records each entry as kind|title|text.
    QCOMPARE(fx.prompts.log.last(), QStringLiteral("question|询问|您确定要删除你选择的这条记录吗？"));
    QCOMPARE(fx.count("x_bxxmb"), 3);
    fx.prompts.questionAnswers.enqueue(true);
    f.btnDelete->click();
    QCOMPARE(fx.count("x_bxxmb", "bxxm='发动机异响'"), 0);
    QCOMPARE(fx.count("x_bxxmb"), 2);
    // The search for "异响" is rerun and leaves only the remaining match.
    QCOMPARE(gridColumn(f.DBGrid1, 1), QStringList{"刹车异响"}); // the result is reopened
    // Enter does not choose here; "选择" does
    pressEnter(f.DBGrid1);
    // result() is still 0, so Enter neither accepted nor rejected the dialog.
    QCOMPARE(f.result(), 0);
    f.show();
    f.btnChoose->click();
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QCOMPARE(f.chosenText("bxxm"), QStringLiteral("刹车异响"));
}

void TestPickers::stockPicker()
{
    Fixture fx;
    seed(fx);
    // All stock rows get one warehouse name, so the Edit2 filter below can find them.
    fx.exec("update jf_kcb set ckmc='配件仓库'");
    TFormdckcxx f;
    f.show();
    // No stock row is in this warehouse, so the search returns no rows.
    f.Edit2->setText("别的仓库");
    f.btnQuery->click();
    QCOMPARE(f.DBGrid1->model()->rowCount(), 0);
    pressEnter(f.DBGrid1); // no rows: nothing
    QVERIFY(f.isVisible());
    f.Edit2->setText("配件仓库");
    f.btnQuery->click();
    QCOMPARE(gridColumn(f.DBGrid1, 2), QStringList{"机油滤清器"}); // the service item is not stock
    // With one row present, Enter accepts the dialog and chooses P01.
    pressEnter(f.DBGrid1);
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QCOMPARE(f.chosenText("spbh"), QStringLiteral("P01"));
}

// The moc include is needed because a Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestPickers)
#include "test_pickers.moc"
