/*
 * Frames the two steps of the phone change as pages of one stack and passes their signals on. Step
 * 1 hands over a number, which is put into step 2 before that page is shown; no connection leads
 * back to step 1. Both ways of giving up end in the same signalClose.
 */
#include "zumodifiedphone.h"

#include "zubordershadow.h"
#include "zumodifiedphone1.h"
#include "zumodifiedphone2.h"
#include "zupanel.h"
#include "zuuihelper.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

ZuModifiedPhone::ZuModifiedPhone(QWidget *parent)
    : QDialog(parent)
{
    ZuUIHelper::keepCentredOn(this);
    initUI();
    m_step1 = new ZuModifiedPhone1;
    // Asked for while the dialog is being built, so that the number can fill in on the first page.
    m_step1->getAccountByUserId();
    m_step2 = new ZuModifiedPhone2;
    m_stack->addWidget(m_step1); // the stack takes both pages as children
    m_stack->addWidget(m_step2);
    m_stack->setCurrentWidget(m_step1);
    // Comes last because it connects to the two pages created above.
    initConnect();
}

ZuModifiedPhone::~ZuModifiedPhone() { delete m_shadow; }

void ZuModifiedPhone::initUI()
{
    const ZuPersonal::DialogFrame frame
        = ZuPersonal::buildDialog(this, QT_TR_NOOP("ZuModifiedPhone"), "ZuModifiedPhone", {});
    m_shadow = frame.panel.shadow;
    m_widgetContainer = frame.panel.container;
    m_pbClose = frame.title.close;
    m_stack = new QStackedWidget(m_widgetContainer);
    frame.panel.column->addWidget(m_stack);
}

void ZuModifiedPhone::initConnect()
{
    connect(m_pbClose, &QPushButton::clicked, this, &ZuModifiedPhone::signalClose);
    connect(m_step1, &ZuModifiedPhone1::signalNext, this, [this](const QString &mobile) {
        m_step2->setMobile(mobile);
        m_stack->setCurrentWidget(m_step2);
    });
    connect(m_step2, &ZuModifiedPhone2::signalCancel, this, &ZuModifiedPhone::signalClose);
    connect(m_step2, &ZuModifiedPhone2::signalModMobile, this, &ZuModifiedPhone::signalModMobile);
}

// Empty, so mouse events end here instead of being ignored as in QWidget.
void ZuModifiedPhone::mousePressEvent(QMouseEvent *) { }

void ZuModifiedPhone::mouseReleaseEvent(QMouseEvent *) { }

void ZuModifiedPhone::mouseMoveEvent(QMouseEvent *) { }
