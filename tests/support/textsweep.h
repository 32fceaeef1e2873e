#pragma once
// Sweeps the texts a window shows in one language: every visible label, button, tab, item view row, line
// edit placeholder, QML Text (an open pop-up's too) and text a widget paints itself under it. Item view
// rows are checked both by their display texts and by the texts their delegates draw, each against the row's
// rectangle and the clip it was drawn in; so are the texts of custom paint events against their widget. It
// reports a Han character in English, a source key (a word with
// "_", a run-together CamelCase word, or a listed key) in Chinese or Japanese, a text wider than its widget's text area,
// an elided text (a cut text too, unless the widget shows user data named in Options::mayElide), a label that
// draws its text as markup (no text of the program is markup, so it came from outside), and a dialog whose
// centre is off its parent's; untranslated() tells a text left in its English source. sweepPopup() checks an
// open pop-up (its buttons in English too) and sweepComboLists() opens every combo box's list to check it. shoot()
// keeps a screenshot of a swept window under the build's test-artefacts.
// The program's catalogue and Qt's own for the language are installed by Catalogues. GUI thread only.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QThread>
#include <QToolButton>
#include <QTranslator>
#include <QWidget>
#include <QWindow>
#ifdef QT_QUICKWIDGETS_LIB // QML Text items are swept where the test links Qt Quick Widgets
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#endif

#include "textrecorder.h"

#include <memory>

namespace textsweep {

enum class Language { Chinese, English, Japanese };

inline QString code(Language language)
{
    switch (language) {
    case Language::Chinese:
        return QStringLiteral("zh_CN");
    case Language::Japanese:
        return QStringLiteral("ja_JP");
    default:
        return QStringLiteral("en_US");
    }
}

// The program's catalogue for the language from catalogueDir (the build's ZuRemoteMain/translations), Qt's
// own from Qt's translations folder and, for Chinese, the widget library's, installed while the object lives,
// as the program installs them.
class Catalogues
{
public:
    Catalogues(Language language, const QString &catalogueDir)
    {
        const QString qtName = language == Language::Chinese ? QStringLiteral("qt_zh_CN")
            : language == Language::Japanese                 ? QStringLiteral("qt_ja")
                                                             : QString();
        if (!qtName.isEmpty() && m_qt.load(qtName, QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&m_qt);
        // The widget library's own texts (the calendars' titles) exist in Chinese only; its resource is there
        // where the test links the library.
        if (language == Language::Chinese
            && m_widgets.load(QStringLiteral(":/ZuUIFramework/translations/zuuiframework_zh_CN.qm")))
            QCoreApplication::installTranslator(&m_widgets);
        m_loaded
            = m_program.load(catalogueDir + QStringLiteral("/ZuRemoteClass_") + code(language) + QStringLiteral(".qm"));
        if (m_loaded)
            QCoreApplication::installTranslator(&m_program);
    }
    ~Catalogues()
    {
        QCoreApplication::removeTranslator(&m_program);
        QCoreApplication::removeTranslator(&m_widgets);
        QCoreApplication::removeTranslator(&m_qt);
    }
    bool loaded() const { return m_loaded; }

private:
    QTranslator m_qt;
    QTranslator m_widgets;
    QTranslator m_program;
    bool m_loaded = false;
};

struct Options
{
    QStringList allowed; // proper names and user data shown as they are
    QStringList keys; // source keys that read as words but must not show in Chinese
    // Object names of widgets showing user data (a member's or course's name) that may be elided where the whole
    // text does not fit; a program text never is.
    QStringList mayElide = {};
};

inline bool elided(const QString &text)
{
    return text.contains(QChar(0x2026));
}

inline bool hasHan(const QString &text)
{
    static const QRegularExpression han(QStringLiteral("[\\x{3400}-\\x{9fff}\\x{f900}-\\x{faff}]"));
    return han.match(text).hasMatch();
}

inline bool looksLikeKey(const QString &text, const QStringList &keys)
{
    if (hasHan(text))
        return false;
    if (keys.contains(text.trimmed()))
        return true;
    // A word joined by "_" ("single_choice") or run together in CamelCase ("ScreenShotTitle", "di1ti").
    static const QRegularExpression key(
        QStringLiteral("(^|\\s)([A-Za-z]+_[A-Za-z_]+|[A-Z][a-z]+[A-Z][a-z]+[A-Za-z]*|[a-z]+\\d+[a-z]+)($|[\\s:：])"));
    // A number run into a capitalised word, as a format's untranslated parts leave it ("2026Year12Month").
    static const QRegularExpression glued(QStringLiteral("\\d[A-Z][a-z]+"));
    return key.match(text).hasMatch() || glued.match(text).hasMatch();
}

inline QString describe(const QWidget *widget)
{
    QStringList path;
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        path.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
        if (w->isWindow())
            break;
    }
    return path.join(QLatin1Char('/'));
}

class Sweeper
{
public:
    Sweeper(Language language, Options options)
        : m_language(language)
        , m_options(std::move(options))
    {
    }

    // Every fault of an open pop-up (a time picker, a date picker, a combo box's list): as sweep(), and in
    // Chinese or Japanese a button still in English words is one, since a pop-up's buttons show program texts
    // only (a fixed string no catalogue translates); "OK" and the allowed names read alike in every language.
    QStringList sweepPopup(QWidget *popup)
    {
        QStringList faults = sweep(popup);
        if (m_language == Language::English)
            return faults;
        static const QRegularExpression english(QStringLiteral("^[\\x{20}-\\x{7e}]*[A-Za-z]{2}[\\x{20}-\\x{7e}]*$"));
        const auto buttons = popup->findChildren<QAbstractButton *>();
        for (QAbstractButton *button : buttons) {
            const QString text = button->text().trimmed();
            if (button->isVisible() && english.match(text).hasMatch() && text != QLatin1String("OK")
                && !m_options.allowed.contains(text))
                faults << QStringLiteral("%1 \"%2\": not translated").arg(describe(button), text);
        }
        return faults;
    }

    // Every fault found under the window (and its visible child windows that are widgets of it).
    QStringList sweep(QWidget *window)
    {
        m_faults.clear();
        // A text set just before gets its room at the next layout pass, as it would on screen.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window->ensurePolished();
        // A frameless window's title still shows in the task bar; one left empty shows the program's name.
        if (window->isWindow() && window->windowTitle() != QCoreApplication::applicationName()
            && window->windowTitle() != QGuiApplication::applicationDisplayName())
            checkWords(window, window->windowTitle());
        visit(window);
        const auto children = window->findChildren<QWidget *>();
        for (QWidget *child : children) {
            if (child->isVisibleTo(window) && child->isVisible())
                visit(child);
        }
        return m_faults;
    }

private:
    // User data may be elided where its widget allows it; the whole text is then in its tooltip.
    bool mayElide(const QWidget *widget) const
    {
        for (const QWidget *w = widget; w; w = w->parentWidget()) {
            if (!w->objectName().isEmpty() && m_options.mayElide.contains(w->objectName()))
                return true;
            if (w->isWindow())
                break;
        }
        return false;
    }

    void checkElided(const QWidget *widget, const QString &text)
    {
        if (elided(text) && !mayElide(widget))
            fault(widget, text, QStringLiteral("cut: elided"));
    }

    void checkWords(const QWidget *widget, const QString &text)
    {
        if (text.trimmed().isEmpty() || m_options.allowed.contains(text.trimmed()))
            return;
        for (const QString &allowed : qAsConst(m_options.allowed)) {
            if (!allowed.isEmpty() && text.contains(allowed) && !hasHan(QString(text).remove(allowed)))
                return;
        }
        // Japanese writes Han characters too: there only a source key is a fault.
        if (m_language == Language::English && hasHan(text))
            fault(widget, text, QStringLiteral("Chinese text"));
        if (m_language != Language::English && looksLikeKey(text, m_options.keys))
            fault(widget, text, QStringLiteral("source key"));
    }

    void checkWidth(const QWidget *widget, const QString &text, int available, const QFont &font)
    {
        if (text.isEmpty() || available <= 0)
            return;
        checkElided(widget, text);
        const int needed = QFontMetrics(font).horizontalAdvance(text);
        if (needed > available + 1 && !elided(text))
            fault(widget, text, QStringLiteral("cut: %1 px wide in %2 px").arg(needed).arg(available));
    }

    // A push button draws its text inside its frame, border and padding (the style sheet's, where it has one).
    static int textArea(const QAbstractButton *button)
    {
        const auto *push = qobject_cast<const QPushButton *>(button);
        if (!push)
            return button->contentsRect().width();
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
        if (push->autoDefault() || push->isDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        return push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
    }

    void visit(QWidget *widget)
    {
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            QString text = label->text();
            const bool rich = label->textFormat() == Qt::RichText
                || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
            if (rich) {
                // No text of ours is markup: one that is drawn as such came from outside (a name).
                fault(label, text, QStringLiteral("drawn as markup"));
                QTextDocument document;
                document.setHtml(text);
                text = document.toPlainText();
                checkWords(label, text);
                return;
            }
            checkWords(label, text);
            if (!label->wordWrap() && !text.contains(QLatin1Char('\n'))) {
                const int area = label->contentsRect().width() - 2 * label->margin() - qMax(0, label->indent());
                checkWidth(label, text, area, label->font());
            }
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            checkWords(button, button->text());
            if (qobject_cast<QRadioButton *>(button) || qobject_cast<QCheckBox *>(button)) {
                checkElided(button, button->text());
                if (!button->text().isEmpty() && button->sizeHint().width() > button->width() + 1)
                    fault(button, button->text(),
                        QStringLiteral("cut: needs %1 px, has %2")
                            .arg(button->sizeHint().width())
                            .arg(button->width()));
            } else if (button->icon().isNull() && !qobject_cast<QToolButton *>(button)) {
                checkWidth(button, button->text(), textArea(button), button->font());
            } else {
                visitPainted(button); // tool buttons lay text and icon out themselves: what they draw counts
            }
        } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                checkWords(tabs, tabs->tabText(i));
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            if (edit->text().isEmpty()) {
                checkWords(edit, edit->placeholderText());
                // An edit elides a placeholder it has no room for: what it draws tells.
                for (const DrawnText &drawn : drawnTexts(edit))
                    checkElided(edit, drawn.text);
            }
        } else if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
            visitRows(view);
        } else {
            visitPainted(widget);
        }
#ifdef QT_QUICKWIDGETS_LIB
        // From the window's content item: open pop-ups live under its overlay, beside the root object.
        if (auto *quick = qobject_cast<QQuickWidget *>(widget)) {
            if (quick->rootObject() && quick->quickWindow()->contentItem())
                visitQuick(quick, quick->quickWindow()->contentItem());
        }
#endif
    }

    void visitRows(QAbstractItemView *view)
    {
        const QAbstractItemModel *model = view->model();
        if (!model || qobject_cast<QHeaderView *>(view))
            return;
        for (int row = 0; row < model->rowCount() && row < 200; ++row) {
            const QModelIndex index = model->index(row, 0);
            if (view->visualRect(index).intersects(view->viewport()->rect()))
                checkWords(view, index.data(Qt::DisplayRole).toString());
        }
        visitDrawnRows(view);
    }

    // What the delegates drew, each row as a widget of its own.
    void visitDrawnRows(QAbstractItemView *view)
    {
        const QRect viewport = view->viewport()->rect();
        QHash<QPersistentModelIndex, QList<DrawnText>> rows;
        for (const DrawnText &text : drawnTexts(view->viewport())) {
            if (text.text.trimmed().isEmpty())
                continue;
            // Its row is where its middle is, or for a text run far past its row, where it starts.
            QModelIndex index = view->indexAt(text.rect.center().toPoint());
            if (!index.isValid())
                index = view->indexAt(QPoint(qRound(text.rect.left()) + 1, qRound(text.rect.center().y())));
            if (index.isValid())
                rows[index] << text;
        }
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            const QRectF row = view->visualRect(it.key());
            checkDrawn(
                view, it.value(), row, row.intersected(QRectF(viewport)), QStringLiteral("row %1").arg(it.key().row()));
        }
    }

    // Texts a widget paints itself (a custom paint event, a tool button's text under its icon).
    void visitPainted(QWidget *widget)
    {
        // Windows of their own kind of painting, and the inside of scroll areas, which scroll their texts.
        if (widget->inherits("QOpenGLWidget") || widget->inherits("QQuickWidget")
            || QByteArray(widget->metaObject()->className()).contains("WebEngine")
            || QByteArray(widget->metaObject()->className()).contains("RenderWidgetHostView")
            || qobject_cast<QAbstractScrollArea *>(widget))
            return;
        const auto *area
            = widget->parentWidget() ? qobject_cast<QAbstractScrollArea *>(widget->parentWidget()) : nullptr;
        if (area && area->viewport() == widget)
            return;
        QList<DrawnText> texts;
        for (const DrawnText &text : drawnTexts(widget)) {
            if (!text.text.trimmed().isEmpty())
                texts << text;
        }
        checkDrawn(widget, texts, QRectF(widget->rect()), QRectF(widget->rect()), QStringLiteral("painted"));
    }

    // Each text drawn in a box (a row, a widget): in its language, inside the box's shown part and the clip it
    // was drawn in unless elided, on the badge drawn under it, and not over another text of the box.
    void checkDrawn(const QWidget *widget, const QList<DrawnText> &texts, const QRectF &box, const QRectF &shown,
        const QString &where)
    {
        for (const DrawnText &text : texts) {
            checkWords(widget, text.text);
            QRectF area = shown;
            if (!text.clip.isNull())
                area = area.intersected(text.clip);
            if (area.isEmpty())
                continue;
            if (elided(text.text)) {
                if (!mayElide(widget))
                    fault(widget, text.text, QStringLiteral("%1 cut: elided").arg(where));
                continue;
            }
            if (text.rect.left() < area.left() - 1 || text.rect.right() > area.right() + 1) {
                fault(widget, text.text,
                    QStringLiteral("%1 cut: drawn over x %2..%3, shown x %4..%5")
                        .arg(where)
                        .arg(qRound(text.rect.left()))
                        .arg(qRound(text.rect.right()))
                        .arg(qRound(area.left()))
                        .arg(qRound(area.right())));
                continue;
            }
            QRectF backdrop;
            for (const QRectF &under : text.under) {
                if (under.contains(text.rect.center()) && box.contains(under.center())
                    && under.width() * under.height() < box.width() * box.height() / 2
                    && (backdrop.isNull() || under.width() * under.height() < backdrop.width() * backdrop.height()))
                    backdrop = under;
            }
            if (!backdrop.isNull()
                && (text.rect.left() < backdrop.left() - 1 || text.rect.right() > backdrop.right() + 1))
                fault(widget, text.text,
                    QStringLiteral("%1: runs off the shape under it: drawn over x %2..%3, shape x %4..%5")
                        .arg(where)
                        .arg(qRound(text.rect.left()))
                        .arg(qRound(text.rect.right()))
                        .arg(qRound(backdrop.left()))
                        .arg(qRound(backdrop.right())));
        }
        for (int i = 0; i < texts.size(); ++i) {
            for (int j = i + 1; j < texts.size(); ++j) {
                const QRectF a = texts[i].rect, b = texts[j].rect;
                const QRectF both = a.intersected(b);
                if (both.width() > 1 && both.height() > qMin(a.height(), b.height()) / 2)
                    fault(widget, texts[i].text + QStringLiteral("\" + \"") + texts[j].text,
                        QStringLiteral("%1: texts drawn over each other").arg(where));
            }
        }
    }

#ifdef QT_QUICKWIDGETS_LIB
    void visitQuick(const QQuickWidget *host, QQuickItem *item)
    {
        if (!item->isVisible() || item->opacity() <= 0)
            return;
        const QVariant text = item->property("text");
        if (text.isValid() && text.canConvert<QString>()) {
            checkWords(host, text.toString());
            // An elided Text keeps its whole text in "text" and says so in "truncated".
            if (item->property("truncated").toBool() && !m_options.mayElide.contains(item->objectName())
                && !mayElide(host))
                fault(host, text.toString(), QStringLiteral("cut: elided in QML"));
            // A one-line Text wider than its item runs over its neighbours or out of its clip.
            const QVariant contentWidth = item->property("contentWidth");
            if (contentWidth.isValid() && item->property("wrapMode").toInt() == 0 && item->width() > 0
                && contentWidth.toReal() > item->width() + 1 && !item->property("truncated").toBool())
                fault(host, text.toString(),
                    QStringLiteral("cut: %1 px wide in a %2 px item").arg(qRound(contentWidth.toReal())).arg(item->width()));
        }
        const auto children = item->childItems();
        for (QQuickItem *child : children)
            visitQuick(host, child);
    }
#endif

    void fault(const QWidget *widget, const QString &text, const QString &what)
    {
        m_faults << QStringLiteral("%1 \"%2\": %3").arg(describe(widget), text, what);
    }

    Language m_language;
    Options m_options;
    QStringList m_faults;
};

// Empty unless a text shown in Chinese or Japanese is still its English source (a catalogue lacking it shows
// it so), which the sweep cannot tell from a proper name; source with its arguments filled in as shown.
inline QString untranslated(Language language, const QWidget *widget, const QString &shown, const QString &source)
{
    if (language == Language::English || shown != source)
        return QString();
    return QStringLiteral("%1 \"%2\": not translated").arg(describe(widget), shown);
}

// Empty unless a word-wrapped label breaks one of its lines (the text's own line breaks) where the text does
// not: a line wider than the label's room breaks at the last space that fits, or inside a word where a
// language has none.
inline QStringList wrapsInside(const QLabel *label)
{
    QStringList faults;
    for (const QString &line : label->text().split(QLatin1Char('\n'))) {
        if (label->fontMetrics().horizontalAdvance(line) > label->contentsRect().width())
            faults << QStringLiteral("%1 \"%2\": wraps inside the line").arg(describe(label), line);
    }
    return faults;
}

// A window's frame as the window system has it now (the widget's own copy follows only at its next move); a
// child panel's rectangle on the screen.
inline QRect frameNow(const QWidget *widget)
{
    if (!widget->isWindow())
        return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    if (widget->windowHandle() && widget->windowHandle()->handle())
        return widget->windowHandle()->frameGeometry();
    return widget->frameGeometry();
}

// Empty when the dialog's frame is centred on its parent window's frame within tolerance pixels, both in
// global coordinates. A window manager maps, frames and places a window after Qt shows it, so the check
// waits (events running) up to waitMs for the two to agree before it reports the last difference.
inline QString offCentre(const QWidget *dialog, const QWidget *parent, int tolerance = 2, int waitMs = 5000)
{
    const auto difference = [&] {
        const QPoint d = frameNow(dialog).center() - frameNow(parent->window()).center();
        return qAbs(d.x()) <= tolerance && qAbs(d.y()) <= tolerance ? QPoint() : d;
    };
    QDeadlineTimer deadline(waitMs);
    while (!difference().isNull() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    const QPoint d = difference();
    if (d.isNull())
        return QString();
    const QPoint a = frameNow(dialog).center();
    return QStringLiteral("%1 centre (%2,%3) is (%4,%5) off %6's")
        .arg(describe(dialog))
        .arg(a.x())
        .arg(a.y())
        .arg(d.x())
        .arg(d.y())
        .arg(describe(parent->window()));
}

// Keeps a picture of the window as test-artefacts/sweep/<name>-<language>.png (where the test names the folder),
// so every swept screen can be looked at. Returns the file written, empty when none.
inline QString shoot(QWidget *window, const QString &name, Language language)
{
#ifdef ZU_TEST_ARTEFACTS
    const QString folder = QStringLiteral(ZU_TEST_ARTEFACTS "/sweep");
    QDir().mkpath(folder);
    QString file = name;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("-"));
    file = folder + QLatin1Char('/') + file + QLatin1Char('-') + code(language) + QStringLiteral(".png");
    return window->grab().save(file) ? file : QString();
#else
    Q_UNUSED(window)
    Q_UNUSED(name)
    Q_UNUSED(language)
    return QString();
#endif
}

// Opens each shown combo box's list under window in turn, sweeps it as a pop-up, keeps its picture as
// <name>-<the box's object name>-<its place among the lists opened> and closes it again: the faults of every list.
inline QStringList sweepComboLists(QWidget *window, Language language, const Options &options, const QString &name)
{
    QStringList faults;
    int opened = 0;
    const auto boxes = window->findChildren<QComboBox *>();
    for (QComboBox *box : boxes) {
        if (!box->isVisible() || !box->isEnabled() || box->count() == 0)
            continue;
        QWidget *list = box->view()->window();
        // A list closed again at once (its window was still being placed) is opened once more.
        bool exposed = false;
        for (int attempt = 0; attempt < 3 && !exposed; ++attempt) {
            box->showPopup();
            exposed = QTest::qWaitForWindowExposed(list, 10000); // a generous bound on a loaded machine
        }
        if (!exposed) {
            faults << QStringLiteral("%1: its list did not open").arg(describe(box));
            continue;
        }
        shoot(list, QStringLiteral("%1-%2-%3").arg(name, box->objectName()).arg(++opened), language);
        faults << Sweeper(language, options).sweepPopup(list);
        box->hidePopup();
    }
    return faults;
}

} // namespace textsweep

Q_DECLARE_METATYPE(textsweep::Language)
