// 修改维修项目 (change repair item) — TFormxggsje: a repair item's name and labour amount.
#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

class TFormxggsje : public QDialog {
    Q_OBJECT
public:
    TFormxggsje(const QString &name, const QString &amount, QWidget *parent = nullptr);
    QLineEdit *Edit5;     // 维修项目名称
    QLineEdit *Edit14;    // 工时金额
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 返回
    // The amount typed; false when it is not a number.
    bool amount(double *value) const;
    // The name typed, trimmed.
    QString name() const;
};
