// 仓库出库管理 — TFormckgl: saved issue lines; new issue, void, delete of a void issue,
// print, export.
#pragma once
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

class TFormckgl : public QWidget {
    Q_OBJECT
public:
    explicit TFormckgl(QWidget *parent = nullptr);
    ~TFormckgl() override;

    QLineEdit *Edit1;      // 商品编号或名称
    QLineEdit *Edit2;      // 日期从
    QLineEdit *Edit3;      // 到
    QLineEdit *Edit4;      // 流水编号
    QComboBox *cbzf;       // 是否作废
    QComboBox *ComboBox1;  // 领料人
    QPushButton *BitBtn1;  // 查询
    QPushButton *BitBtn2;  // 新增
    QPushButton *BitBtn3;  // 整张单据作废
    QPushButton *BitBtn4;  // 删除作废
    QPushButton *BitBtn5;  // 打印预览
    QPushButton *BitBtn6;  // 导出Excel
    QPushButton *BitBtn7;  // 返回
    QTableView *DBGrid1;   // qckcx
    QStatusBar *StatusBar1;

    void query();
    void addDocument();
    void voidDocument();
    void deleteVoid();
    void printPreview();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLabel *m_totalQty = nullptr;
    QLabel *m_totalAmount = nullptr;
    bool m_shown = false;
};

inline TFormckgl *Formckgl = nullptr;
