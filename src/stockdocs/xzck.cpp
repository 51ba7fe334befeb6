// 新增仓库出库 (new warehouse issue): one issue typed line by line into the scratch lines,
// then saved whole; the stock goes down when it is saved.
#include "xzck.h"
#include "shell/guard.h"

#include "docprint.h"
#include "stockdocs.h"
#include "repair/lookups.h"
#include "shell/dbvalues.h"
#include "shell/docnumbers.h"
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

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// Enter in the number box runs the item lookup.
class EnterRuns : public QObject {
public:
    EnterRuns(QObject *owner, std::function<void()> run) : QObject(owner), m_run(std::move(run)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        m_run();
        return true;
    }

private:
    std::function<void()> m_run;
};
} // namespace

TFormxzck::TFormxzck(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formxzck"));
    setWindowTitle(QStringLiteral("新增仓库出库"));

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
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
    auto *hint = new QLabel(QStringLiteral("提示:先点“新增一张单据”按钮，再输入好每条出库记录，整张出库单录入后，点“保存整张单据”按钮！"), this);
    hint->setObjectName(QStringLiteral("Label20"));
    hint->setStyleSheet(QStringLiteral("color: #b03020;"));
    hint->setWordWrap(true);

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
    Edit10->setVisible(false);
    for (QLineEdit *e : {Edit4, Edit5, Edit6})
        SignedNumberKeyFilter::install(e);
    auto *line = new QGridLayout;
    const QList<QPair<QString, QWidget *>> cells = {
        {QStringLiteral("商品编号"), Edit1}, {QStringLiteral("商品名称"), Edit2}, {QStringLiteral("规格型号"), Edit9},
        {QStringLiteral("单位"), Edit3},     {QStringLiteral("数量"), Edit4},     {QStringLiteral("单价"), Edit5},
        {QStringLiteral("金额"), Edit6},     {QStringLiteral("备注说明"), Edit8}};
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

    auto *gridHint = new QLabel(QStringLiteral("提示：双击下面多格一行记录可以修改，双击后，在上面的文本框直接修改，改好点“修改一行”按钮！"), this);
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

    new DateField(Edit7, ComboBox1);
    Edit1->installEventFilter(new EnterRuns(Edit1, [this] { itemLookup(); }));
    EnterChain({Edit2, Edit3, Edit4, Edit5, Edit6}, BitBtn2);

    connect(Edit4, &QLineEdit::textEdited, this, &TFormxzck::proposeAmount);
    connect(Edit5, &QLineEdit::textEdited, this, &TFormxzck::proposeAmount);
    connect(Button1, &QPushButton::clicked, this, &TFormxzck::itemLookup);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormxzck::refillLine);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormxzck::addLine);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormxzck::changeLine);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormxzck::deleteLine);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFormxzck::loadLine);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormxzck::newDocument);
    connect(BitBtn6, &QPushButton::clicked, this, &TFormxzck::saveDocument);
    connect(BitBtn7, &QPushButton::clicked, this, &TFormxzck::printPreview);
    connect(BitBtn8, &QPushButton::clicked, this, [this] { designStockTemplate(this, Doc::Issue); });
    connect(BitBtn9, &QPushButton::clicked, this, &QDialog::reject);
}

TFormxzck::~TFormxzck()
{
    if (dbhouse)
        closeGrid(dbhouse, Grid::IssueScratch);
}

void TFormxzck::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        const QString typed = ComboBox1->currentText();
        QStringList names;
        guarded([&] { names = pickerNames(dbhouse); });
        ComboBox1->clear();
        ComboBox1->addItems(names);
        ComboBox1->setCurrentText(typed);
        refillLine();
    }
}

bool TFormxzck::hasLines() const
{
    return DBGrid1->model() && DBGrid1->model()->rowCount() > 0;
}

void TFormxzck::proposeAmount()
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

void TFormxzck::refillLine()
{
    for (QLineEdit *e : {Edit1, Edit2, Edit9, Edit3, Edit4, Edit5, Edit6, Edit8})
        e->clear();
    Edit10->setText(QStringLiteral("0"));
    m_loadedIid = 0;
    Edit7->setText(today());
    double sl = 0, je = 0;
    guarded([&] { openScratch(dbhouse, Doc::Issue, &sl, &je); });
    ShowGridColumnsInOrder(DBGrid1, gridModel(dbhouse, Grid::IssueScratch), kColumns);
    m_totalQty->setText(dbv::number(sl));
    m_totalAmount->setText(dbv::number(je));
}

void TFormxzck::newDocument()
{
    QString djh;
    if (!guarded([&] { djh = docnumbers::issue(dbhouse, session().userid); }))
        return;
    edjh->setText(djh);
    guarded([] { clearScratch(dbhouse, Doc::Issue); });
    refillLine();
}

void TFormxzck::itemLookup()
{
    int n = 0;
    if (!guarded([&] { n = lookups::catalogueItems(dbhouse, Edit1->text(), true, false, true); }))
        return;
    if (n == 0) {
        prompts().message(lookups::kNoRecord);
        return;
    }
    int row = 0;
    if (n > 1) {
        row = hooks::pickStockedItem(this, Edit1->text(), true);
        if (row < 0)
            return;
    }
    const FoundItem item = foundItem(dbhouse, row);
    Edit1->setText(item.spbh);
    Edit2->setText(item.spmc);
    Edit3->setText(item.dw);
    Edit5->setText(item.dj);
    Edit9->setText(item.xhgg);
    Edit10->setText(item.jhdj);
    Edit2->setFocus();
}

namespace {
TypedLine typedLine(const TFormxzck &w)
{
    TypedLine t;
    t.spbh = w.Edit1->text();
    t.spmc = w.Edit2->text();
    t.xhgg = w.Edit9->text();
    t.dw = w.Edit3->text();
    t.sl = w.Edit4->text();
    t.dj = w.Edit5->text();
    t.je = w.Edit6->text();
    t.jhdj = w.Edit10->text();
    t.drq = w.Edit7->text();
    t.bzsm = w.Edit8->text();
    return t;
}
} // namespace

void TFormxzck::addLine()
{
    if (guarded([&] {
            addScratchLine(dbhouse, Doc::Issue, convertLine(Doc::Issue, typedLine(*this), edjh->text(), session().loginuser));
        }))
        refillLine();
}

void TFormxzck::loadLine()
{
    if (!hasLines() || !DBGrid1->currentIndex().isValid())
        return;
    auto field = [this](const char *f) { return dbv::text(CurrentField(DBGrid1, QLatin1String(f))); };
    Edit7->setText(field("drq"));
    edjh->setText(field("djh"));
    Edit1->setText(field("spbh"));
    Edit2->setText(field("spmc"));
    Edit9->setText(field("xhgg"));
    Edit3->setText(field("dw"));
    Edit4->setText(field("sl"));
    Edit5->setText(field("dj"));
    Edit6->setText(field("je"));
    Edit10->setText(field("jhdj"));
    Edit8->setText(field("bzsm"));
    m_loadedIid = CurrentField(DBGrid1, QStringLiteral("iid")).toLongLong();
}

void TFormxzck::changeLine()
{
    if (!hasLines())
        return;
    if (m_loadedIid == 0) {
        prompts().message(QStringLiteral("请先双击要修改的记录！"));
        return;
    }
    bool changed = false;
    if (!guarded([&] {
            changed = changeScratchLine(dbhouse, Doc::Issue, m_loadedIid,
                                        convertLine(Doc::Issue, typedLine(*this), edjh->text(), session().loginuser));
        }))
        return;
    prompts().message(changed ? QStringLiteral("修改成功！") : QStringLiteral("要修改的记录已经不存在了！"));
    refillLine();
}

void TFormxzck::deleteLine()
{
    if (!hasLines())
        return;
    if (!DBGrid1->currentIndex().isValid())
        DBGrid1->selectRow(0);
    if (!prompts().question(QStringLiteral("您确定要删除选择的这条记录吗？")))
        return;
    const qint64 iid = CurrentField(DBGrid1, QStringLiteral("iid")).toLongLong();
    if (guarded([&] { deleteScratchLine(dbhouse, Doc::Issue, iid); }))
        refillLine();
}

void TFormxzck::saveDocument()
{
    bool saved = false;
    const IssueHeader h{edjh->text(), Edit7->text(), ComboBox1->currentText(), session().loginuser};
    if (!guarded([&] { saved = saveIssue(dbhouse, h); }) || !saved)
        return;
    prompts().message(QStringLiteral("整张单据保存成功！"));
    refillLine();
    newDocument();
}

void TFormxzck::printPreview()
{
    printStockDocument(this, Doc::Issue, true, {edjh->text(), ComboBox1->currentText(), QString(), Edit7->text(), session().loginuser});
}
