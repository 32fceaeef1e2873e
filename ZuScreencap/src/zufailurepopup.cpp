#include "zufailurepopup.h"

#include "zuuihelper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

ZuFailurePopup::ZuFailurePopup(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ZuFailurePopup"));
    setFixedSize(200, 40);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(tr("Form"));
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *container = new QWidget(this);
    container->setObjectName(QStringLiteral("widgetContainer"));
    container->setFixedSize(200, 40);
    container->setStyleSheet(QStringLiteral("QWidget#widgetContainer{background-color:rgba(0,0,0,80%);border-radius:6px;}"));
    outer->addWidget(container);
    auto *inner = new QHBoxLayout(container);
    inner->setObjectName(QStringLiteral("horizontalLayout_2"));
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(container);
    m_label->setObjectName(QStringLiteral("labPopupText"));
    m_label->setFixedSize(180, 30);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(QStringLiteral("QLabel#labPopupText{color: #FFFFFF;font: 25 16px \"Microsoft YaHei\";}"));
    m_label->setText(tr("TextLabel"));
    m_label->clear();
    inner->addWidget(m_label);
    connect(this, &ZuFailurePopup::signalPopupMessage, this, &ZuFailurePopup::showMessage);
    hide();
}

ZuFailurePopup::~ZuFailurePopup() = default;

void ZuFailurePopup::showMessage(const QString &text)
{
    ZuUIHelper::setElidedText(m_label, text); // the fixed 180 px label is narrower than the English texts
    show();
    QTimer::singleShot(kShownMs, this, [this] {
        hide();
        deleteLater();
    });
}
