// 新增仓库出库 (new warehouse issue): one issue typed line by line into the scratch lines,
// then saved whole; the stock goes down when it is saved.
#include "xzck.h"
#include "shell/guard.h"

#include "docprint.h"
#include "stockdocs.h"
#include "shell/dbvalues.h"
#include "shell/keyfilter.h"
#include "shell/listgrid.h"
#include "shell/pickdate.h"
#include "shell/prompts.h"
#include "shell/roomhooks.h"
#include "shell/session.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

using namespace stockdocs;

namespace {
// The grid lists the scratch lines under these field names and headings. It has no 规格型号 column,
// unlike the goods-in form, but it does show 备注; sl, dj and je carry the third field as true.
const QList<GridColumn> kColumns = {
    {QStringLiteral("djh"), QStringLiteral("流水号")},
    {QStringLiteral("spbh"), QStringLiteral("商品编号")},
    {QStringLiteral("spmc"), QStringLiteral("商品名称")},
    {QStringLiteral("dw"), QStringLiteral("单位")},
    {QStringLiteral("sl"), QStringLiteral("数量"), true},
    {QStringLiteral("dj"), QStringLiteral("单价"), true},
    {QStringLiteral("je"), QStringLiteral("金额"), true},
    {QStringLiteral("drq"), QStringLiteral("日期")},
    {QStringLiteral("czy"), QStringLiteral("操作员")},
    {QStringLiteral("bzsm"), QStringLiteral("备注")},
};

// Enter in the number box runs the item lookup.
class EnterRuns : public QObject {
public:
    // The filter is a child of owner, so it is deleted together with the box it watches.
    EnterRuns(QObject *owner, std::function<void()> run) : QObject(owner), m_run(std::move(run)) {}

protected:
    // Every other event returns false and reaches the box as usual. Enter is consumed by returning
    // true, so it goes no further than this filter.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        // This cast is sound only because the event type was checked as KeyPress just above.
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Both the main Return key and the keypad Enter key run the lookup.
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        m_run();
        return true;
    }

private:
    std::function<void()> m_run;
};
} // namespace

// Doc::Issue makes the base form work on the issue scratch lines and print issue documents.
TFormxzck::TFormxzck(QWidget *parent) : TStockDocForm(Doc::Issue, kColumns, parent)
{
    setObjectName(QStringLiteral("Formxzck"));
    setWindowTitle(QStringLiteral("新增仓库出库"));

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The box is editable with NoInsert, so a name not in the list stays as typed text but is
    // never added to the list.
    ComboBox1->setEditable(true);
    ComboBox1->setMaxVisibleItems(30);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMinimumWidth(160);
    Edit7 = MakeEdit(this, "Edit7", 120);
    edjh = MakeReadOnlyEdit(this, "edjh", 170);
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("领料人"), this));
    head->addWidget(ComboBox1);
    head->addSpacing(12);
    head->addWidget(new QLabel(QStringLiteral("日期"), this));
    head->addWidget(Edit7);
    head->addSpacing(12);
    head->addWidget(new QLabel(QStringLiteral("单据号"), this));
    head->addWidget(edjh);
    head->addStretch();
    auto *group = new QGroupBox(QStringLiteral("输入一行出库记录"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    Edit1 = MakeEdit(group, "Edit1", 110);
    Button1 = MakeLookupButton(group, "Button1", Edit1);
    Edit2 = MakeReadOnlyEdit(group, "Edit2", 150);
    Edit9 = MakeReadOnlyEdit(group, "Edit9", 100);
    Edit3 = MakeEdit(group, "Edit3", 50);
    Edit4 = MakeEdit(group, "Edit4", 70);
    Edit5 = MakeEdit(group, "Edit5", 70);
    Edit6 = MakeEdit(group, "Edit6", 80);
    Edit8 = MakeEdit(group, "Edit8", 140);
    Edit10 = MakeEdit(group, "Edit10");
    // Edit10 stays hidden. It carries the cost price (jhdj) from the item lookup into the typed
    // line through typedOwnFields.
    Edit10->setVisible(false);
    for (QLineEdit *e : {Edit4, Edit5, Edit6})
        SignedNumberKeyFilter::install(e);
    layOut(head, QStringLiteral("提示:先点“新增一张单据”按钮，再输入好每条出库记录，整张出库单录入后，点“保存整张单据”按钮！"), group,
           {{QStringLiteral("商品编号"), Edit1}, {QStringLiteral("商品名称"), Edit2}, {QStringLiteral("规格型号"), Edit9},
            {QStringLiteral("单位"), Edit3}, {QStringLiteral("数量"), Edit4}, {QStringLiteral("单价"), Edit5},
            {QStringLiteral("金额"), Edit6}, {QStringLiteral("备注说明"), Edit8}},
           QStringLiteral("提示：双击下面多格一行记录可以修改，双击后，在上面的文本框直接修改，改好点“修改一行”按钮！"));

    new DateField(Edit7, ComboBox1);
    // Enter in Edit1 runs the item lookup instead of moving on, which is why Edit1 is left out of
    // the Enter chain below.
    Edit1->installEventFilter(new EnterRuns(Edit1, [this] { itemLookup(); }));
    // Enter moves through name, unit, quantity, price and amount, then on to BitBtn2. Edit8 (备注)
    // is not part of the chain.
    EnterChain({Edit2, Edit3, Edit4, Edit5, Edit6}, BitBtn2);
}

void TFormxzck::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Names are loaded on the first show only, so showing the form again later does not reload
    // them. Text typed before that first show is saved first, because clear() would wipe it, and
    // is put back after the list is filled.
    if (!m_shown) {
        m_shown = true;
        const QString typed = ComboBox1->currentText();
        QStringList names;
        // If the guarded read fails, names stays empty and the box keeps only the typed text.
        guarded([&] { names = pickerNames(dbhouse); });
        ComboBox1->clear();
        ComboBox1->addItems(names);
        ComboBox1->setCurrentText(typed);
        refillLine();
    }
}

void TFormxzck::clearLine()
{
    for (QLineEdit *e : {Edit1, Edit2, Edit9, Edit3, Edit4, Edit5, Edit6, Edit8})
        e->clear();
    // Edit10 is reset to "0" rather than left empty. A line typed without a lookup therefore
    // carries a cost price of 0.
    Edit10->setText(QStringLiteral("0"));
}

// Empties the issue scratch lines in the database, and refillLine then shows an empty grid. The
// head fields (领料人, date) are left as they are.
void TFormxzck::newDocument()
{
    showNumberAtSave();
    guarded([] { clearScratch(dbhouse, Doc::Issue); });
    refillLine();
}

// Focus goes to Edit2, which is read-only. From there, Enter walks the chain on to the unit,
// quantity and price.
void TFormxzck::showItem(const FoundItem &item)
{
    Edit5->setText(item.dj);
    Edit9->setText(item.xhgg);
    Edit10->setText(item.jhdj);
    Edit2->setFocus();
}

void TFormxzck::typedOwnFields(TypedLine *t) const
{
    t->xhgg = Edit9->text();
    t->jhdj = Edit10->text();
    t->bzsm = Edit8->text();
}

// edjh is changed only when the line has a number. A line without one therefore leaves the shown
// document number in place.
void TFormxzck::showOwnFields(const std::function<QString(const char *)> &field)
{
    if (!field("djh").isEmpty())
        edjh->setText(field("djh"));
    Edit9->setText(field("xhgg"));
    Edit10->setText(field("jhdj"));
    Edit8->setText(field("bzsm"));
}

// The method returns without a message when the guarded call fails or saveIssue reports false.
// Only after a real save does edjh get the number that was taken.
void TFormxzck::saveDocument()
{
    bool saved = false;
    QString taken;
    const IssueHeader h{.djh = typedNumber(), .drq = Edit7->text(), .llr = ComboBox1->currentText(), .czy = session().loginuser};
    if (!guarded([&] { saved = saveIssue(dbhouse, h, session().userid, &taken); }) || !saved)
        return;
    edjh->setText(taken);
    prompts().message(QStringLiteral("整张单据保存成功！单据号：%1").arg(taken));
    refillLine();
    newDocument();
}

void TFormxzck::printPreview()
{
    // The picker's name is printed as khmc and the logged-in user as jsr.
    printStockDocument(this, Doc::Issue, true,
                       {.djh = edjh->text(), .khmc = ComboBox1->currentText(), .drq = Edit7->text(), .jsr = session().loginuser});
}
