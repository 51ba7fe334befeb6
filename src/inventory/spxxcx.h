// 维修项目/配件信息管理 — TFormspxxcx: the catalogue list of parts, goods and repair items.
#pragma once
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

class TFormspxxcx : public QWidget {
    Q_OBJECT
public:
    explicit TFormspxxcx(QWidget *parent = nullptr);
    ~TFormspxxcx() override;

    QLineEdit *m_item;      // number or name
    QComboBox *m_category;       // 所有 / 产品类 / 服务类
    QPushButton *m_query;  // 查询
    QPushButton *m_add;  // 新增
    QPushButton *m_change;  // 修改
    QPushButton *m_delete;  // 删除
    QPushButton *m_export;  // 导出Excel
    QPushButton *m_close;  // 返回
    QTableView *m_items;   // qspxxcx
    QStatusBar *m_statusBar;

    // Reruns the search with the current conditions.
    void query();
    void addItem();
    void changeItem();
    void deleteItem();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLabel *m_count = nullptr;
    bool m_shown = false;
};

inline TFormspxxcx *Formspxxcx = nullptr;
