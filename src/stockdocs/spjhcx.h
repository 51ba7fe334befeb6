// 商品进货查询 — TFormspjhcx: saved goods-in lines; new document, void, delete of a void
// document, single-line delete, print, export.
#pragma once
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

class TFormspjhcx : public QWidget {
    Q_OBJECT
public:
    explicit TFormspjhcx(QWidget *parent = nullptr);
    ~TFormspjhcx() override;

    QLineEdit *Edit1;     // 商品编号或名称
    QLineEdit *Edit2;     // 日期从
    QLineEdit *Edit3;     // 到
    QLineEdit *Edit4;     // 流水编号
    QComboBox *cbzf;      // 是否作废
    QPushButton *BitBtn1; // 查询
    QPushButton *BitBtn2; // 新增
    QPushButton *BitBtn3; // 整张单据作废
    QPushButton *BitBtn4; // 删除作废
    QPushButton *BitBtn5; // 打印预览
    QPushButton *BitBtn6; // 单行记录删除
    QPushButton *BitBtn7; // 导出Excel
    QPushButton *BitBtn8; // 返回
    QTableView *DBGrid1;  // qjhcx
    QStatusBar *StatusBar1;

    void query();
    void addDocument();
    void voidDocument();
    void deleteVoid();
    void printPreview();
    void deleteLine();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLabel *m_totalQty = nullptr;
    QLabel *m_totalAmount = nullptr;
    QLabel *m_totalQtyCaption = nullptr;
    QLabel *m_totalAmountCaption = nullptr;
    bool m_shown = false;
};

inline TFormspjhcx *Formspjhcx = nullptr;
