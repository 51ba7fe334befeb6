// 其它参数 (other parameters) — the short lists the repair order and warehouse issue offer,
// the stock rule and the header texts printed on documents.
#include "qtcs.h"

#include "adminops.h"
#include "xgbl.h"
#include "xggsje.h"

#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/guard.h"
#include "shell/main.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"
#include "shell/tglobal.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace {
using params::List;

// Read-only, whole-row single selection, so the current index names one record for the edit and
// delete buttons.
QTableView *gridView(QWidget *parent, const char *name)
{
    auto *v = new QTableView(parent);
    v->setObjectName(QString::fromLatin1(name));
    v->setAlternatingRowColors(true);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->setDefaultSectionSize(24);
    v->horizontalHeader()->setStretchLastSection(true);
    return v;
}

// One list group: field with its label, grid, and the buttons in a row below.
QGroupBox *listGroup(QWidget *parent, const QString &title, const QString &label, QLineEdit *field, QTableView *grid,
                     const QList<QPushButton *> &buttons)
{
    // Field, grid and buttons are reparented into the group box so its layout can hold them.
    auto *g = new QGroupBox(title, parent);
    field->setParent(g);
    grid->setParent(g);
    auto *l = new QVBoxLayout(g);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(label, g));
    row->addWidget(field, 1);
    l->addLayout(row);
    l->addWidget(grid, 1);
    // The buttons wrap onto a second line when four groups share a narrow window.
    auto *b = new FlowRow(6);
    for (QPushButton *p : buttons) {
        p->setParent(g);
        b->addWidget(p);
    }
    l->addLayout(b);
    return g;
}
} // namespace

TFormqtcs::TFormqtcs(QWidget *parent) : QWidget(parent)
{
    // With WA_DeleteOnClose, "返回" (close) deletes the window and so runs the destructor.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formqtcs"));
    setWindowTitle(QStringLiteral("其它参数"));
    // Left only by "返回".
    setNoTitleButtons(this);

    Edit1 = MakeEdit(this, "Edit1");
    DBGrid1 = gridView(this, "DBGrid1");
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("保存"), 0);
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("删除"), 0);
    Edit2 = MakeEdit(this, "Edit2");
    DBGrid2 = gridView(this, "DBGrid2");
    BitBtn3 = MakeButton(this, "BitBtn3", QStringLiteral("保存"), 0);
    BitBtn4 = MakeButton(this, "BitBtn4", QStringLiteral("删除"), 0);
    BitBtn13 = MakeButton(this, "BitBtn13", QStringLiteral("修改提成比例"), 0);
    Edit3 = MakeEdit(this, "Edit3");
    DBGrid3 = gridView(this, "DBGrid3");
    BitBtn5 = MakeButton(this, "BitBtn5", QStringLiteral("保存"), 0);
    BitBtn6 = MakeButton(this, "BitBtn6", QStringLiteral("删除"), 0);
    BitBtn7 = MakeButton(this, "BitBtn7", QStringLiteral("返回"), 0);
    Edit4 = MakeEdit(this, "Edit4");
    DBGrid4 = gridView(this, "DBGrid4");
    BitBtn8 = MakeButton(this, "BitBtn8", QStringLiteral("保存"), 0);
    BitBtn9 = MakeButton(this, "BitBtn9", QStringLiteral("删除"), 0);

    auto *lists = new QHBoxLayout;
    // Four groups side by side: remarks, teams, repair categories and requisition people. "返回"
    // sits in the categories group.
    lists->addWidget(listGroup(this, QStringLiteral("备注名称设置"), QStringLiteral("备注名称"), Edit1, DBGrid1, {BitBtn1, BitBtn2}));
    lists->addWidget(listGroup(this, QStringLiteral("班组名称设置"), QStringLiteral("班组名称设置"), Edit2, DBGrid2,
                               {BitBtn13, BitBtn3, BitBtn4}));
    lists->addWidget(listGroup(this, QStringLiteral("维修类别"), QStringLiteral("维修类别"), Edit3, DBGrid3, {BitBtn5, BitBtn6, BitBtn7}));
    lists->addWidget(listGroup(this, QStringLiteral("领料人设置"), QStringLiteral("领料人"), Edit4, DBGrid4, {BitBtn8, BitBtn9}));
    // The team's commission ratio has no place on screen; its dialog stays reachable in code.
    BitBtn13->setVisible(false);

    auto *print = new QGroupBox(QStringLiteral("打印标题设置"), this);
    Edit5 = MakeEdit(print, "Edit5");
    Edit6 = MakeEdit(print, "Edit6");
    Edit7 = MakeEdit(print, "Edit7");
    BitBtn10 = MakeButton(print, "BitBtn10", QStringLiteral("保存"), 0);
    auto *pg = new QGridLayout(print);
    pg->addWidget(new QLabel(QStringLiteral("票据标题："), print), 0, 0);
    pg->addWidget(Edit5, 0, 1);
    pg->addWidget(new QLabel(QStringLiteral("票据地址："), print), 1, 0);
    pg->addWidget(Edit6, 1, 1);
    pg->addWidget(new QLabel(QStringLiteral("票电话："), print), 2, 0);
    pg->addWidget(Edit7, 2, 1);
    pg->addWidget(BitBtn10, 3, 1, Qt::AlignRight);
    pg->setColumnStretch(1, 1);

    auto *stock = new QGroupBox(QStringLiteral("库存设置"), this);
    CheckBox1 = new QCheckBox(QStringLiteral("启用仓库出库时减库存"), stock);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto *note = new QLabel(QStringLiteral("提示:钩选启用仓库出库时减库存后，") + QStringLiteral("只有在仓库出库时才减库存,如果没有") +
                                QStringLiteral("钩选，则在保存汽车维修单时会直接减") + QStringLiteral("库存！"),
                            stock);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #a03000;"));
    auto *sg = new QVBoxLayout(stock);
    sg->addWidget(CheckBox1);
    sg->addWidget(note);
    sg->addStretch(1);

    // Repair item names and labour prices: a group that is never shown.
    GroupBox7 = new QGroupBox(QStringLiteral("维修项目设置"), this);
    GroupBox7->setObjectName(QStringLiteral("GroupBox7"));
    DBGrid5 = gridView(GroupBox7, "DBGrid5");
    BitBtn14 = MakeButton(GroupBox7, "BitBtn14", QStringLiteral("修改维修项目"), 0);
    auto *ig = new QVBoxLayout(GroupBox7);
    ig->addWidget(DBGrid5);
    ig->addWidget(BitBtn14);
    GroupBox7->setVisible(false);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(print, 3);
    bottom->addWidget(stock, 2);
    bottom->addWidget(GroupBox7);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists, 3);
    layout->addLayout(bottom, 1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormqtcs::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormqtcs::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormqtcs::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormqtcs::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormqtcs::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TFormqtcs::BitBtn6Click);
    connect(BitBtn7, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn8, &QPushButton::clicked, this, &TFormqtcs::BitBtn8Click);
    connect(BitBtn9, &QPushButton::clicked, this, &TFormqtcs::BitBtn9Click);
    connect(BitBtn10, &QPushButton::clicked, this, &TFormqtcs::BitBtn10Click);
    connect(BitBtn13, &QPushButton::clicked, this, &TFormqtcs::BitBtn13Click);
    connect(BitBtn14, &QPushButton::clicked, this, &TFormqtcs::BitBtn14Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &TFormqtcs::CheckBox1Click);

    // Grids and stock rule load inside guarded, so a database failure does not stop the window
    // from opening.
    guarded([this] {
        loadGrids();
        CheckBox1->setChecked(params::stockRuleAtIssue(dbhouse));
    });
    // The three header texts come from the settings object, not the database, and BitBtn10Click
    // saves them back there.
    if (global) {
        Edit5->setText(global->strjbt);
        Edit6->setText(global->strjdz);
        Edit7->setText(global->strjdh);
    }
}

// params::closeLists runs only when a database is set, once the window is deleted.
TFormqtcs::~TFormqtcs()
{
    if (dbhouse)
        params::closeLists(dbhouse);
}

// params::openList supplies the model for a list. It is set on the view only when it differs,
// since setModel gives the view a new selection model.
void TFormqtcs::loadGrid(QTableView *view, params::List list, const QString &field, const QString &title)
{
    QSqlQueryModel *m = params::openList(dbhouse, list);
    if (view->model() != m)
        view->setModel(m);
    const QSqlRecord rec = m->record();
    for (int c = 0; c < rec.count(); ++c) {
        // Every column is hidden except the named one; the repair items list also keeps "dj",
        // headed 工时金额. Example: for Items both wxmc (headed by title) and dj stay visible, and
        // every other column is hidden.
        const bool shown = rec.fieldName(c) == field || (list == List::Items && rec.fieldName(c) == QLatin1String("dj"));
        view->setColumnHidden(c, !shown);
        if (rec.fieldName(c) == field)
            m->setHeaderData(c, Qt::Horizontal, title);
        else if (shown)
            m->setHeaderData(c, Qt::Horizontal, QStringLiteral("工时金额"));
    }
    // Selecting the first row gives the buttons a current record. On an empty list there is none,
    // and currentIid returns -1.
    if (m->rowCount() > 0)
        view->selectRow(0);
}

// Reloads all five lists, the hidden items grid among them.
void TFormqtcs::loadGrids()
{
    loadGrid(DBGrid1, List::Remarks, QStringLiteral("zmlb"), QStringLiteral("备注名称"));
    loadGrid(DBGrid2, List::Teams, QStringLiteral("bzmc"),
             QStringLiteral("班组名称设置"));
    loadGrid(DBGrid3, List::Categories, QStringLiteral("wxlb"),
             QStringLiteral("维修类别"));
    loadGrid(DBGrid4, List::People, QStringLiteral("llr"), QStringLiteral("领料人"));
    loadGrid(DBGrid5, List::Items, QStringLiteral("wxmc"),
             QStringLiteral("维修项目名称"));
}

// Reads field from the current row's record. It returns an invalid QVariant when there is no
// current row or the model is not a QSqlQueryModel.
QVariant TFormqtcs::currentValue(QTableView *view, const QString &field)
{
    const QModelIndex i = view->currentIndex();
    auto *m = qobject_cast<QSqlQueryModel *>(view->model());
    return i.isValid() && m ? m->record(i.row()).value(field) : QVariant();
}

qint64 TFormqtcs::currentIid(QTableView *view)
{
    const QVariant v = currentValue(view, QStringLiteral("iid"));
    // An invalid QVariant counts as null, so no current row gives -1, the value callers treat as
    // nothing chosen.
    return v.isNull() ? -1 : v.toLongLong();
}

void TFormqtcs::BitBtn1Click()
{
    // Names are trimmed, and an empty one is refused before the database is touched.
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty()) {
        prompts().message(QStringLiteral("备注名称不能为空！"));
        return;
    }
    guarded([&] {
        // False from addRemark means the name is already there. The grid is then left as it was,
        // and the field keeps its text, as it also does after a save.
        if (!params::addRemark(dbhouse, name)) {
            prompts().message(QStringLiteral("存在相同帐目名称，不能再保存！"));
            return;
        }
        loadGrid(DBGrid1, List::Remarks, QStringLiteral("zmlb"),
                 QStringLiteral("备注名称"));
    });
}

void TFormqtcs::BitBtn3Click()
{
    const QString name = Edit2->text().trimmed();
    if (name.isEmpty()) {
        prompts().message(QStringLiteral("班组名称不能为空！"));
        return;
    }
    guarded([&] {
        // Same duplicate rule as the remarks; after a save the team field is cleared.
        if (!params::addTeam(dbhouse, name)) {
            prompts().message(QStringLiteral("存在相同班组名称，不能再保存！"));
            return;
        }
        loadGrid(DBGrid2, List::Teams, QStringLiteral("bzmc"),
                 QStringLiteral("班组名称设置"));
        Edit2->clear();
    });
}

void TFormqtcs::BitBtn5Click()
{
    const QString name = Edit3->text().trimmed();
    if (name.isEmpty()) {
        prompts().message(QStringLiteral("维修类别不能为空！"));
        return;
    }
    guarded([&] {
        // No duplicate message comes from this list; the field is cleared and the grid reloaded.
        params::addCategory(dbhouse, name);
        Edit3->clear();
        loadGrid(DBGrid3, List::Categories, QStringLiteral("wxlb"),
                 QStringLiteral("维修类别"));
    });
}

void TFormqtcs::BitBtn8Click()
{
    const QString name = Edit4->text().trimmed();
    if (name.isEmpty()) {
        prompts().message(QStringLiteral("领料人不能为空！"));
        return;
    }
    guarded([&] {
        // As with categories, no duplicate message; the grid reloads before the field is cleared.
        params::addPerson(dbhouse, name);
        loadGrid(DBGrid4, List::People, QStringLiteral("llr"), QStringLiteral("领料人"));
        Edit4->clear();
    });
}

namespace {
// The delete of a list group: nothing on an empty grid, a question, the row by its iid.
bool removeCurrent(qint64 iid, const QString &question, params::List list)
{
    // -1 means an empty grid, so no question is asked. The result is false when the answer is no,
    // and true once the delete ran inside guarded, so the caller reloads.
    if (iid < 0)
        return false;
    if (!prompts().question(question, QStringLiteral("询问")))
        return false;
    guarded([&] { params::removeRow(dbhouse, list, iid); });
    return true;
}
} // namespace

void TFormqtcs::BitBtn2Click()
{
    // After a delete all grids reload, and each selects its first row again.
    if (removeCurrent(currentIid(DBGrid1), QStringLiteral("您确定要删除选择的这条记录吗？"), params::List::Remarks))
        loadGrids();
}

void TFormqtcs::BitBtn4Click()
{
    if (removeCurrent(currentIid(DBGrid2), QStringLiteral("您确定要删除选择的这条记录吗？"), params::List::Teams))
        loadGrids();
}

void TFormqtcs::BitBtn6Click()
{
    if (removeCurrent(currentIid(DBGrid3), QStringLiteral("您确定要删除你选择的这条记录吗？"),
                      params::List::Categories))
        loadGrids();
}

void TFormqtcs::BitBtn9Click()
{
    // Besides the reload, the person field is cleared.
    if (removeCurrent(currentIid(DBGrid4), QStringLiteral("您确定要删除你选择的这条记录吗？"), params::List::People)) {
        loadGrids();
        Edit4->clear();
    }
}

void TFormqtcs::BitBtn10Click()
{
    // Without a settings object nothing happens. The success message follows only a save that
    // worked; a failed save shows its error instead.
    if (!global)
        return;
    global->strjbt = Edit5->text();
    global->strjdz = Edit6->text();
    global->strjdh = Edit7->text();
    QString error;
    if (!global->save(&error)) {
        prompts().error(error);
        return;
    }
    prompts().message(QStringLiteral("设置成功！"));
}

void TFormqtcs::CheckBox1Click()
{
    QString error;
    // clicked fires only on user clicks, not on the setChecked in the constructor, so opening the
    // window never writes the rule back.
    guarded([&] {
        if (!params::setStockRule(dbhouse, CheckBox1->isChecked(), &error))
            prompts().error(error);
    });
}

void TFormqtcs::BitBtn13Click()
{
    // The button is hidden, so this runs only when called from code. The dialog starts from the
    // team's tcbl, and nothing is saved when it is cancelled or its text is not a number.
    const qint64 iid = currentIid(DBGrid2);
    if (iid < 0)
        return;
    TFormxgbl dlg(dbv::number(currentValue(DBGrid2, QStringLiteral("tcbl")).toDouble()), this);
    if (prompts().runModal(&dlg) != QDialog::Accepted)
        return;
    double ratio = 0;
    if (!dlg.ratio(&ratio)) {
        prompts().message(QStringLiteral("提成比例必须为数字！"));
        return;
    }
    guarded([&] {
        // The ratio is written to the team row whose iid was read before the dialog opened.
        params::setTeamRatio(dbhouse, iid, ratio);
        loadGrids();
    });
}

void TFormqtcs::BitBtn14Click()
{
    // Same flow for the hidden items grid. The dialog starts from the item's wxmc and dj, and
    // setRepairItem writes the new name and amount for that iid before all grids reload.
    const qint64 iid = currentIid(DBGrid5);
    if (iid < 0)
        return;
    TFormxggsje dlg(currentValue(DBGrid5, QStringLiteral("wxmc")).toString(),
                    dbv::number(currentValue(DBGrid5, QStringLiteral("dj")).toDouble()), this);
    if (prompts().runModal(&dlg) != QDialog::Accepted)
        return;
    double amount = 0;
    if (!dlg.amount(&amount)) {
        prompts().message(QStringLiteral("工时金额必须为数字！"));
        return;
    }
    guarded([&] {
        params::setRepairItem(dbhouse, iid, dlg.name(), amount);
        loadGrids();
    });
}
