// 修改姓名 (change name) — the name of an operator.
#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

class TFormxgxm : public QDialog {
    Q_OBJECT
public:
    TFormxgxm(const QString &dm, const QString &name, QWidget *parent = nullptr);
    QString name() const;

    QLineEdit *Edit1; // 用户代号, read-only
    QLineEdit *Edit2; // 用户姓名
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消
};
