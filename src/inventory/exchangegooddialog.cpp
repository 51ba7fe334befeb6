/*
 * Builds the form shared by the add and change exchange-good dialogs and moves a good in and out
 * of it. The constructor's nameTyped decides three things: whether name and mnemonic can be
 * edited, which fields the Enter key walks, and where focus starts. fill() and good() copy the
 * four texts unchanged and leave number checks to the caller. The 保存 button calls the subclass's
 * BitBtn1Click.
 */
#include "exchangegooddialog.h"

#include "shell/keyfilter.h"
#include "shell/listgrid.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TExchangeGoodDialog::TExchangeGoodDialog(const QString &objectName, const QString &title, bool nameTyped, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(title);
    // With nameTyped false, the name and mnemonic fields are read-only, and changeExchangeGood
    // finds rows by name and sets only price and points.
    const auto keyField = [&](const QString &name) {
        return nameTyped ? MakeEdit(this, name, 220) : MakeReadOnlyEdit(this, name, 220);
    };
    Edit1 = keyField(QStringLiteral("Edit1"));
    Edit2 = keyField(QStringLiteral("Edit2"));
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

    if (nameTyped)
        EnterChain({Edit1, Edit2, Edit3, Edit4}, BitBtn1);
    else
        EnterChain({Edit3, Edit4}, BitBtn1);
    // The lambda makes the pure virtual call only at click time, when the subclass's override is
    // in place.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    (nameTyped ? Edit1 : Edit3)->setFocus();
}

void TExchangeGoodDialog::fill(const inventory::ExchangeGood &good)
{
    Edit1->setText(good.spmc);
    Edit2->setText(good.pyzjh);
    Edit3->setText(good.dj);
    Edit4->setText(good.jf);
}

inventory::ExchangeGood TExchangeGoodDialog::good() const
{
    return {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text()};
}
