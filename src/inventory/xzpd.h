// 新增盘点记录 — TFormxzpd: enters counted quantities item after item.
#pragma once
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

class TFormxzpd : public QDialog {
    Q_OBJECT
public:
    explicit TFormxzpd(QWidget *parent = nullptr);
    ~TFormxzpd() override;

    QLineEdit *Edit1;          // 商品名称: search text, then the item's name
    QPushButton *SpeedButton1; // >>> stock lookup
    QLineEdit *Edit4;          // 商品编号 (read-only)
    QLineEdit *Edit2;          // 单位 (read-only)
    QLineEdit *Edit3;          // 规格型号 (read-only)
    QLineEdit *Edit5;          // 库存数量: book quantity at lookup (read-only)
    QLineEdit *Edit6;          // 盘点库存后实数量
    QLineEdit *Edit7;          // 备注说明
    QPushButton *BitBtn1;      // 保存
    QPushButton *BitBtn2;      // 返回

    // Runs after each saved record (the list reopens its query).
    std::function<void()> afterSave;

    // ">>>": finds the stock rows for the name box; one is taken at once, several go through
    // the stock picker.
    void lookup();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void clearAll();
    void placeButton();
};
