// 维修单查询条件 — stored repair order lookup: by customer name or telephone (starts with),
// form date range, plate and document number.
#include "cxts.h"

#include "lookups.h"
#include "shell/dbware.h"
#include "shell/pickdate.h"
#include "shell/prompts.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQueryModel>

namespace {
// Puts the caption in column col and the edit in col+1 of the given row, so each call fills two
// grid cells; the caption is made the edit's buddy, so activating it moves focus to the edit.
QLineEdit *addField(QWidget *parent, QGridLayout *grid, int row, int col, const QString &label, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMinimumWidth(130);
    auto *l = new QLabel(label, parent);
    l->setBuddy(e);
    grid->addWidget(l, row, col, Qt::AlignRight);
    grid->addWidget(e, row, col + 1);
    return e;
}
} // namespace

TFormcxts::TFormcxts(QWidget *parent)
    : TPickerForm(QStringLiteral("维修单查询条件"), QString(),
                  {{QStringLiteral("djh"), QStringLiteral("单据号")},
                   {QStringLiteral("khmc"), QStringLiteral("客户名称")},
                   {QStringLiteral("khdh"), QStringLiteral("电话")},
                   {QStringLiteral("khdz"), QStringLiteral("地址")},
                   {QStringLiteral("drq"), QStringLiteral("日期")},
                   {QStringLiteral("zje"), QStringLiteral("维修金额"), true},
                   {QStringLiteral("cx"), QStringLiteral("车型")},
                   {QStringLiteral("cphm"), QStringLiteral("车牌号")},
                   {QStringLiteral("cjh"), QStringLiteral("车架号")},
                   {QStringLiteral("fdjh"), QStringLiteral("发动机号")},
                   {QStringLiteral("czy"), QStringLiteral("操作员")}},
                  QStringLiteral("确定"), QStringLiteral("取消"), parent)
{
    // Edit1 and Label1 come from TPickerForm and serve here as the order-number condition.
    Label1->setText(QStringLiteral("维修单号"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QWidget *g = GroupBox1;
    // The customer and plate fields fill columns 2 to 5 of row 0, and the two dates fill columns 0
    // to 3 of row 1.
    Edit2 = addField(g, conditions(), 0, 2, QStringLiteral("客户姓名或电话"), QStringLiteral("Edit2"));
    Edit3 = addField(g, conditions(), 0, 4, QStringLiteral("车牌号"), QStringLiteral("Edit3"));
    Edit4 = addField(g, conditions(), 1, 0, QStringLiteral("填单日期从"), QStringLiteral("Edit4"));
    Edit5 = addField(g, conditions(), 1, 2, QStringLiteral("到"), QStringLiteral("Edit5"));
    Label6 = new QLabel(QStringLiteral("提示：请先点击查询！"), g);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setStyleSheet(QStringLiteral("color: #b03020;"));
    // The hint spans columns 4 and 5 of row 1, next to the dates.
    conditions()->addWidget(Label6, 1, 4, 1, 2);
    date4 = new DateField(Edit4, Edit5);
    date5 = new DateField(Edit5);
    setGridChooses(GridChooses::Never);
    resize(1100, 520);
}

void TFormcxts::showEvent(QShowEvent *event)
{
    // Every showing clears the three text conditions and resets the range to the 180 days ending
    // today, so a reopened dialog does not carry over the last search's conditions.
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    const QDate today = QDate::currentDate();
    // The same yyyy-MM-dd format that search() parses, so the preset dates always pass its check.
    Edit4->setText(today.addDays(-180).toString(QStringLiteral("yyyy-MM-dd")));
    Edit5->setText(today.toString(QStringLiteral("yyyy-MM-dd")));
    TPickerForm::showEvent(event);
}

void TFormcxts::search()
{
    lookups::OrderFilter f;
    f.djh = Edit1->text();
    f.customer = Edit2->text();
    f.plate = Edit3->text();
    // Each date edit is paired with the filter field it fills and the caption used in its error
    // message.
    const struct {
        QLineEdit *edit;
        QDate *date;
        const char *label;
    } dates[] = {{Edit4, &f.from, "填单日期从"}, {Edit5, &f.to, "到"}};
    for (const auto &d : dates) {
        const QString t = d.edit->text().trimmed();
        // An empty date leaves its QDate default, which is invalid, so repairOrders adds no bound
        // on that side.
        if (t.isEmpty())
            continue;
        *d.date = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        // Text that does not parse as yyyy-MM-dd, such as a month of 13, stops the search: the
        // message names the field, focus returns to it, and the grid keeps its previous rows.
        if (!d.date->isValid()) {
            prompts().message(QStringLiteral("%1的日期不对：%2").arg(QString::fromUtf8(d.label), t));
            d.edit->setFocus();
            return;
        }
    }
    // The customer, plate and number texts are passed untrimmed; only the dates are trimmed.
    showRows(lookups::repairOrders(*dbhouse, f));
}
