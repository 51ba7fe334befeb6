// 保险信息 / 年检查询 and their 新增 / 修改 dialogs: the shared list window and entry dialog.
#include "vehiclewindows.h"
#include "customerchoice.h"
#include "shell/guard.h"

#include "shell/dates.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/gridexport.h"
#include "shell/keyfilter.h"
#include "shell/listgrid.h"
#include "shell/pickdate.h"
#include "shell/prompts.h"
#include "shell/roomhooks.h"
#include "shell/session.h"
#include "services/servicesops.h"

#include <QApplication>
#include <QComboBox>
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

using services::Kind;

namespace {

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

QComboBox *makeCombo(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(200);
    return c;
}

void fill(QComboBox *box, const QStringList &items)
{
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

const QList<GridColumn> &columns(Kind kind)
{
    static const QList<GridColumn> insurance = {
        {QStringLiteral("Cphm"), QStringLiteral("车牌号")},     {QStringLiteral("khmc"), QStringLiteral("客户名称")},
        {QStringLiteral("khdh"), QStringLiteral("电话")},       {QStringLiteral("Bsdh"), QStringLiteral("保单号")},
        {QStringLiteral("Tbrq"), QStringLiteral("投保日期")},   {QStringLiteral("Bszl"), QStringLiteral("保险种类")},
        {QStringLiteral("Bsgsmc"), QStringLiteral("保险公司名称")}, {QStringLiteral("Tbje"), QStringLiteral("投保金额"), true},
        {QStringLiteral("Jsr"), QStringLiteral("经手人")},      {QStringLiteral("Dqrq"), QStringLiteral("到期日期")},
        {QStringLiteral("czy"), QStringLiteral("操作员")},      {QStringLiteral("bz"), QStringLiteral("备注")},
    };
    static const QList<GridColumn> inspection = {
        {QStringLiteral("Cphm"), QStringLiteral("车牌号")},     {QStringLiteral("Njh"), QStringLiteral("年检号")},
        {QStringLiteral("Njrq"), QStringLiteral("年检日期")},   {QStringLiteral("Njfy"), QStringLiteral("年检费用"), true},
        {QStringLiteral("Cgsmc"), QStringLiteral("车管所名称")}, {QStringLiteral("Jsr"), QStringLiteral("经手人")},
        {QStringLiteral("Dqrq"), QStringLiteral("到期日期")},   {QStringLiteral("Bz"), QStringLiteral("备注")},
        {QStringLiteral("czy"), QStringLiteral("操作员")},
    };
    return kind == Kind::Insurance ? insurance : inspection;
}

} // namespace

// ---------------------------------------------------------------- dialog

VehicleDialog::VehicleDialog(Kind kind, bool change, QWidget *parent) : QDialog(parent), m_kind(kind), m_change(change)
{
    // The kind and the change flag together pick one of four object names and titles; `ins` also
    // decides below which widgets exist, their object names and the order of the rows.
    const bool ins = kind == Kind::Insurance;
    setObjectName(ins ? (change ? QStringLiteral("Formxgbx") : QStringLiteral("Formxzbx"))
                      : (change ? QStringLiteral("Formxgnj") : QStringLiteral("Formxznj")));
    setWindowTitle(ins ? (change ? QStringLiteral("修改保险") : QStringLiteral("新增保险"))
                       : (change ? QStringLiteral("修改年检") : QStringLiteral("新增年检")));

    plate = MakeEdit(this, "Edit1", 200);
    lookup = MakeButton(this, "SpeedButton1", QStringLiteral(">>>"), 0);
    lookup->setFixedWidth(44);
    name = MakeEdit(this, "Edit10", 200);
    phone = MakeEdit(this, "Edit11", 200);
    number = MakeEdit(this, "Edit2", 200);
    date = MakeEdit(this, "Edit3", 200);
    // kindBox stays nullptr for inspections, so fillChoices, setRecord and record each test it
    // before use.
    kindBox = ins ? makeCombo(this, "ComboBox1") : nullptr;
    // Object names follow each kind's own numbering, so an inspection's office box is ComboBox1,
    // the name an insurance kind box has.
    company = makeCombo(this, ins ? "ComboBox2" : "ComboBox1");
    amount = MakeEdit(this, ins ? "Edit6" : "Edit4", 200);
    handler = makeCombo(this, "ComboBox3");
    due = MakeEdit(this, ins ? "Edit8" : "Edit7", 200);
    remark = MakeEdit(this, ins ? "Edit9" : "Edit8", 200);
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("保存"));
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("返回"));
    SignedNumberKeyFilter::install(amount);

    // Only new dialogs get delete buttons; in change dialogs delKind and delCompany stay nullptr,
    // so add() leaves column 2 empty and the connects at the end are skipped.
    if (!change) {
        if (ins)
            delKind = MakeButton(this, "BitBtn3", QStringLiteral("删除"), 0);
        delCompany = MakeButton(this, ins ? "BitBtn4" : "BitBtn3", QStringLiteral("删除"), 0);
    }

    auto *grid = new QGridLayout;
    int row = 0;
    // Captures `row` by reference, so each call fills the next grid row: caption in column 0,
    // field in column 1 and an optional button in column 2.
    auto add = [&](const QString &caption, QWidget *w, QWidget *extra = nullptr) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(w, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    add(ins ? QStringLiteral("车牌号码") : QStringLiteral("车牌号"), plate, lookup);
    add(QStringLiteral("客户名称"), name);
    add(QStringLiteral("联系电话"), phone);
    add(ins ? QStringLiteral("保单号码") : QStringLiteral("年检号"), number);
    add(ins ? QStringLiteral("投保日期") : QStringLiteral("年检日期"), date);
    // The inspection rows put the fee before the office, which matches its Enter chain below,
    // where the fee moves on to the company box.
    if (ins) {
        add(QStringLiteral("保险种类"), kindBox, delKind);
        add(QStringLiteral("保险公司"), company, delCompany);
        add(QStringLiteral("投保金额"), amount);
    } else {
        add(QStringLiteral("年检费用"), amount);
        add(QStringLiteral("车管所"), company, delCompany);
    }
    add(QStringLiteral("经手人"), handler);
    add(QStringLiteral("到期日期"), due);
    add(QStringLiteral("备注"), remark);
    // Keeps column 2 at least 50 wide, so rows with a button and rows without one line up.
    grid->setColumnMinimumWidth(2, 50);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    if (!change) {
        auto *hint = new QLabel(QStringLiteral("(没有的可以直接输入，输入过一次自动保存)"), this);
        hint->setObjectName(QStringLiteral("Label12"));
        hint->setStyleSheet(QStringLiteral("color: #b03020;"));
        lay->addWidget(hint);
    }
    // savedLine exists only in new dialogs, and save() writes to it only in its !m_change branch.
    if (!change) {
        // The new dialogs empty themselves after a save: this line says what was saved.
        savedLine = new QLabel(this);
        savedLine->setObjectName(QStringLiteral("LabelSaved"));
        savedLine->setStyleSheet(QStringLiteral("color: #206020;"));
        // Gives the empty label one line of height now, because the fixed size set below is taken
        // from the size hint at this point and must already leave room for the message written
        // after a save.
        savedLine->setMinimumHeight(savedLine->fontMetrics().height());
        lay->addWidget(savedLine);
    }
    lay->addLayout(ButtonRow({BitBtn1, BitBtn2}));
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));

    // Date pickers: after the insured date the kind is next, after the inspection date the fee;
    // after the due date the remark. The insurance change dialog has no due-date picker.
    auto *dateField = new DateField(date, ins ? static_cast<QWidget *>(kindBox) : amount);
    // Parented to the dialog, so the date field is deleted together with it.
    dateField->setParent(this);
    // Enter: plate, number, date; the due date moves on to the remark (its ">>>" still picks).
    EnterChain({plate, number, date});
    // The insurance change dialog links due to remark with a plain Enter chain; every other dialog
    // wraps due in a DateField that moves Enter on to the remark.
    if (ins && change) {
        EnterChain({due, remark});
    } else {
        auto *dueField = new DateField(due, remark);
        dueField->setParent(this);
        dueField->setEnterMovesTo(remark);
    }
    if (ins) {
        // The insurance change dialog goes on from the insured date to the kind; the new one
        // opens the picker there. The amount moves to the handler.
        if (change)
            dateField->setEnterMovesTo(kindBox);
        EnterChain({amount, handler});
    } else {
        // An inspection goes on from its date to the fee and from the fee to the office.
        dateField->setEnterMovesTo(amount);
        EnterChain({amount, company});
    }

    ShowWhileFocused(lookup, plate);
    connect(lookup, &QPushButton::clicked, this, &VehicleDialog::customerLookup);
    connect(BitBtn1, &QPushButton::clicked, this, &VehicleDialog::save);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // delKind is non-null only in the new insurance dialog.
    if (delKind)
        connect(delKind, &QPushButton::clicked, this, [this] { deleteChoice(kindBox, services::kInsuranceKinds); });
    // `ins` is a local of the constructor, so the lambda captures it by value; it decides which
    // stored list a delete removes from.
    if (delCompany)
        connect(delCompany, &QPushButton::clicked, this,
                [this, ins] { deleteChoice(company, ins ? services::kInsurers : services::kOffices); });
    // Runs last, after every widget exists, because reset() touches all the fields and refills the
    // combo boxes from the database.
    reset();
}

// All three boxes are filled inside one guarded block; if an earlier call throws, the later boxes
// keep their previous contents.
void VehicleDialog::fillChoices()
{
    guarded([&] {
        if (kindBox)
            fill(kindBox, services::choices(dbhouse, services::kInsuranceKinds));
        fill(company, services::choices(dbhouse, m_kind == Kind::Insurance ? services::kInsurers : services::kOffices));
        fill(handler, services::operatorNames(dbhouse));
    });
}

// Clears the line edits, puts today in the date, then refills the combos, which also empties their
// texts; kindBox, company and handler are not in the loop for that reason.
void VehicleDialog::reset()
{
    for (QLineEdit *e : {plate, name, phone, number, date, amount, due, remark})
        e->clear();
    date->setText(today());
    fillChoices();
    plate->setFocus();
}

// Called after the constructor, so its values replace what reset() put there, such as today's
// date. Combo boxes get edit text rather than an index, so a stored value shows even when it is
// not in the drop-down list.
void VehicleDialog::setRecord(const services::VehicleRecord &r)
{
    plate->setText(r.cphm);
    name->setText(r.khmc);
    phone->setText(r.khdh);
    number->setText(r.number);
    date->setText(r.date);
    if (kindBox)
        kindBox->setEditText(r.kind);
    company->setEditText(r.company);
    amount->setText(r.amount);
    handler->setEditText(r.jsr);
    due->setText(r.dueDate);
    remark->setText(r.bz);
}

// The mirror of setRecord: each text is taken as typed, untrimmed and unparsed, and a combo box
// gives its edit text whether or not it matches an item.
services::VehicleRecord VehicleDialog::record() const
{
    services::VehicleRecord r;
    r.cphm = plate->text();
    r.khmc = name->text();
    r.khdh = phone->text();
    r.number = number->text();
    r.date = date->text();
    if (kindBox)
        r.kind = kindBox->currentText();
    r.company = company->currentText();
    r.amount = amount->text();
    r.jsr = handler->currentText();
    r.dueDate = due->text();
    r.bz = remark->text();
    return r;
}

// guarded() returns false when the write is refused or fails, and save() then stops before
// afterSave, the message and any reset.
void VehicleDialog::save()
{
    // On a refusal or failure the fields keep what the operator typed.
    if (!guarded([&] {
        if (m_change)
            services::changeRecord(dbhouse, m_kind, iid, record(), session().loginuser);
        else
            services::addRecord(dbhouse, m_kind, record(), session().loginuser);
    }))
        return;
    // afterSave runs before the message, so the list behind the dialog is already reloaded when
    // the operator sees it.
    if (afterSave)
        afterSave();
    if (m_change) {
        prompts().message(QStringLiteral("修改成功！"));
        accept();
    } else {
        // The dialog stays open for the next one and says which record it saved.
        const QString plateSaved = plate->text().trimmed();
        reset();
        savedLine->setText((m_kind == Kind::Insurance ? QStringLiteral("保险记录已保存，车牌号：")
                                                      : QStringLiteral("年检记录已保存，车牌号："))
                           + plateSaved);
    }
}

// Removes the box's current text from the stored list `list` and refills the box from the
// database; blank or empty text does nothing.
void VehicleDialog::deleteChoice(QComboBox *box, const QString &list)
{
    const QString text = box->currentText().trimmed();
    if (text.isEmpty())
        return;
    guarded([&] {
        services::deleteChoice(dbhouse, list, text);
        fill(box, services::choices(dbhouse, list));
    });
}

// The typed plate is passed to the chooser; if it returns false, nothing changes. Otherwise the
// chosen plate overwrites the typed one along with name and phone, and focus moves to the number,
// the next field to fill.
void VehicleDialog::customerLookup()
{
    CustomerChoice c;
    if (!ChooseCustomer(this, plate->text(), &c))
        return;
    name->setText(c.khmc);
    phone->setText(c.khdh);
    plate->setText(c.cph);
    number->setFocus();
}

// ---------------------------------------------------------------- list window

VehicleListWindow::VehicleListWindow(Kind kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    // WA_DeleteOnClose makes "返回" (close) delete the window, which runs the destructor and closes
    // the kind's list slot.
    const bool ins = kind == Kind::Insurance;
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(ins ? QStringLiteral("Formbxcx") : QStringLiteral("Formnjcx"));
    setWindowTitle(ins ? QStringLiteral("保险信息") : QStringLiteral("年检查询"));

    QGroupBox *group = MakeConditionsBox(this);
    Edit1 = MakeEdit(group, "Edit1");
    Edit2 = MakeEdit(group, "Edit2");
    Edit3 = MakeEdit(group, "Edit3");
    Edit1->setFixedWidth(140);
    Edit2->setFixedWidth(110);
    Edit3->setFixedWidth(110);
    BitBtn1 = MakeButton(group, "BitBtn1", QStringLiteral("查询"));
    BitBtn2 = MakeButton(group, "BitBtn2", QStringLiteral("新增"));
    BitBtn3 = MakeButton(group, "BitBtn3", QStringLiteral("修改"));
    BitBtn4 = MakeButton(group, "BitBtn4", QStringLiteral("删除"));
    BitBtn5 = MakeButton(group, "BitBtn5", QStringLiteral("导出Excel"));
    BitBtn6 = MakeButton(group, "BitBtn6", QStringLiteral("返回"));
    auto *hint = new QLabel(QStringLiteral("提示：请先点击“新增”按钮"), group);
    hint->setObjectName(QStringLiteral("Label4"));
    hint->setStyleSheet(QStringLiteral("color: #b03020;"));

    DBGrid1 = MakeListGrid(this);
    StatusBar1 = MakeStatusBar(this);
    // The address of m_count is passed here, and query() writes the record count through m_count
    // afterwards.
    AddStatusPanels(StatusBar1, QStringLiteral("记录数："), &m_count);
    LayOutListWindow(this, group,
                     {new QLabel(QStringLiteral("车牌号"), group), Edit1,
                      new QLabel(ins ? QStringLiteral("日期从") : QStringLiteral("年检日期从"), group), Edit2,
                      new QLabel(QStringLiteral("到"), group), Edit3, hint},
                     {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6}, DBGrid1, StatusBar1);
    (new DateField(Edit2, Edit3))->setParent(this);
    (new DateField(Edit3, BitBtn1))->setParent(this);

    connect(BitBtn1, &QPushButton::clicked, this, &VehicleListWindow::query);
    // Enter in the plate condition runs the same query as "查询".
    connect(Edit1, &QLineEdit::returnPressed, this, &VehicleListWindow::query);
    connect(BitBtn2, &QPushButton::clicked, this, &VehicleListWindow::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &VehicleListWindow::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &VehicleListWindow::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, [this] { ExportGridToXls(DBGrid1); });
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
}

VehicleListWindow::~VehicleListWindow()
{
    // dbhouse is tested before use, and only this kind's list slot is closed.
    if (dbhouse)
        dbhouse->closeSlot(m_kind == Kind::Insurance ? services::kInsuranceListSlot : services::kInspectionListSlot);
}

void VehicleListWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Only the first show loads the last 360 days; later shows keep the operator's conditions and
    // rows.
    if (!m_shown) {
        m_shown = true;
        reload(360);
    }
}

// Both dates are parsed inside the guarded block: dates::optional throws Refusal for text that is
// no date, which stops the listing, while an empty field gives an invalid QDate. The count
// returned by listRecords goes to the status bar.
void VehicleListWindow::query()
{
    guarded([&] {
        const QDate from = dates::optional(m_kind == Kind::Insurance ? QStringLiteral("日期从") : QStringLiteral("年检日期从"),
                                           Edit2->text());
        const QDate to = dates::optional(QStringLiteral("日期到"), Edit3->text());
        const int n = services::listRecords(dbhouse, m_kind, Edit1->text(), from, to);
        ShowGridColumns(DBGrid1, dbhouse->slotModel(m_kind == Kind::Insurance ? services::kInsuranceListSlot : services::kInspectionListSlot),
                        columns(m_kind));
        m_count->setText(QString::number(n));
    });
}

// Fills the conditions as from `days` days before today to today, with no plate, then queries;
// reload(360) lists the last 360 days.
void VehicleListWindow::reload(int days)
{
    Edit1->clear();
    Edit2->setText(QDate::currentDate().addDays(-days).toString(QStringLiteral("yyyy-MM-dd")));
    Edit3->setText(today());
    query();
}

// afterSave reloads after every save while the new dialog stays open for the next record; the
// dialog is deleted explicitly once runModal returns.
void VehicleListWindow::BitBtn2Click()
{
    VehicleDialog *dlg = makeDialog(false);
    dlg->afterSave = [this] { reload(360); };
    prompts().runModal(dlg);
    delete dlg;
}

// Builds the record from the current grid row, using the column names that columns() shows; the
// remark column is "bz" for insurance and "Bz" for inspections.
void VehicleListWindow::BitBtn3Click()
{
    if (!HasCurrentRow(DBGrid1))
        return;
    const QVariant iid = CurrentField(DBGrid1, QStringLiteral("iid"));
    const auto field = [this](const char *f) { return dbv::text(CurrentField(DBGrid1, QLatin1String(f))); };
    const bool ins = m_kind == Kind::Insurance;
    services::VehicleRecord r;
    r.cphm = field("Cphm");
    r.number = field(ins ? "Bsdh" : "Njh");
    r.date = field(ins ? "Tbrq" : "Njrq");
    if (ins)
        r.kind = field("Bszl");
    r.company = field(ins ? "Bsgsmc" : "Cgsmc");
    // The amount is read as a double and turned back into text by dbv::number, not copied as the
    // cell's text.
    r.amount = dbv::number(dbv::toDouble(CurrentField(DBGrid1, ins ? QStringLiteral("Tbje") : QStringLiteral("Njfy"))));
    r.jsr = field("Jsr");
    r.dueDate = field("Dqrq");
    r.bz = field(ins ? "bz" : "Bz");
    r.khmc = field("khmc");
    r.khdh = field("khdh");
    VehicleDialog *dlg = makeDialog(true);
    dlg->iid = iid;
    dlg->setRecord(r);
    // After a change the insurance list shows the last 390 days, the inspection list 360.
    dlg->afterSave = [this, ins] { reload(ins ? 390 : 360); };
    prompts().runModal(dlg);
    delete dlg;
    // Runs after reload has replaced the rows, so the changed record is selected again by its iid.
    MoveToRow(DBGrid1, QStringLiteral("iid"), iid);
}

// Asks for confirmation naming the row's plate, deletes by iid, then re-runs query() with the
// current conditions rather than reload(), so the operator's filter stays.
void VehicleListWindow::BitBtn4Click()
{
    if (!HasCurrentRow(DBGrid1))
        return;
    const QString plate = dbv::text(CurrentField(DBGrid1, QStringLiteral("Cphm")));
    if (!prompts().question(QStringLiteral("您确定要删除") + plate + QStringLiteral("记录吗？")))
        return;
    if (!guarded([&] {
        services::deleteRecord(dbhouse, m_kind, CurrentField(DBGrid1, QStringLiteral("iid")));
    }))
        return;
    query();
}
