// 生日查询 (birthday query) with single and batch text messages.
#include "khsrcx.h"

#include "birthdays.h"
#include "dxts.h"
#include "shell/guard.h"
#include "shell/dbware.h"
#include "shell/gridexport.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"
#include "shell/sendprogress.h"
#include "shell/tglobal.h"
#include "sms/smsdevice.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QRadioButton>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Grid columns for the birthday list, in display order.
const QList<GridColumn> kColumns = {
    {QStringLiteral("khkh"), QStringLiteral("客户卡号")}, {QStringLiteral("khxm"), QStringLiteral("客户姓名")},
    {QStringLiteral("khxb"), QStringLiteral("性别")},     {QStringLiteral("khdh"), QStringLiteral("客户电话")},
    {QStringLiteral("khsj"), QStringLiteral("客户手机")}, {QStringLiteral("addr"), QStringLiteral("地址")},
    {QStringLiteral("bz"), QStringLiteral("备注")},       {QStringLiteral("csrq"), QStringLiteral("出生日期")},
};

// Shown when the device is missing, disconnected or busy, or when it refuses a batch.
const QString kNotConnected = QStringLiteral("发短信设备没有正确连接，请先检查设备,退出软件再进入！");

// The not-connected message with the device's own reason on a second line.
void refuseUnavailable(const SmsDevice *d)
{
    // With no device there is no reason to add, so only the fixed message appears.
    const QString reason = d ? d->unavailableReason() : QString();
    prompts().message(reason.isEmpty() ? kNotConnected : kNotConnected + QLatin1Char('\n') + reason);
}
} // namespace

TFormkhsrcx::TFormkhsrcx(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formkhsrcx"));
    setWindowTitle(QStringLiteral("生日查询"));

    QGroupBox *group = MakeConditionsBox(this);
    Edit1 = MakeEdit(group, QStringLiteral("Edit1"), 90);
    // The starting text follows the MM-DD format the hint describes.
    Edit1->setText(QStringLiteral("08-10"));
    Edit1->setMaximumWidth(120);
    auto *hint = new QLabel(QStringLiteral("(格式如：08-10表示8月10号生日）"), group);
    hint->setObjectName(QStringLiteral("Label2"));
    BitBtn1 = MakeButton(group, QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    BitBtn2 = MakeButton(group, QStringLiteral("BitBtn2"), QStringLiteral("导出Excel"));
    BitBtn3 = MakeButton(group, QStringLiteral("BitBtn3"), QStringLiteral("单个发短信"), 100);
    BitBtn4 = MakeButton(group, QStringLiteral("BitBtn4"), QStringLiteral("批量发短信"), 100);
    BitBtn5 = MakeButton(group, QStringLiteral("BitBtn5"), QStringLiteral("返回"));

    DBGrid1 = MakeListGrid(this);
    StatusBar1 = MakeStatusBar(this);
    AddStatusPanels(StatusBar1, QStringLiteral("总记录数"), &m_count);
    LayOutListWindow(this, group, {new QLabel(QStringLiteral("输入生日"), group), Edit1, hint},
                     {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5}, DBGrid1, StatusBar1);

    // The failure panel between the grid and the status bar.
    Panel1 = new QGroupBox(QStringLiteral("短信发送失败"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    BitBtn6 = MakeButton(Panel1, QStringLiteral("BitBtn6"), QStringLiteral("清空"));
    BitBtn7 = MakeButton(Panel1, QStringLiteral("BitBtn7"), QStringLiteral("隐藏"));
    auto *side = new QVBoxLayout;
    side->addWidget(BitBtn6);
    side->addWidget(BitBtn7);
    side->addStretch();
    auto *panelLayout = new QHBoxLayout(Panel1);
    panelLayout->addWidget(Memo1, 1);
    panelLayout->addLayout(side);
    Panel1->setFixedHeight(170);
    // The failure panel stays hidden until a message fails; it goes into the outer layout just
    // above the status bar, but only if the window's layout is a QVBoxLayout.
    Panel1->hide();
    if (auto *outer = qobject_cast<QVBoxLayout *>(layout()))
        outer->insertWidget(outer->indexOf(StatusBar1), Panel1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormkhsrcx::BitBtn1Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFormkhsrcx::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        if (listHasRows())
            ExportGridToExcel(DBGrid1);
    });
    connect(BitBtn3, &QPushButton::clicked, this, &TFormkhsrcx::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormkhsrcx::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn6, &QPushButton::clicked, Memo1, &QPlainTextEdit::clear);
    connect(BitBtn7, &QPushButton::clicked, Panel1, &QWidget::hide);
}

TFormkhsrcx::~TFormkhsrcx()
{
    // The device connections are dropped first, then the birthday query is closed if a database
    // house exists.
    for (const auto &c : std::as_const(m_links))
        disconnect(c);
    if (dbhouse)
        customers::closeBirthdays(dbhouse);
}

void TFormkhsrcx::closeEvent(QCloseEvent *e)
{
    // Messages on their way: the batch stops before its next message, then the window closes.
    if (sending()) {
        // The close is refused for now; onFinished sees m_closeAfter and calls close() again once
        // sending() is false, and that time the close goes through.
        m_closeAfter = true;
        if (SmsDevice *d = SmsDevice::instance())
            d->cancel();
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

bool TFormkhsrcx::listHasRows() const
{
    // Before the first query the grid has no model, so a null check comes ahead of the row count.
    return DBGrid1->model() != nullptr && DBGrid1->model()->rowCount() > 0;
}

void TFormkhsrcx::BitBtn1Click()
{
    const QString typed = Edit1->text();
    const QString refusal = customers::birthdayRefusal(typed);
    // An empty refusal means the typed day is accepted; otherwise the refusal text is shown and
    // nothing is queried.
    if (!refusal.isEmpty()) {
        prompts().message(refusal);
        return;
    }
    guarded([&] {
        const int n = customers::queryBirthdays(dbhouse, typed);
        ShowGridColumns(DBGrid1, customers::birthdayModel(dbhouse), kColumns);
        m_count->setText(QString::number(n));
        // With no match the grid is still bound and the count reads 0, but the query is closed
        // before the message.
        if (n == 0) {
            customers::closeBirthdays(dbhouse);
            prompts().message(QStringLiteral("没有查询到您需要的数据！"));
            return;
        }
        // Selecting the first row gives a single send a current row.
        DBGrid1->selectRow(0);
    });
}

TFormkhsrcx::Recipient TFormkhsrcx::row(int r) const
{
    return customers::birthdayRow(dbhouse, r);
}

bool TFormkhsrcx::deviceReady(SmsDevice **device)
{
    SmsDevice *d = SmsDevice::instance();
    // The device must exist, be connected and be idle; anything else is refused with its reason.
    if (!d || !d->isConnected() || d->isBusy()) {
        refuseUnavailable(d);
        return false;
    }
    *device = d;
    return true;
}

void TFormkhsrcx::BitBtn3Click()
{
    if (!listHasRows() || sending())
        return;
    SmsDevice *device = nullptr;
    if (!deviceReady(&device))
        return;
    // When no row is current, the first row is the recipient.
    if (!DBGrid1->currentIndex().isValid())
        DBGrid1->selectRow(0);
    const Recipient to = row(DBGrid1->currentIndex().row());
    TFormdxts dlg(false, this);
    dlg.lts->setText(QStringLiteral("要发送给:") + to.khkh + QLatin1Char(';') + to.khxm);
    // The message text starts from the global default text when global settings exist.
    dlg.Memo1->setPlainText(global ? global->strdxnr : QString());
    if (prompts().runModal(&dlg) != QDialog::Accepted)
        return;
    const QString text = dlg.text();
    if (text.isEmpty())
        return;
    // The failure memo is reset before each send; a customer without a mobile number ends here
    // silently, and nothing is sent.
    Memo1->setPlainText(customers::failureHeader());
    if (to.khsj.isEmpty())
        return;
    startSending(device, {to}, text, true);
}

void TFormkhsrcx::BitBtn4Click()
{
    if (!listHasRows() || sending())
        return;
    SmsDevice *device = nullptr;
    if (!deviceReady(&device))
        return;
    TFormdxts dlg(true, this);
    dlg.Memo1->setPlainText(global ? global->strdxnr : QString());
    if (prompts().runModal(&dlg) != QDialog::Accepted)
        return;
    const QString text = dlg.text();
    if (text.isEmpty())
        return;
    if (dlg.rbb1->isChecked() && dlg.Edit1->text().isEmpty())
        dlg.Edit1->setText(QStringLiteral("1"));
    // The first n customers of the list; those without a mobile number are passed over.
    FetchAllRows(DBGrid1);
    const int n = dlg.count(DBGrid1->model()->rowCount());
    Memo1->setPlainText(customers::failureHeader());
    DBGrid1->selectRow(0);
    QList<Recipient> to;
    // For example, with n = 5 and rows 2 and 4 lacking a mobile, 3 messages go out; the position
    // in `to` then differs from the grid row.
    for (int r = 0; r < n; ++r) {
        const Recipient c = row(r);
        if (!c.khsj.isEmpty())
            to.append(c);
    }
    if (to.isEmpty())
        return;
    startSending(device, to, text, false);
}

void TFormkhsrcx::startSending(SmsDevice *device, const QList<Recipient> &to, const QString &text, bool single)
{
    // The global signature text is appended to every message.
    const QString signature = global ? global->strdxgg : QString();
    QList<SmsMessage> messages;
    for (const Recipient &c : to)
        messages.append({c.khsj, text + signature});
    // m_sending lists recipients in the same order as messages, so the index onSent receives picks
    // out the recipient.
    m_sending = to;
    m_single = single;
    m_failures = 0;
    m_delivered = 0;
    // Links left from an earlier batch are dropped so its signals cannot reach this batch twice.
    for (const auto &c : std::as_const(m_links))
        disconnect(c);
    m_links = {connect(device, &SmsDevice::sent, this, [this](int i, int result) { onSent(i, result); }),
               connect(device, &SmsDevice::finished, this, [this] { onFinished(); })};
    // When sendAll refuses, no progress box is made and sending() stays false.
    if (!device->sendAll(messages)) {
        refuseUnavailable(device);
        return;
    }
    // The window waits without blocking the program: a progress box over it, cancel between
    // messages.
    m_progress = ShowSendProgress(this, int(messages.size()), device, [device] { device->cancel(); });
}

void TFormkhsrcx::onSent(int index, int result)
{
    // Indices outside the current batch are ignored.
    if (index < 0 || index >= m_sending.size())
        return;
    // A result of 1 counts as delivered; any other value is a failure, which shows the panel and
    // adds a line with card, name and mobile.
    if (result == 1) {
        ++m_delivered;
    } else {
        ++m_failures;
        const Recipient &c = m_sending.at(index);
        Panel1->show();
        Memo1->appendPlainText(customers::failureLine(c.khkh, c.khxm, c.khsj));
    }
    // Last: a modal progress box runs the pending events as it moves, the end of the sending
    // among them, which empties m_sending and reads the counts.
    if (m_progress)
        m_progress->setValue(index + 1);
}

void TFormkhsrcx::onFinished()
{
    for (const auto &c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    // Clearing m_progress makes sending() false, which lets the close() below, and any later
    // close, go through.
    if (m_progress) {
        m_progress->hide();
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    // The flags are copied before m_sending is cleared and before close() can destroy the window.
    const bool single = m_single;
    const bool delivered = m_delivered > 0;
    m_sending.clear();
    if (m_closeAfter) {
        close();
        return;
    }
    // A single send confirms only a delivery, since failures are already in the panel; a batch
    // reselects the first row.
    if (single) {
        if (delivered)
            prompts().message(QStringLiteral("发送成功！"));
    } else if (listHasRows()) {
        DBGrid1->selectRow(0);
    }
}
