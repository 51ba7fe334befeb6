// 修改配件/维修项目 — TFormxgspxx: changes unit, prices and category of a catalogue item.
#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
struct CatalogueItem;

class TFormxgspxx : public QDialog {
    Q_OBJECT
public:
    explicit TFormxgspxx(QWidget *parent = nullptr);

    QLineEdit *Edit1;     // 成本单价
    QLineEdit *Edit2;     // 销售单价
    QLineEdit *Edit3;     // 编号 (read-only)
    QLineEdit *Edit4;     // 名称 (read-only)
    QLineEdit *Edit5;     // 单位
    QLineEdit *Edit6;     // 规格型号 (read-only)
    QComboBox *cblb;      // 产品类 / 服务类
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消

    void fill(const CatalogueItem &item);
    // The changed item; false with *error when a price is not a number or no category is chosen.
    bool changedItem(CatalogueItem *item, QString *error) const;
};
