// 到期提示信息 — TFormdqts: insurance and inspection reminders whose reminder date has come.
#pragma once
#include "servicesops.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

class TFormdqts : public QWidget {
    Q_OBJECT
public:
    explicit TFormdqts(QWidget *parent = nullptr);
    ~TFormdqts() override;

    QTabWidget *PageControl1;
    // Insurance page "保险到期".
    QLineEdit *Edit1;       // days ahead
    QComboBox *ComboBox2;   // handled?
    QPushButton *BitBtn1;   // 查询
    QPushButton *BitBtn2;   // 处理
    QPushButton *BitBtn3;   // 取消处理
    QPushButton *BitBtn4;   // 删除
    QPushButton *BitBtn5;   // 导出Excel
    QPushButton *BitBtn6;   // 返回
    QTableView *DBGrid1;    // qbxdq
    // Inspection page "年检到期".
    QLineEdit *Edit5;
    QComboBox *ComboBox10;
    QPushButton *BitBtn7;   // 查询
    QPushButton *BitBtn8;   // 处理
    QPushButton *BitBtn9;   // 取消处理
    QPushButton *BitBtn10;  // 删除
    QPushButton *BitBtn11;  // 导出Excel
    QPushButton *BitBtn12;  // 返回
    QTableView *DBGrid2;    // qnjdq

    // Shows page `tab` (0 insurance, 1 inspection) and runs its query once.
    void openOnTab(int tab);
    // "查询" of a page.
    void query(int tab);
    // "处理" (handled true), "取消处理" (false) of a page.
    void mark(int tab, bool handled);
    void remove(int tab);

private:
    struct Page {
        services::Kind kind;
        QLineEdit *days;
        QComboBox *handled;
        QTableView *grid;
        QString listed; // handled filter of the list shown
    };
    Page &page(int tab) { return tab == 0 ? m_pages[0] : m_pages[1]; }
    void relist(int tab);
    bool currentRow(int tab, QVariant *iid, QString *shown);
    Page m_pages[2];
    bool m_switching = false;
};

inline TFormdqts *Formdqts = nullptr;
