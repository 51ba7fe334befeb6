// 客户信息 — TFormkhcx: the customer and vehicle register.
#pragma once
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

class TFormkhcx : public QWidget {
    Q_OBJECT
public:
    explicit TFormkhcx(QWidget *parent = nullptr);
    ~TFormkhcx() override;

    QLineEdit *m_name;      // name or mnemonic
    QLineEdit *m_phone;      // telephone
    QPushButton *m_query;  // 查询
    QPushButton *m_add;  // 新增
    QPushButton *m_change;  // 修改
    QPushButton *m_delete;  // 删除
    QPushButton *m_export;  // 导出Excel
    QPushButton *m_close;  // 返回
    QPushButton *m_pictures;  // 图片管理
    QTableView *m_customers;   // qkhcx
    QStatusBar *m_statusBar;

    // Reruns the search with the current conditions.
    void query();
    void addCustomer();
    void changeCustomer();
    void deleteCustomer();
    void openPictures();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLabel *m_count = nullptr;
    bool m_shown = false;
};

inline TFormkhcx *Formkhcx = nullptr;
