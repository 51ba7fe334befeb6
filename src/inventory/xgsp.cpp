// 修改兑换商品信息 (change exchange good): the change dialog of the exchange goods list.
#include "xgsp.h"

#include "shell/dbware.h"
#include "shell/guard.h"
#include "shell/prompts.h"

TFormxgsp::TFormxgsp(QWidget *parent)
    : TExchangeGoodDialog(QStringLiteral("Formxgsp"), QStringLiteral("修改兑换商品信息"), false, parent)
{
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
