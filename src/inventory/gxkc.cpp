// 修改库存 (change stock): the opening-stock dialog of the stock query.
#include "gxkc.h"

#include "stocklevels.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/guard.h"
#include "shell/keyfilter.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormgxkc::TFormgxkc(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formgxkc"));
    setWindowTitle(QStringLiteral("修改库存"));
    // Only the opening-stock field can be edited. The three key fields show the item fill() was
    // given, and key() reads them back.
    Edit1 = MakeReadOnlyEdit(this, "Edit1", 220);
    Edit4 = MakeReadOnlyEdit(this, "Edit4", 220);
    Edit2 = MakeReadOnlyEdit(this, "Edit2", 220);
    Edit6 = MakeEdit(this, "Edit6", 220);
    // This filter accepts signed numbers, unlike the unsigned price and points fields of the
    // exchange-good dialog.
    SignedNumberKeyFilter::install(Edit6);
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("保存"), 0);
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("返回"), 0);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("商品编号"), Edit1);
    form->addRow(QStringLiteral("配件名称"), Edit4);
    form->addRow(QStringLiteral("规格型号"), Edit2);
    form->addRow(QStringLiteral("期初库存"), Edit6);
    auto *buttons = ButtonRow({BitBtn1, BitBtn2});
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));

    EnterChain({Edit6}, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormgxkc::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    Edit6->setFocus();
}

void TFormgxkc::fill(const ItemKey &key, double qty)
{
    Edit1->setText(key.spbh);
    Edit4->setText(key.spmc);
    Edit2->setText(key.xhgg);
    Edit6->setText(dbv::number(qty));
}

ItemKey TFormgxkc::key() const
{
    // The fields are read in the same order fill writes them: number, name, model. ItemKey's brace
    // initialisation depends on that order.
    return {Edit1->text(), Edit4->text(), Edit2->text()};
}

void TFormgxkc::BitBtn1Click()
{
    QString error;
    bool set = false;
    // When guarded returns false, the method stops and the dialog stays open. A refusal from
    // setOpening comes back instead as false, with error filled.
    if (!guarded([&] { set = stock::setOpening(dbhouse, key(), Edit6->text(), &error); }))
        return;
    if (!set) {
        prompts().message(error);
        return;
    }
    // afterSave reloads the list before the success message and accept, so the grid already shows
    // the new quantity when the message appears.
    if (afterSave)
        afterSave();
    prompts().message(QStringLiteral("保存成功！"));
    accept();
}
