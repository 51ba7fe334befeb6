// 新增兑换商品 (new exchange good): the add dialog of the exchange goods list.
#include "xzsp.h"

#include "shell/dbware.h"
#include "shell/guard.h"
#include "shell/utils.h"

#include <QLineEdit>

TFormxzsp::TFormxzsp(QWidget *parent)
    : TExchangeGoodDialog(QStringLiteral("Formxzsp"), QStringLiteral("新增兑换商品"), true, parent)
{
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &name) {
        Edit2->setText(name.isEmpty() ? QString() : PinyinInitials(name));
    });
}

void TFormxzsp::BitBtn1Click()
{
    // A missing name or a bad number is refused by the operation with its message.
    if (!guarded([&] { inventory::addExchangeGood(dbhouse, good()); }))
        return;
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4})
        e->clear();
    if (afterSave)
        afterSave();
    Edit1->setFocus();
}
