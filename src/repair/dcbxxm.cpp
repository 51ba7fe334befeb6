// 报修项目查询 — reported-item lookup: texts containing the typed text; "删除" removes one.
#include "dcbxxm.h"

#include "lookups.h"
#include "shell/guard.h"
#include "shell/dbware.h"
#include "shell/prompts.h"

#include <QSqlQueryModel>

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormdcbxxm::TFormdcbxxm(QWidget *parent)
    : TPickerForm(QStringLiteral("报修项目查询"), QString(),
                  {{QStringLiteral("bxxm"), QStringLiteral("报修项目")}},
                  QStringLiteral("选择"), QStringLiteral("返回"), parent)
{
    Label1->setText(QStringLiteral("报修项目"));
    Label2 = new QLabel(QStringLiteral("(支持模糊查询)"), GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    conditions()->addWidget(Label2, 0, 2);
    btnDelete = addButton(QStringLiteral("删除"), QStringLiteral("btnDelete"));
    connect(btnDelete, &QPushButton::clicked, this, &TFormdcbxxm::deleteCurrent);
    setGridChooses(GridChooses::Never);
    resize(620, 460);
}

void TFormdcbxxm::search()
{
    // The typed text is passed along with the rows, so a later deletion can repeat exactly this
    // search.
    showFound(Edit1->text(), lookups::reportedItems(*dbhouse, Edit1->text()));
}

// Remembers the text together with the rows it produced, so that the rows shown and m_searched
// always describe the same search.
void TFormdcbxxm::showFound(const QString &text, std::unique_ptr<QSqlQueryModel> rows)
{
    m_searched = text;
    showRows(std::move(rows));
}

void TFormdcbxxm::deleteCurrent()
{
    const int row = currentRow();
    // A current row of -1 means no row is chosen, so there is nothing to delete.
    if (row < 0)
        return;
    if (!prompts().question(QStringLiteral("您确定要删除你选择的这条记录吗？"), QStringLiteral("询问")))
        return;
    guarded([&] {
        // The iid is read from the current row before the rows are replaced, and the search is
        // then repeated with m_searched rather than Edit1's text, which may have changed since.
        lookups::deleteReportedItem(*dbhouse, gridRecord(*sourceRows(), row).value(QStringLiteral("iid")).toLongLong());
        showRows(lookups::reportedItems(*dbhouse, m_searched));
    });
    // The same row index is made current again, which lands on the record after the deleted one
    // when there is such a record.
    setCurrentRow(row);
}
