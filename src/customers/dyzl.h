// 导入资料信息 — TFormdyzl: imports customers or goods from spreadsheets.
#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class XlsSheet;

class TFormdyzl : public QDialog {
    Q_OBJECT
public:
    explicit TFormdyzl(QWidget *parent = nullptr);

    QPushButton *BitBtn1;       // 导入商品信息
    QPushButton *BitBtn2;       // 导入客户信息
    QPushButton *BitBtn3;       // 返回
    QLabel *Label1;             // 导入商品信息格式
    QLabel *Label2;             // 客户信息导入格式
    QProgressBar *ProgressBar1;

    void BitBtn1Click();
    void BitBtn2Click();
    void openSamples();

private:
    QPushButton *m_cancelRead = nullptr; // shown while the reader works
    // Asks, lets the operator choose the file and opens it; false when stopped or unreadable.
    bool chooseSheet(const QString &question, XlsSheet *sheet);
    // Asks, reads the chosen sheet and runs import with a progress step; "导入成功！" and
    // closing, or the error and the dialog stays.
    using Importer = std::function<void(const XlsSheet &, const std::function<void()> &step)>;
    void runImport(const QString &question, const Importer &import);
};
