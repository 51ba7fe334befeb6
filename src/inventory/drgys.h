// 导入供货商 — TFormdrgys: imports suppliers from a spreadsheet, or deletes them all.
#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class TFormdrgys : public QDialog {
    Q_OBJECT
public:
    explicit TFormdrgys(QWidget *parent = nullptr);

    QLabel *Label1;             // 供货商资料导入格式 (opens the sample folder)
    QPushButton *BitBtn1;       // 导入供货商资料
    QPushButton *BitBtn2;       // 删除所有供货商
    QProgressBar *ProgressBar1;

    // After an import (false) or the deletion of every supplier (true): the list reopens.
    std::function<void(bool all)> afterChange;

    void Label1Click();
    void BitBtn1Click();
    void BitBtn2Click();

private:
    QPushButton *m_cancelRead = nullptr; // shown while the reader works
};
