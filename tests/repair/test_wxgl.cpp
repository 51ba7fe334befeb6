// The repair order editor through its named controls: reset, checks, customer lookup, typing
// lines, catalogue lookup, copy down, browsing, save and delete, the labour entry dialog.
#include "fixture.h"
#include "inventory/stockrule.h"
#include "shell/picker.h"
#include "repair/register.h"
#include "repair/wxgl.h"
#include "repair/xzwx.h"
#include "shell/dbvalues.h"
#include "shell/docnumbers.h"
#include "shell/look.h"
#include "shell/messages.h"
#include "shell/main.h"
#include "shell/workstations.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStatusBar>
#include <QTimeEdit>
#include <QToolButton>

#include <QtTest>

using namespace repair;

namespace {
// Fresh orders are compared against this string, in the yyyy-MM-dd form the editor's date fields
// show, for example 2024-12-02.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// Builds an order number for the current month: "WX", two-digit year and month, "01", then seq
// padded to six digits. In December 2024, seq 1 gives WX2412 + 01 + 000001 = WX241201000001.
// storeOrder passes the same "01" to saveOrder, so numbers stored here can be compared with what
// the editor shows.
QString number(int seq)
{
    return QStringLiteral("WX") + QDate::currentDate().toString(QStringLiteral("yyMM")) + QStringLiteral("01")
           + QStringLiteral("%1").arg(seq, 6, 10, QLatin1Char('0'));
}

// The editor shown and active, as an operator has it after opening it.
struct Editor {
    // Owned by Editor and deleted in its destructor. screenshots deletes it itself and sets it to
    // nullptr, which makes that later delete do nothing.
    TFormwxgl *w;
    // Opens the editor at 1366x768 and waits until it is the active window. Key clicks and
    // QApplication::focusWidget(), which typeText and typeCell rely on, only work in the active
    // window.
    Editor()
    {
        w = new TFormwxgl;
        w->resize(1366, 768);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    ~Editor() { delete w; }
    // Lets tests write w->m_customer. Helpers that take a TFormwxgl pointer get w.w instead.
    TFormwxgl *operator->() const { return w; }
};

// Reads the parts model's EditRole value, not the displayed text. Number cells can then be
// compared as doubles (35.5) whatever format the grid shows.
QVariant cell(TFormwxgl *w, int row, const QString &field)
{
    QSqlTableModel *m = w->partsModel();
    return m->data(m->index(row, m->fieldIndex(field)), Qt::EditRole);
}

// Types text as key presses; characters outside ASCII arrive as text without a key code, the
// way an input method hands them over.
void typeText(QWidget *w, const QString &text)
{
    // Sends one character at a time, so that a key that opens a cell editor passes the characters
    // after it to that editor.
    for (QChar c : text) {
        // ASCII goes through keyClicks, which turns each character into a real key code, as a
        // keyboard sends it.
        if (c.unicode() < 128) {
            QTest::keyClicks(w, QString(c));
        } else {
            // Non-ASCII text gets Key_unknown and only its text, in a press-release pair, so code
            // that needs a key code cannot take the character for a navigation key.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &release);
        }
        // Follows focus after each character: the first key into the grid opens a cell editor that
        // takes focus, and the next characters must go there. When nothing has focus, it keeps
        // sending to the same widget.
        w = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    }
}

// Types text into a cell of the parts grid the way an operator does: the first key opens the
// cell, the rest goes to the open editor; Enter (when asked) closes it.
void typeCell(TFormwxgl *w, int row, const QString &field, const QString &text, bool enter = true)
{
    // A picker dialog that has just closed can leave the editor inactive. Key events would then
    // reach no widget, so the window is activated again first.
    if (!w->isActiveWindow()) { // a picker just closed
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    // Focus goes to the grid before selectField makes row/field current, so the first typed key
    // reaches the grid rather than a header field.
    w->DBGrid2->setFocus();
    w->DBGrid2->selectField(field, row);
    // Only the first character goes to the grid itself. As in a spreadsheet, that key opens the
    // cell's editor, which starts with this character.
    typeText(w->DBGrid2, text.left(1));
    QWidget *editor = QApplication::focusWidget();
    // Checks that a cell editor really opened and took focus. If the grid had kept focus, the rest
    // of the text would go to the grid and be lost.
    QVERIFY(editor && editor != w->DBGrid2);
    typeText(editor, text.mid(1));
    // Callers pass enter = false to leave the editor open and leave the cell by an arrow key, the
    // ellipsis button or a focus change.
    if (enter)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Runs queued events, so that the commit and the move to the next cell are done before the
    // caller checks the model or the table.
    QApplication::processEvents();
}

// Adds a catalogue entry with unit 升 and category 产品类, plus a stock row holding stockQty at a
// value of stockQty × cost. For example, 10 at cost 20 gives 200. saveStoresOrderAndResets sells 2
// of the 10 and expects kcsl 8 afterwards.
void addCatalogueItem(Fixture &fx, const QString &spbh, const QString &spmc, const QString &pyzjh, double cost,
                      double price, double stockQty)
{
    fx.exec(QStringLiteral("insert into jf_spmcb (spbh, spmc, xhgg, dw, jhdj, dj, lb, pyzjh) values "
                           "(:b, :m, '', '升', :c, :p, '产品类', :py)"),
            {{"b", spbh}, {"m", spmc}, {"c", cost}, {"p", price}, {"py", pyzjh}});
    // The key has an empty third part, matching the empty xhgg inserted above.
    stock::createRow(fx.house, ItemKey{spbh, spmc, QString()}, QStringLiteral("升"), QStringLiteral("产品类"), stockQty,
                     stockQty * cost);
}

// Writes a finished order straight through saveOrder, without the editor. It uses the dbhouse
// variable rather than a Fixture argument, so a test only has to have a Fixture alive. Each of the
// `lines` parts lines is 1 × 10, so zje is lines × 10; `received` becomes fkje.
void storeOrder(const QString &djh, const QString &khmc, int lines, double received = 0)
{
    OrderHeader h;
    h.djh = djh;
    h.drq = today();
    h.khmc = khmc;
    h.wxsj = today();
    // Saved at 10:00 with no seconds.
    h.wxsjTime = QTime(10, 0);
    h.zje = QString::number(lines * 10);
    h.fkje = QString::number(received);
    QList<PartsLine> parts;
    // Lines are named 零件1, 零件2, … so each stored line has a distinct, non-empty spmc.
    for (int i = 0; i < lines; ++i) {
        PartsLine l;
        l.spmc = QStringLiteral("零件%1").arg(i + 1);
        l.sl = 1;
        l.dj = 10;
        l.je = 10;
        parts << l;
    }
    // Passes an empty list between the header and the parts, the same user name the editor tests
    // use, and "01", which number() also places in the order number.
    saveOrder(dbhouse, h, {}, parts, QStringLiteral("管理员"), QStringLiteral("01"));
}

// Saves a picture of the widget into the folder named by QH_SHOTS_DIR, creating the folder if
// needed. Without that variable it does nothing, so calls in ordinary runs cost nothing.
void shot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("QH_SHOTS_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QVERIFY(w->grab().save(dir + QLatin1Char('/') + name));
}
} // namespace

// Each slot builds its own Fixture and, mostly, its own Editor. Data, scratch lines and queued
// prompt answers from one test therefore do not reach the next.
class TestWxgl : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void resetGivesBlankLinesAndFreshNumber();
    void openedOnceFromTheFrame();
    void emptyFieldMessages_data();
    void emptyFieldMessages();
    void customerLookupOneHitFillsSilently();
    void customerLookupWithoutHitOpensPicker();
    void enterWalksTheHeader();
    void typingALineUpdatesTotals();
    void arrowKeysKeepWhatWasTyped();
    void namedLineWithoutQuantityHasNoAmount();
    void reeditingANumberCellKeepsWhatIsTyped();
    void numberCellsRefuseWhatIsNoAmount_data();
    void numberCellsRefuseWhatIsNoAmount();
    void categoryPickedWithTheMouse();
    void fastTypingKeepsEveryKey();
    void discountChangesTotalAtOnce();
    void catalogueLookupByPinyin();
    void catalogueLookupSeveralHitsAndNone();
    void copyDown();
    void deleteRowAndInsertBlankRows();
    void wheelMovesCurrentRow();
    void browseBackOnFirstAndForwardPastLast();
    void browseLoadsOrderWithReceipt();
    void browseRefusesNumberWithoutSequence();
    void openByQuery();
    void noToPaidAmountWritesNothing();
    void saveStoresOrderAndResets();
    void saveRefusesBadValueByName();
    void failedSaveShowsErrorAndKeepsTheOrder();
    void serverLostDuringSaveWritesNothingAndReconnects_data();
    void serverLostDuringSaveWritesNothingAndReconnects();
    void deleteAsksAndRemoves();
    void commission_data();
    void commission();
    void labourSectionLinesCountInTotal();
    void screenshots();
};

void TestWxgl::initTestCase()
{
    // Decides once, before any slot, whether the class runs. The server-loss test adds its own
    // check for SQLite.
    QH_SKIP_WITHOUT_SERVER();
}

// A new order has exactly 100 scratch rows, both in the grid's model and in wx_pjckb bd, and none
// of them holds a name or a quantity.
void TestWxgl::resetGivesBlankLinesAndFreshNumber()
{
    Fixture fx;
    Editor w;
    QCOMPARE(w->partsModel()->rowCount(), 100);
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbbd")), 100);
    // A row counts as blank only when spmc is empty and sl is NULL. A quantity left by an earlier
    // order would make this count non-zero.
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbbd"), QStringLiteral("spmc <> '' or sl is not null")), 0);
    // A new order has no number until its save takes one.
    QCOMPARE(w->m_number->text(), docnumbers::notYetTaken());
    QCOMPARE(w->m_orderDate->text(), today());
    QCOMPARE(w->m_repairDate->text(), today());
    // The repair time starts on a whole minute, while an order loaded from storage keeps its
    // seconds (see browseLoadsOrderWithReceipt).
    QCOMPARE(w->sj1->time().second(), 0);
    QCOMPARE(w->m_received->text(), QStringLiteral("0"));
    QCOMPARE(w->ezjez->text(), QStringLiteral("0"));
    QCOMPARE(w->eyjfy->text(), QStringLiteral("0"));
    // The category list is filled, but nothing in it is chosen for a new order.
    QCOMPARE(w->ComboBox1->count(), 7);
    QCOMPARE(w->ComboBox1->currentText(), QString());
    // Panel 0 of the status bar holds a caption and panel 1 its value. typingALineUpdatesTotals
    // shows panel 1 adding up sl and panel 3 adding up je.
    QCOMPARE(w->sb1Panels[0]->text(), QStringLiteral("总数量"));
    QCOMPARE(w->sb1Panels[1]->text(), QStringLiteral("0"));
    QVERIFY(!w->GroupBox2->isVisible());
    QVERIFY(!w->Memo2->isVisible());

    // The grid: row numbers first, then the nine columns; amounts right-aligned.
    QHeaderView *hh = w->DBGrid2->horizontalHeader();
    QStringList titles;
    for (int v = 0; v < hh->count(); ++v) {
        // logicalIndex maps a visual position to the model column, because headerData and
        // isColumnHidden take model columns.
        const int logical = hh->logicalIndex(v);
        if (!w->DBGrid2->isColumnHidden(logical))
            titles << w->partsModel()->headerData(logical, Qt::Horizontal).toString();
    }
    QCOMPARE(titles, (QStringList{"序号", "编号", "名称", "规格型号", "单位", "类别", "数量", "单价", "金额", "备注"}));

    // A stored order takes its number; the next reset gives the one after it, and empties what
    // was typed.
    storeOrder(number(1), QStringLiteral("张三"), 1);
    // The header text and a typed line must both be gone after the reset.
    w->m_customer->setText(QStringLiteral("李四"));
    typeCell(w.w, 0, QStringLiteral("spmc"), QStringLiteral("abc"));
    w->m_refill->click();
    // Storing number(1) does not make the editor take a number; it still waits for its own save.
    QCOMPARE(w->m_number->text(), docnumbers::notYetTaken());
    QCOMPARE(w->m_customer->text(), QString());
    // After the reset the table still holds exactly 100 rows, so the old rows were replaced rather
    // than having 100 more added.
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbbd")), 100);
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbbd"), QStringLiteral("spmc <> ''")), 0);
}

// Opening the editor twice, first from navigation and then from the entry, must give one MDI
// child. That child is the one the process-wide Formwxgl pointer refers to.
void TestWxgl::openedOnceFromTheFrame()
{
    Fixture fx;
    TFormmain frame;
    registerRepairWindows(&frame);
    frame.openNavigation(QStringLiteral("nav_s_rccl"));
    QVERIFY(Formwxgl);
    frame.openEntry(QStringLiteral("s_rccl"));
    // Runs any pending deleteLater, so the counts below see only the widgets that are still alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Still one editor, the one the process-wide reference holds.
    QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);
    QCOMPARE(frame.findChildren<TFormwxgl *>().size(), 1);
    QCOMPARE(frame.mdiArea()->subWindowList().first()->widget(), static_cast<QWidget *>(Formwxgl));
    QCOMPARE(Formwxgl->windowTitle(), QStringLiteral("维修管理"));
    // Closing deletes the editor later. The QTRY checks wait until Formwxgl becomes null and the
    // MDI child is gone.
    Formwxgl->m_close->click();
    QTRY_VERIFY(!Formwxgl);
    QTRY_COMPARE(frame.mdiArea()->subWindowList().size(), 0);
}

void TestWxgl::emptyFieldMessages_data()
{
    // field is an object name of a header QLineEdit; message is the one text the save may show
    // when that field is empty.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    QTest::newRow("order number") << "Edit2" << "维修单号不能为空！";
    QTest::newRow("form date") << "Edit15" << "填单日期不能为空！";
    QTest::newRow("customer") << "Edit3" << "客户姓名不能为空！";
    QTest::newRow("repair time") << "Edit6" << "维修时间不能为空！";
}

// A line and a customer are filled in, so the single emptied field is the only reason to refuse
// the save.
void TestWxgl::emptyFieldMessages()
{
    QFETCH(QString, field);
    QFETCH(QString, message);
    Fixture fx;
    Editor w;
    w->m_customer->setText(QStringLiteral("张三"));
    typeCell(w.w, 0, QStringLiteral("spmc"), QStringLiteral("abc"));
    // The field is found by object name, so the data rows can name Edit2, Edit15 and others
    // without a typed member.
    w->findChild<QLineEdit *>(field)->clear();
    // Two answers are queued, so a save that got past the check would go on and write wx_khwxb. If
    // two answers are still left afterwards, no question was asked.
    fx.prompts.questionAnswers << true << false;
    fx.prompts.clearShown();
    w->m_save->click();
    QCOMPARE(fx.prompts.shown, QStringList{message});
    QCOMPARE(fx.prompts.questionAnswers.size(), 2); // never asked
    // The unused answers are cleared, so they cannot answer questions after this test.
    fx.prompts.questionAnswers.clear();
    QCOMPARE(fx.count(QStringLiteral("wx_khwxb")), 0);
}

// "E11111" is part of 王五's plate 苏E11111 only. One hit fills every header field from that customer
// row, with no dialog, and focus stays on the customer field.
void TestWxgl::customerLookupOneHitFillsSilently()
{
    Fixture fx;
    fx.exec(QStringLiteral("insert into wx_khmcb (khmc, khdh, khdz, cph, cx, cjh, fdjh, gmrq) values "
                           "('王五', '13912345678', '东街1号', '苏E11111', '卡罗拉', 'VIN1', 'ENG1', '2019-05-01'),"
                           "('赵六', '13700000000', '西街', '苏E22222', '朗逸', '', '', '')"));
    Editor w;
    w->m_customer->setFocus();
    // The lookup button is visible once the customer field has focus.
    QVERIFY(w->m_customerLookup->isVisible());
    // The lookup matches on the plate as well: the text typed here appears in no customer name.
    QTest::keyClicks(w->m_customer, QStringLiteral("E11111"));
    QTest::keyClick(w->m_customer, Qt::Key_Return);
    QCOMPARE(w->m_customer->text(), QStringLiteral("王五"));
    QCOMPARE(w->m_phone->text(), QStringLiteral("13912345678"));
    QCOMPARE(w->m_address->text(), QStringLiteral("东街1号"));
    QCOMPARE(w->m_vehicleModel->text(), QStringLiteral("卡罗拉"));
    QCOMPARE(w->m_vin->text(), QStringLiteral("VIN1"));
    QCOMPARE(w->m_plate->text(), QStringLiteral("苏E11111"));
    QCOMPARE(w->m_engineNumber->text(), QStringLiteral("ENG1"));
    QCOMPARE(w->m_purchaseDate->text(), QStringLiteral("2019-05-01"));
    // Every dialog shown is logged with a "dialog|" prefix, so the absence of that prefix means no
    // picker opened.
    QVERIFY(!fx.prompts.log.join(QLatin1Char('\n')).contains(QStringLiteral("dialog|")));
    QCOMPARE(QApplication::focusWidget(), w->m_customer);
}

// dialogHandlers are used in order, one for each dialog shown. Each handler gets the dialog and
// returns its result in place of exec.
void TestWxgl::customerLookupWithoutHitOpensPicker()
{
    Fixture fx;
    fx.exec(QStringLiteral("insert into wx_khmcb (khmc, khdh, cph) values ('王五', '139', '苏E1'), ('王小五', '138', '苏E2')"));
    Editor w;
    // No hit: the picker opens on the empty result; cancelling leaves the header.
    w->m_customer->setText(QStringLiteral("无此人"));
    int rows = -1;
    fx.prompts.dialogHandlers << [&](QDialog *d) {
        // The picker's grid is found by object name DBGrid1. Its row count is kept so that the
        // check after the click can see the picker opened on an empty result.
        rows = d->findChild<QTableView *>(QStringLiteral("DBGrid1"))->model()->rowCount();
        return int(QDialog::Rejected);
    };
    w->m_customerLookup->click();
    QCOMPARE(fx.prompts.log.filter(QStringLiteral("dialog|客户信息查询")).size(), 1);
    QCOMPARE(rows, 0);
    // Cancelling the picker leaves the header untouched, including the text that found nothing.
    QCOMPARE(w->m_customer->text(), QStringLiteral("无此人"));

    // Two hits: the chosen row fills the header.
    w->m_customer->setText(QStringLiteral("五"));
    fx.prompts.dialogHandlers << [&](QDialog *d) {
        auto *p = static_cast<TPickerForm *>(d);
        p->setCurrentRow(1);
        return int(QDialog::Accepted);
    };
    // Return in the customer field starts the same lookup as the button.
    QTest::keyClick(w->m_customer, Qt::Key_Return);
    QCOMPARE(w->m_customer->text(), QStringLiteral("王小五"));
    QCOMPARE(w->m_plate->text(), QStringLiteral("苏E2"));
}

// Return moves through the 16 header widgets in this order, and then into the grid on the spbh
// cell.
void TestWxgl::enterWalksTheHeader()
{
    Fixture fx;
    Editor w;
    const QList<QWidget *> chain{w->m_phone,        w->m_vehicleModel, w->m_vin,          w->ComboBox1,
                                 w->m_address,      w->m_plate,        w->m_engineNumber, w->m_repairDate,
                                 w->m_purchaseDate, w->m_mileage,      w->m_promisedDate, w->m_finishedDate,
                                 w->eyhje,          w->m_total,        w->m_received,     w->eyjfy};
    chain.first()->setFocus();
    for (int i = 0; i + 1 < chain.size(); ++i) {
        QWidget *at = QApplication::focusWidget();
        // A combo box or a date field may put focus on a child widget, such as the combo's own
        // line edit, so a focused child also counts as being on that step.
        QVERIFY2(at == chain.at(i) || chain.at(i)->isAncestorOf(at), qPrintable(chain.at(i)->objectName()));
        QTest::keyClick(at, Qt::Key_Return);
    }
    // Return on eyjfy, the last header widget, leaves the header for the grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->DBGrid2));
    QCOMPARE(w->DBGrid2->currentField(), QStringLiteral("spbh"));
    // No date picker opened on the way.
    QVERIFY(fx.prompts.log.filter(QStringLiteral("dialog|")).isEmpty());
}

// Enter after spmc goes to xhgg, after sl to dj, and after dj to je. With sl 2 and dj 35.5, je is
// expected to be 2 × 35.5 = 71, in the model, the table, the totals and panel 3.
void TestWxgl::typingALineUpdatesTotals()
{
    Fixture fx;
    Editor w;
    typeCell(w.w, 0, QStringLiteral("spmc"), QStringLiteral("机油"));
    QCOMPARE(w->DBGrid2->currentField(), QStringLiteral("xhgg"));
    typeCell(w.w, 0, QStringLiteral("sl"), QStringLiteral("2"));
    QCOMPARE(w->DBGrid2->currentField(), QStringLiteral("dj"));
    typeCell(w.w, 0, QStringLiteral("dj"), QStringLiteral("35.5"));
    QCOMPARE(w->DBGrid2->currentField(), QStringLiteral("je"));
    // QTRY: the row reaches wx_pjckbbd only when the model submits it, which may come after
    // typeCell returns.
    QTRY_COMPARE(fx.scalar(QStringLiteral("select je from wx_pjckbbd where spmc='机油'")).toDouble(), 71.0);
    QCOMPARE(cell(w.w, 0, QStringLiteral("je")).toDouble(), 71.0);
    QCOMPARE(w->m_total->text(), QStringLiteral("71"));
    QCOMPARE(w->eyjfy->text(), QStringLiteral("71"));
    QCOMPARE(w->sb1Panels[1]->text(), QStringLiteral("2"));
    QCOMPARE(w->sb1Panels[3]->text(), QStringLiteral("71"));

    // A second line adds up; Enter on the remark goes to the number of the next line.
    typeCell(w.w, 1, QStringLiteral("spmc"), QStringLiteral("滤芯"));
    typeCell(w.w, 1, QStringLiteral("sl"), QStringLiteral("1"));
    typeCell(w.w, 1, QStringLiteral("dj"), QStringLiteral("29"));
    typeCell(w.w, 1, QStringLiteral("zmlb"), QStringLiteral("原厂"));
    QCOMPARE(w->DBGrid2->currentIndex().row(), 2);
    QCOMPARE(w->DBGrid2->currentField(), QStringLiteral("spbh"));
    QTRY_COMPARE(w->m_total->text(), QStringLiteral("100"));
    QCOMPARE(fx.scalar(QStringLiteral("select zmlb from wx_pjckbbd where spmc='滤芯'")).toString(), QStringLiteral("原厂"));
    QCOMPARE(w->sb1Panels[1]->text(), QStringLiteral("3"));
}

void TestWxgl::namedLineWithoutQuantityHasNoAmount()
{
    // An amount typed on a named line without a quantity is quantity x price = 0: no total
    // that the clean-up would leave without a line behind it.
    Fixture fx;
    Editor w;
    typeCell(w.w, 0, QStringLiteral("spmc"), QStringLiteral("工时费"));
    typeCell(w.w, 0, QStringLiteral("je"), QStringLiteral("80"));
    // Moving to another row submits row 0. isDirty false means the model has written it, so the
    // table can be read.
    w->DBGrid2->selectField(QStringLiteral("spmc"), 1);
    QTRY_VERIFY(!w->partsModel()->isDirty());
    // The 80 typed into je does not survive, because sl is empty.
    QCOMPARE(fx.scalar(QStringLiteral("select je from wx_pjckbbd where spmc='工时费'")).toDouble(), 0.0);
    QCOMPARE(w->m_total->text(), QStringLiteral("0"));
    typeCell(w.w, 1, QStringLiteral("spmc"), QStringLiteral("机油"));
    typeCell(w.w, 1, QStringLiteral("sl"), QStringLiteral("2"));
    typeCell(w.w, 1, QStringLiteral("dj"), QStringLiteral("35"));
    w->m_customer->setText(QStringLiteral("张三"));
    // No order exists yet, so the save is expected to take the month's first number.
    const QString djh = number(1);
    // Answers for the save's questions, used in order.
    fx.prompts.questionAnswers << true << false;
    w->m_save->click();
    QCOMPARE(fx.scalar(QStringLiteral("select zje from wx_khwxb where djh=:d"), {{"d", djh}}).toDouble(), 70.0);
    QCOMPARE(fx.scalar(QStringLiteral("select pjje from wx_khwxb where djh=:d"), {{"d", djh}}).toDouble(), 70.0);
    // Only the 2 × 35 line reaches wx_pjckb; the named line without a quantity is dropped.
    QCOMPARE(fx.count(QStringLiteral("wx_pjckb")), 1);
}

// After sl 10 and dj 2 are typed, sl is changed to 3.125, so je becomes 3.125 × 2 = 6.25. The
// quantity is then cleared and must be stored as NULL, not 0.
void TestWxgl::reeditingANumberCellKeepsWhatIsTyped()
{
    Fixture fx;
    Editor w;
    typeCell(w.w, 0, QStringLiteral("spmc"), QStringLiteral("机油"));
    typeCell(w.w, 0, QStringLiteral("sl"), QStringLiteral("10"));
    typeCell(w.w, 0, QStringLiteral("dj"), QStringLiteral("2"));
    QTRY_COMPARE(cell(w.w, 0, QStringLiteral("sl")).toDouble(), 10.0);
    // The cell now holds a number; typing over it still gets the number line edit.
    typeCell(w.w, 0, QStringLiteral("sl"), QStringLiteral("3.125"));
    w->DBGrid2->selectField(QStringLiteral("spmc"), 1);
    QTRY_COMPARE(fx.scalar(QStringLiteral("select sl from wx_pjckbbd where spmc='机油'")).toDouble(), 3.125);
    QCOMPARE(fx.scalar(QStringLiteral("select je from wx_pjckbbd where spmc='机油'")).toDouble(), 6.25);
    // A filled quantity can be emptied.
    w->DBGrid2->setFocus();
    w->DBGrid2->selectField(QStringLiteral("sl"), 0);
    // edit() opens the editor without typing a key, so it starts with the stored text 3.125.
    // Ctrl+A and then Backspace empty it.
    w->DBGrid2->edit(w->DBGrid2->currentIndex());
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("3.125"));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    w->DBGrid2->selectField(QStringLiteral("spmc"), 1);
    QTRY_VERIFY(fx.scalar(QStringLiteral("select sl from wx_pjckbbd where spmc='机油'")).isNull());
}

void TestWxgl::numberCellsRefuseWhatIsNoAmount_data()
{
    // Refused values leave the cell as it was set up: sl 2, dj 5 and je 10, which is 2 × 5.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");    // put into the cell's editor as a paste does
    QTest::addColumn<QString>("refusal"); // empty: taken
    QTest::addColumn<double>("stored");   // the cell afterwards
    // The limit is 10^12: any value at or above it in absolute size is refused, and the message
    // names the column.
    const QString tooLarge = QStringLiteral("超出范围：绝对值必须小于1000000000000");
    QTest::newRow("1e999") << "sl" << "1e999" << QStringLiteral("数量") + tooLarge << 2.0;
    // A string of 309 nines is larger than any double. It still gets the range message, not the
    // not-a-number one.
    QTest::newRow("309 nines") << "sl" << QString(309, QLatin1Char('9')) << QStringLiteral("数量") + tooLarge << 2.0;
    QTest::newRow("1e308 price") << "dj" << "1e308" << QStringLiteral("单价") + tooLarge << 5.0;
    QTest::newRow("1e308 amount") << "je" << "1e308" << QStringLiteral("金额") + tooLarge << 10.0;
    QTest::newRow("nan") << "sl" << "nan" << QStringLiteral("数量不是有效的数字：nan") << 2.0;
    QTest::newRow("inf") << "dj" << "inf" << QStringLiteral("单价不是有效的数字：inf") << 5.0;
    // A comma is not taken as a decimal point, so "1,5" is refused, not read as 1.5.
    QTest::newRow("1,5") << "sl" << "1,5" << QStringLiteral("数量不是有效的数字：1,5") << 2.0;
    // "-0" is taken and stored as 0.
    QTest::newRow("-0") << "sl" << "-0" << QString() << 0.0;
    QTest::newRow("price keeps four decimals") << "dj" << "3.125" << QString() << 3.125;
    // dj keeps four decimals: 3.12345 rounds to 3.1235.
    QTest::newRow("price's fifth decimal rounds") << "dj" << "3.12345" << QString() << 3.1235;
}

// The line is written and submitted first, so that afterwards the table shows either the new value
// or the one set up, and nothing in between.
void TestWxgl::numberCellsRefuseWhatIsNoAmount()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    QFETCH(double, stored);
    Fixture fx;
    Editor w;
    typeCell(w.w, 0, QStringLiteral("spmc"), QStringLiteral("机油"));
    typeCell(w.w, 0, QStringLiteral("sl"), QStringLiteral("2"));
    typeCell(w.w, 0, QStringLiteral("dj"), QStringLiteral("5"));
    w->DBGrid2->selectField(QStringLiteral("spmc"), 1);
    QTRY_VERIFY(!w->partsModel()->isDirty());
    // Clears earlier messages, so lastShown reports only what this edit caused; an empty string
    // means the value was taken.
    fx.prompts.clearShown();

    w->DBGrid2->setFocus();
    w->DBGrid2->selectField(field, 0);
    w->DBGrid2->edit(w->DBGrid2->currentIndex());
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    // setText puts the whole text in at once, as a paste does, so the editor's key-by-key input
    // checks do not filter it.
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    w->DBGrid2->selectField(QStringLiteral("spmc"), 1);
    QTRY_VERIFY(!w->partsModel()->isDirty());
    QCOMPARE(fx.prompts.lastShown(), refusal);
    const QVariant v = fx.scalar(QStringLiteral("select %1 from wx_pjckbbd where spmc='机油'").arg(field));
    // The stored value must be numeric. A whole number such as 0 may come back from the driver as
    // LongLong, so both types are accepted.
    QVERIFY2(v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong, qPrintable(v.toString()));
    QCOMPARE(v.toDouble(), stored);
}

// The category list is read from wx_lbb: after three rows are put in, the box holds 3 items.
void TestWxgl::categoryPickedWithTheMouse()
{
    // With the program's look, as the operator has it.
    Fixture fx;
    fx.exec(QStringLiteral("delete from wx_lbb"));
    for (const char *c : {"保养", "钣金", "机修"})
        fx.exec(QStringLiteral("insert into wx_lbb (wxlb) values (:c)"), {{"c", QString::fromUtf8(c)}});
    // The program's style is applied before the editor is built, so the popup is opened and placed
    // the way the operator sees it.
    applyLook(*qApp);
    Editor w;
    QComboBox *box = w->ComboBox1;
    QCOMPARE(box->count(), 3);
    // The click lands 8 pixels from the right edge, on the drop-down arrow, and opens the list.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 8, box->height() / 2));
    QAbstractItemView *view = box->view();
    QTRY_VERIFY(view->isVisible());
    // Waits past the double-click interval, so the item click is not taken as the second half of a
    // double click with the click that opened the list.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QModelIndex item = view->model()->index(1, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(box->currentText(), box->itemText(1));
    // The choice has to reach the order header, not only the box's text.
    QCOMPARE(w->header().wxlb, box->itemText(1));

    // The first item, after a reset has emptied the field.
    w->reset();
    QCOMPARE(box->currentText(), QString());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 8, box->height() / 2));
    QTRY_VERIFY(view->isVisible());
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QModelIndex first = view->model()->index(0, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(w->header().wxlb, box->itemText(0));
}

// Text typed without Enter must stay when the cell is left with Down or Up. Row 3 gets spmc and
// zmlb, and row 4 gets sl 4.
void TestWxgl::arrowKeysKeepWhatWasTyped()
{
    Fixture fx;
    Editor w;
    typeCell(w.w, 3, QStringLiteral("spmc"), QStringLiteral("刹车片"), false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QApplication::processEvents();
    typeCell(w.w, 4, QStringLiteral("sl"), QStringLiteral("4"), false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QApplication::processEvents();
    typeCell(w.w, 3, QStringLiteral("zmlb"), QStringLiteral("前轮"), false);
    // Leaving the grid for a header field writes the line too.
    w->m_mileage->setFocus();
    QApplication::processEvents();
    QTRY_COMPARE(fx.scalar(QStringLiteral("select zmlb from wx_pjckbbd where spmc='刹车片'")).toString(), QStringLiteral("前轮"));
    // Exactly one row has sl = 4: row 4, as typed.
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbbd"), QStringLiteral("sl = 4")), 1);
    QCOMPARE(w->partsModel()->isDirty(), false);

    // Moving down past the last line finds more blank lines instead of losing the typing.
    const int last = w->partsModel()->rowCount() - 1;
    typeCell(w.w, last, QStringLiteral("spmc"), QStringLiteral("末行"), false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QApplication::processEvents();
    QTRY_COMPARE(fx.count(QStringLiteral("wx_pjckbbd"), QStringLiteral("spmc='末行'")), 1);
    QVERIFY(w->partsModel()->rowCount() > last + 1);
    QCOMPARE(w->DBGrid2->currentIndex().row(), last + 1);
}

// After Enter on sl, "3" is typed before the queued events of that Enter have run. "5.5" follows,
// and dj must become 35.5, with no key lost. je is then expected to be 2 × 35.5 = 71.
void TestWxgl::fastTypingKeepsEveryKey()
{
    Fixture fx;
    Editor w;
    typeCell(w.w, 0, QStringLiteral("spmc"), QStringLiteral("机油"));
    w->DBGrid2->selectField(QStringLiteral("sl"), 0);
    typeText(w->DBGrid2, QStringLiteral("2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The next cell is typed into while the program still has events of the last Enter to run.
    typeText(QApplication::focusWidget(), QStringLiteral("3"));
    QApplication::processEvents();
    typeText(QApplication::focusWidget(), QStringLiteral("5.5"));
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(cell(w.w, 0, QStringLiteral("dj")).toDouble(), 35.5);
    QTRY_COMPARE(fx.scalar(QStringLiteral("select je from wx_pjckbbd where spmc='机油'")).toDouble(), 71.0);
    // Typing over a filled cell replaces its content, as in a spreadsheet.
    typeCell(w.w, 0, QStringLiteral("dj"), QStringLiteral("40"));
    QCOMPARE(cell(w.w, 0, QStringLiteral("dj")).toDouble(), 40.0);
}

// m_total follows ezjez minus eyhje as each edit happens: 100 − 15 = 85. Text that is no number
// ("1x") leaves 85 in place, and clearing the discount gives back 100.
void TestWxgl::discountChangesTotalAtOnce()
{
    Fixture fx;
    Editor w;
    w->ezjez->setText(QStringLiteral("100"));
    w->eyhje->setText(QStringLiteral("15"));
    QCOMPARE(w->m_total->text(), QStringLiteral("85"));
    w->eyhje->setText(QStringLiteral("1x"));
    QCOMPARE(w->m_total->text(), QStringLiteral("85"));
    w->eyhje->clear();
    QCOMPARE(w->m_total->text(), QStringLiteral("100"));
}

// "jy" typed in spbh matches the entry whose pyzjh is jy. The row gets A-001, its name, unit and
// category, dj 35 and jhdj 20, and the cursor moves to sl without a dialog. sl 3 then gives 3 × 35
// = 105.
void TestWxgl::catalogueLookupByPinyin()
{
    Fixture fx;
    addCatalogueItem(fx, QStringLiteral("A-001"), QStringLiteral("机油"), QStringLiteral("jy"), 20, 35, 10);
    addCatalogueItem(fx, QStringLiteral("B-002"), QStringLiteral("刹车片"), QStringLiteral("scp"), 80, 150, 4);
    Editor w;
    typeCell(w.w, 0, QStringLiteral("spbh"), QStringLiteral("jy"));
    QCOMPARE(cell(w.w, 0, QStringLiteral("spbh")).toString(), QStringLiteral("A-001"));
    QCOMPARE(cell(w.w, 0, QStringLiteral("spmc")).toString(), QStringLiteral("机油"));
    QCOMPARE(cell(w.w, 0, QStringLiteral("dw")).toString(), QStringLiteral("升"));
    QCOMPARE(cell(w.w, 0, QStringLiteral("lb")).toString(), QStringLiteral("产品类"));
    QCOMPARE(cell(w.w, 0, QStringLiteral("dj")).toDouble(), 35.0);
    QCOMPARE(cell(w.w, 0, QStringLiteral("jhdj")).toDouble(), 20.0);
    QCOMPARE(w->DBGrid2->currentField(), QStringLiteral("sl"));
    QCOMPARE(w->DBGrid2->currentIndex().row(), 0);
    QVERIFY(fx.prompts.log.filter(QStringLiteral("dialog|")).isEmpty());
    // Straight on with the quantity.
    typeCell(w.w, 0, QStringLiteral("sl"), QStringLiteral("3"));
    QTRY_COMPARE(w->m_total->text(), QStringLiteral("105"));

    // The ellipsis button of the number cell looks up what was typed so far.
    typeCell(w.w, 1, QStringLiteral("spbh"), QStringLiteral("scp"), false);
    auto *ellipsis = QApplication::focusWidget()->findChild<QToolButton *>(QStringLiteral("ellipsis"));
    QVERIFY(ellipsis);
    ellipsis->click();
    QApplication::processEvents();
    QCOMPARE(cell(w.w, 1, QStringLiteral("spmc")).toString(), QStringLiteral("刹车片"));
    QCOMPARE(w->DBGrid2->currentField(), QStringLiteral("sl"));
}

// "A-" matches both A-001 and A-002, so a picker opens and row 1, 机油滤芯, is chosen. "zzz" matches
// nothing: a message is shown instead of a dialog, the cursor stays on spbh and spmc stays empty.
void TestWxgl::catalogueLookupSeveralHitsAndNone()
{
    Fixture fx;
    addCatalogueItem(fx, QStringLiteral("A-001"), QStringLiteral("机油"), QStringLiteral("jy"), 20, 35, 10);
    addCatalogueItem(fx, QStringLiteral("A-002"), QStringLiteral("机油滤芯"), QStringLiteral("jylx"), 8, 25, 10);
    Editor w;
    // The handler is queued before typing and is used by the first dialog only. The no-hit case
    // below opens none.
    fx.prompts.dialogHandlers << [](QDialog *d) {
        static_cast<TPickerForm *>(d)->setCurrentRow(1);
        return int(QDialog::Accepted);
    };
    typeCell(w.w, 2, QStringLiteral("spbh"), QStringLiteral("A-"));
    QCOMPARE(fx.prompts.log.filter(QStringLiteral("dialog|维修项目信息记录查询")).size(), 1);
    QCOMPARE(cell(w.w, 2, QStringLiteral("spmc")).toString(), QStringLiteral("机油滤芯"));
    QCOMPARE(w->DBGrid2->currentField(), QStringLiteral("sl"));

    fx.prompts.clearShown();
    typeCell(w.w, 3, QStringLiteral("spbh"), QStringLiteral("zzz"));
    QCOMPARE(fx.prompts.shown, QStringList{QStringLiteral("没有查询到您需要的记录！")});
    QCOMPARE(w->DBGrid2->currentField(), QStringLiteral("spbh"));
    QCOMPARE(cell(w.w, 3, QStringLiteral("spmc")).toString(), QString());
}

void TestWxgl::copyDown()
{
    Fixture fx;
    Editor w;
    typeCell(w.w, 0, QStringLiteral("spmc"), QStringLiteral("工时费"));
    // From the spmc cell of row 0, the name is expected to be copied into rows 1 to 5 and not row
    // 6: six such rows in the table in all.
    w->DBGrid2->selectField(QStringLiteral("spmc"), 0);
    w->N1->trigger();
    QApplication::processEvents();
    for (int r = 1; r <= 5; ++r)
        QCOMPARE(cell(w.w, r, QStringLiteral("spmc")).toString(), QStringLiteral("工时费"));
    QCOMPARE(cell(w.w, 6, QStringLiteral("spmc")).toString(), QString());
    QTRY_COMPARE(fx.count(QStringLiteral("wx_pjckbbd"), QStringLiteral("spmc='工时费'")), 6);

    // From a quantity cell it only moves to the price.
    w->DBGrid2->selectField(QStringLiteral("sl"), 0);
    w->N1->trigger();
    QCOMPARE(w->DBGrid2->currentField(), QStringLiteral("dj"));
    QCOMPARE(w->DBGrid2->currentIndex().row(), 0);
}

void TestWxgl::deleteRowAndInsertBlankRows()
{
    Fixture fx;
    Editor w;
    typeCell(w.w, 0, QStringLiteral("spmc"), QStringLiteral("甲"));
    typeCell(w.w, 0, QStringLiteral("sl"), QStringLiteral("1"));
    typeCell(w.w, 0, QStringLiteral("dj"), QStringLiteral("10"));
    typeCell(w.w, 1, QStringLiteral("spmc"), QStringLiteral("乙"));
    typeCell(w.w, 1, QStringLiteral("sl"), QStringLiteral("1"));
    typeCell(w.w, 1, QStringLiteral("dj"), QStringLiteral("5"));
    QTRY_COMPARE(w->m_total->text(), QStringLiteral("15"));
    w->DBGrid2->selectField(QStringLiteral("spmc"), 0);
    fx.prompts.questionAnswers << true;
    w->N2->trigger();
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbbd"), QStringLiteral("spmc='甲'")), 0);
    QCOMPARE(w->m_total->text(), QStringLiteral("5"));
    QCOMPARE(w->eyjfy->text(), QStringLiteral("5"));
    QCOMPARE(w->sb1Panels[3]->text(), QStringLiteral("5"));

    const QString before = w->m_number->text();
    storeOrder(before, QStringLiteral("别人"), 1);
    w->m_received->setText(QStringLiteral("30"));
    // The row count is read first, so that N3 can be checked to add exactly 100 blank rows. After
    // N3 the received amount is back to 0 and the number is still not taken.
    const int rows = w->partsModel()->rowCount();
    w->N3->trigger();
    QCOMPARE(w->partsModel()->rowCount(), rows + 100);
    QCOMPARE(w->m_received->text(), QStringLiteral("0"));
    QCOMPARE(w->m_number->text(), docnumbers::notYetTaken());
}

// One wheel notch (delta 120) moves the current row by one, not only the view: down goes from 5 to
// 6, and two notches up go from 6 to 4. The field stays spmc.
void TestWxgl::wheelMovesCurrentRow()
{
    Fixture fx;
    Editor w;
    w->DBGrid2->setFocus();
    w->DBGrid2->selectField(QStringLiteral("spmc"), 5);
    const QPoint at = w->DBGrid2->viewport()->rect().center();
    QWheelEvent down(at, w->DBGrid2->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->DBGrid2->viewport(), &down);
    QCOMPARE(w->DBGrid2->currentIndex().row(), 6);
    QWheelEvent up(at, w->DBGrid2->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->DBGrid2->viewport(), &up);
    QApplication::sendEvent(w->DBGrid2->viewport(), &up);
    QCOMPARE(w->DBGrid2->currentIndex().row(), 4);
    QCOMPARE(w->DBGrid2->currentField(), QStringLiteral("spmc"));
}

// Browsing moves among the day's orders by number. Previous from a new order opens the latest,
// Next past the last goes back to a new order, and either end shows its own message.
void TestWxgl::browseBackOnFirstAndForwardPastLast()
{
    Fixture fx;
    Editor w;
    QCOMPARE(w->m_number->text(), docnumbers::notYetTaken());
    w->m_previous->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("已经是今天第一张了！"));
    QCOMPARE(w->m_number->text(), docnumbers::notYetTaken());
    QCOMPARE(w->partsModel()->rowCount(), 100);

    storeOrder(number(1), QStringLiteral("甲"), 2);
    storeOrder(number(2), QStringLiteral("乙"), 3);
    w->m_refill->click();
    QCOMPARE(w->m_number->text(), docnumbers::notYetTaken());
    w->m_previous->click();
    QCOMPARE(w->m_number->text(), number(2));
    QCOMPARE(w->m_customer->text(), QStringLiteral("乙"));
    // A loaded order gets its 3 stored lines plus 50 blank ones: 53 rows, not the 100 of a new
    // order.
    QCOMPARE(w->partsModel()->rowCount(), 3 + 50);
    w->m_previous->click();
    QCOMPARE(w->m_customer->text(), QStringLiteral("甲"));
    fx.prompts.clearShown();
    w->m_previous->click();
    QCOMPARE(fx.prompts.shown, QStringList{QStringLiteral("已经是今天第一张了！")});
    QCOMPARE(w->m_customer->text(), QStringLiteral("甲"));

    w->m_next->click();
    QCOMPARE(w->m_number->text(), number(2));
    // Going forward to number(2) shows no message: the one shown is still the earlier "first"
    // message.
    QVERIFY(fx.prompts.shown.size() == 1);
    w->m_next->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("已经是今天最后一张了！"));
    // Past the last order the form is a blank new order again: no number, no customer, 100 rows.
    QCOMPARE(w->m_number->text(), docnumbers::notYetTaken());
    QCOMPARE(w->m_customer->text(), QString());
    QCOMPARE(w->partsModel()->rowCount(), 100);
}

// The order is dated 2024-11-30 but numbered in the current month, so Previous still finds it.
void TestWxgl::browseLoadsOrderWithReceipt()
{
    Fixture fx;
    OrderHeader h;
    h.djh = number(1);
    h.drq = QStringLiteral("2024-11-30");
    h.khmc = QStringLiteral("丙");
    h.wxsj = QStringLiteral("2024-11-30");
    h.wxsjTime = QTime(8, 15, 30);
    h.yhje = QStringLiteral("5");
    h.zje = QStringLiteral("25");
    h.zjez = QStringLiteral("30");
    h.fkje = QStringLiteral("12");
    h.wxlb = QStringLiteral("小修");
    PartsLine l;
    l.spmc = QStringLiteral("灯泡");
    l.sl = 3;
    l.dj = 10;
    l.je = 30;
    saveOrder(fx.house, h, {}, {l}, QStringLiteral("管理员"), QStringLiteral("01"));
    // A later collection raised the receipt; the form shows the first receipt.
    fx.exec(QStringLiteral("update x_hkb set hkje=20"));
    Editor w;
    w->m_previous->click();
    QCOMPARE(w->m_customer->text(), QStringLiteral("丙"));
    QCOMPARE(w->m_orderDate->text(), QStringLiteral("2024-11-30"));
    QCOMPARE(w->m_repairDate->text(), QStringLiteral("2024-11-30"));
    // A loaded time keeps its seconds, 8:15:30, while a new order starts on a whole minute.
    QCOMPARE(w->sj1->time(), QTime(8, 15, 30));
    QCOMPARE(w->m_promisedDate->text(), QString());
    // The received amount comes from x_hkb (20), not from the 12 saved as fkje.
    QCOMPARE(w->m_received->text(), QStringLiteral("20"));
    QCOMPARE(w->eyhje->text(), QStringLiteral("5"));
    QCOMPARE(w->ComboBox1->currentText(), QStringLiteral("小修"));
    // m_total shows zje, 25, not zjez, 30.
    QCOMPARE(w->m_total->text(), QStringLiteral("25"));
    QCOMPARE(w->sb1Panels[1]->text(), QStringLiteral("3"));
    QCOMPARE(w->sb1Panels[3]->text(), QStringLiteral("30"));
    QCOMPARE(cell(w.w, 0, QStringLiteral("spmc")).toString(), QStringLiteral("灯泡"));
}

// number(1).left(8) is the "WX", year, month and "01" part. "0000AB" puts letters where the
// six-digit sequence goes, so Previous cannot step from it and shows a message containing 无法浏览.
void TestWxgl::browseRefusesNumberWithoutSequence()
{
    Fixture fx;
    // The operator's highest number of the month, which a new order stands after.
    storeOrder(number(1).left(8) + QStringLiteral("0000AB"), QStringLiteral("甲"), 1);
    Editor w;
    w->m_previous->click();
    QVERIFY2(fx.prompts.lastShown().contains(QStringLiteral("无法浏览")), qPrintable(fx.prompts.lastShown()));
    QCOMPARE(w->m_number->text(), docnumbers::notYetTaken());
    QCOMPARE(w->partsModel()->rowCount(), 100);
}

// An order numbered WX2301… from January 2023 is found only after the picker's Edit4 is set to
// 2000-01-01 and the search is run. Loading it gives 2 lines plus 50 blank rows and its received
// 10, and leaves the category list at 7 items.
void TestWxgl::openByQuery()
{
    Fixture fx;
    storeOrder(QStringLiteral("WX2301019900007"), QStringLiteral("老客户"), 2, 10);
    Editor w;
    fx.prompts.dialogHandlers << [](QDialog *d) {
        auto *p = static_cast<TPickerForm *>(d);
        p->findChild<QLineEdit *>(QStringLiteral("Edit4"))->setText(QStringLiteral("2000-01-01"));
        p->runSearch();
        p->setCurrentRow(0);
        return int(QDialog::Accepted);
    };
    w->m_search->click();
    QCOMPARE(w->m_number->text(), QStringLiteral("WX2301019900007"));
    QCOMPARE(w->m_customer->text(), QStringLiteral("老客户"));
    QCOMPARE(w->m_received->text(), QStringLiteral("10"));
    QCOMPARE(w->partsModel()->rowCount(), 2 + 50);
    QCOMPARE(w->ComboBox1->count(), 7);

    // Cancelled: nothing changes.
    w->m_search->click();
    QCOMPARE(w->m_number->text(), QStringLiteral("WX2301019900007"));
}

// With 50 received, the save first asks to confirm that amount. Answering no leaves the five
// order, line, receipt and customer tables empty and keeps the form as typed.
void TestWxgl::noToPaidAmountWritesNothing()
{
    Fixture fx;
    Editor w;
    w->m_customer->setText(QStringLiteral("张三"));
    w->m_plate->setText(QStringLiteral("沪A1"));
    w->m_received->setText(QStringLiteral("50"));
    typeCell(w.w, 0, QStringLiteral("spmc"), QStringLiteral("机油"));
    // sl is left in its open editor, so the save itself has to commit it, as the count that
    // follows shows.
    typeCell(w.w, 0, QStringLiteral("sl"), QStringLiteral("2"), false);
    fx.prompts.questionAnswers << false;
    w->m_save->click();
    QCOMPARE(fx.prompts.log.filter(QStringLiteral("question|")).join(QString()),
             QStringLiteral("question|询问|本次已付款金额为:50 您确定要保存吗？"));
    for (const char *t : {"wx_khwxb", "wx_pjckb", "wx_gsmxb", "x_hkb", "wx_khmcb"})
        QCOMPARE(fx.count(QString::fromLatin1(t)), 0);
    // The current line was written to the scratch table; the form stays as it was.
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbbd"), QStringLiteral("spmc='机油' and sl=2")), 1);
    QCOMPARE(w->m_customer->text(), QStringLiteral("张三"));
    QCOMPARE(w->partsModel()->rowCount(), 100);
}

// The saved order is one catalogue line of 2 × 35 = 70 with 50 received, so qkje is 70 − 50 = 20
// and stock drops from 10 to 8. The customer is stored with plate 沪A1. After the two print calls
// the editor is back on a new order.
void TestWxgl::saveStoresOrderAndResets()
{
    Fixture fx;
    // fx.settings->strsffk is set to 否 before the editor is built.
    fx.settings->strsffk = QStringLiteral("否");
    addCatalogueItem(fx, QStringLiteral("A-001"), QStringLiteral("机油"), QStringLiteral("jy"), 20, 35, 10);
    Editor w;
    // The first two print calls are kept in order. prints counts every call, so a third one fails
    // the count of 2.
    RepairPrintKind printed[2] = {};
    int prints = 0;
    // The hook runs while the saved order is still on screen. The checks inside it show that
    // printing comes after the number is taken and before the reset.
    repairPrintHook = [&](TFormwxgl &e, RepairPrintKind k) {
        QCOMPARE(e.m_customer->text(), QStringLiteral("张三")); // still the saved order
        QCOMPARE(e.m_number->text(), number(1));          // under the number its save took
        if (prints < 2)
            printed[prints] = k;
        ++prints;
    };
    const QString djh = number(1);
    w->m_customer->setText(QStringLiteral("张三"));
    w->m_plate->setText(QStringLiteral("沪A1"));
    w->m_received->setText(QStringLiteral("50"));
    w->Memo1->setPlainText(QStringLiteral("下次保养 5000 公里后"));
    typeCell(w.w, 0, QStringLiteral("spbh"), QStringLiteral("jy"));
    typeCell(w.w, 0, QStringLiteral("sl"), QStringLiteral("2"));
    // A named line without quantity is dropped at save.
    typeCell(w.w, 1, QStringLiteral("spmc"), QStringLiteral("无数量"));
    fx.prompts.questionAnswers << true << true;
    w->m_save->click();
    // The hook is cleared, so no later test calls a lambda that refers to this test's locals.
    repairPrintHook = nullptr;

    QCOMPARE(fx.count(QStringLiteral("wx_khwxb"), QStringLiteral("djh=:d"), {{"d", djh}}), 1);
    QCOMPARE(fx.scalar(QStringLiteral("select zje from wx_khwxb")).toDouble(), 70.0);
    QCOMPARE(fx.scalar(QStringLiteral("select qkje from wx_khwxb")).toDouble(), 20.0);
    QCOMPARE(fx.scalar(QStringLiteral("select bzsm from wx_khwxb")).toString(), QStringLiteral("下次保养 5000 公里后"));
    // One row only: the 无数量 line has no quantity and does not reach wx_pjckb.
    QCOMPARE(fx.count(QStringLiteral("wx_pjckb")), 1);
    QCOMPARE(fx.count(QStringLiteral("x_hkb"), QStringLiteral("hkje=50")), 1);
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc='张三' and cph='沪A1'")), 1);
    QCOMPARE(fx.scalar(QStringLiteral("select kcsl from jf_kcb")).toDouble(), 8.0);
    QCOMPARE(prints, 2);
    QCOMPARE(printed[0], RepairPrintKind::PrintAfterSave);
    QCOMPARE(printed[1], RepairPrintKind::ApprovalAfterSave);
    QCOMPARE(fx.prompts.log.filter(QStringLiteral("question|")).last(), QStringLiteral("question|询问|您要打印审批单吗？"));
    // The editor is on a new order with 100 blank lines again.
    QCOMPARE(w->m_number->text(), docnumbers::notYetTaken());
    QCOMPARE(w->m_customer->text(), QString());
    QCOMPARE(w->partsModel()->rowCount(), 100);
}

// 2020-02-31 is not a date. The refusal names the field (购车日期) and the text, writes neither the
// order nor the customer, and leaves the form as typed.
void TestWxgl::saveRefusesBadValueByName()
{
    Fixture fx;
    Editor w;
    w->m_customer->setText(QStringLiteral("张三"));
    w->m_purchaseDate->setText(QStringLiteral("2020-02-31"));
    typeCell(w.w, 0, QStringLiteral("spmc"), QStringLiteral("机油"));
    typeCell(w.w, 0, QStringLiteral("sl"), QStringLiteral("1"));
    fx.prompts.questionAnswers << true;
    w->m_save->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("购车日期不是有效的日期：2020-02-31"));
    QCOMPARE(fx.count(QStringLiteral("wx_khwxb")), 0);
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb")), 0);
    // The form keeps the order as typed.
    QCOMPARE(w->m_customer->text(), QStringLiteral("张三"));
    QCOMPARE(cell(w.w, 0, QStringLiteral("spmc")).toString(), QStringLiteral("机油"));
}

// fx.refuse makes inserts into wx_pjckb fail with "disk full". The save shows that error, the
// whole save is undone, and the order stays on screen with its scratch rows as before.
void TestWxgl::failedSaveShowsErrorAndKeepsTheOrder()
{
    Fixture fx;
    Editor w;
    w->m_customer->setText(QStringLiteral("张三"));
    w->m_received->setText(QStringLiteral("20"));
    typeCell(w.w, 0, QStringLiteral("spmc"), QStringLiteral("机油"));
    typeCell(w.w, 0, QStringLiteral("sl"), QStringLiteral("2"));
    fx.refuse(QStringLiteral("wx_pjckb"), QStringLiteral("insert"), QStringLiteral("disk full"));
    fx.prompts.questionAnswers << true << true;
    // Captured before the save, so a save that failed is seen to leave the number the form had.
    const QString djh = w->m_number->text();
    // Blank scratch rows removed at save time must come back with the failed save, so the row
    // count before is compared after.
    const int linesBefore = fx.count(QStringLiteral("wx_pjckbbd"));
    w->m_save->click();
    QVERIFY2(fx.prompts.log.last().startsWith(QStringLiteral("error|")), qPrintable(fx.prompts.log.last()));
    QVERIFY(fx.prompts.lastShown().contains(QStringLiteral("disk full")));
    for (const char *t : {"wx_khwxb", "wx_pjckb", "x_hkb", "wx_khmcb"})
        QCOMPARE(fx.count(QString::fromLatin1(t)), 0);
    // Same order on screen, its line kept, blank lines to go on with: the clean-up of the blank
    // lines went back with the failed save.
    QCOMPARE(w->m_number->text(), djh);
    QCOMPARE(w->m_customer->text(), QStringLiteral("张三"));
    QCOMPARE(cell(w.w, 0, QStringLiteral("spmc")).toString(), QStringLiteral("机油"));
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbbd")), linesBefore);
    QCOMPARE(w->partsModel()->rowCount(), linesBefore);
    // The print question comes only after a save that went through.
    QCOMPARE(fx.prompts.questionAnswers.size(), 1);
    fx.prompts.questionAnswers.clear();
}

void TestWxgl::serverLostDuringSaveWritesNothingAndReconnects_data()
{
    QTest::addColumn<bool>("midSave");
    // The server ends the program's session (as it does when it is stopped or restarted) while
    // the save's lines are being written, or while the editor sat idle before the save.
    QTest::newRow("in the middle of the save") << true;
    QTest::newRow("while idle before the save") << false;
}

// A server connection that breaks in the middle of a save writes nothing and says so in the
// operator's words, and the program stays up; a connection that broke while the program was idle
// is found before the save starts. The next save connects again and, since the lines typed went
// with the old connection, writes nothing and asks for them again; typed again, the order is
// saved. The new connection carries the program's name on the server.
void TestWxgl::serverLostDuringSaveWritesNothingAndReconnects()
{
    // This needs a server connection that can be broken from outside; the SQLite file has none.
    if (!Fixture::onServer())
        QSKIP("a connection to a server breaks; the SQLite file has none");
    QFETCH(bool, midSave);
    Fixture fx;
    // Registers the program's connection as a workstation under the login user, so
    // workstations::connected can be checked for it at the end.
    workstations::announce(*fx.house, session().loginuser);
    // A connection of the test's own: it ends the program's session and looks at the data
    // without going through the program's.
    QString error;
    // A second connection, test-other, which ends the program's backend and counts rows
    // independently of the program's connection.
    QSqlDatabase other = Tdbhouse::connectToServer(QStringLiteral("test-other"), ServerSettings::from(*fx.settings), &error);
    QVERIFY2(other.isOpen(), qPrintable(error));
    // Any failure on the checking connection stops the run with qFatal, rather than returning an
    // empty value that a check could misread.
    const auto scalar = [&](const QString &sql) {
        QSqlQuery q(other);
        if (!q.exec(sql) || !q.next())
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return q.value(0);
    };
    // The program's backend pid: it is ended in the idle case and compared with the new pid after
    // reconnecting.
    const QVariant pid = fx.scalar(QStringLiteral("select pg_backend_pid()"));
    if (midSave) {
        // The first order line written ends the session that writes it, once (a sequence is
        // not taken back with the transaction).
        QSqlQuery q(other);
        // The trigger ends its own backend on the first insert into wx_pjckb. pg_sleep keeps it
        // from returning before the end takes effect. nextval reaches 2 and beyond on later
        // inserts, so the final save passes.
        for (const QString &sql : {QStringLiteral("create sequence qh_cut_once"),
                                   QStringLiteral("create function qh_cut() returns trigger language plpgsql as $f$ begin "
                                                  "if nextval('qh_cut_once') = 1 then perform pg_terminate_backend(pg_backend_pid()); "
                                                  "perform pg_sleep(10); end if; return new; end $f$"),
                                   QStringLiteral("create trigger qh_cut before insert on wx_pjckb for each row execute function qh_cut()")})
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    }
    Editor w;
    // A hook that does nothing replaces printing, so the save that goes through prints nothing.
    repairPrintHook = [](TFormwxgl &, RepairPrintKind) {};
    w->m_customer->setText(QStringLiteral("张三"));
    w->m_plate->setText(QStringLiteral("沪A1"));
    w->m_received->setText(QStringLiteral("20"));
    typeCell(w.w, 0, QStringLiteral("spmc"), QStringLiteral("机油"));
    typeCell(w.w, 0, QStringLiteral("sl"), QStringLiteral("2"));
    if (!midSave) {
        // Ends the program's backend while the editor is idle, then waits until pg_stat_activity
        // no longer lists that pid, so the break is real before the save.
        QVERIFY(scalar(QStringLiteral("select pg_terminate_backend(%1)").arg(pid.toInt())).toBool());
        QTRY_COMPARE(scalar(QStringLiteral("select count(*) from pg_stat_activity where pid = %1").arg(pid.toInt())).toInt(), 0);
    }
    const auto nothingWritten = [&] {
        for (const char *t : {"wx_khwxb", "wx_pjckb", "x_hkb", "wx_khmcb"})
            QCOMPARE(scalar(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(t))).toInt(), 0);
    };
    // Log entries are counted only from here, so errors from setting up do not count.
    const int logged = int(fx.prompts.log.size());
    if (midSave) {
        fx.prompts.questionAnswers << true;
        w->m_save->click();
        QVERIFY2(fx.prompts.log.last().startsWith(QStringLiteral("error|")), qPrintable(fx.prompts.log.last()));
        // The message must say, in the operator's words, that the connection broke, that nothing
        // was written and that it reconnects.
        for (const QString &said : {QStringLiteral("连接中断了"), QStringLiteral("没有写入任何数据"), QStringLiteral("重新连接")})
            QVERIFY2(fx.prompts.lastShown().contains(said), qPrintable(fx.prompts.log.join(QLatin1Char('\n'))));
        nothingWritten();
        // The order is still on screen.
        QCOMPARE(w->m_customer->text(), QStringLiteral("张三"));
    }
    // The next save connects again; the typed lines lived in the broken connection's own
    // tables, so it writes nothing and says they are to be typed again.
    fx.prompts.questionAnswers << true;
    w->m_save->click();
    // In the idle case this first save is the one that finds the break. It shows the same
    // typed-lines-lost message as the second save of the mid-save case.
    QCOMPARE(fx.prompts.lastShown(), messages::kTypedLinesLost);
    nothingWritten();
    // Typed again on a new order, it goes through.
    w->m_refill->click();
    w->m_customer->setText(QStringLiteral("张三"));
    w->m_plate->setText(QStringLiteral("沪A1"));
    w->m_received->setText(QStringLiteral("20"));
    typeCell(w.w, 0, QStringLiteral("spmc"), QStringLiteral("机油"));
    typeCell(w.w, 0, QStringLiteral("sl"), QStringLiteral("2"));
    fx.prompts.questionAnswers << true;
    w->m_save->click();
    repairPrintHook = nullptr;
    // Mid-save gives 2 errors (the broken save, then the lost lines). Idle gives 1 (the lost lines
    // only).
    QCOMPARE(fx.prompts.log.mid(logged).filter(QStringLiteral("error|")).size(), midSave ? 2 : 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from wx_khwxb")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from wx_pjckb where spmc = '机油'")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("select count(*) from x_hkb where hkje = 20")).toInt(), 1);
    // A new session, named as the program names its connection.
    QVERIFY(fx.scalar(QStringLiteral("select pg_backend_pid()")) != pid);
    // The old backend's entry is gone with it. Only the new connection is listed, marked as this
    // program's own, under the login user.
    const QList<Workstation> connected = workstations::connected(*fx.house);
    QCOMPARE(connected.size(), 1);
    QVERIFY(connected.first().self);
    QCOMPARE(connected.first().operatorName, session().loginuser);
    // The handle is released before removeDatabase, so the named connection is no longer in use
    // when it is removed.
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("test-other"));
}

// With no answer queued, the first delete click is taken as No and the order stays. The question
// names the number and the customer. After yes, the order and its receipt of 10 in x_hkb are both
// gone and the form is a new order.
void TestWxgl::deleteAsksAndRemoves()
{
    Fixture fx;
    storeOrder(number(1), QStringLiteral("甲"), 2, 10);
    Editor w;
    w->m_previous->click();
    QCOMPARE(w->m_customer->text(), QStringLiteral("甲"));
    w->m_delete->click(); // No
    QCOMPARE(fx.prompts.log.filter(QStringLiteral("question|")).last(),
             QStringLiteral("question|询问|您确定要删除维修单号为:%1客户姓名为:甲维修单吗？").arg(number(1)));
    QCOMPARE(fx.count(QStringLiteral("wx_khwxb")), 1);
    fx.prompts.questionAnswers << true;
    w->m_delete->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("删除成功！"));
    QCOMPARE(fx.count(QStringLiteral("wx_khwxb")), 0);
    QCOMPARE(fx.count(QStringLiteral("x_hkb")), 0);
    QCOMPARE(w->m_number->text(), docnumbers::notYetTaken());
    QCOMPARE(w->m_customer->text(), QString());
}

void TestWxgl::commission_data()
{
    // team is a name in wx_bzmcb, fee the text typed into Edit2, and commission the text Edit5 is
    // expected to show and tcje to hold.
    QTest::addColumn<QString>("team");
    QTest::addColumn<QString>("fee");
    QTest::addColumn<QString>("commission");
    QTest::newRow("120 at 15%") << "机修组" << "120" << "18";
    // 0.5 × 50% = 0.25, which lies halfway between 0.2 and 0.3 and goes to the even 0.2. 1.5 × 50%
    // = 0.75 goes to 0.8 in the same way.
    QTest::newRow("0.5 at 50% rounds to even 0.2") << "五成组" << "0.5" << "0.2";
    QTest::newRow("1.5 at 50% rounds to even 0.8") << "五成组" << "1.5" << "0.8";
}

void TestWxgl::commission()
{
    QFETCH(QString, team);
    QFETCH(QString, fee);
    QFETCH(QString, commission);
    Fixture fx;
    // Adds a team with tcbl 50 for the two rounding rows; 机修组 is already there.
    fx.exec(QStringLiteral("insert into wx_bzmcb (bzmc, tcbl) values ('五成组', 50)"));
    TFormxzwx dlg;
    // The dialog is opened for the order number "WX1".
    dlg.prepare(QStringLiteral("WX1"));
    dlg.show();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    dlg.Edit1->setText(QStringLiteral("更换机油"));
    dlg.ComboBox1->setCurrentText(team);
    dlg.Edit2->setFocus();
    QTest::keyClicks(dlg.Edit2, fee);
    // The commission is worked out when the fee field loses focus. Edit3 takes the fee as typed
    // and Edit5 the commission.
    dlg.Edit1->setFocus(); // leaving the fee
    QCOMPARE(dlg.Edit3->text(), fee);
    QCOMPARE(dlg.Edit5->text(), commission);
    dlg.BitBtn1->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("新增成功！"));
    // dbv::number formats the stored tcje, so the table value and the expected text are compared
    // in one form.
    QCOMPARE(dbv::number(fx.scalar(QStringLiteral("select tcje from wx_gsmxbbd")).toDouble()), commission);
    // After a save the dialog stays open with Edit1 emptied, ready for the next line.
    QCOMPARE(dlg.Edit1->text(), QString());
    QVERIFY(dlg.isVisible());
}

void TestWxgl::labourSectionLinesCountInTotal()
{
    Fixture fx;
    Editor w;
    // A team not in the list empties the ratio; the commission keeps its text.
    QStringList seen;
    // Inside the dialog: 机修组 with 40 gives a commission of 6, which is 15% of 40. Switching to 外包,
    // a team not in the list, empties the ratio in Edit4 while Edit5 keeps 6. BitBtn1 then saves
    // 四轮定位.
    fx.prompts.dialogHandlers << [&seen](QDialog *d) {
        auto *x = static_cast<TFormxzwx *>(d);
        x->ComboBox1->setCurrentText(QStringLiteral("机修组"));
        x->Edit3->setText(QStringLiteral("40"));
        seen << x->Edit5->text();
        x->ComboBox1->setCurrentText(QStringLiteral("外包"));
        seen << x->Edit4->text() << x->Edit5->text();
        x->Edit1->setText(QStringLiteral("四轮定位"));
        x->BitBtn1->click();
        // The handler returns Rejected, but the line was already saved by BitBtn1, so it is in
        // wx_gsmxbbd and counts in ezjez and m_total as 40.
        return int(QDialog::Rejected);
    };
    w->m_addLabour->click();
    QCOMPARE(seen, (QStringList{"6", "", "6"}));
    QCOMPARE(fx.count(QStringLiteral("wx_gsmxbbd"), QStringLiteral("wxmc='四轮定位' and ssje=40")), 1);
    QCOMPARE(w->DBGrid1->model()->rowCount(), 1);
    QCOMPARE(w->ezjez->text(), QStringLiteral("40"));
    QCOMPARE(w->m_total->text(), QStringLiteral("40"));

    // Changing the line through the dialog replaces it; deleting asks first.
    w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(0, 2));
    seen.clear();
    // The change dialog opens filled from the current line: name, amount 40 and team 外包. Setting
    // 60 replaces the line, and the total follows.
    fx.prompts.dialogHandlers << [&seen](QDialog *d) {
        auto *x = static_cast<TFormxzwx *>(d);
        seen << x->Edit1->text() << x->Edit3->text() << x->ComboBox1->currentText();
        x->Edit3->setText(QStringLiteral("60"));
        x->BitBtn1->click();
        return int(QDialog::Accepted);
    };
    w->m_changeLabour->click();
    QCOMPARE(seen, (QStringList{"四轮定位", "40", "外包"}));
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("修改成功！"));
    QCOMPARE(w->m_total->text(), QStringLiteral("60"));
    w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(0, 2));
    // With no answer queued, the delete question is taken as No and the line stays. The yes queued
    // next removes it, and the total goes back to 0.
    w->m_deleteLabour->click(); // No
    QCOMPARE(fx.count(QStringLiteral("wx_gsmxbbd")), 1);
    fx.prompts.questionAnswers << true;
    w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(0, 2));
    w->m_deleteLabour->click();
    QCOMPARE(fx.count(QStringLiteral("wx_gsmxbbd")), 0);
    QCOMPARE(w->m_total->text(), QStringLiteral("0"));
}

// Pictures are made only when QH_SHOTS_DIR names a folder, otherwise the test is skipped. Lines of
// 4 × 68, 35, 48, 120 and 80 give 272 + 283 = 555.
void TestWxgl::screenshots()
{
    if (qEnvironmentVariable("QH_SHOTS_DIR").isEmpty())
        QSKIP("QH_SHOTS_DIR names no folder for the pictures");
    applyLook(*qApp);
    Fixture fx;
    addCatalogueItem(fx, QStringLiteral("A-001"), QStringLiteral("机油 5W-30 全合成"), QStringLiteral("jy"), 45, 68, 40);
    Editor w;
    shot(w.w, QStringLiteral("wxgl-empty.png"));
    w->m_customer->setText(QStringLiteral("王建国"));
    w->m_phone->setText(QStringLiteral("13912345678"));
    w->m_address->setText(QStringLiteral("青禾市东城区建设路 18 号"));
    w->m_vehicleModel->setText(QStringLiteral("丰田卡罗拉 1.8L"));
    w->m_vin->setText(QStringLiteral("LFMAP22C8E0123456"));
    w->m_plate->setText(QStringLiteral("苏E·12345"));
    w->m_engineNumber->setText(QStringLiteral("2ZR123456"));
    w->m_mileage->setText(QStringLiteral("58230"));
    // setEditText puts text into the category box that need not be one of its items.
    w->ComboBox1->setEditText(QStringLiteral("保养"));
    w->Memo1->setPlainText(QStringLiteral("客户要求下次保养时检查刹车片"));
    typeCell(w.w, 0, QStringLiteral("spbh"), QStringLiteral("jy"));
    typeCell(w.w, 0, QStringLiteral("sl"), QStringLiteral("4"));
    const struct {
        const char *name, *qty, *price, *remark;
    } lines[] = {{"机油滤芯", "1", "35", "原厂"}, {"空气滤芯", "1", "48", ""}, {"刹车油 DOT4", "1", "120", "更换"}, {"保养工时", "1", "80", ""}};
    int row = 1;
    for (const auto &l : lines) {
        typeCell(w.w, row, QStringLiteral("spmc"), QString::fromUtf8(l.name));
        typeCell(w.w, row, QStringLiteral("sl"), QString::fromUtf8(l.qty));
        typeCell(w.w, row, QStringLiteral("dj"), QString::fromUtf8(l.price));
        if (*l.remark)
            typeCell(w.w, row, QStringLiteral("zmlb"), QString::fromUtf8(l.remark));
        ++row;
    }
    // Moving to the row after the last typed line submits that line before the total is waited
    // for.
    w->DBGrid2->selectField(QStringLiteral("spmc"), row);
    QApplication::processEvents();
    QTRY_COMPARE(w->m_total->text(), QStringLiteral("555"));
    shot(w.w, QStringLiteral("wxgl-order.png"));
    // The room a maximized child gets in the frame at 1366x768 (navigation, menu, status bar).
    w->resize(1150, 640);
    QApplication::processEvents();
    shot(w.w, QStringLiteral("wxgl-order-small.png"));

    // The editor is deleted before the frame is built, and w.w is set to nullptr so that Editor's
    // destructor deletes nothing.
    delete w.w;
    w.w = nullptr;

    // And as the operator sees it: a maximized child of the frame at 1366x768.
    TFormmain::setProgramDir(fx.programDir);
    TFormmain frame;
    registerRepairWindows(&frame);
    frame.resize(1366, 768);
    frame.show();
    frame.timer1()->stop();
    // Waits until the frame is shown, so the child opened next is laid out at its maximized size
    // before the picture.
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.openEntry(QStringLiteral("s_rccl"));
    QApplication::processEvents();
    QVERIFY(Formwxgl);
    Formwxgl->loadOrder(QString(), false); // an empty order: header and blank lines only
    Formwxgl->reset();
    // Typing goes through the frame's own editor, Formwxgl, not an Editor object.
    typeCell(Formwxgl, 0, QStringLiteral("spbh"), QStringLiteral("jy"));
    typeCell(Formwxgl, 0, QStringLiteral("sl"), QStringLiteral("2"));
    QApplication::processEvents();
    shot(&frame, QStringLiteral("wxgl-in-frame.png"));
    // Closes the frame's children before the frame and the Fixture go out of scope.
    frame.closeChildren();
}

// Builds the application, runs every private slot of TestWxgl in order and returns the result. The
// moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestWxgl)
#include "test_wxgl.moc"
