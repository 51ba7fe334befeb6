// 到期提示信息 — TFormdqts: insurance, inspection and service reminders whose reminder date
// has come.
#pragma once
#include "serviceremind.h"
#include "servicesops.h"

#include <QMetaObject>
#include <QWidget>

class QCloseEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QTabWidget;
class QTableView;
class SmsDevice;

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
    // Service page "保养到期": the due rows of the service plans (each plan has its own lead).
    QComboBox *ComboBox11;  // handled?
    QPushButton *BitBtn13;  // 查询
    QPushButton *BitBtn14;  // 处理
    QPushButton *BitBtn15;  // 取消处理
    QPushButton *BitBtn16;  // 发短信 (the current row's vehicle)
    QPushButton *BitBtn17;  // 批量发短信 (every vehicle listed)
    QPushButton *BitBtn18;  // 导出Excel
    QPushButton *BitBtn19;  // 返回
    QTableView *DBGrid3;    // qbydq
    QLabel *m_serviceVehicles; // vehicles listed
    QLabel *m_serviceRows;     // due rows listed

    static constexpr int kServiceTab = 2;
    // Shows page `tab` (0 insurance, 1 inspection, 2 service) and runs its query once.
    void openOnTab(int tab);
    // "查询" of a page.
    void query(int tab);
    // "处理" (handled true), "取消处理" (false) of a page.
    void mark(int tab, bool handled);
    void remove(int tab);
    // The reminder SMS of the service page: the current row's vehicle, or every vehicle listed.
    void sendReminders(bool batch);
    bool sending() const { return m_progress != nullptr; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void queryService();
    void relistService();
    void markService(bool handled);
    void onSent(int index, int result);
    void onFinished();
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
    QString m_serviceListed; // handled filter of the service list shown
    // The reminder SMS under way.
    QList<services::ReminderMessage> m_messages;
    QStringList m_failed;
    int m_delivered = 0;
    bool m_single = false;
    bool m_closeAfter = false;
    QProgressDialog *m_progress = nullptr;
    QList<QMetaObject::Connection> m_links;
};

inline TFormdqts *Formdqts = nullptr;
