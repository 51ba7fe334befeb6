// 到期提示信息 (expiry reminder information): the insurance and inspection reminders.
#include "dqts.h"
#include "shell/guard.h"

#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/gridexport.h"
#include "shell/keyfilter.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"
#include "shell/tglobal.h"
#include "services/servicesops.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using services::Kind;

namespace {

const QList<GridColumn> kInsuranceColumns = {
    {QStringLiteral("sfcl"), QStringLiteral("处理否")},    {QStringLiteral("cphm"), QStringLiteral("车牌号")},
    {QStringLiteral("Tbdh"), QStringLiteral("保单号")},    {QStringLiteral("Tbrq"), QStringLiteral("投保日期")},
    {QStringLiteral("Bxzl"), QStringLiteral("保险种类")},  {QStringLiteral("Bxgs"), QStringLiteral("保险公司名称")},
    {QStringLiteral("bxje"), QStringLiteral("投保金额"), true}, {QStringLiteral("Jsr"), QStringLiteral("经手人")},
    {QStringLiteral("Dqrq"), QStringLiteral("到期日期")},  {QStringLiteral("bz"), QStringLiteral("备注")},
};
const QList<GridColumn> kInspectionColumns = {
    {QStringLiteral("sfcl"), QStringLiteral("处理否")},     {QStringLiteral("cphm"), QStringLiteral("车牌号")},
    {QStringLiteral("Njrq"), QStringLiteral("年检日期")},   {QStringLiteral("Njh"), QStringLiteral("年检号")},
    {QStringLiteral("njje"), QStringLiteral("年检金额"), true}, {QStringLiteral("Xcnjrq"), QStringLiteral("下次年检日期")},
    {QStringLiteral("Cgsmc"), QStringLiteral("车管所名称")}, {QStringLiteral("Jsr"), QStringLiteral("经手人")},
    {QStringLiteral("bz"), QStringLiteral("备注")},
};

QString queryName(Kind kind)
{
    return kind == Kind::Insurance ? services::kInsuranceDueSlot : services::kInspectionDueSlot;
}

} // namespace

TFormdqts::TFormdqts(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formdqts"));
    setWindowTitle(QStringLiteral("到期提示信息"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    const QString days = global ? global->str_tqs : QStringLiteral("10");
    for (int tab = 0; tab < 2; ++tab) {
        auto *sheet = new QWidget(PageControl1);
        sheet->setObjectName(tab == 0 ? QStringLiteral("TabSheet1") : QStringLiteral("TabSheet2"));
        QGroupBox *group = MakeConditionsBox(sheet);
        QLineEdit *edit = MakeEdit(group, tab == 0 ? "Edit1" : "Edit5");
        edit->setFixedWidth(60);
        SignedNumberKeyFilter::install(edit);
        auto *combo = new QComboBox(group);
        combo->setObjectName(tab == 0 ? QStringLiteral("ComboBox2") : QStringLiteral("ComboBox10"));
        combo->setEditable(true);
        combo->addItems({QStringLiteral("是"), QStringLiteral("否")});
        combo->setMinimumWidth(70);
        const int base = tab == 0 ? 1 : 7;
        QList<QPushButton *> buttons;
        const QStringList captions = {QStringLiteral("查询"), QStringLiteral("处理"), QStringLiteral("取消处理"),
                                      QStringLiteral("删除"), QStringLiteral("导出Excel"), QStringLiteral("返回")};
        for (int i = 0; i < captions.size(); ++i)
            buttons << MakeButton(group, QStringLiteral("BitBtn%1").arg(base + i), captions[i]);
        QTableView *grid = MakeListGrid(sheet);
        grid->setObjectName(tab == 0 ? QStringLiteral("DBGrid1") : QStringLiteral("DBGrid2"));
        // Handled reminders are drawn in red, amounts included (their right-aligned cells
        // take the row's colour from the same rule).
        SetRedRows(grid, QStringLiteral("sfcl"), QStringLiteral("是"));

        // The fields and buttons wrap onto a second line in a narrow window (1024 wide).
        auto *fields = new FlowRow(6);
        auto *lead = new QHBoxLayout;
        lead->addWidget(new QLabel(QStringLiteral("提前"), group));
        lead->addWidget(edit);
        lead->addWidget(new QLabel(QStringLiteral("天到期提醒"), group));
        fields->addLayout(lead);
        auto *handled = new QHBoxLayout;
        handled->addSpacing(6);
        handled->addWidget(new QLabel(QStringLiteral("是否处理"), group));
        handled->addWidget(combo);
        handled->addSpacing(6);
        fields->addLayout(handled);
        for (QPushButton *b : buttons)
            fields->addWidget(b);
        (new QVBoxLayout(group))->addLayout(fields);
        auto *lay = new QVBoxLayout(sheet);
        lay->addWidget(group);
        lay->addWidget(grid, 1);
        PageControl1->addTab(sheet, tab == 0 ? QStringLiteral("保险到期") : QStringLiteral("年检到期"));

        edit->setText(days);
        combo->setCurrentText(QStringLiteral("否"));
        m_pages[tab] = Page{tab == 0 ? Kind::Insurance : Kind::Inspection, edit, combo, grid, QString()};
        connect(buttons[0], &QPushButton::clicked, this, [this, tab] { query(tab); });
        connect(buttons[1], &QPushButton::clicked, this, [this, tab] { mark(tab, true); });
        connect(buttons[2], &QPushButton::clicked, this, [this, tab] { mark(tab, false); });
        connect(buttons[3], &QPushButton::clicked, this, [this, tab] { remove(tab); });
        connect(buttons[4], &QPushButton::clicked, this, [grid] { ExportGridToXls(grid); });
        connect(buttons[5], &QPushButton::clicked, this, &QWidget::close);
        if (tab == 0) {
            Edit1 = edit;
            ComboBox2 = combo;
            DBGrid1 = grid;
            BitBtn1 = buttons[0], BitBtn2 = buttons[1], BitBtn3 = buttons[2];
            BitBtn4 = buttons[3], BitBtn5 = buttons[4], BitBtn6 = buttons[5];
        } else {
            Edit5 = edit;
            ComboBox10 = combo;
            DBGrid2 = grid;
            BitBtn7 = buttons[0], BitBtn8 = buttons[1], BitBtn9 = buttons[2];
            BitBtn10 = buttons[3], BitBtn11 = buttons[4], BitBtn12 = buttons[5];
        }
    }
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(PageControl1);
    // Switching to the other page runs that page's query.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int tab) {
        if (!m_switching)
            query(tab);
    });
}

TFormdqts::~TFormdqts()
{
    if (dbhouse) {
        dbhouse->closeSlot(services::kInsuranceDueSlot);
        dbhouse->closeSlot(services::kInspectionDueSlot);
    }
}

void TFormdqts::openOnTab(int tab)
{
    tab = tab == 1 ? 1 : 0;
    m_switching = true;
    PageControl1->setCurrentIndex(tab);
    m_switching = false;
    query(tab);
}

void TFormdqts::query(int tab)
{
    Page &p = page(tab);
    if (p.days->text().trimmed().isEmpty())
        p.days->setText(QStringLiteral("0"));
    // The day field is checked before any reminder date is rewritten.
    if (!guarded([&] {
        const int days = services::reminderDays(p.days->text());
        services::refreshReminderDates(dbhouse, p.kind, days);
    }))
        return;
    p.listed = p.handled->currentText();
    relist(tab);
}

void TFormdqts::relist(int tab)
{
    Page &p = page(tab);
    guarded([&] {
        services::listDue(dbhouse, p.kind, p.listed, QDate::currentDate());
        ShowGridColumns(p.grid, dbhouse->slotModel(queryName(p.kind)),
                        p.kind == Kind::Insurance ? kInsuranceColumns : kInspectionColumns);
    });
}

bool TFormdqts::currentRow(int tab, QVariant *iid, QString *shown)
{
    Page &p = page(tab);
    if (!p.grid->model() || p.grid->model()->rowCount() == 0)
        return false;
    if (!p.grid->currentIndex().isValid())
        p.grid->selectRow(0);
    *iid = CurrentField(p.grid, QStringLiteral("iid"));
    // The question names the due date of a policy, the plate of an inspection.
    *shown = dbv::text(CurrentField(p.grid, p.kind == Kind::Insurance ? QStringLiteral("Dqrq") : QStringLiteral("cphm")));
    return true;
}

void TFormdqts::mark(int tab, bool handled)
{
    QVariant iid;
    QString shown;
    if (!currentRow(tab, &iid, &shown))
        return;
    const bool ins = page(tab).kind == Kind::Insurance;
    const QString what = ins ? QStringLiteral("到期日期为：") : QStringLiteral("车牌号为：");
    const QString verb = handled ? QStringLiteral("您确定要处理") : QStringLiteral("您确定要取消");
    if (!prompts().question(verb + what + shown + QStringLiteral("记录吗？")))
        return;
    if (!guarded([&] {
        services::setHandled(dbhouse, page(tab).kind, iid, handled);
    }))
        return;
    relist(tab);
    MoveToRow(page(tab).grid, QStringLiteral("iid"), iid);
}

void TFormdqts::remove(int tab)
{
    QVariant iid;
    QString shown;
    if (!currentRow(tab, &iid, &shown))
        return;
    const bool ins = page(tab).kind == Kind::Insurance;
    const QString what = ins ? QStringLiteral("到期日期为：") : QStringLiteral("车牌号为：");
    if (!prompts().question(QStringLiteral("您确定要删除") + what + shown + QStringLiteral("记录吗？")))
        return;
    if (!guarded([&] {
        services::deleteDue(dbhouse, page(tab).kind, iid);
    }))
        return;
    relist(tab);
}
