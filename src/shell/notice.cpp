// 到期提示 — the slide-in notice of insurance and inspection items falling due.
#include "notice.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

ExpiryNotice::ExpiryNotice(const QString &objectName, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(objectName);
    setFixedSize(300, 250);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setStyleSheet(QStringLiteral(
        "ExpiryNotice { background: #fffbe8; border: 1px solid #c9a227; }"
        "QLabel#noticeTitle { background: #c9a227; color: white; font-weight: bold; padding: 6px; }"
        "QLabel#noticeText { color: #5a4300; padding: 10px; font-size: 11pt; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *head = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("noticeTitle"));
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QWidget::close);
    head->addWidget(m_title, 1);
    head->addWidget(close);
    layout->addLayout(head);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("noticeText"));
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setWordWrap(true);
    m_text->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_text, 1);
}

void ExpiryNotice::setContent(const QString &title, const QString &text)
{
    setWindowTitle(title);
    m_title->setText(title);
    m_text->setText(text);
}

QString ExpiryNotice::title() const
{
    return m_title->text();
}

QString ExpiryNotice::text() const
{
    return m_text->text();
}

void ExpiryNotice::slideIn(int stack)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    const QPoint end(area.right() - width() - 8, area.bottom() - (height() + 8) * (stack + 1));
    m_rest = end;
    const QPoint start(end.x(), area.bottom());
    move(start);
    show();
    auto *anim = new QPropertyAnimation(this, "pos", this);
    anim->setDuration(400);
    anim->setStartValue(start);
    anim->setEndValue(end);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void ExpiryNotice::click()
{
    emit clicked();
}

void ExpiryNotice::mousePressEvent(QMouseEvent *e)
{
    QWidget::mousePressEvent(e);
    click();
}
