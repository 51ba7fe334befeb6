/*
 * Builds and drives the entry dialog shared by goods-in and issue documents. A derived window
 * makes its header, edjh, Edit1 to Edit7 and Button1, then calls layOut, which makes the line and
 * document buttons, the scratch-line grid and the totals, and connects them. Each line button
 * works on the document's scratch table through stockdocs calls and then calls refillLine, which
 * empties the line fields and rereads the grid and totals. m_loadedIid links a double-click in
 * loadLine to a later changeLine, and the window supplies its own fields and rules through the
 * pure virtual methods.
 */
#include "docentry.h"

#include "docprint.h"
#include "shell/messages.h"
#include "shell/dbvalues.h"
#include "shell/docnumbers.h"
#include "shell/guard.h"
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

// Only the kind and the grid columns are stored; every widget pointer stays null until the derived
// window and layOut make them.
TStockDocForm::TStockDocForm(Doc doc, const QList<GridColumn> &columns, QWidget *parent)
    : QDialog(parent), m_doc(doc), m_columns(columns)
{
}

TStockDocForm::~TStockDocForm()
{
    // Releases this document kind's scratch grid, only while dbhouse is set.
    if (dbhouse)
        closeGrid(dbhouse, scratchGrid());
}

Grid TStockDocForm::scratchGrid() const
{
    // Any kind other than GoodsIn uses the issue scratch grid.
    return m_doc == Doc::GoodsIn ? Grid::GoodsInScratch : Grid::IssueScratch;
}

// Edit1, Edit4, Edit5 and Button1 must exist before this call because they are connected here.
// Button1 is placed only if Edit1 is among the cells.
void TStockDocForm::layOut(QLayout *head, const QString &hintText, QGroupBox *group,
                           const QList<QPair<QString, QWidget *>> &cells, const QString &gridHintText)
{
    auto *hint = new QLabel(hintText, this);
    hint->setObjectName(QStringLiteral("Label20"));
    hint->setStyleSheet(QStringLiteral("color: #b03020;"));
    hint->setWordWrap(true);

    auto *line = new QGridLayout;
    int col = 0;
    for (const auto &c : cells) {
        line->addWidget(new QLabel(c.first, group), 0, col);
        // Labels go on row 0 and fields on row 1. Button1 takes the column after Edit1 and moves
        // later cells right: cells Edit1, Edit2 put Edit1 in column 0, Button1 in 1, and Edit2
        // with its label in 2.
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

    auto *gridHint = new QLabel(gridHintText, this);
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
    // With stretch 1, the grid takes any extra height.
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(StatusBar1);
    lay->addLayout(ButtonRow({BitBtn5, BitBtn6, BitBtn7, BitBtn8, BitBtn9}));
    resize(1100, 680);

    // textEdited fires only for typing, not for setText, so loadLine and itemLookup can fill the
    // fields without recomputing the amount.
    connect(Edit4, &QLineEdit::textEdited, this, &TStockDocForm::proposeAmount);
    connect(Edit5, &QLineEdit::textEdited, this, &TStockDocForm::proposeAmount);
    connect(Button1, &QPushButton::clicked, this, &TStockDocForm::itemLookup);
    connect(BitBtn1, &QPushButton::clicked, this, &TStockDocForm::refillLine);
    connect(BitBtn2, &QPushButton::clicked, this, &TStockDocForm::addLine);
    connect(BitBtn3, &QPushButton::clicked, this, &TStockDocForm::changeLine);
    connect(BitBtn4, &QPushButton::clicked, this, &TStockDocForm::deleteLine);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TStockDocForm::loadLine);
    connect(BitBtn5, &QPushButton::clicked, this, [this] { newDocument(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { saveDocument(); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { printPreview(); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { designStockTemplate(this, m_doc); });
    connect(BitBtn9, &QPushButton::clicked, this, &QDialog::reject);
}

bool TStockDocForm::hasLines() const
{
    // Also false when no model has been set yet.
    return DBGrid1->model() && DBGrid1->model()->rowCount() > 0;
}

void TStockDocForm::proposeAmount()
{
    // No amount is proposed until the line has a name.
    if (Edit2->text().isEmpty())
        return;
    // An empty quantity or price becomes "0" unless it is the field being typed in. For example,
    // typing 3 in Edit4 with Edit5 empty sets Edit5 to "0", and the amount is proposed from "3"
    // and "0".
    for (QLineEdit *e : {Edit4, Edit5})
        if (e->text().isEmpty() && e != focusWidget())
            e->setText(QStringLiteral("0"));
    const QString amount = proposedAmount(Edit4->text().isEmpty() ? QStringLiteral("0") : Edit4->text(),
                                          Edit5->text().isEmpty() ? QStringLiteral("0") : Edit5->text());
    // An empty proposal leaves the typed amount alone.
    if (!amount.isEmpty())
        Edit6->setText(amount);
}

void TStockDocForm::refillLine()
{
    clearLine();
    // With the loaded row reset, changeLine refuses until the next double-click.
    m_loadedIid = 0;
    Edit7->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    double sl = 0, je = 0;
    // If opening the scratch lines fails, sl and je stay 0 and the totals show zero.
    guarded([&] { openScratch(dbhouse, m_doc, &sl, &je); });
    ShowGridColumnsInOrder(DBGrid1, gridModel(dbhouse, scratchGrid()), m_columns);
    m_totalQty->setText(dbv::number(sl));
    m_totalAmount->setText(dbv::number(je));
}

void TStockDocForm::itemLookup()
{
    // The issue matches the mnemonic at the start of the typed text, goods-in anywhere.
    const bool startsWith = m_doc == Doc::Issue;
    std::unique_ptr<QSqlQueryModel> found;
    // The catalogue search uses the typed number; if it fails, the fields are left unchanged.
    if (!guarded([&] { found = inventory::catalogueItems(*dbhouse, Edit1->text(), true, false, startsWith); }))
        return;
    // With no match, a message is shown and nothing is filled.
    if (found->rowCount() == 0) {
        prompts().message(messages::kNoRecord);
        return;
    }
    QSqlRecord row;
    if (found->rowCount() > 1) {
        // With several matches, the found rows are handed to the picker; closing it without a
        // choice fills nothing.
        const std::optional<QSqlRecord> chosen = hooks::pickStockedItem(this, std::move(found), Edit1->text(), startsWith);
        if (!chosen)
            return;
        row = *chosen;
    } else {
        row = gridRecord(*found, 0);
    }
    // Number, name and unit come from the chosen row here; prices and focus are left to showItem.
    const FoundItem item = foundItem(inventory::CatalogueMatch::from(row));
    Edit1->setText(item.spbh);
    Edit2->setText(item.spmc);
    Edit3->setText(item.dw);
    showItem(item);
}

TypedLine TStockDocForm::typedLine() const
{
    TypedLine t;
    t.spbh = Edit1->text();
    t.spmc = Edit2->text();
    t.dw = Edit3->text();
    t.sl = Edit4->text();
    t.dj = Edit5->text();
    t.je = Edit6->text();
    t.drq = Edit7->text();
    // The window's own fields are added last, after the shared ones are set.
    typedOwnFields(&t);
    return t;
}

void TStockDocForm::addLine()
{
    // The line is converted with the typed document number and the logged-in user. If that or the
    // insert fails, refillLine is skipped, so the typed line stays for correcting.
    if (!guarded([&] { addScratchLine(dbhouse, m_doc, convertLine(m_doc, typedLine(), typedNumber(), session().loginuser)); }))
        return;
    refillLine();
    // The next line starts in its first field: Enter on the add button again would only be
    // refused for the empty name.
    Edit1->setFocus();
}

void TStockDocForm::loadLine()
{
    // Needs rows and a valid current cell; otherwise the line fields and m_loadedIid are left as
    // they were.
    if (!hasLines() || !DBGrid1->currentIndex().isValid())
        return;
    const auto field = [this](const char *f) { return dbv::text(CurrentField(DBGrid1, QLatin1String(f))); };
    Edit1->setText(field("spbh"));
    Edit2->setText(field("spmc"));
    Edit3->setText(field("dw"));
    Edit4->setText(field("sl"));
    Edit5->setText(field("dj"));
    Edit6->setText(field("je"));
    Edit7->setText(field("drq"));
    showOwnFields(field);
    // changeLine rewrites the iid remembered here, even if the grid's current row moves
    // afterwards.
    m_loadedIid = CurrentField(DBGrid1, QStringLiteral("iid")).toLongLong();
}

void TStockDocForm::changeLine()
{
    if (!hasLines())
        return;
    // Without a double-clicked row there is nothing to rewrite.
    if (m_loadedIid == 0) {
        prompts().message(QStringLiteral("请先双击要修改的记录！"));
        return;
    }
    bool changed = false;
    if (!guarded([&] {
            changed = changeScratchLine(dbhouse, m_doc, m_loadedIid, convertLine(m_doc, typedLine(), typedNumber(), session().loginuser));
        }))
        return;
    // changed is false when the remembered iid no longer exists; both outcomes then empty the line
    // and forget the loaded row. If the change itself fails, the fields and m_loadedIid stay.
    prompts().message(changed ? QStringLiteral("修改成功！") : QStringLiteral("要修改的记录已经不存在了！"));
    refillLine();
}

void TStockDocForm::deleteLine()
{
    // Deletes the grid's current row, which may differ from the row loaded for changing.
    if (!HasCurrentRow(DBGrid1))
        return;
    if (!prompts().question(QStringLiteral("您确定要删除选择的这条记录吗？")))
        return;
    const qint64 iid = CurrentField(DBGrid1, QStringLiteral("iid")).toLongLong();
    // Only a successful delete refreshes the grid; refillLine then also clears m_loadedIid, so a
    // row loaded before the delete can no longer be changed.
    if (guarded([&] { deleteScratchLine(dbhouse, m_doc, iid); }))
        refillLine();
}

QString TStockDocForm::typedNumber() const
{
    // The placeholder text maps to an empty number, so a new document passes an empty number to
    // convertLine until its save.
    return edjh->text() == docnumbers::notYetTaken() ? QString() : edjh->text();
}

void TStockDocForm::showNumberAtSave()
{
    edjh->setText(docnumbers::notYetTaken());
    // Grey text marks the placeholder as something other than a typed number.
    edjh->setStyleSheet(QStringLiteral("QLineEdit { color: #8a8f96; }"));
}
