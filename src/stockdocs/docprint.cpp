// Printing of goods-in and issue documents through the report engine.
#include "docprint.h"

#include "report/treport.h"
#include "report/reportmodel.h"
#include "shell/main.h"
#include "shell/prompts.h"
#include "shell/tglobal.h"
#include "shell/listgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QLineEdit>
#include <QPushButton>

namespace {
QString templateOf(stockdocs::Doc doc)
{
    return doc == stockdocs::Doc::GoodsIn ? stockdocs::kGoodsInTemplate : stockdocs::kIssueTemplate;
}
} // namespace

bool runShown(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const stockdocs::Refused &e) {
        prompts().message(e.message());
    } catch (const DbError &e) {
        prompts().error(e.message());
    }
    return false;
}

bool printStockDocument(QWidget *parent, stockdocs::Doc doc, bool fromScratch, const stockdocs::PrintHeader &h,
                        const QString &pdfFile)
{
    if (!runShown([&] { stockdocs::fillPrintTables(dbhouse, doc, fromScratch, h); }))
        return false;
    TReport report;
    report.setProgramDir(TFormmain::programDir());
    if (!report.load(templateOf(doc)))
        return false;
    // The shop's title heads the page when the template has the place for it.
    if (global && !global->strjbt.isEmpty() && report.templ().findText(QStringLiteral("memo1")))
        report.setText(QStringLiteral("memo1"), global->strjbt);
    if (!pdfFile.isEmpty())
        return report.exportPdf(pdfFile);
    report.showPreview(parent);
    return true;
}

void designStockTemplate(QWidget *parent, stockdocs::Doc doc)
{
    TReport report;
    report.setProgramDir(TFormmain::programDir());
    if (report.load(templateOf(doc)))
        report.design(parent);
}

QPushButton *MakeLookupButton(QWidget *parent, const QString &name, QLineEdit *field)
{
    QPushButton *b = MakeButton(parent, name, QStringLiteral(">>>"), 0);
    b->setFixedWidth(40);
    b->setFocusPolicy(Qt::StrongFocus);
    QSizePolicy keep = b->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    b->setSizePolicy(keep);
    b->setVisible(false);
    QObject::connect(qApp, &QApplication::focusChanged, b, [b, field](QWidget *, QWidget *now) {
        b->setVisible(now == field || now == b);
    });
    return b;
}

void ShowColumnsInOrder(QTableView *grid, QSqlQueryModel *model, const QList<GridColumn> &columns)
{
    ShowGridColumns(grid, model, columns);
    QHeaderView *header = grid->horizontalHeader();
    const QSqlRecord rec = model->record();
    int visual = 0;
    for (const GridColumn &c : columns) {
        const int logical = rec.indexOf(c.field);
        if (logical >= 0)
            header->moveSection(header->visualIndex(logical), visual++);
    }
}
