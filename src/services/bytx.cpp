// 保养提醒项目设置 (service reminder plans).
#include "bytx.h"

#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/guard.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Columns of the plan grid; the third member is set on the four number columns (intervals and
// leads) and left off the name and remark.
const QList<GridColumn> kPlanColumns = {
    {QStringLiteral("xmmc"), QStringLiteral("项目名称")}, {QStringLiteral("jglc"), QStringLiteral("间隔公里"), true},
    {QStringLiteral("jgys"), QStringLiteral("间隔月数"), true}, {QStringLiteral("tqlc"), QStringLiteral("提前公里"), true},
    {QStringLiteral("tqts"), QStringLiteral("提前天数"), true}, {QStringLiteral("bz"), QStringLiteral("备注")},
};
// Columns of the second page: the orders whose mileage stayed text, with xxlc showing that text.
const QList<GridColumn> kUnreadColumns = {
    {QStringLiteral("djh"), QStringLiteral("维修单号")}, {QStringLiteral("drq"), QStringLiteral("填单日期")},
    {QStringLiteral("cphm"), QStringLiteral("车牌号")},  {QStringLiteral("khmc"), QStringLiteral("客户名称")},
    {QStringLiteral("xxlc"), QStringLiteral("公里数（原文）")},
};
// Each trigger item keeps its kind and name in these roles, apart from its shown text kind：name,
// so listedTriggers reads them back without splitting the text.
const int kKindRole = Qt::UserRole;
const int kNameRole = Qt::UserRole + 1;

// A right-aligned, vertically centred caption for the form grids.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}
} // namespace

// Builds the plan page (grid, plan form with its triggers, parameter box) and the unread-mileage
// page, then wires the buttons. reload then fills everything from dbhouse. The window deletes
// itself when closed, and the destructor closes the two query slots it used.
TFormbytx::TFormbytx(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formbytx"));
    setWindowTitle(QStringLiteral("保养提醒项目设置"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // ---- page 1: the plans, their triggers, the parameters
    auto *sheet = new QWidget(PageControl1);
    sheet->setObjectName(QStringLiteral("TabSheet1"));
    DBGrid1 = MakeListGrid(sheet);

    auto *form = new QGroupBox(QStringLiteral("项目内容"), sheet);
    form->setObjectName(QStringLiteral("GroupBox1"));
    Edit1 = MakeEdit(form, QStringLiteral("Edit1"), 120);
    Edit2 = MakeEdit(form, QStringLiteral("Edit2"), 70);
    Edit3 = MakeEdit(form, QStringLiteral("Edit3"), 70);
    Edit4 = MakeEdit(form, QStringLiteral("Edit4"), 70);
    Edit5 = MakeEdit(form, QStringLiteral("Edit5"), 70);
    Edit6 = MakeEdit(form, QStringLiteral("Edit6"), 120);
    ListBox1 = new QListWidget(form);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ComboBox1 = new QComboBox(form);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Only these two kinds are offered. fillNames gives the parts names when the text equals kPart
    // and the labour names otherwise.
    ComboBox1->addItems({serviceplan::kLabour, serviceplan::kPart});
    ComboBox2 = new QComboBox(form);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Editable with NoInsert, so a typed name can become a trigger without joining the drop-down
    // list.
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2->setMinimumWidth(130);
    ComboBox2->setMaxVisibleItems(20);
    BitBtn5 = MakeButton(form, QStringLiteral("BitBtn5"), QStringLiteral("添加"), 60);
    BitBtn6 = MakeButton(form, QStringLiteral("BitBtn6"), QStringLiteral("移除"), 60);
    BitBtn1 = MakeButton(form, QStringLiteral("BitBtn1"), QStringLiteral("新增"));
    BitBtn2 = MakeButton(form, QStringLiteral("BitBtn2"), QStringLiteral("保存"));
    BitBtn3 = MakeButton(form, QStringLiteral("BitBtn3"), QStringLiteral("删除"));

    auto *g = new QGridLayout(form);
    g->setVerticalSpacing(4);
    g->addWidget(caption(QStringLiteral("项目名称"), form), 0, 0);
    g->addWidget(Edit1, 0, 1);
    g->addWidget(caption(QStringLiteral("备注"), form), 0, 2);
    g->addWidget(Edit6, 0, 3);
    g->addWidget(caption(QStringLiteral("间隔公里数"), form), 1, 0);
    g->addWidget(Edit2, 1, 1);
    g->addWidget(caption(QStringLiteral("间隔月数"), form), 1, 2);
    g->addWidget(Edit3, 1, 3);
    g->addWidget(caption(QStringLiteral("提前提醒公里数"), form), 2, 0);
    g->addWidget(Edit4, 2, 1);
    g->addWidget(caption(QStringLiteral("提前提醒天数"), form), 2, 2);
    g->addWidget(Edit5, 2, 3);
    auto *hint = new QLabel(QStringLiteral("以先到者为准。维修单上有下列维修项目或配件时，算作做了这项保养："), form);
    hint->setWordWrap(true);
    g->addWidget(hint, 3, 0, 1, 4);
    g->addWidget(ListBox1, 4, 0, 1, 4);
    auto *add = new QHBoxLayout;
    add->addWidget(ComboBox1);
    add->addWidget(ComboBox2, 1);
    add->addWidget(BitBtn5);
    add->addWidget(BitBtn6);
    g->addLayout(add, 5, 0, 1, 4);
    g->addLayout(ButtonRow({BitBtn1, BitBtn2, BitBtn3}), 6, 0, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    auto *paramsBox = new QGroupBox(QStringLiteral("提醒参数"), sheet);
    paramsBox->setObjectName(QStringLiteral("GroupBox2"));
    Edit7 = MakeEdit(paramsBox, QStringLiteral("Edit7"), 60);
    Memo1 = new QPlainTextEdit(paramsBox);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setTabChangesFocus(true);
    // Two edit-line heights plus a small margin: room for about two lines of template.
    Memo1->setFixedHeight(Edit7->sizeHint().height() * 2 + 8);
    BitBtn7 = MakeButton(paramsBox, QStringLiteral("BitBtn7"), QStringLiteral("保存参数"));
    auto *p = new QGridLayout(paramsBox);
    p->setVerticalSpacing(4);
    p->addWidget(caption(QStringLiteral("默认每天行驶公里数"), paramsBox), 0, 0);
    auto *rate = new QHBoxLayout;
    rate->addWidget(Edit7);
    rate->addWidget(new QLabel(QStringLiteral("（车辆只有一次公里数记录，或记录相隔不到7天时按此推算）"), paramsBox), 1);
    p->addLayout(rate, 0, 1);
    p->addWidget(caption(QStringLiteral("提醒短信模板"), paramsBox), 1, 0, Qt::AlignTop | Qt::AlignRight);
    p->addWidget(Memo1, 1, 1);
    auto *fields = new QLabel(QStringLiteral("可用：{客户} {车牌} {项目} {到期} {到期日期} {到期里程}，短信末尾自动加上短信签名"),
                              paramsBox);
    fields->setWordWrap(true);
    p->addWidget(fields, 2, 1);
    p->addWidget(BitBtn7, 2, 0);
    p->setColumnStretch(1, 1);

    auto *top = new QHBoxLayout;
    top->addWidget(DBGrid1, 5);
    top->addWidget(form, 6);
    auto *v = new QVBoxLayout(sheet);
    v->addLayout(top, 1);
    v->addWidget(paramsBox);
    PageControl1->addTab(sheet, QStringLiteral("保养项目"));

    // ---- page 2: old mileage texts not read
    auto *sheet2 = new QWidget(PageControl1);
    sheet2->setObjectName(QStringLiteral("TabSheet2"));
    auto *why = new QLabel(QStringLiteral("以下维修单的公里数是旧版本里填写的文字，升级时没能读成公里数（如“约5万”），"
                                          "不参与保养提醒的推算。请在维修管理中打开这些单据，填写整数公里数后重新保存。"),
                           sheet2);
    why->setWordWrap(true);
    DBGrid2 = MakeListGrid(sheet2);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    QStatusBar *bar = MakeStatusBar(sheet2);
    AddStatusPanels(bar, QStringLiteral("记录数"), &m_unread);
    auto *v2 = new QVBoxLayout(sheet2);
    v2->addWidget(why);
    v2->addWidget(DBGrid2, 1);
    v2->addWidget(bar);
    PageControl1->addTab(sheet2, QStringLiteral("未能识别的公里数"));

    BitBtn4 = MakeButton(this, QStringLiteral("BitBtn4"), QStringLiteral("返回"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(PageControl1, 1);
    lay->addLayout(ButtonRow({BitBtn4}));

    connect(BitBtn1, &QPushButton::clicked, this, &TFormbytx::newPlan);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormbytx::savePlan);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormbytx::deletePlan);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormbytx::addTrigger);
    // Removing deletes the current item, which takes it out of the list. With no current item this
    // deletes a null pointer, and nothing happens.
    connect(BitBtn6, &QPushButton::clicked, this, [this] { delete ListBox1->currentItem(); });
    connect(BitBtn7, &QPushButton::clicked, this, &TFormbytx::saveParams);
    connect(BitBtn4, &QPushButton::clicked, this, &QWidget::close);
    // A kind change refills the names and keeps what was typed.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { fillNames(); });
    // The unread orders are queried each time the second page is shown, not when the window opens.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 1)
            listUnread();
    });
    reload();
}

// Releases the plan and unread query slots; this is skipped when dbhouse is already gone.
TFormbytx::~TFormbytx()
{
    if (dbhouse) {
        dbhouse->closeSlot(serviceplan::kPlanSlot);
        dbhouse->closeSlot(serviceplan::kUnreadSlot);
    }
}

// Reads the labour and parts names, the plans and the parameters in one guarded block, so a
// failure stops the rest of that block. The combo is refilled even then, from whatever lists were
// read. The current-row connection is made after the grid shows the plans. Then the current row's
// plan is shown, or a blank new plan when the list is empty.
void TFormbytx::reload()
{
    guarded([&] {
        m_labour = serviceplan::labourNames(dbhouse);
        m_parts = serviceplan::partNames(dbhouse);
        serviceplan::listPlans(dbhouse);
        ShowGridColumns(DBGrid1, dbhouse->slotModel(serviceplan::kPlanSlot), kPlanColumns);
        const serviceplan::Params params = serviceplan::params(dbhouse);
        Edit7->setText(QString::number(params.defaultKmPerDay));
        Memo1->setPlainText(params.smsText);
    });
    fillNames();
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        showPlan(CurrentField(DBGrid1, QStringLiteral("iid")));
    }, Qt::UniqueConnection);
    if (HasCurrentRow(DBGrid1))
        showPlan(CurrentField(DBGrid1, QStringLiteral("iid")));
    else
        newPlan();
}

void TFormbytx::fillNames()
{
    // clear() empties the edit text too, so the typed text is kept here and put back after the
    // refill.
    const QString typed = ComboBox2->currentText();
    ComboBox2->clear();
    ComboBox2->addItems(ComboBox1->currentText() == serviceplan::kPart ? m_parts : m_labour);
    ComboBox2->setEditText(typed);
}

// Fills the form with the plan whose iid matches, and with its triggers looked up by the plan's
// name. A null iid, as from no current row, does nothing. No match leaves the form and m_iid as
// they were.
void TFormbytx::showPlan(const QVariant &iid)
{
    if (iid.isNull())
        return;
    guarded([&] {
        for (const serviceplan::Plan &p : serviceplan::plans(dbhouse)) {
            // Compared as integers, so the same number held as int in one variant and as qlonglong
            // in the other still matches.
            if (p.iid.toLongLong() != iid.toLongLong())
                continue;
            m_iid = p.iid;
            Edit1->setText(p.name);
            Edit2->setText(QString::number(p.km));
            Edit3->setText(QString::number(p.months));
            Edit4->setText(QString::number(p.earlyKm));
            Edit5->setText(QString::number(p.earlyDays));
            Edit6->setText(p.bz);
            ListBox1->clear();
            for (const serviceplan::Trigger &t : serviceplan::triggers(dbhouse, p.name)) {
                auto *item = new QListWidgetItem(t.kind + QStringLiteral("：") + t.name, ListBox1);
                item->setData(kKindRole, t.kind);
                item->setData(kNameRole, t.name);
            }
        }
    });
}

void TFormbytx::newPlan()
{
    // A null m_iid marks what is saved next as a new plan.
    m_iid = QVariant();
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6})
        e->clear();
    ListBox1->clear();
    Edit1->setFocus();
}

// Kind and name come from the roles, in the list's order, which is how savePlan passes them on.
QList<serviceplan::Trigger> TFormbytx::listedTriggers() const
{
    QList<serviceplan::Trigger> out;
    for (int i = 0; i < ListBox1->count(); ++i)
        out.append({ListBox1->item(i)->data(kKindRole).toString(), ListBox1->item(i)->data(kNameRole).toString()});
    return out;
}

void TFormbytx::addTrigger()
{
    // The name is trimmed, so a name typed with spaces around it is the same trigger as the name
    // without them.
    const serviceplan::Trigger t{ComboBox1->currentText(), ComboBox2->currentText().trimmed()};
    if (t.name.isEmpty()) {
        prompts().message(QStringLiteral("请选择或填写维修项目、配件的名称！"));
        return;
    }
    // A pair already listed with the same kind and name is ignored without a message. The same
    // name under the other kind is a separate trigger.
    if (listedTriggers().contains(t))
        return;
    auto *item = new QListWidgetItem(t.kind + QStringLiteral("：") + t.name, ListBox1);
    item->setData(kKindRole, t.kind);
    item->setData(kNameRole, t.name);
    // The name box is emptied for the next trigger; the kind stays.
    ComboBox2->setEditText(QString());
}

// The form is checked and saved with the listed triggers in one guarded block; a check or save
// failure returns with the form as typed. Only then is the plan query reopened and the grid moved
// to the returned iid. The form is refilled from the database, which also puts a new plan's iid
// into m_iid.
void TFormbytx::savePlan()
{
    QVariant iid;
    if (!guarded([&] {
        const serviceplan::Plan plan = serviceplan::checkedPlan(m_iid, Edit1->text(), Edit2->text(), Edit3->text(),
                                                                Edit4->text(), Edit5->text(), Edit6->text());
        iid = serviceplan::savePlan(dbhouse, plan, listedTriggers());
    }))
        return;
    guarded([&] {
        dbhouse->reopenSlot(serviceplan::kPlanSlot);
        ShowGridColumns(DBGrid1, dbhouse->slotModel(serviceplan::kPlanSlot), kPlanColumns);
    });
    MoveToRow(DBGrid1, QStringLiteral("iid"), iid);
    showPlan(iid);
}

void TFormbytx::deletePlan()
{
    // A new plan not yet saved has nothing to delete.
    if (m_iid.isNull())
        return;
    if (!prompts().question(QStringLiteral("您确定要删除保养项目：") + Edit1->text()
                            + QStringLiteral("吗？它的到期提醒也一起删除。")))
        return;
    // A failed delete leaves the grid and the form as they were.
    if (!guarded([&] { serviceplan::deletePlan(dbhouse, m_iid); }))
        return;
    guarded([&] {
        dbhouse->reopenSlot(serviceplan::kPlanSlot);
        ShowGridColumns(DBGrid1, dbhouse->slotModel(serviceplan::kPlanSlot), kPlanColumns);
    });
    // After the relist, the form follows whichever row is now current, or goes blank for a new
    // plan when no row is left.
    if (HasCurrentRow(DBGrid1))
        showPlan(CurrentField(DBGrid1, QStringLiteral("iid")));
    else
        newPlan();
}

// The values go through checkedParams before saveParams writes them. The success message comes
// only when both got through the guarded block.
void TFormbytx::saveParams()
{
    if (guarded([&] {
        serviceplan::saveParams(dbhouse, serviceplan::checkedParams(Edit7->text(), Memo1->toPlainText()));
    }))
        prompts().message(QStringLiteral("保存成功！"));
}

// Runs the unread query and puts the count that listUnreadReadings returns into the status panel.
void TFormbytx::listUnread()
{
    guarded([&] {
        const int n = serviceplan::listUnreadReadings(dbhouse);
        ShowGridColumns(DBGrid2, dbhouse->slotModel(serviceplan::kUnreadSlot), kUnreadColumns);
        m_unread->setText(QString::number(n));
    });
}
