// 库存查询 — TFormkccx: stock levels of the product items, with the opening-stock correction.
#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

class TFormkccx : public QWidget {
    Q_OBJECT
public:
    explicit TFormkccx(QWidget *parent = nullptr);
    ~TFormkccx() override;

    QLineEdit *m_item;      // part number or name
    QPushButton *m_query;  // 查询
    QPushButton *m_openingStock;  // 修改期初库存
    QPushButton *m_export;  // 导出Excel
    QPushButton *m_close;  // 返回
    QTableView *m_stock;   // qkccx
    QStatusBar *m_statusBar;

    void query();
    void changeOpeningStock();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLabel *m_qty = nullptr;
    QLabel *m_value = nullptr;
    bool m_shown = false;
};

inline TFormkccx *Formkccx = nullptr;
