// 新增兑换商品 (new exchange good): the add dialog of the exchange goods list.
#include "xzsp.h"
#include "shell/guard.h"

#include "exchangegoods.h"
#include "shell/dbware.h"
#include "shell/keyfilter.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"
#include "shell/utils.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormxzsp::TFormxzsp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formxzsp"));
    setWindowTitle(QStringLiteral("新增兑换商品"));
    Edit1 = MakeEdit(this, QStringLiteral("Edit1"), 220);
    Edit2 = MakeEdit(this, QStringLiteral("Edit2"), 220);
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

    EnterChain({Edit1, Edit2, Edit3, Edit4}, BitBtn1);
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &name) {
        Edit2->setText(name.isEmpty() ? QString() : PinyinInitials(name));
    });
    connect(BitBtn1, &QPushButton::clicked, this, &TFormxzsp::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    Edit1->setFocus();
}

void TFormxzsp::BitBtn1Click()
{
    if (Edit1->text().isEmpty()) {
        prompts().message(QStringLiteral("商品名称不能为空！"));
        return;
    }
    if (!guarded([&] {
        inventory::addExchangeGood(dbhouse, {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text()});
    }))
        return;
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4})
        e->clear();
    if (afterSave)
        afterSave();
    Edit1->setFocus();
}
