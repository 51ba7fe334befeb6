// 修改兑换商品信息 (change exchange good): the change dialog of the exchange goods list.
#include "xgsp.h"
#include "shell/guard.h"

#include "exchangegoods.h"
#include "shell/dbware.h"
#include "shell/keyfilter.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormxgsp::TFormxgsp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formxgsp"));
    setWindowTitle(QStringLiteral("修改兑换商品信息"));
    Edit1 = MakeReadOnlyEdit(this, QStringLiteral("Edit1"), 220);
    Edit2 = MakeReadOnlyEdit(this, QStringLiteral("Edit2"), 220);
    Edit3 = MakeEdit(this, QStringLiteral("Edit3"), 220);
    Edit4 = MakeEdit(this, QStringLiteral("Edit4"), 220);
    UnsignedNumberKeyFilter::install(Edit3);
    UnsignedNumberKeyFilter::install(Edit4);
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("保存"), 0);
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("返回"), 0);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("商品名称"), Edit1);
    form->addRow(QStringLiteral("拼音助记符"), Edit2);
    form->addRow(QStringLiteral("单价"), Edit3);
    form->addRow(QStringLiteral("兑换需积分数"), Edit4);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(ButtonRow({BitBtn1, BitBtn2}));
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));

    EnterChain({Edit3, Edit4}, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormxgsp::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    Edit3->setFocus();
}

void TFormxgsp::fill(const inventory::ExchangeGood &good)
{
    Edit1->setText(good.spmc);
    Edit2->setText(good.pyzjh);
    Edit3->setText(good.dj);
    Edit4->setText(good.jf);
}

inventory::ExchangeGood TFormxgsp::good() const
{
    return {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text()};
}

void TFormxgsp::BitBtn1Click()
{
    if (!guarded([&] { inventory::changeExchangeGood(dbhouse, good()); }))
        return;
    if (afterSave)
        afterSave();
    prompts().message(QStringLiteral("修改成功！"));
    accept();
}
