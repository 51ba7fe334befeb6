// 新增盘点记录 (new stocktake record): the counted quantity of one item after another.
#include "xzpd.h"
#include "shell/guard.h"

#include "dckcxx.h"
#include "stocktake.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/keyfilter.h"
#include "shell/listgrid.h"
#include "shell/messages.h"
#include "shell/prompts.h"

#include <QApplication>
#include <QDate>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormxzpd::TFormxzpd(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formxzpd"));
    setWindowTitle(QStringLiteral("新增盘点记录"));
    Edit1 = MakeEdit(this, QStringLiteral("Edit1"), 260);
    // The >>> button is a child of Edit1 and sits inside its right edge; placeButton keeps it
    // there.
    SpeedButton1 = MakeButton(Edit1, "SpeedButton1", QStringLiteral(">>>"), 0);
    SpeedButton1->setCursor(Qt::ArrowCursor);
    SpeedButton1->setFocusPolicy(Qt::StrongFocus);
    SpeedButton1->hide();
    // A 44-pixel right margin matches the button's width, so typed text never runs underneath it.
    Edit1->setTextMargins(0, 0, 44, 0);
    Edit4 = MakeReadOnlyEdit(this, QStringLiteral("Edit4"), 260);
    Edit2 = MakeReadOnlyEdit(this, QStringLiteral("Edit2"), 260);
    Edit3 = MakeReadOnlyEdit(this, QStringLiteral("Edit3"), 260);
    Edit5 = MakeReadOnlyEdit(this, QStringLiteral("Edit5"), 260);
    Edit6 = MakeEdit(this, QStringLiteral("Edit6"), 260);
    // The counted quantity takes only the keys that UnsignedNumberKeyFilter lets through.
    UnsignedNumberKeyFilter::install(Edit6);
    Edit7 = MakeEdit(this, QStringLiteral("Edit7"), 260);
    Edit7->setMaxLength(255);
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("保存"), 0);
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("返回"), 0);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("商品名称"), Edit1);
    form->addRow(QStringLiteral("商品编号"), Edit4);
    form->addRow(QStringLiteral("单位"), Edit2);
    form->addRow(QStringLiteral("规格型号"), Edit3);
    form->addRow(QStringLiteral("库存数量"), Edit5);
    form->addRow(QStringLiteral("盘点库存后实数量"), Edit6);
    auto *note = new QLabel(QStringLiteral("(盘点后实际库存数量,可到库存查询里查询)"), this);
    note->setObjectName(QStringLiteral("Label8"));
    form->addRow(QString(), note);
    form->addRow(QStringLiteral("备注说明"), Edit7);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(ButtonRow({BitBtn1, BitBtn2}));
    setFixedSize(sizeHint().expandedTo(QSize(440, 0)));

    // Enter in the name box runs the lookup; after it the counted quantity and the remark,
    // whose Enter saves.
    connect(Edit1, &QLineEdit::returnPressed, this, &TFormxzpd::lookup);
    // Edit1 stays out of this chain because Enter in Edit1 runs lookup instead of moving on.
    EnterChain({Edit6, Edit7}, BitBtn1);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFormxzpd::lookup);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormxzpd::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ShowWhileFocused(SpeedButton1, Edit1);
}

TFormxzpd::~TFormxzpd() = default;

void TFormxzpd::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    placeButton();
}

void TFormxzpd::placeButton()
{
    // The button keeps to the box's right end: for a 260-pixel box it starts at x 216, 44 wide and
    // as tall as the box.
    SpeedButton1->setGeometry(Edit1->width() - 44, 0, 44, Edit1->height());
}

void TFormxzpd::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    placeButton();
    // Each time the dialog is shown it starts empty with the name box focused, even if fields were
    // left filled when it was last closed.
    clearAll();
}

void TFormxzpd::clearAll()
{
    for (QLineEdit *e : {Edit1, Edit4, Edit2, Edit3, Edit5, Edit6, Edit7})
        e->clear();
    Edit1->setFocus();
}

// The lookup counts the stock rows that match the name box. With none, a message appears and the
// fields stay unchanged. With one, row 0 is taken. With several, the picker opens with the same
// search text, and a cancel or no chosen row leaves everything as it was. stocktakeItemAt reads
// from the result that lookupStocktakeItems has just produced, so the two calls must stay in this
// order.
void TFormxzpd::lookup()
{
    int rows = 0;
    if (!guarded([&] {
        rows = inventory::lookupStocktakeItems(dbhouse, Edit1->text());
    }))
        return;
    if (rows == 0) {
        prompts().message(messages::kNoRecord);
        return;
    }
    int row = 0;
    if (rows > 1) {
        TFormdckcxx picker(this);
        picker.Edit1->setText(Edit1->text());
        if (prompts().runModal(&picker) != QDialog::Accepted || picker.chosenRow() < 0)
            return;
        row = picker.chosenRow();
    }
    const inventory::StocktakeItem item = inventory::stocktakeItemAt(dbhouse, row);
    Edit4->setText(item.key.spbh);
    // The search text is replaced by the item's full name, so the saved key holds the stored name
    // rather than what was typed.
    Edit1->setText(item.key.spmc);
    Edit2->setText(item.dw);
    Edit3->setText(item.key.xhgg);
    // The book quantity is kept as shown at lookup time; it is saved beside the counted quantity.
    Edit5->setText(dbv::number(item.kcsl));
    Edit6->setFocus();
}

// The name and the counted quantity are required. The book quantity, code, unit and spec come from
// the last lookup, so when no lookup was run they are saved empty. The record is dated today. A
// successful save runs afterSave, shows a message and empties the form for the next item.
void TFormxzpd::BitBtn1Click()
{
    if (Edit1->text().isEmpty()) {
        prompts().message(QStringLiteral("名称不能为空！"));
        return;
    }
    if (Edit6->text().isEmpty()) {
        prompts().message(QStringLiteral("盘点库存数量不能为空！"));
        return;
    }
    inventory::StocktakeEntry entry;
    // The key is built in the order code, name, spec.
    entry.key = {Edit4->text(), Edit1->text(), Edit3->text()};
    entry.dw = Edit2->text();
    entry.kcsl = Edit5->text();
    entry.pdsl = Edit6->text();
    entry.bz = Edit7->text();
    // What the operator typed stays for a correction.
    if (!guarded([&] { inventory::saveStocktake(dbhouse, entry, QDate::currentDate()); }))
        return;
    if (afterSave)
        afterSave();
    prompts().message(QStringLiteral("新增成功！"));
    clearAll();
}
