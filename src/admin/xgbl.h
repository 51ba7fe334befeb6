// 修改提成比例 (change commission ratio) — TFormxgbl: a team's commission percentage.
#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

class TFormxgbl : public QDialog {
    Q_OBJECT
public:
    explicit TFormxgbl(const QString &ratio, QWidget *parent = nullptr);
    QLineEdit *Edit1;     // 提成比例 %
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消
    // The ratio typed; false when it is not a number.
    bool ratio(double *value) const;
};
