/*
 * Shows how a class answered a quiz, one question at a time, and lets the teacher mark the correct
 * answer. The setters expect an order: type, number of options, number of questions, then the
 * answers, because setQuestionList seeds its tally from the type and option count and draws at
 * once. From the tally in m_counts, updateAnswerItem builds the bars of question m_current and
 * updateAnswer restores the mark kept in its tile. A click on an option runs the other way, from
 * the buttons through rateOf into the tile. getClassroomRecordInfo joins tally, tiles and raw
 * answers into records.
 */
#include "questionsubmissiondetailswidget.h"

#include "questionansweritem.h"
#include "quizcalls.h"
#include "zumaincontroller.h"
#include "zuretranslate.h"
#include <QCoreApplication>
#include <ncframelesshelper.h>

#include <QCloseEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScroller>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const char kSheet[] = "QLabel{background:transparent;}"
                      "QWidget#titleWidget{background:#2E3249;border-top-left-radius:5px;"
                      "border-top-right-radius:5px;}"
                      "QWidget#contentWidget{background:#2E3249;}"
                      "QWidget#bottomWidget{background:#2E3249;border-bottom-left-radius:5px;"
                      "border-bottom-right-radius:5px;}"
                      "QLabel{color:#FFFFFF;font-size:16px;}"
                      "QLabel#accuracyLabel{font-size:24px;color:#DE6F6F;}"
                      "QListWidget{background:transparent;border:none;outline:none;}"
                      "QListWidget::item,QListWidget::item:hover,QListWidget::item:selected{background:transparent;}"
                      "QPushButton#closeBtn{border:none;image:url(:/ZuClicker/res/image/grab_dialog_close1.svg);}"
                      "QPushButton#closeBtn:pressed{image:url(:/ZuClicker/res/image/close_btn_press_2.svg);}"
                      "QPushButton#preBtn{border:none;image:url(:/ZuClicker/res/image/pre_dis1.svg);}"
                      "QPushButton#preBtn:pressed{image:url(:/ZuClicker/res/image/pre1.svg);}"
                      "QPushButton#nextBtn{border:none;image:url(:/ZuClicker/res/image/next_dis1.svg);}"
                      "QPushButton#nextBtn:pressed{image:url(:/ZuClicker/res/image/next1.svg);}";
// Set on the title widget itself, so it overrides the form's sheet. Folded, the title bar stands
// alone and needs four round corners; open, the content joins its lower edge, so just the upper
// two are round.
const char kFoldedTitle[] = "QWidget#titleWidget{background:#2E3249;border-radius:5px;}";
const char kOpenTitle[] = "QWidget#titleWidget{background:#2E3249;border-top-left-radius:5px;"
                          "border-top-right-radius:5px;}";
const char kUpBtn[] = "QPushButton{border:none;image:url(:/ZuClicker/res/image/%1);}";
const char kChoiceBtn[] = "QPushButton{border-radius:12px;background:#2E3249;border:1px solid #2C7DFB;"
                          "color:#FFFFFF;font-size:16px;}QPushButton:checked{background:#2C7DFB;}";
// %1 is the image of the unchecked button and %2 that of the checked one.
const char kJudgeBtn[] = "QPushButton{border:none;image:url(:/ZuClicker/res/image/%1);}"
                         "QPushButton:checked{image:url(:/ZuClicker/res/image/%2);}";
// The right padding keeps the image at the left of the answer label: of its fixed 100 x 20 pixels,
// 100 - 2 - 80 = 18 by 20 - 4 = 16 remain for the picture.
const char kTickMark[] = "QLabel{image:url(:/ZuClicker/res/image/duihao2.svg);border:0px;padding:2px;"
                         "padding-right:80px;}";
const char kCrossMark[] = "QLabel{image:url(:/ZuClicker/res/image/chahao2.svg);border:0px;padding:2px;"
                          "padding-right:80px;}";

// With both scroll bars off, dragging with the left button is what moves the strip by hand, hence
// the scroller on the viewport and scrolling by pixel.
void setupStrip(QListWidget *list, int spacing)
{
    list->setViewMode(QListView::ListMode);
    list->setFlow(QListView::LeftToRight);
    list->setSpacing(spacing);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(list->viewport(), QScroller::LeftMouseButtonGesture);
}

QPushButton *imageButton(const QString &name, QSize size, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(size);
    return button;
}
} // namespace

QuestionTitleItem::QuestionTitleItem(QWidget *parent)
    : QWidget(parent)
{
}

// A selected tile is a blue area with white text; the others are dark with a blue outline and blue
// text. Code that changes selected or title must see to a repaint, since both are plain fields.
void QuestionTitleItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    QPainterPath path;
    // Half a pixel is taken off each side because the one-pixel outline is centred on the path; on
    // the bare rect its outer half would be cut off.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    path.addRoundedRect(r, 6, 6);
    const QColor blue(0x2C, 0x7D, 0xFB);
    painter.fillPath(path, selected ? blue : QColor(0x2E, 0x32, 0x49));
    if (!selected) {
        painter.setPen(blue);
        painter.drawPath(path);
    }
    painter.setPen(selected ? Qt::white : blue);
    painter.drawText(rect(), Qt::AlignCenter, title);
}

// The widget that got the press also gets the release, even when the pointer has left it. The
// position test lets the user cancel a click by dragging off the tile.
void QuestionTitleItem::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (rect().contains(event->pos()))
        emit clicked(number);
}

QuestionSubmissionDetailsWidget::QuestionSubmissionDetailsWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QuestionSubmissionDetailsWidget"));
    setProperty("type", QStringLiteral("questionWidget"));
    setAttribute(Qt::WA_TranslucentBackground);
    resize(638, 534);
    buildForm();
    m_helper = QuizCalls::movableInParent(this);
}

// The helper is a child of this widget, so it is still alive here; the base class destructor
// deletes it afterwards.
QuestionSubmissionDetailsWidget::~QuestionSubmissionDetailsWidget()
{
    m_helper->removeFrom(this);
}

void QuestionSubmissionDetailsWidget::buildForm()
{
    setStyleSheet(QLatin1String(kSheet));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 10, 6, 10);
    outer->setSpacing(0);
    // Kept so that folding can drop the margins and unfolding can bring them back.
    m_outer = outer;

    m_titleWidget = new QWidget(this);
    m_titleWidget->setObjectName(QStringLiteral("titleWidget"));
    m_titleWidget->setAttribute(Qt::WA_StyledBackground);
    m_titleWidget->setFixedHeight(44);
    auto *title = new QHBoxLayout(m_titleWidget);
    title->setContentsMargins(20, 0, 20, 0);
    m_titleLabel = new QLabel(m_titleWidget);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    title->addWidget(m_titleLabel);
    title->addStretch();
    m_upBtn = imageButton(QStringLiteral("upBtn"), QSize(15, 15), m_titleWidget);
    m_upBtn->setStyleSheet(QString::fromLatin1(kUpBtn).arg(QStringLiteral("up.svg")));
    title->addWidget(m_upBtn);
    title->addSpacing(16);
    auto *closeBtn = imageButton(QStringLiteral("closeBtn"), QSize(17, 17), m_titleWidget);
    title->addWidget(closeBtn);
    outer->addWidget(m_titleWidget);

    m_contentWidget = new QWidget(this);
    m_contentWidget->setObjectName(QStringLiteral("contentWidget"));
    m_contentWidget->setAttribute(Qt::WA_StyledBackground);
    auto *content = new QVBoxLayout(m_contentWidget);
    content->setContentsMargins(30, 10, 30, 10);
    auto *answerRow = new QHBoxLayout;
    answerRow->addWidget(ZuRetranslate::text(new QLabel(m_contentWidget), "QuestionSubmissionDetailsWidget",
        QT_TRANSLATE_NOOP("QuestionSubmissionDetailsWidget", "正确答案：")));
    m_answerLabel = new QLabel(m_contentWidget);
    // By default a QLabel guesses whether its text is rich text; this shows the answer as it is.
    m_answerLabel->setTextFormat(Qt::PlainText);
    m_answerLabel->setObjectName(QStringLiteral("answerLabel"));
    m_answerLabel->setFixedSize(100, 20);
    answerRow->addWidget(m_answerLabel);
    answerRow->addStretch();
    answerRow->addWidget(ZuRetranslate::text(new QLabel(m_contentWidget), "QuestionSubmissionDetailsWidget",
        QT_TRANSLATE_NOOP("QuestionSubmissionDetailsWidget", "正确率：")));
    m_accuracyLabel = new QLabel(m_contentWidget);
    m_accuracyLabel->setObjectName(QStringLiteral("accuracyLabel"));
    answerRow->addWidget(m_accuracyLabel);
    answerRow->addStretch();
    content->addLayout(answerRow);

    auto *strip = new QHBoxLayout;
    m_preBtn = imageButton(QStringLiteral("preBtn"), QSize(20, 20), m_contentWidget);
    m_nextBtn = imageButton(QStringLiteral("nextBtn"), QSize(20, 20), m_contentWidget);
    // Wrapper around the bar list: updateAnswerItem can make it wider than the bars, and the
    // stretches on both sides then centre them.
    m_answerWidget = new QWidget(m_contentWidget);
    m_answerWidget->setObjectName(QStringLiteral("answerWidget"));
    auto *answerLayout = new QHBoxLayout(m_answerWidget);
    answerLayout->setContentsMargins(0, 0, 0, 0);
    m_listWidget = new QListWidget(m_answerWidget);
    m_listWidget->setObjectName(QStringLiteral("listWidget"));
    setupStrip(m_listWidget, 0);
    answerLayout->addStretch();
    answerLayout->addWidget(m_listWidget);
    answerLayout->addStretch();
    strip->addWidget(m_preBtn);
    strip->addStretch();
    strip->addWidget(m_answerWidget);
    strip->addStretch();
    strip->addWidget(m_nextBtn);
    content->addLayout(strip, 1);

    auto *setRow = new QHBoxLayout;
    setRow->addWidget(ZuRetranslate::text(new QLabel(m_contentWidget), "QuestionSubmissionDetailsWidget",
        QT_TRANSLATE_NOOP("QuestionSubmissionDetailsWidget", "设置答案：")));
    m_optionLayout = new QHBoxLayout;
    m_optionLayout->setObjectName(QStringLiteral("optionHorizontalLayout"));
    m_optionLayout->setSpacing(12);
    setRow->addLayout(m_optionLayout);
    auto *spaceLabel = new QLabel(m_contentWidget);
    spaceLabel->setObjectName(QStringLiteral("spaceLabel"));
    spaceLabel->hide();
    setRow->addWidget(spaceLabel);
    setRow->addStretch();
    content->addLayout(setRow);
    outer->addWidget(m_contentWidget, 1);

    m_bottomWidget = new QWidget(this);
    m_bottomWidget->setObjectName(QStringLiteral("bottomWidget"));
    m_bottomWidget->setAttribute(Qt::WA_StyledBackground);
    m_bottomWidget->setFixedHeight(50);
    auto *bottom = new QHBoxLayout(m_bottomWidget);
    m_titleListWidget = new QListWidget(m_bottomWidget);
    m_titleListWidget->setObjectName(QStringLiteral("titleListWidget"));
    // Holds until setTitleNum gives the strip a fixed width, which replaces this minimum.
    m_titleListWidget->setMinimumWidth(600);
    m_titleListWidget->setFixedHeight(30);
    setupStrip(m_titleListWidget, 2);
    bottom->addStretch();
    bottom->addWidget(m_titleListWidget);
    bottom->addStretch();
    outer->addWidget(m_bottomWidget);

    // The slots are connected by hand. Adding connectSlotsByName would connect them a second time
    // through their names, and one click on upBtn would then fold and unfold at once.
    connect(m_upBtn, &QPushButton::clicked, this, &QuestionSubmissionDetailsWidget::on_upBtn_clicked);
    connect(closeBtn, &QPushButton::clicked, this, &QuestionSubmissionDetailsWidget::on_closeBtn_clicked);
    connect(m_preBtn, &QPushButton::clicked, this, &QuestionSubmissionDetailsWidget::on_preBtn_clicked);
    connect(m_nextBtn, &QPushButton::clicked, this, &QuestionSubmissionDetailsWidget::on_nextBtn_clicked);
}

void QuestionSubmissionDetailsWidget::setPointId(const QString &pointId)
{
    qDebug() << "m_point ========" << pointId;
    m_pointId = pointId;
    setProperty("pointId", pointId); // visible to the room test host
}

// Clears what the previous quiz left in the labels. A judgement quiz gets its two buttons here
// because setOptionNum ignores that type; choice quizzes get theirs there.
void QuestionSubmissionDetailsWidget::setQuestionType(int type)
{
    m_answerLabel->clear();
    m_answerLabel->setStyleSheet(QString());
    m_accuracyLabel->clear();
    // Must be set before the buttons are made, as addOptionButton reads it to decide whether they
    // exclude one another.
    m_type = type;
    m_titleLabel->setText(typeName(type));
    if (type != QuizCalls::Judgement)
        return;
    clearOptionButtons();
    m_optionNum = 2;
    QPushButton *tick = addOptionButton(-1, m_judgeTrue);
    tick->setStyleSheet(QString::fromLatin1(kJudgeBtn).arg("duihao3.svg", "duihao_select1.svg"));
    QPushButton *cross = addOptionButton(0, m_judgeFalse);
    cross->setStyleSheet(QString::fromLatin1(kJudgeBtn).arg("chahao3.svg", "chahao_select1.svg"));
}

QString QuestionSubmissionDetailsWidget::typeName(int type)
{
    // Types count from 1 and the array from 0, so type 3 takes kNames[2]. QT_TR_NOOP just marks
    // the texts for translation; tr() looks them up at each call, so a language change takes
    // effect. Any other type, such as the initial 0, gives an empty title.
    static const char *const kNames[]
        = { QT_TR_NOOP("single_choice"), QT_TR_NOOP("multiple_choice"), QT_TR_NOOP("judge"), QT_TR_NOOP("subjective") };
    return type >= 1 && type <= 4 ? tr(kNames[type - 1]) : QString();
}

QString QuestionSubmissionDetailsWidget::tileTitle(int number) { return tr("di") + QString::number(number) + tr("ti"); }

// The title and the tiles are made from the quiz's type and the question numbers, the rest are fixed texts.
void QuestionSubmissionDetailsWidget::changeEvent(QEvent *event)
{
    // m_type and each tile's number are enough to build the texts again, so no translated text has
    // to be kept as a source.
    if (event->type() == QEvent::LanguageChange) {
        m_titleLabel->setText(typeName(m_type));
        for (QuestionTitleItem *tile : qAsConst(m_tiles))
            tile->title = tileTitle(tile->number); // each tile is repainted at its own LanguageChange
    }
    QWidget::changeEvent(event);
}

// Needs the type to be set already: for anything but a choice quiz it returns without touching the
// buttons. The number is also used later to seed the tally and as "count" in the class record.
void QuestionSubmissionDetailsWidget::setOptionNum(int n)
{
    qDebug() << "=====================optionNumn=======>" << n;
    if (m_type != QuizCalls::SingleChoice && m_type != QuizCalls::MultipleChoice)
        return;
    // Gives the letters their large red look; setQuestionType removed it, and a judgement quiz
    // uses the label's sheet for its picture instead.
    m_answerLabel->setStyleSheet(QStringLiteral("QLabel{font-size: 24px;color: #DE6F6F;}"));
    clearOptionButtons();
    m_optionNum = n;
    for (int k = 0; k < n; ++k) {
        // 65 is the code of 'A', so n = 4 gives the buttons A, B, C and D with options 65 to 68.
        QPushButton *button = addOptionButton(65 + k, QuizCalls::optionLetter(k));
        button->setText(QuizCalls::optionLetter(k));
        button->setStyleSheet(QLatin1String(kChoiceBtn));
    }
}

void QuestionSubmissionDetailsWidget::clearOptionButtons()
{
    // Deletion waits for the event loop, so a button still handling an event is not destroyed
    // under it. The list is emptied at once, and from then on the old buttons take no part in
    // marking.
    for (QPushButton *button : qAsConst(m_optionButtons))
        button->deleteLater();
    m_optionButtons.clear();
}

// The "answer" property is what ties a button to the statistics: onOptionClicked joins these
// texts, and updateAnswer looks for them in the stored answer.
QPushButton *QuestionSubmissionDetailsWidget::addOptionButton(int option, const QString &answer)
{
    auto *button = new QPushButton(m_contentWidget);
    button->setObjectName(QStringLiteral("answerOption_%1").arg(m_optionButtons.size()));
    button->setProperty("option", option);
    button->setProperty("answer", answer);
    button->setFixedSize(25, 25);
    button->setCheckable(true);
    // Auto-exclusive buttons with the same parent act as one group, so single choice and judgement
    // allow one checked button, while multiple choice allows several.
    button->setAutoExclusive(m_type != QuizCalls::MultipleChoice);
    m_optionLayout->addWidget(button);
    m_optionButtons << button;
    // clicked comes from the user and not from setChecked, so updateAnswer can restore the buttons
    // without marking the question again.
    connect(button, &QPushButton::clicked, this, [this, button] { onOptionClicked(button); });
    return button;
}

// Starts a new strip with question 1 selected. The marks live in the tiles and go with them. The
// bars are not redrawn here; setQuestionList does that.
void QuestionSubmissionDetailsWidget::setTitleNum(int n)
{
    m_titleListWidget->clear();
    // The tiles are destroyed at once, so this must not run from a tile's own clicked signal.
    // Emptying the map right after leaves no dangling pointer for m_tiles.value() to return.
    qDeleteAll(m_tiles);
    m_tiles.clear();
    m_titleNum = n;
    m_current = 1;
    const double x = QuizCalls::widthScale(this);
    for (int i = 1; i <= n; ++i) {
        auto *listItem = new QListWidgetItem;
        listItem->setSizeHint(QSize(int(x * 72), 28));
        auto *tile = new QuestionTitleItem;
        tile->number = i;
        tile->title = tileTitle(i);
        tile->setFixedWidth(int(x * 72));
        tile->selected = i == 1;
        connect(tile, &QuestionTitleItem::clicked, this, &QuestionSubmissionDetailsWidget::selectTile);
        m_tiles.insert(i, tile);
        m_titleListWidget->addItem(listItem);
        m_titleListWidget->setItemWidget(listItem, tile);
    }
    // Room for the tiles plus a gap of 7 unscaled pixels each, but at least the scaled base width.
    // At x = 1, ten questions need 700 + 70 = 770; five need 385 and get 600.
    m_titleListWidget->setFixedWidth(qMax(int(n * 70 * x + n * 7), int(x * 600)));
    updateNavigation();
}

// Students may tick the same options in a different order; sorting makes them share one key and so
// one bar.
QString QuestionSubmissionDetailsWidget::normalised(const QString &answer)
{
    QString sorted = answer;
    std::sort(sorted.begin(), sorted.end(), [](QChar a, QChar b) { return a.unicode() < b.unicode(); });
    return sorted;
}

// Replaces the whole tally. In each object answerList holds one entry per question, so entry k
// belongs to question k + 1. A question without entries gets no tally and later no bars.
void QuestionSubmissionDetailsWidget::setQuestionList(const QList<QJsonObject> &answers)
{
    m_counts.clear();
    m_answers = answers;
    for (const QJsonObject &answer : answers) {
        const QJsonArray list = answer.value(QStringLiteral("answerList")).toArray();
        for (int k = 0; k < list.size(); ++k) {
            const int question = k + 1;
            QMap<QString, int> counts;
            if (m_counts.contains(question)) {
                counts = m_counts.value(question);
            } else if (m_type == QuizCalls::SingleChoice) {
                // Options nobody chose start at 0 so that they still get a bar. With three options
                // and the answers A, C, A the tally ends as A 2, B 0, C 1. Multiple choice is not
                // seeded and shows just the combinations given.
                for (int o = 0; o < m_optionNum; ++o)
                    counts.insert(QuizCalls::optionLetter(o), 0);
            } else if (m_type == QuizCalls::Judgement) {
                counts.insert(m_judgeFalse, 0);
                counts.insert(m_judgeTrue, 0);
            }
            // A key that was not seeded is created with 0 by operator[] and then counted.
            counts[normalised(list.at(k).toString())] += 1;
            m_counts.insert(question, counts);
            qDebug() << "value ====" << question << counts;
        }
    }
    updateAnswerItem(m_current);
}

// Goes through the list widget because m_answerItems is ordered by key, which can differ from the
// order on screen. The cast holds because updateAnswerItem puts nothing else into this list.
QList<QuestionAnswerItem *> QuestionSubmissionDetailsWidget::answerItems() const
{
    QList<QuestionAnswerItem *> items;
    for (int i = 0; i < m_listWidget->count(); ++i)
        items << static_cast<QuestionAnswerItem *>(m_listWidget->itemWidget(m_listWidget->item(i)));
    return items;
}

// Rebuilds the bars from scratch. A question that is not in the tally, such as 0 from selectTile,
// yields an empty map and therefore no bars.
void QuestionSubmissionDetailsWidget::updateAnswerItem(int question)
{
    m_listWidget->clear();
    qDeleteAll(m_answerItems);
    m_answerItems.clear();
    const QMap<QString, int> counts = m_counts.value(question);
    QStringList keys = counts.keys();
    int total = 0;
    for (int count : counts)
        total += count;
    qDebug() << "keys =====" << keys << total;
    // The map yields "0" before "1"; descending order puts the tick before the cross, like the
    // option buttons.
    if (m_type == QuizCalls::Judgement)
        std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    const double x = QuizCalls::widthScale(this);
    for (const QString &key : qAsConst(keys)) {
        auto *listItem = new QListWidgetItem;
        listItem->setSizeHint(QSize(int(x * 65), 300));
        auto *item = new QuestionAnswerItem(m_listWidget);
        item->setData(key, m_type == QuizCalls::Judgement && key == m_judgeTrue, m_type);
        item->setTotal(total);
        item->setCount(counts.value(key));
        m_listWidget->addItem(listItem);
        m_listWidget->setItemWidget(listItem, item);
        m_answerItems.insert(key, item);
    }
    // Each entry's width is rounded down on its own, so together they fit: at x = 0.7 four bars
    // take 4 * 45 = 180 of int(182) pixels. The area around them is at least 400 scaled pixels
    // wide.
    const int bars = int(keys.size() * 65 * x);
    m_answerWidget->setFixedWidth(qMax(bars, int(x * 400)));
    // The bars stand in the middle of their area, not against its left edge.
    m_listWidget->setFixedWidth(bars);
    // Has to come last: it flags the correct bar and reads its ratio from the items just made.
    updateAnswer();
}

// Rounding comes before the multiplication, and the default six digits of QString::number hide
// binary remainders: 0.29 * 100 is slightly below 29 but prints as "29%".
QString QuestionSubmissionDetailsWidget::rateText(double ratio)
{
    const double rounded = QString::number(ratio, 'f', 2).toDouble();
    return QString::number(rounded * 100) + QLatin1Char('%');
}

// Besides returning the rate, it sets or clears the correct flag on the bars shown. The answer
// must equal a bar's option in full, so with "AC" marked the bar "A" earns nothing. Without a
// match the rate is "0%".
QString QuestionSubmissionDetailsWidget::rateOf(const QString &answer)
{
    QString rate = QStringLiteral("0%");
    for (QuestionAnswerItem *item : qAsConst(m_answerItems)) {
        const bool right = item->option() == answer;
        item->setRight(right);
        item->update();
        if (right)
            rate = rateText(item->ratio());
    }
    return rate;
}

// A judgement answer is shown as a picture through the label's style sheet, so the text stays
// empty. Once marked, anything but m_judgeTrue gets the cross.
void QuestionSubmissionDetailsWidget::setJudgeMark(const QString &answer, bool marked)
{
    m_answerLabel->setText(QString());
    if (!marked)
        m_answerLabel->setStyleSheet(QString());
    else
        m_answerLabel->setStyleSheet(QLatin1String(answer == m_judgeTrue ? kTickMark : kCrossMark));
}

// Brings buttons, label and rate in line with the mark stored in the current tile. It runs after
// each rebuild of the bars, so new answers also renew the rate of the question shown.
void QuestionSubmissionDetailsWidget::updateAnswer()
{
    m_accuracyLabel->setText(QStringLiteral(" "));
    for (QPushButton *button : qAsConst(m_optionButtons)) {
        // Qt refuses to uncheck the checked button of an exclusive group. Without switching this
        // off first, the choice of the previous question would stay checked.
        button->setAutoExclusive(false);
        button->setChecked(false);
    }
    QString answer;
    bool marked = false;
    if (QuestionTitleItem *tile = m_tiles.value(m_current)) {
        answer = tile->correctAnswer;
        for (QPushButton *button : qAsConst(m_optionButtons)) {
            // A stored "AC" checks A and C and leaves B alone. The empty test is needed for a
            // question that has not been marked yet.
            const bool on = !answer.isEmpty() && answer.contains(button->property("answer").toString());
            button->setChecked(on);
            marked = marked || on;
        }
    }
    // Switched back on after the states are set, so the next click excludes the others again where
    // the type asks for it.
    for (QPushButton *button : qAsConst(m_optionButtons))
        button->setAutoExclusive(m_type != QuizCalls::MultipleChoice);
    qDebug() << "answer ===================>>>" << answer;
    if (m_type == QuizCalls::Judgement)
        setJudgeMark(answer, marked);
    else
        m_answerLabel->setText(answer);
    const QString rate = rateOf(answer);
    // Without a mark the label keeps its blank and the tile its rate. With one the tile must
    // exist, since marked becomes true just inside the branch that found it.
    if (marked) {
        m_accuracyLabel->setText(rate);
        m_tiles.value(m_current)->correctRate = rate;
        qDebug() << "ration=============" << rate;
    }
}

// The button has already changed its state when clicked arrives. Choices are gathered in button
// order, so C clicked before A still gives "AC", the sorted form used as key in the tally.
void QuestionSubmissionDetailsWidget::onOptionClicked(QPushButton *clicked)
{
    QString answer;
    if (m_type == QuizCalls::Judgement) {
        answer = clicked->property("answer").toString();
        setJudgeMark(answer, true);
    } else {
        for (QPushButton *button : qAsConst(m_optionButtons)) {
            if (button->isChecked())
                answer += button->property("answer").toString();
        }
        m_answerLabel->setText(answer);
    }
    markCorrect(answer);
}

// Storing answer and rate in the tile lets the mark survive a switch to another question and reach
// the class record.
void QuestionSubmissionDetailsWidget::markCorrect(const QString &answer)
{
    const QString rate = rateOf(answer);
    m_accuracyLabel->setText(rate);
    if (QuestionTitleItem *tile = m_tiles.value(m_current)) {
        tile->correctAnswer = answer;
        tile->correctRate = rate;
    }
}

// Shared by tile clicks and the two arrow buttons. An unknown number selects question 0, which has
// neither tile nor tally, so the view goes empty.
void QuestionSubmissionDetailsWidget::selectTile(int number)
{
    for (QuestionTitleItem *tile : qAsConst(m_tiles)) {
        tile->selected = tile->number == number;
        tile->update();
    }
    m_current = m_tiles.contains(number) ? number : 0;
    updateNavigation();
    updateAnswerItem(m_current);
}

// With four tiles and question 1 shown, previous is off and next is on; with one tile or none both
// are off.
void QuestionSubmissionDetailsWidget::updateNavigation()
{
    const int tiles = m_tiles.size();
    m_preBtn->setEnabled(tiles > 1 && m_current > 1);
    m_nextBtn->setEnabled(tiles > 1 && m_current < tiles);
}

void QuestionSubmissionDetailsWidget::on_nextBtn_clicked()
{
    // The slot is public and can be called while the button is disabled, so the end of the strip
    // is tested here too.
    if (m_current >= m_tiles.size()) {
        m_titleListWidget->scrollToBottom();
        return;
    }
    selectTile(m_current + 1);
    // selectTile has already moved m_current, and rows count from 0: going from question 1 to 2
    // scrolls to row 1.
    m_titleListWidget->scrollToItem(m_titleListWidget->item(m_current - 1));
}

void QuestionSubmissionDetailsWidget::on_preBtn_clicked()
{
    if (m_current <= 1) {
        m_titleListWidget->scrollToTop();
        return;
    }
    // Going from question 3 to 2 likewise ends at row 1, since m_current is read after the change.
    selectTile(m_current - 1);
    m_titleListWidget->scrollToItem(m_titleListWidget->item(m_current - 1));
}

void QuestionSubmissionDetailsWidget::on_upBtn_clicked()
{
    qDebug() << "on_upBtn_clicked =====";
    m_folded = !m_folded;
    m_contentWidget->setVisible(!m_folded);
    m_bottomWidget->setVisible(!m_folded);
    m_titleWidget->setStyleSheet(QLatin1String(m_folded ? kFoldedTitle : kOpenTitle));
    m_upBtn->setStyleSheet(QString::fromLatin1(kUpBtn).arg(m_folded ? "down.svg" : "up.svg"));
    if (m_folded) {
        // The folded window is 50 pixels high and the title bar 44, so the normal margins of 10
        // above and below would not fit.
        m_outer->setContentsMargins(0, 0, 0, 0);
        setFixedSize(428, 50);
    } else {
        m_outer->setContentsMargins(6, 10, 6, 10);
        // The width follows the height factor and the height the width factor.
        setFixedSize(int(QuizCalls::heightScale(this) * 638), int(QuizCalls::widthScale(this) * 534));
        // Needs the new size: a bar folded near the right or lower edge would otherwise open
        // beyond the parent.
        QuizCalls::clampIntoParent(this);
    }
}

void QuestionSubmissionDetailsWidget::on_closeBtn_clicked()
{
    close();
}

// Builds one record per question up to m_titleNum, with or without answers. A question that was
// never marked has an empty rightChoice and rightRatio.
QJsonArray QuestionSubmissionDetailsWidget::getClassroomRecordInfo() const
{
    const int recordType = QuizCalls::recordType(m_type);
    const QString courseId = ZuMainController::getInstance()->getCourseInfo().value(QStringLiteral("CourseID")).toString();
    QJsonArray records;
    for (int i = 1; i <= m_titleNum; ++i) {
        const QMap<QString, int> counts = m_counts.value(i);
        int total = 0;
        for (int count : counts)
            total += count;
        QJsonArray options;
        QJsonArray ratios;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            options.append(it.key());
            // The two arrays run in parallel, one ratio per option. The integer division rounds
            // down, so 2 of 3 is "66%" here while rateText gives "67%"; with no answers at all the
            // zero test avoids dividing by 0.
            ratios.append(QString::number(total ? it.value() * 100 / total : 0) + QLatin1Char('%'));
        }
        QJsonArray list;
        for (const QJsonObject &answer : m_answers) {
            const QJsonArray answers = answer.value(QStringLiteral("answerList")).toArray();
            // A student whose list ends before this question is left out of its list instead of
            // appearing with an empty choice.
            if (answers.size() < i)
                continue;
            // The choice is passed on as the student sent it, not sorted, so "CA" can stand here
            // while optionsList has "AC". "count" is the number of options, not of answers.
            list.append(QJsonObject { { "choice", answers.at(i - 1).toString() }, { "count", m_optionNum },
                { "type", recordType }, { "userId", answer.value(QStringLiteral("userId")).toString() },
                { "userName", answer.value(QStringLiteral("userName")).toString() } });
        }
        const QuestionTitleItem *tile = m_tiles.value(i);
        records.append(QJsonObject { { "optionsList", options }, { "optionsRatioList", ratios },
            { "rightChoice", tile ? tile->correctAnswer : QString() },
            { "rightRatio", tile ? tile->correctRate : QString() }, { "type", recordType },
            { "pointId", m_pointId }, { "list", list }, { "courseSectionId", courseId } });
    }
    return records;
}




// The bars get a fixed height, one for the maximised window and one for any other size; their
// width stays as it was laid out.
void QuestionSubmissionDetailsWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int h = isMaximized() ? 791 : 490;
    for (QuestionAnswerItem *item : qAsConst(m_answerItems))
        item->resize(item->width(), h);
}

void QuestionSubmissionDetailsWidget::closeEvent(QCloseEvent *event)
{
    // Emitted before the base class handles the event, so a receiver still finds the widget with
    // its marks and tally. It covers each way of closing, not just the close button.
    emit closeDetailsWidget();
    QWidget::closeEvent(event);
}
