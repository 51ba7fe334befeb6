// 进货信息 (goods-in information): one goods-in document is typed line by line into the scratch
// lines, then saved whole; closing the window drops unsaved lines.
#include "xzjh.h"
#include "shell/guard.h"

#include "dcrxx.h"
#include "docprint.h"
#include "stockdocs.h"
#include "repair/lookups.h"
#include "shell/dbvalues.h"
#include "shell/docnumbers.h"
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

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace

TFormxzjh::TFormxzjh(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formxzjh"));
    setWindowTitle(QStringLiteral("进货信息"));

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
    auto *hint = new QLabel(QStringLiteral("提示:先点“新增一张单据”按钮，再输入好每条进货记录，整张进货单录入后，点“保存整张单据”按钮！"), this);
    hint->setObjectName(QStringLiteral("Label20"));
    hint->setStyleSheet(QStringLiteral("color: #b03020;"));
    hint->setWordWrap(true);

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
    for (QLineEdit *e : {Edit4, Edit11, Edit5, Edit6})
        SignedNumberKeyFilter::install(e);
    auto *line = new QGridLayout;
    const QList<QPair<QString, QWidget *>> cells = {
        {QStringLiteral("商品编号"), Edit1}, {QStringLiteral("商品名称"), Edit2}, {QStringLiteral("规格型号"), Edit10},
        {QStringLiteral("单位"), Edit3},     {QStringLiteral("数量"), Edit4},     {QStringLiteral("销售价"), Edit11},
        {QStringLiteral("进货单价"), Edit5}, {QStringLiteral("入库金额"), Edit6}};
    int col = 0;
    for (const auto &c : cells) {
        line->addWidget(new QLabel(c.first, group), 0, col);
        line->addWidget(c.second, 1, col++);
        if (c.second == Edit1)
            line->addWidget(Button1, 1, col++);
    }
    BitBtn1 = MakeButton(group, "BitBtn1", QStringLiteral("重填一行"));
    BitBtn2 = MakeButton(group, "BitBtn2", QStringLiteral("输入完一行确定"), 110);
    BitBtn3 = MakeButton(group, "BitBtn3", QStringLiteral("修改一行"));
    BitBtn4 = MakeButton(group, "BitBtn4", QStringLiteral("删除一行"));
    auto *lineButtons = new QHBoxLayout;
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4})
        lineButtons->addWidget(b);
    lineButtons->addStretch();
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(line);
    groupLayout->addLayout(lineButtons);

    auto *gridHint = new QLabel(QStringLiteral("双击一行记录可以修改，双击后，在上面的文本框直接修改，改好点“修改一行”按钮！"), this);
    gridHint->setObjectName(QStringLiteral("Label21"));
    gridHint->setStyleSheet(QStringLiteral("color: #20507a;"));
    DBGrid1 = MakeListGrid(this);
    StatusBar1 = MakeStatusBar(this);
    AddStatusPanels(StatusBar1, QStringLiteral("总数量"), &m_totalQty);
    AddStatusPanels(StatusBar1, QStringLiteral("总金额"), &m_totalAmount);

    BitBtn5 = MakeButton(this, "BitBtn5", QStringLiteral("新增一张单据"), 110);
    BitBtn6 = MakeButton(this, "BitBtn6", QStringLiteral("保存整张单据"), 110);
    BitBtn7 = MakeButton(this, "BitBtn7", QStringLiteral("打印预览"));
    BitBtn8 = MakeButton(this, "BitBtn8", QStringLiteral("报表设计"));
    BitBtn9 = MakeButton(this, "BitBtn9", QStringLiteral("返回"));

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(head);
    lay->addWidget(hint);
    lay->addWidget(group);
    lay->addWidget(gridHint);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(StatusBar1);
    lay->addLayout(ButtonRow({BitBtn5, BitBtn6, BitBtn7, BitBtn8, BitBtn9}));
    resize(1100, 680);

    m_date = new DateField(Edit7, Edit3);
    m_date->setEnterMovesTo(BitBtn2);
    EnterChain({Edit1, Edit2, Edit10, Edit3, Edit4, Edit11, Edit5, Edit6}, BitBtn2);

    connect(Edit4, &QLineEdit::textEdited, this, &TFormxzjh::proposeAmount);
    connect(Edit5, &QLineEdit::textEdited, this, &TFormxzjh::proposeAmount);
    connect(Button1, &QPushButton::clicked, this, &TFormxzjh::itemLookup);
    connect(Button2, &QPushButton::clicked, this, &TFormxzjh::supplierLookup);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormxzjh::refillLine);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormxzjh::addLine);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormxzjh::changeLine);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormxzjh::deleteLine);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFormxzjh::loadLine);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormxzjh::newDocument);
    connect(BitBtn6, &QPushButton::clicked, this, &TFormxzjh::saveDocument);
    connect(BitBtn7, &QPushButton::clicked, this, &TFormxzjh::printPreview);
    connect(BitBtn8, &QPushButton::clicked, this, [this] { designStockTemplate(this, Doc::GoodsIn); });
    connect(BitBtn9, &QPushButton::clicked, this, &QDialog::reject);
}

TFormxzjh::~TFormxzjh()
{
    if (dbhouse)
        closeGrid(dbhouse, Grid::GoodsInScratch);
}

void TFormxzjh::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        refillLine();
    }
}

void TFormxzjh::done(int r)
{
    // Unsaved lines do not outlive the window.
    guarded([] { clearScratch(dbhouse, Doc::GoodsIn); });
    QDialog::done(r);
}

bool TFormxzjh::hasLines() const
{
    return DBGrid1->model() && DBGrid1->model()->rowCount() > 0;
}

void TFormxzjh::proposeAmount()
{
    if (Edit2->text().isEmpty())
        return;
    for (QLineEdit *e : {Edit4, Edit5})
        if (e->text().isEmpty() && e != focusWidget())
            e->setText(QStringLiteral("0"));
    const QString amount = proposedAmount(Edit4->text().isEmpty() ? QStringLiteral("0") : Edit4->text(),
                                          Edit5->text().isEmpty() ? QStringLiteral("0") : Edit5->text());
    if (!amount.isEmpty())
        Edit6->setText(amount);
}

void TFormxzjh::refillLine()
{
    for (QLineEdit *e : {Edit1, Edit2, Edit10, Edit3, Edit4, Edit11, Edit5, Edit6})
        e->clear();
    m_loadedIid = 0;
    Edit7->setText(today());
    double sl = 0, je = 0;
    guarded([&] { openScratch(dbhouse, Doc::GoodsIn, &sl, &je); });
    ShowGridColumnsInOrder(DBGrid1, gridModel(dbhouse, Grid::GoodsInScratch), kColumns);
    m_totalQty->setText(dbv::number(sl));
    m_totalAmount->setText(dbv::number(je));
}

void TFormxzjh::newDocument()
{
    QString djh;
    if (!guarded([&] { djh = docnumbers::goodsIn(dbhouse, session().userid); }))
        return;
    edjh->setText(djh);
    Edit7->setText(today());
    for (QLineEdit *e : {Edit1, Edit2, Edit10, Edit3, Edit4, Edit11, Edit5, Edit6, Edit8, Edit9, Edit57})
        e->clear();
    m_loadedIid = 0;
}

void TFormxzjh::itemLookup()
{
    int n = 0;
    if (!guarded([&] { n = lookups::catalogueItems(dbhouse, Edit1->text(), true); }))
        return;
    if (n == 0) {
        prompts().message(lookups::kNoRecord);
        return;
    }
    int row = 0;
    if (n > 1) {
        row = hooks::pickStockedItem(this, Edit1->text());
        if (row < 0)
            return;
    }
    const FoundItem item = foundItem(dbhouse, row);
    Edit1->setText(item.spbh);
    Edit2->setText(item.spmc);
    Edit3->setText(item.dw);
    Edit5->setText(item.jhdj);
    Edit10->setText(item.xhgg);
    Edit11->setText(item.dj);
    Edit4->setFocus();
}

void TFormxzjh::supplierLookup()
{
    int n = 0;
    if (!guarded([&] { n = searchSuppliers(dbhouse, Edit8->text()); }) || n == 0)
        return;
    TFormdcrxx picker(this);
    picker.Edit1->setText(Edit8->text());
    if (prompts().runModal(&picker) != QDialog::Accepted || picker.chosenRow() < 0)
        return;
    Edit8->setText(picker.chosenText(QStringLiteral("khmc")));
    Edit9->setText(picker.chosenText(QStringLiteral("lxdh")));
}

namespace {
TypedLine typedLine(const TFormxzjh &w)
{
    TypedLine t;
    t.spbh = w.Edit1->text();
    t.spmc = w.Edit2->text();
    t.xhgg = w.Edit10->text();
    t.dw = w.Edit3->text();
    t.sl = w.Edit4->text();
    t.xsdj = w.Edit11->text();
    t.dj = w.Edit5->text();
    t.je = w.Edit6->text();
    t.drq = w.Edit7->text();
    return t;
}
} // namespace

void TFormxzjh::addLine()
{
    if (guarded([&] {
            addScratchLine(dbhouse, Doc::GoodsIn, convertLine(Doc::GoodsIn, typedLine(*this), edjh->text(), session().loginuser));
        }))
        refillLine();
}

void TFormxzjh::loadLine()
{
    if (!hasLines() || !DBGrid1->currentIndex().isValid())
        return;
    auto field = [this](const char *f) { return dbv::text(CurrentField(DBGrid1, QLatin1String(f))); };
    Edit1->setText(field("spbh"));
    Edit2->setText(field("spmc"));
    Edit3->setText(field("dw"));
    Edit4->setText(field("sl"));
    Edit5->setText(field("dj"));
    Edit6->setText(field("je"));
    Edit7->setText(field("drq"));
    Edit10->setText(field("xhgg"));
    Edit11->setText(field("xsdj"));
    m_loadedIid = CurrentField(DBGrid1, QStringLiteral("iid")).toLongLong();
}

void TFormxzjh::changeLine()
{
    if (!hasLines())
        return;
    if (m_loadedIid == 0) {
        prompts().message(QStringLiteral("请先双击要修改的记录！"));
        return;
    }
    bool changed = false;
    if (!guarded([&] {
            changed = changeScratchLine(dbhouse, Doc::GoodsIn, m_loadedIid,
                                        convertLine(Doc::GoodsIn, typedLine(*this), edjh->text(), session().loginuser));
        }))
        return;
    prompts().message(changed ? QStringLiteral("修改成功！") : QStringLiteral("要修改的记录已经不存在了！"));
    refillLine();
}

void TFormxzjh::deleteLine()
{
    if (!hasLines())
        return;
    if (!DBGrid1->currentIndex().isValid())
        DBGrid1->selectRow(0);
    if (!prompts().question(QStringLiteral("您确定要删除选择的这条记录吗？")))
        return;
    const qint64 iid = CurrentField(DBGrid1, QStringLiteral("iid")).toLongLong();
    if (guarded([&] { deleteScratchLine(dbhouse, Doc::GoodsIn, iid); }))
        refillLine();
}

void TFormxzjh::saveDocument()
{
    if (!hasLines())
        return;
    if (Edit57->text().trimmed().isEmpty())
        Edit57->setText(QStringLiteral("0"));
    const GoodsInHeader h{edjh->text(), Edit8->text(), Edit9->text(), Edit7->text(), Edit57->text(),
                          session().loginuser, session().userid};
    double paid = 0;
    if (!guarded([&] { paid = paidAmount(h); }))
        return;
    if (money::isZero(paid) && !prompts().question(QStringLiteral("本次已付款金额为0，您确定要保存吗？")))
        return;
    bool saved = false;
    if (!guarded([&] { saved = saveGoodsIn(dbhouse, h); }) || !saved)
        return;
    prompts().message(QStringLiteral("整张单据保存成功！"));
    refillLine();
    newDocument();
}

void TFormxzjh::printPreview()
{
    printStockDocument(this, Doc::GoodsIn, true, {edjh->text(), Edit8->text(), Edit9->text(), Edit7->text(), session().loginuser});
}
