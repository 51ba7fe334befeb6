// 还款管理(应收款) (receipt): one receipt against a repair order, shown as "应收管理".
#include "xzhk.h"

TFormxzhk::TFormxzhk(QWidget *parent)
    : TLedgerEntryDialog(accounts::receivables(),
                         {QStringLiteral("Formxzhk"), QStringLiteral("应收管理"), QStringLiteral("销售单号"),
                          QStringLiteral("客户姓名"), QStringLiteral("客户联系电话"), QStringLiteral("本张单销售总额"),
                          QStringLiteral("本张单据已收款"), QStringLiteral("收款摘要"), QStringLiteral("收款金额")},
                         parent)
{
}
