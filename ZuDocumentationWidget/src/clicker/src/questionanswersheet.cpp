/*
 * Shows a sheet with one row of answer buttons per question, counts the elapsed seconds and sends
 * the answers once every row has one. initQuestions checks the quiz's numbers, starts the timer
 * and builds the rows; each row keeps its own answer string, updated by clicks, and submitting
 * collects these strings in question order. The sheet has an expanded and a collapsed form.
 * m_collapsed decides which size applies, and resizeEvent holds the expanded sheet to its scaled
 * size, so the flag must change before the size does.
 */
#include "questionanswersheet.h"

#include "quizcalls.h"
#include "zuretranslate.h"
#include <QCoreApplication>
#include <ncframelesshelper.h>

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScroller>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The selectors match object names, so renaming a widget through setObjectName silently loses its
// look. The name "widget" is shared by the sheet's panel and the button holder of each row, so its
// rule reaches both.
const char kSheet[] = "QLabel{background:transparent;}"
                      "QWidget#widget,QWidget#contentWidget{background:#2E3249;}"
                      "QWidget#widget{border-radius:6px;}"
                      "QLabel#label,QLabel#titleTimeLabel{font-size:20px;color:#FFFFFF;}"
                      "QLabel#timeLabel{font-size:36px;font-family:\"PingFangSC-Medium, PingFang SC\";"
                      "font-weight:500;color:#FFFFFF;}"
                      "QWidget#bottomWidget{background:#2E3249;border-bottom-left-radius:5px;"
                      "border-bottom-right-radius:5px;}"
                      "QPushButton#submitBtn{border-radius:6px;border:1px solid #2C7DFB;font-size:18px;"
                      "color:#2C7DFB;background:#2E3249;}"
                      "QPushButton#submitBtn:pressed{color:#FFFFFF;background:#2C7DFB;}"
                      "QListWidget{background:transparent;border:none;outline:none;}"
                      "QListWidget::item{padding-left:13px;background:transparent;}"
                      "QListWidget::item:hover,QListWidget::item:selected{background:transparent;color:#FFFFFF;}"
                      "QLabel#numlabel{font-size:18px;color:#FFFFFF;}"
                      "QLabel#marklabel{font-size:18px;color:#DE6F6F;}";
// Expanded, only the top corners are rounded and a grey line divides the title from the content;
// collapsed, the title stands alone, so all four corners are rounded and the line takes the
// background colour.
const char kTitleExpanded[] = "QWidget#titleWidget{background:#2E3249;border-top-left-radius:5px;"
                              "border-top-right-radius:5px;border-bottom:1px solid #75777D;}";
const char kTitleCollapsed[] = "QWidget#titleWidget{background:#2E3249;border-radius:5px;"
                               "border-bottom:1px solid #2E3249;}";
const char kUpBtn[] = "QPushButton{border:none;padding-top:6px;padding-bottom:6px;image:url(%1);}";
const char kOptionBtn[] = "QPushButton{background:#2E3249;border-radius:18px;color:#FFFFFF;font-size:14px;"
                          "border:1px solid #2C7DFB;outline:none;}"
                          "QPushButton:checked{background:#2C7DFB;color:#FFFFFF;border:1px solid #2C7DFB;}";
// The first placeholder is the unchecked picture, the second the checked one.
const char kJudgeBtn[] = "QPushButton{border-radius:18px;outline:none;border:none;image:url(%1);}"
                         "QPushButton:checked{image:url(%2);}";
const QString kImage = QStringLiteral(":/ZuClicker/res/image/");
// The rows as wide as the scaled 530 px, but inside the list after its items' 13 px left padding, so
// that the "not answered" mark is never cut off.
int rowWidth(const QWidget *sheet, const QListWidget *list)
{
    // The list is 535 px wide, so the limit is 522: a scale of 1 gives min(530, 522) = 522, a
    // scale of 0.5 gives 265.
    return qMin(int(QuizCalls::widthScale(sheet) * 530), list->width() - 13);
}
} // namespace

QuestionSheetItem::QuestionSheetItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QuestionSheetItem"));
    resize(400, 35);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_numLabel = new QLabel(this);
    m_numLabel->setObjectName(QStringLiteral("numlabel"));
    m_numLabel->setMinimumWidth(20);
    m_numLabel->setMaximumWidth(30);
    m_btnWidget = new QWidget(this);
    m_btnWidget->setObjectName(QStringLiteral("widget"));
    m_btnWidget->setMinimumWidth(200);
    auto *btnLayout = new QHBoxLayout(m_btnWidget);
    btnLayout->setObjectName(QStringLiteral("btnLayout"));
    btnLayout->setSpacing(6);
    // The stretch stays the last entry of this layout and pushes the buttons to the left;
    // setQuestion inserts in front of it.
    btnLayout->addStretch();
    m_markLabel = ZuRetranslate::text(
        new QLabel(this), "QuestionAnswerSheet", QT_TRANSLATE_NOOP("QuestionAnswerSheet", "未作答"));
    m_markLabel->setObjectName(QStringLiteral("marklabel"));
    m_markLabel->setMaximumWidth(80);
    // Stands in for the "not answered" mark: markAnswered shows this empty label, with the same 80
    // px limit, when it hides the mark.
    m_spaceLabel = new QLabel(this);
    m_spaceLabel->setObjectName(QStringLiteral("spaceLabel"));
    m_spaceLabel->setMaximumWidth(80);
    layout->addWidget(m_numLabel);
    layout->addWidget(m_btnWidget);
    layout->addWidget(m_markLabel);
    layout->addWidget(m_spaceLabel);
    m_spaceLabel->hide();
}

// Builds the row's buttons for one question. Buttons of an earlier call are deleted first, which
// also takes them out of the layout, so the stretch is the only entry left before new ones go in.
// A type that is neither a choice nor a judgement gets no buttons.
void QuestionSheetItem::setQuestion(int number, int type, int optionsNumber)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_numLabel->setText(QString::number(number) + QLatin1Char('.'));
    m_number = number;
    m_type = type;
    auto *btnLayout = static_cast<QHBoxLayout *>(m_btnWidget->layout());
    auto addButton = [&](QPushButton *button) {
        // The second number is the button's index from 0, because the button joins m_buttons only
        // below: the first button of question 3 is "option_3_0".
        button->setObjectName(QStringLiteral("option_%1_%2").arg(number).arg(m_buttons.size()));
        button->setFixedSize(36, 36);
        button->setCheckable(true);
        // count() - 1 is the position of the trailing stretch, so each button lands after the
        // earlier ones and before the stretch.
        btnLayout->insertWidget(btnLayout->count() - 1, button);
        m_buttons << button;
    };
    if (type == QuizCalls::SingleChoice || type == QuizCalls::MultipleChoice) {
        for (int k = 0; k < optionsNumber; ++k) {
            auto *button = new QPushButton(QuizCalls::optionLetter(k), m_btnWidget);
            // Holds the character code of the answer letter, which updateChoice turns back into
            // text: k = 2 stores 67, "C".
            button->setProperty("option", 65 + k);
            // Auto-exclusion works among buttons with the same parent. Each row has its own
            // m_btnWidget, so a choice in one row leaves the others alone.
            button->setAutoExclusive(type == QuizCalls::SingleChoice);
            button->setStyleSheet(QLatin1String(kOptionBtn));
            addButton(button);
            connect(button, &QPushButton::clicked, this, &QuestionSheetItem::updateChoice);
        }
    } else if (type == QuizCalls::Judgement) {
        // The order matters: the first pair of pictures answers "1" and the second "0", as set by
        // the index k below.
        const QList<QPair<QString, QString>> pictures = { { "duihao3", "duihao_select1" },
            { "chahao3", "chahao_select1" } };
        for (int k = 0; k < 2; ++k) {
            auto *button = new QPushButton(m_btnWidget);
            button->setAutoExclusive(true);
            button->setStyleSheet(QString::fromLatin1(kJudgeBtn)
                                      .arg(kImage + pictures[k].first + ".svg", kImage + pictures[k].second + ".svg"));
            addButton(button);
            const QString answer = k == 0 ? QStringLiteral("1") : QStringLiteral("0");
            // The answer is fixed per button, so no checked state has to be read; clicking the
            // checked button of an exclusive pair leaves it checked.
            connect(button, &QPushButton::clicked, this, [this, answer] {
                markAnswered();
                m_answer = answer;
            });
        }
    }
}

void QuestionSheetItem::markAnswered()
{
    m_markLabel->hide();
    m_spaceLabel->show();
}

// Rebuilds the answer from the checked buttons, which Qt has already toggled when clicked arrives.
// Going through m_buttons puts the letters in button order, not click order: checking C and then A
// gives "AC".
void QuestionSheetItem::updateChoice()
{
    markAnswered();
    QString answer;
    for (QPushButton *button : qAsConst(m_buttons)) {
        if (button->isChecked())
            answer += QChar(button->property("option").toInt());
    }
    m_answer = answer;
}

QuestionAnswerSheet::QuestionAnswerSheet(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QuestionAnswerSheet"));
    setProperty("type", QStringLiteral("questionWidget"));
    setAttribute(Qt::WA_TranslucentBackground);
    resize(611, 594);
    setStyleSheet(QLatin1String(kSheet));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 10, 6, 10);
    // Kept because on_upBtn_clicked changes these margins with the collapsed state.
    m_outer = outer;
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("widget"));
    panel->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(panel);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_titleWidget = new QWidget(panel);
    m_titleWidget->setObjectName(QStringLiteral("titleWidget"));
    m_titleWidget->setAttribute(Qt::WA_StyledBackground);
    m_titleWidget->setFixedHeight(67);
    auto *title = new QHBoxLayout(m_titleWidget);
    title->setContentsMargins(0, 0, 0, 0);
    title->addSpacing(30);
    auto *label = ZuRetranslate::text(
        new QLabel(m_titleWidget), "QuestionAnswerSheet", QT_TRANSLATE_NOOP("QuestionAnswerSheet", "答题卡"));
    label->setObjectName(QStringLiteral("label"));
    title->addWidget(label);
    title->addStretch();
    m_titleTimeLabel = new QLabel(QStringLiteral("00:00"), m_titleWidget);
    m_titleTimeLabel->setObjectName(QStringLiteral("titleTimeLabel"));
    title->addWidget(m_titleTimeLabel);
    title->addStretch();
    title->addSpacing(30);
    m_upBtn = new QPushButton(m_titleWidget);
    m_upBtn->setObjectName(QStringLiteral("upBtn"));
    m_upBtn->setFixedSize(24, 24);
    title->addWidget(m_upBtn);
    title->addSpacing(30);
    layout->addWidget(m_titleWidget);

    m_contentWidget = new QWidget(panel);
    m_contentWidget->setObjectName(QStringLiteral("contentWidget"));
    m_contentWidget->setAttribute(Qt::WA_StyledBackground);
    auto *content = new QVBoxLayout(m_contentWidget);
    content->setSpacing(6);
    content->setContentsMargins(0, 5, 0, 0);
    auto *timeRow = new QHBoxLayout;
    timeRow->addSpacing(30);
    m_timeLabel = new QLabel(QStringLiteral("00:00"), m_contentWidget);
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    timeRow->addWidget(m_timeLabel);
    timeRow->addStretch();
    content->addLayout(timeRow);
    auto *listRow = new QHBoxLayout;
    m_list = new QListWidget(m_contentWidget);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setFixedWidth(535);
    m_list->setMaximumHeight(390);
    m_list->setViewMode(QListView::ListMode);
    m_list->setFlow(QListView::TopToBottom);
    m_list->setSpacing(0);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both scroll bars off, the list is moved by dragging: the scroller below takes
    // left-button drags on the viewport, and per-pixel scrolling lets the rows follow the pointer
    // instead of jumping a row at a time.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(m_list->viewport(), QScroller::LeftMouseButtonGesture);
    listRow->addStretch();
    listRow->addWidget(m_list);
    listRow->addStretch();
    content->addLayout(listRow);
    layout->addWidget(m_contentWidget, 1);

    m_bottomWidget = new QWidget(panel);
    m_bottomWidget->setObjectName(QStringLiteral("bottomWidget"));
    m_bottomWidget->setAttribute(Qt::WA_StyledBackground);
    m_bottomWidget->setFixedHeight(90);
    auto *bottom = new QHBoxLayout(m_bottomWidget);
    auto *submit = ZuRetranslate::text(
        new QPushButton(m_bottomWidget), "QuestionAnswerSheet", QT_TRANSLATE_NOOP("QuestionAnswerSheet", "提交"));
    submit->setObjectName(QStringLiteral("submitBtn"));
    submit->setFixedSize(127, 38);
    bottom->addStretch();
    bottom->addWidget(submit);
    bottom->addStretch();
    layout->addWidget(m_bottomWidget);

    // Starts expanded, in line with the buttons' visibility: the time in the title is for the
    // collapsed form, where the large time label is hidden with the content.
    setTitleLook(false);
    m_titleTimeLabel->hide();
    connect(submit, &QPushButton::clicked, this, &QuestionAnswerSheet::on_submitBtn_clicked);
    connect(m_upBtn, &QPushButton::clicked, this, &QuestionAnswerSheet::on_upBtn_clicked);
    m_helper = QuizCalls::movableInParent(this);
    // One tick per second; the timer is only set up here and starts when initQuestions accepts a
    // quiz.
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &QuestionAnswerSheet::tick);
}

QuestionAnswerSheet::~QuestionAnswerSheet()
{
    // Undoes the registration made in the constructor while the sheet still exists.
    m_helper->removeFrom(this);
}

// Replaces all rows with those of a new quiz and returns false if the numbers do not fit a sheet.
// The old rows are dropped before the check, so a refused call leaves the list empty and
// m_titleNum at 0.
bool QuestionAnswerSheet::initQuestions(int type, int titleNum, int optionsNumber)
{
    // The map goes first because clearing the list also disposes of the row widgets its pointers
    // refer to, and resizeEvent walks that map.
    m_items.clear();
    m_list->clear();
    m_titleNum = 0;
    if (!QuizCalls::fitsAnswerSheet(type, titleNum, optionsNumber)) {
        qWarning() << "answer sheet refused: type" << type << "questions" << titleNum << "options" << optionsNumber;
        return false;
    }
    m_timer->start();
    m_type = type;
    m_titleNum = titleNum;
    const int w = rowWidth(this, m_list);
    // Rows are keyed from 1, the number the user sees; on_submitBtn_clicked looks them up by the
    // same keys.
    for (int i = 1; i <= titleNum; ++i) {
        auto *listItem = new QListWidgetItem;
        listItem->setSizeHint(QSize(w, 50));
        // Created without a parent: setItemWidget hands the row to the list. It has to follow
        // addItem, since the widget is attached to an item's place in the list.
        auto *row = new QuestionSheetItem;
        row->setQuestion(i, type, optionsNumber);
        row->setFixedSize(w, 50);
        m_items.insert(i, row);
        m_list->addItem(listItem);
        m_list->setItemWidget(listItem, row);
    }
    return true;
}

// Sends nothing unless every question has an answer. With three questions and the second blank,
// the loop stops at i = 2 and the sheet stays open. Otherwise the answers go out as one list,
// question 1 first, and the sheet closes.
void QuestionAnswerSheet::on_submitBtn_clicked()
{
    QStringList answers;
    for (int i = 1; i <= m_titleNum; ++i) {
        QuestionSheetItem *row = m_items.value(i);
        const QString answer = row ? row->answer() : QString();
        if (answer.isEmpty())
            return;
        answers << answer;
    }
    QuizCalls::sendUser(QuizCalls::answerCall(QuizCalls::selfId(), m_teacherId, m_type, answers,
        QuizCalls::selfName()));
    close();
}

void QuestionAnswerSheet::setTitleLook(bool collapsed)
{
    m_titleWidget->setStyleSheet(QLatin1String(collapsed ? kTitleCollapsed : kTitleExpanded));
    m_upBtn->setStyleSheet(QString::fromLatin1(kUpBtn).arg(kImage + (collapsed ? "down.svg" : "up.svg")));
}

void QuestionAnswerSheet::on_upBtn_clicked()
{
    // Flipped before any resizing: setFixedSize leads to resizeEvent, which would force the
    // expanded size back if the flag still said expanded.
    m_collapsed = !m_collapsed;
    m_bottomWidget->setVisible(!m_collapsed);
    m_contentWidget->setVisible(!m_collapsed);
    m_titleTimeLabel->setVisible(m_collapsed);
    setTitleLook(m_collapsed);
    if (m_collapsed) {
        // Without margins the panel fills the sheet, whose 67 px height is exactly the fixed
        // height of the title bar.
        m_outer->setContentsMargins(0, 0, 0, 0);
        setFixedSize(398, 67);
    } else {
        m_outer->setContentsMargins(6, 10, 6, 10);
        applyExpandedSize();
        // Must follow the resize: a collapsed sheet dragged near an edge can reach past its parent
        // once it grows.
        QuizCalls::clampIntoParent(this);
    }
}

void QuestionAnswerSheet::applyExpandedSize()
{
    // Gives 611 x 574 when both scales are 1, fractions cut off. resizeEvent repeats this formula,
    // so the two must stay equal or it would override the size set here.
    setFixedSize(int(QuizCalls::widthScale(this) * 611), int(QuizCalls::heightScale(this) * 574));
}

void QuestionAnswerSheet::tick()
{
    ++m_seconds;
    const QString text = QuizCalls::elapsedText(m_seconds);
    // Both labels are updated although one is hidden, so the time is current at once after
    // collapsing or expanding.
    m_timeLabel->setText(text);
    m_titleTimeLabel->setText(text);
}

void QuestionAnswerSheet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = rowWidth(this, m_list);
    // The rows have a fixed size and do not follow the sheet by themselves.
    for (QuestionSheetItem *row : qAsConst(m_items))
        row->setFixedSize(w, 50);
    if (!m_collapsed) {
        const QSize expanded(int(QuizCalls::widthScale(this) * 611), int(QuizCalls::heightScale(this) * 574));
        // The comparison ends the recursion: setFixedSize causes another resize event, which finds
        // the size already right. The collapsed sheet is skipped so that it keeps its 398 x 67.
        if (size() != expanded)
            setFixedSize(expanded);
    }
}



