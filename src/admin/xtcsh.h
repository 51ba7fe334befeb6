// 系统初始化 (system initialization) — TFormxtcsh: empties the business tables.
#pragma once
#include <QWidget>

class QPushButton;

class TFormxtcsh : public QWidget {
    Q_OBJECT
public:
    explicit TFormxtcsh(QWidget *parent = nullptr);
    QPushButton *BitBtn1; // 初始化
    QPushButton *BitBtn2; // 返回
    void BitBtn1Click();
};

inline TFormxtcsh *Formxtcsh = nullptr;
