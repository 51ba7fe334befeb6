// 客户供应商管理 — TFormkhgysgl: the supplier list.
#pragma once
#include <QVariant>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

// Supplier list window. It deletes itself on close and releases its search query in the
// destructor.
class TFormkhgysgl : public QWidget {
    Q_OBJECT
public:
    explicit TFormkhgysgl(QWidget *parent = nullptr);
    ~TFormkhgysgl() override;

    QLineEdit *Edit1;      // name or telephone
    QPushButton *BitBtn1;  // 查询
    QPushButton *BitBtn2;  // 新增
    QPushButton *BitBtn3;  // 修改
    QPushButton *BitBtn4;  // 删除
    QPushButton *BitBtn5;  // 导入供应商
    QPushButton *BitBtn6;  // 导出Excel
    QPushButton *BitBtn7;  // 返回
    QTableView *DBGrid1;   // qkhr
    QStatusBar *StatusBar1;

    void query();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    // Status bar label that shows the row count; AddStatusPanels sets it.
    QLabel *m_count = nullptr;
    // Set on the first show so the first query runs only once.
    bool m_shown = false;
};

// Inline, so one pointer is shared across files; registerInventoryWindows hands it to
// registerChild.
inline TFormkhgysgl *Formkhgysgl = nullptr;
