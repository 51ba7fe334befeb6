// 进货信息 (goods-in information): one goods-in document is typed line by line into the scratch
// lines, then saved whole; closing the window drops unsaved lines.
#include "xzjh.h"
#include "shell/guard.h"

#include "dcrxx.h"
#include "docprint.h"
#include "stockdocs.h"
#include "shell/dbvalues.h"
#include "shell/keyfilter.h"
#include "shell/listgrid.h"
#include "shell/money.h"
#include "shell/pickdate.h"
#include "shell/prompts.h"
#include "shell/roomhooks.h"
#include "shell/session.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

using namespace stockdocs;

namespace {
// The goods-in grid also shows 规格型号 and 销售单价, but has no 备注 column.
const QList<GridColumn> kColumns = {
    {QStringLiteral("djh"), QStringLiteral("流水号")},
    {QStringLiteral("spbh"), QStringLiteral("商品编号")},
    {QStringLiteral("spmc"), QStringLiteral("商品名称")},
    {QStringLiteral("xhgg"), QStringLiteral("规格型号")},
    {QStringLiteral("dw"), QStringLiteral("单位")},
    {QStringLiteral("sl"), QStringLiteral("数量"), true},
    {QStringLiteral("dj"), QStringLiteral("进货单价"), true},
    {QStringLiteral("je"), QStringLiteral("金额"), true},
    {QStringLiteral("drq"), QStringLiteral("日期")},
    {QStringLiteral("czy"), QStringLiteral("操作员")},
    {QStringLiteral("xsdj"), QStringLiteral("销售单价"), true},
};
} // namespace

TFormxzjh::TFormxzjh(QWidget *parent) : TStockDocForm(Doc::GoodsIn, kColumns, parent)
{
    setObjectName(QStringLiteral("Formxzjh"));
    setWindowTitle(QStringLiteral("进货信息"));

    // The head grid has two rows: supplier, lookup button, phone and date on the first; number and
    // paid amount on the second. Stretch on column 7 keeps these fields packed to the left.
    auto *head = new QGridLayout;
    Edit8 = MakeEdit(this, "Edit8", 180);
    Button2 = MakeLookupButton(this, "Button2", Edit8);
    Edit9 = MakeEdit(this, "Edit9", 140);
    Edit7 = MakeEdit(this, "Edit7", 120);
    edjh = MakeReadOnlyEdit(this, "edjh", 170);
    Edit57 = MakeEdit(this, "Edit57", 100);
    auto label = [this](const QString &t) { return new QLabel(t, this); };
    head->addWidget(label(QStringLiteral("供应商名称")), 0, 0);
    head->addWidget(Edit8, 0, 1);
    head->addWidget(Button2, 0, 2);
    head->addWidget(label(QStringLiteral("联系电话")), 0, 3);
    head->addWidget(Edit9, 0, 4);
    head->addWidget(label(QStringLiteral("日期")), 0, 5);
    head->addWidget(Edit7, 0, 6);
    head->addWidget(label(QStringLiteral("单据号")), 1, 0);
    head->addWidget(edjh, 1, 1);
    head->addWidget(label(QStringLiteral("已付款金额")), 1, 3);
    head->addWidget(Edit57, 1, 4);
    head->setColumnStretch(7, 1);
    auto *group = new QGroupBox(QStringLiteral("输入一行进货记录"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    Edit1 = MakeEdit(group, "Edit1", 110);
    Button1 = MakeLookupButton(group, "Button1", Edit1);
    Edit2 = MakeEdit(group, "Edit2", 150);
    Edit10 = MakeEdit(group, "Edit10", 100);
    Edit3 = MakeEdit(group, "Edit3", 50);
    Edit4 = MakeEdit(group, "Edit4", 70);
    Edit11 = MakeEdit(group, "Edit11", 70);
    Edit5 = MakeEdit(group, "Edit5", 70);
    Edit6 = MakeEdit(group, "Edit6", 80);
    // The sale price Edit11 takes signed numbers too, like quantity, price and amount.
    for (QLineEdit *e : {Edit4, Edit11, Edit5, Edit6})
        SignedNumberKeyFilter::install(e);
    layOut(head, QStringLiteral("提示:先点“新增一张单据”按钮，再输入好每条进货记录，整张进货单录入后，点“保存整张单据”按钮！"), group,
           {{QStringLiteral("商品编号"), Edit1}, {QStringLiteral("商品名称"), Edit2}, {QStringLiteral("规格型号"), Edit10},
            {QStringLiteral("单位"), Edit3}, {QStringLiteral("数量"), Edit4}, {QStringLiteral("销售价"), Edit11},
            {QStringLiteral("进货单价"), Edit5}, {QStringLiteral("入库金额"), Edit6}},
           QStringLiteral("双击一行记录可以修改，双击后，在上面的文本框直接修改，改好点“修改一行”按钮！"));

    // m_date is kept so its Enter target can be set. Enter in the date field then jumps to
    // BitBtn2.
    m_date = new DateField(Edit7, Edit3);
    m_date->setEnterMovesTo(BitBtn2);
    // Edit1 is part of this chain, so Enter there moves on rather than looking up. The lookup runs
    // from Button1 only.
    EnterChain({Edit1, Edit2, Edit10, Edit3, Edit4, Edit11, Edit5, Edit6}, BitBtn2);

    connect(Button2, &QPushButton::clicked, this, &TFormxzjh::supplierLookup);
}

void TFormxzjh::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        refillLine();
    }
}

// Every close through done(), whether accepted or rejected, drops the unsaved goods-in lines
// first. Because the call is guarded, a failed delete still lets the window close.
void TFormxzjh::done(int r)
{
    // Unsaved lines do not outlive the window.
    guarded([] { clearScratch(dbhouse, Doc::GoodsIn); });
    QDialog::done(r);
}

void TFormxzjh::clearLine()
{
    for (QLineEdit *e : {Edit1, Edit2, Edit10, Edit3, Edit4, Edit11, Edit5, Edit6})
        e->clear();
}

// Resets the date to today in yyyy-MM-dd form and empties every head and line field. The scratch
// lines themselves are not cleared here; that happens in done().
void TFormxzjh::newDocument()
{
    showNumberAtSave();
    Edit7->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    for (QLineEdit *e : {Edit1, Edit2, Edit10, Edit3, Edit4, Edit11, Edit5, Edit6, Edit8, Edit9, Edit57})
        e->clear();
    m_loadedIid = 0;
}

// The lookup's jhdj becomes the purchase price and dj the sale price. Focus moves to quantity, the
// first field still to be typed.
void TFormxzjh::showItem(const FoundItem &item)
{
    Edit5->setText(item.jhdj);
    Edit10->setText(item.xhgg);
    Edit11->setText(item.dj);
    Edit4->setFocus();
}

// The search uses whatever is typed in Edit8. It ends silently when the search fails or finds
// nothing, or when the picker is cancelled or has no chosen row. In those cases supplier and phone
// stay as typed.
void TFormxzjh::supplierLookup()
{
    std::unique_ptr<QSqlQueryModel> found;
    // Thanks to ||, rowCount is read only after the guarded search succeeded.
    if (!guarded([&] { found = searchSuppliers(*dbhouse, Edit8->text()); }) || found->rowCount() == 0)
        return;
    TFormdcrxx picker(this);
    picker.Edit1->setText(Edit8->text());
    picker.showRows(std::move(found));
    if (prompts().runModal(&picker) != QDialog::Accepted || picker.chosenRow() < 0)
        return;
    Edit8->setText(picker.chosenText(QStringLiteral("khmc")));
    Edit9->setText(picker.chosenText(QStringLiteral("lxdh")));
}

void TFormxzjh::typedOwnFields(TypedLine *t) const
{
    t->xhgg = Edit10->text();
    t->xsdj = Edit11->text();
}

void TFormxzjh::showOwnFields(const std::function<QString(const char *)> &field)
{
    Edit10->setText(field("xhgg"));
    Edit11->setText(field("xsdj"));
}

void TFormxzjh::saveDocument()
{
    // With no lines, saving does nothing and gives no message.
    if (!hasLines())
        return;
    // A blank paid amount is written back as "0", so both the box and the header carry "0". For
    // example, a blank Edit57 gives a paid amount of 0, which brings up the confirmation question
    // below.
    if (Edit57->text().trimmed().isEmpty())
        Edit57->setText(QStringLiteral("0"));
    const GoodsInHeader h{
        .djh = typedNumber(),
        .gysmc = Edit8->text(),
        .lxdh = Edit9->text(),
        .drq = Edit7->text(),
        .yfkje = Edit57->text(),
        .czy = session().loginuser,
        .userid = session().userid,
    };
    double paid = 0;
    if (!guarded([&] { paid = paidAmount(h); }))
        return;
    // Saving with nothing paid needs a yes to the question; a no leaves the document unsaved and
    // the form unchanged.
    if (money::isZero(paid) && !prompts().question(QStringLiteral("本次已付款金额为0，您确定要保存吗？")))
        return;
    bool saved = false;
    QString taken;
    if (!guarded([&] { saved = saveGoodsIn(dbhouse, h, &taken); }) || !saved)
        return;
    edjh->setText(taken);
    prompts().message(QStringLiteral("整张单据保存成功！单据号：%1").arg(taken));
    // After a save, the grid is refilled and the form is reset for the next document. edjh was set
    // to the taken number just before that reset.
    refillLine();
    newDocument();
}

void TFormxzjh::printPreview()
{
    // The supplier is printed as khmc, with its phone as lxdh.
    printStockDocument(this, Doc::GoodsIn, true,
                       {.djh = edjh->text(), .khmc = Edit8->text(), .lxdh = Edit9->text(), .drq = Edit7->text(), .jsr = session().loginuser});
}
