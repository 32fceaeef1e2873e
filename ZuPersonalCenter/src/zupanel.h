#pragma once
// The look the personal centre's windows share: a translucent frameless window with a painted shadow
// (round radius 6) in a 10-pixel margin round the dark panel "widgetContainer", and the parts its change
// dialogs build alike (title row, captions, red tips, buttons). Texts are given as a source and its
// translation context, and follow the language while the window shows. GUI thread.
#include <QMargins>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ZuBorderShadow;

namespace ZuPersonal {

// A source text and the context it is translated in.
struct Text
{
    const char *context;
    const char *source;
    QString shown() const; // in the language shown now
};

struct Panel
{
    ZuBorderShadow *shadow = nullptr; // no parent: the window deletes it
    QWidget *container = nullptr;
    QVBoxLayout *column = nullptr; // the container's layout, margin and spacing 0
};

// Sizes window to panelSize plus the margin and fills it; window flags and title stay the caller's.
Panel buildPanel(QWidget *window, const QSize &panelSize);
// The same look without sizes, filling widget (the phone change's step pages).
Panel buildPage(QWidget *widget);

// A horizontal row with the given contents margins and spacing 0, added to column.
QHBoxLayout *addRow(QVBoxLayout *column, const QMargins &margins);

// The change dialogs' title row (top margin 17): a 20 px spacer, "labTopbarTitle" (60 x 17, 13 px)
// showing the window's title, a stretch, the close button "pbClose" (20 x 20, Close2.svg) and a 20 px spacer.
struct TitleRow
{
    QLabel *title = nullptr;
    QPushButton *close = nullptr;
};
TitleRow addTitleRow(QVBoxLayout *column, QWidget *parent);

// A caption of a field: aligned right and vertically centred, 14 px, weight 40, white.
QLabel *caption(const QString &name, const Text &text, const QSize &size, QWidget *parent);
// A red tip (11 px, #DE6F6F, height 15, aligned right), hidden and empty.
QLabel *prompt(const QString &name, QWidget *parent);
// The tip shows text, and again in each new language until other text (a server's message) replaces it.
void setTip(QLabel *tip, const Text &text);
// A tip row: an 80 x 15 spacer, the tip, a stretch (contents margins 20, 0, 20, 0).
QLabel *addPromptRow(QVBoxLayout *column, const QString &name, QWidget *parent);

// Outline: #2C7DFB text and border on the panel colour; filled: white on #2C7DFB. Both turn #2C7DFB
// with white text while pressed and grey (#55677F) while disabled.
enum class ButtonStyle { Outline, Filled };
QPushButton *button(const QString &name, const Text &text, ButtonStyle style, const QSize &size, QWidget *parent);

// Cancel (outline, "pbCancel") and Submit ("pbSubmit"), 106 x 35 each, 13 px apart, centred in a row
// with the margins 0, 12, 0, 20.
struct ButtonRow
{
    QPushButton *cancel = nullptr;
    QPushButton *submit = nullptr;
};
ButtonRow addButtonRow(
    QVBoxLayout *column, const Text &cancelText, const Text &submitText, ButtonStyle submitStyle, QWidget *parent);

// A change dialog's frame: its flags plus frameless and extraFlags, title, object name, the 476 x 300
// panel and the title row. The title's context is the dialog's name.
struct DialogFrame
{
    Panel panel;
    TitleRow title;
};
DialogFrame buildDialog(QWidget *dialog, const char *title, const char *name, Qt::WindowFlags extraFlags);
// Another source of the dialog's title, in the dialog's name's context; the title row follows it.
void setTitle(QWidget *dialog, const char *title);
// A step page of the phone change: frameless and stays-on-top (until a stack takes it), named, filled.
Panel buildStep(QWidget *page, const QString &name);

// The borderless code buttons: 14 px text in colour.
QString codeButtonStyle(const QString &name, const char *colour);

} // namespace ZuPersonal
