// The pen, highlighter, eraser and select buttons and their pop-ups: each answer sets the board's tool
// and announces the choice to the other plug-ins' pen layers.
#include "zuboardwidgetimpl.h"

#include "zuboardwidget.h"

#include "zuerasepopup.h"
#include "zumaincontroller.h"
#include "zupenpopup.h"
#include "zutoolaction.h"
#include "zuuihelper.h"

namespace {
// Turns button and pop-up signals into a tool on the board, and posts the matching colour or width
// as a framework event under kViewTopic. The pop-ups hold the current colours and widths and the
// board's stylus() tells which tool is active, so no second copy is kept here. The connect methods
// use the buttons and pop-ups directly, so these must exist before they are called. Opening a
// pop-up through togglePopup raises a tool bar flag; closing it by the button or by a click
// elsewhere lowers it.
constexpr int kPen = 0;
constexpr int kEraser = 1;
constexpr int kHighlighter = 2;
constexpr int kSelect = 3;
const QString kViewTopic = QStringLiteral("org/chengling/view/");
} // namespace

void ZuBoardWidgetImpl::post(const QString &topic, const QString &title, const QVariant &content)
{
    QHash<QString, QVariant> properties { { QStringLiteral("title"), title },
        { QStringLiteral("author"), QStringLiteral("Mardeth") } };
    // An invalid QVariant leaves the content key out, as for EraserClear. The number 0 is a valid
    // QVariant and is sent.
    if (content.isValid())
        properties.insert(QStringLiteral("content"), content);
    ZuMainController::getInstance()->sendCtkMsg(topic, properties);
}

// Callers must have checked the board and the pop-up. Pen and highlighter share one button, so it
// is checked for either, and the pop-up's isCurrentPen() decides which of them the board gets.
void ZuBoardWidgetImpl::applyPenKind()
{
    m_penButton->setChecked(true);
    if (m_penPopup->isCurrentPen()) {
        m_boardWidget->setStylus(kPen);
        m_boardWidget->setPen(m_penPopup->penColor(), m_penPopup->penWidth());
    } else {
        m_boardWidget->setStylus(kHighlighter);
        m_boardWidget->setHightPen(m_penPopup->hightColor(), m_penPopup->hightWidth());
    }
}

// Posts colour and width of the active kind only. QColor::name() gives #rrggbb without alpha, so a
// half transparent red is sent as #ff0000.
void ZuBoardWidgetImpl::announcePenKind()
{
    if (m_penPopup->isCurrentPen()) {
        post(kViewTopic + "penColorChanged", QStringLiteral("penColorChanged"), m_penPopup->penColor().name());
        post(kViewTopic + "penWidthChanged", QStringLiteral("penWidthChanged"), m_penPopup->penWidth());
    } else {
        post(kViewTopic + "hightColorChanged", QStringLiteral("hightColorChanged"), m_penPopup->hightColor().name());
        post(kViewTopic + "hightWidthChanged", QStringLiteral("hightWidthChanged"), m_penPopup->hightWidth());
    }
}

// Lifts only the pressed look; the checked state of the two buttons is not changed here.
void ZuBoardWidgetImpl::setButtonsNotDown(ZuToolAction *first, ZuToolAction *second)
{
    for (ZuToolAction *button : { first, second }) {
        if (button)
            button->setDown(false);
    }
}

// Both callers pass isHidden() as show, so a hidden pop-up opens and an open one closes. showAt
// does the placing because the pen and eraser pop-ups have different show methods.
void ZuBoardWidgetImpl::togglePopup(QWidget *popup, bool show, const std::function<void()> &showAt)
{
    if (!show) {
        popup->hide();
        ZuUIHelper::setToolBarExistPopWidget(false);
        return;
    }
    showAt();
    ZuUIHelper::setToolBarExistPopWidget(true);
}

void ZuBoardWidgetImpl::connectPenTools()
{
    // Sets the tool on this board only; the events are left to the clicked handler.
    connect(m_penButton, &ZuToolAction::checkedPressed, this, [this] {
        if (m_boardWidget && m_penPopup)
            applyPenKind();
    });
    connect(m_penButton, &ZuToolAction::clicked, this, &ZuBoardWidgetImpl::onPenButtonClicked);
    // Chooses by the signal that came, not by isCurrentPen(). A false return means the board,
    // pop-up or button is gone, and the callers then post nothing. The lambdas below hold copies
    // of it, as this local ends with the method.
    auto usePen = [this](bool pen) {
        if (!m_boardWidget || !m_penPopup || !m_penButton)
            return false;
        m_penButton->setChecked(true);
        m_boardWidget->setStylus(pen ? kPen : kHighlighter);
        if (pen)
            m_boardWidget->setPen(m_penPopup->penColor(), m_penPopup->penWidth());
        else
            m_boardWidget->setHightPen(m_penPopup->hightColor(), m_penPopup->hightWidth());
        return true;
    };
    // The signal's arguments are ignored: both values are read from the pop-up, so colour and
    // width are announced together.
    connect(m_penPopup, &ZuPenPopup::penClicked, this, [this, usePen](int, const QColor &) {
        if (!usePen(true))
            return;
        post(kViewTopic + "penColorChanged", QStringLiteral("penColorChanged"), m_penPopup->penColor().name());
        post(kViewTopic + "penWidthChanged", QStringLiteral("penWidthChanged"), m_penPopup->penWidth());
    });
    connect(m_penPopup, &ZuPenPopup::hightClicked, this, [this, usePen](int, const QColor &) {
        if (!usePen(false))
            return;
        post(kViewTopic + "hightColorChanged", QStringLiteral("hightColorChanged"), m_penPopup->hightColor().name());
        post(kViewTopic + "hightWidthChanged", QStringLiteral("hightWidthChanged"), m_penPopup->hightWidth());
    });
    // A click elsewhere closes the pop-up without passing through togglePopup, so the flag has to
    // be lowered here.
    connect(m_penPopup, &ZuPenPopupWidget::hideByClickedOtherArea, this,
        [] { ZuUIHelper::setToolBarExistPopWidget(false); });
    // The board gets the pop-up's colour while the event carries the signal's, so they agree only
    // if the pop-up stores the new colour before it emits. The change also switches the board to
    // the pen when another tool was active.
    connect(m_penPopup, &ZuPenPopup::penColorChanged, this, [this, usePen](const QColor &color) {
        if (usePen(true))
            post(kViewTopic + "penColorChanged", QStringLiteral("penColorChanged"), color.name());
    });
    connect(m_penPopup, &ZuPenPopup::hightColorChanged, this, [this, usePen](const QColor &color) {
        if (usePen(false))
            post(kViewTopic + "hightColorChanged", QStringLiteral("hightColorChanged"), color.name());
    });
    connect(m_penPopup, &ZuPenPopup::penWidthChanged, this, [this, usePen](int width) {
        if (usePen(true))
            post(kViewTopic + "penWidthChanged", QStringLiteral("penWidthChanged"), width);
    });
    connect(m_penPopup, &ZuPenPopup::hightWidthChanged, this, [this, usePen](int width) {
        if (usePen(false))
            post(kViewTopic + "hightWidthChanged", QStringLiteral("hightWidthChanged"), width);
    });
}

void ZuBoardWidgetImpl::onPenButtonClicked()
{
    if (!m_boardWidget || !m_penPopup)
        return;
    setButtonsNotDown(m_selectButton, m_eraserButton);
    // Read before applyPenKind changes it. If the eraser (1) is active, the click only selects the
    // pen; if pen (0) or highlighter (2) is active, it also opens or closes the pop-up.
    const int stylus = m_boardWidget->stylus();
    if (stylus == kPen || stylus == kHighlighter) {
        togglePopup(m_penPopup, m_penPopup->isHidden(),
            [this] { m_penPopup->showPen(m_penButton->mapToGlobal(QPoint(0, 0))); });
    }
    // Runs in both cases, so closing the pop-up also sets and announces the current values again.
    applyPenKind();
    announcePenKind();
}

void ZuBoardWidgetImpl::connectEraserTools()
{
    // Sets width and tool without an event; onEraserButtonClicked announces the width.
    connect(m_eraserButton, &ZuToolAction::checkedPressed, this, [this] {
        if (!m_boardWidget || !m_erasePopup)
            return;
        m_eraserButton->setChecked(true);
        m_boardWidget->setEraseWidth(m_erasePopup->eraseWidth());
        m_boardWidget->setStylus(kEraser);
    });
    connect(m_eraserButton, &ZuToolAction::clicked, this, &ZuBoardWidgetImpl::onEraserButtonClicked);
    connect(m_erasePopup, &ZuErasePopup::clearScene, this, &ZuBoardWidgetImpl::onClearScene);
    // Unlike a new pen width, a new eraser width does not select its tool: it is stored on the
    // board and announced, and the active tool stays.
    connect(m_erasePopup, &ZuErasePopup::eraseWidthChanged, this, [this](int width) {
        if (!m_boardWidget)
            return;
        m_boardWidget->setEraseWidth(width);
        post(kViewTopic + "eraseWidthChanged", QStringLiteral("eraseWidthChanged"), width);
    });
    connect(m_erasePopup, &ZuPenPopupWidget::hideByClickedOtherArea, this,
        [] { ZuUIHelper::setToolBarExistPopWidget(false); });
}

void ZuBoardWidgetImpl::onEraserButtonClicked()
{
    if (!m_boardWidget || !m_erasePopup)
        return;
    setButtonsNotDown(m_selectButton, m_penButton);
    // The same rule as for the pen: the pop-up toggles only if the eraser was already the board's
    // tool, otherwise the click just selects it.
    if (m_boardWidget->stylus() == kEraser) {
        togglePopup(m_erasePopup, m_erasePopup->isHidden(),
            [this] { m_erasePopup->showErase(m_eraserButton->mapToGlobal(QPoint(0, 0))); });
    }
    m_eraserButton->setChecked(true);
    m_boardWidget->setEraseWidth(m_erasePopup->eraseWidth());
    m_boardWidget->setStylus(kEraser);
    post(kViewTopic + "eraseWidthChanged", QStringLiteral("eraseWidthChanged"), m_erasePopup->eraseWidth());
}

// Clearing also ends erasing: the board goes back to the pen or highlighter last chosen in the pen
// pop-up, and that choice is announced like a click on the pen button.
void ZuBoardWidgetImpl::onClearScene()
{
    if (!m_boardWidget || !m_penPopup || !m_erasePopup)
        return;
    m_erasePopup->hide();
    m_penButton->setChecked(true);
    m_eraserButton->setDown(false);
    post(QStringLiteral("org/chengling/ZuRemote/EraserClear"), QStringLiteral("EraserClear"), QVariant());
    applyPenKind();
    announcePenKind();
    // The removal notice goes out while the items are still on the board; clearItems stays last.
    m_boardWidget->sendRemoveAllPixmapInfo();
    m_boardWidget->clearItems();
}

void ZuBoardWidgetImpl::connectSelectTool()
{
    // A full click runs onSelect twice, on press and again on release. The tool thus changes at
    // the press, even if the pointer then leaves the button and no click follows.
    connect(m_selectButton, &ZuToolAction::clicked, this, [this] { onSelect(false); });
    connect(m_selectButton, &ZuToolAction::pressed, this, [this] { onSelect(true); });
}

void ZuBoardWidgetImpl::onSelect(bool pressed)
{
    if (!m_boardWidget)
        return;
    m_boardWidget->setStylus(kSelect);
    // Here the title differs from the end of the topic. The content 0 equals kSelectToolId in the
    // header, while the board's own number for this tool is kSelect, 3.
    post(kViewTopic + "drawButtonChanged", QStringLiteral("boardSelector"), 0);
    // Only the press checks the button; the later click leaves its state alone.
    if (pressed && m_selectButton)
        m_selectButton->setChecked(true);
    setButtonsNotDown(m_eraserButton, m_penButton);
}
