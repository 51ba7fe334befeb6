// 应付款管理(进货付款) (goods-in payment): one payment against a goods-in document.
#include "xzhk2.h"

// Payment dialog on the payables ledger. The list gives its object name, its title and the
// captions of its fields, from the document number to the amount paid.
TFormxzhk2::TFormxzhk2(QWidget *parent)
    : TLedgerEntryDialog(accounts::payables(),
                         {QStringLiteral("Formxzhk2"), QStringLiteral("应付款管理(进货付款)"), QStringLiteral("入库单号"),
                          QStringLiteral("供应商名称"), QStringLiteral("联系电话"), QStringLiteral("本张入库单总额"),
                          QStringLiteral("本张单据已付款"), QStringLiteral("付款摘要"), QStringLiteral("付款金额")},
                         parent)
{
}
