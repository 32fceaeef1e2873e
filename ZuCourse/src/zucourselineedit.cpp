/*
 * Gives a line edit its fixed size, style and text margin in the constructor, with masking as an
 * option.
 */
#include "zucourselineedit.h"

ZuCourseLineEdit::ZuCourseLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setObjectName(QStringLiteral("leTitle"));
    setFixedSize(395, 33);
    setEnabled(true);
    setStyleSheet(QStringLiteral("QLineEdit#leTitle{font-size:14px;font-family:\"Microsoft YaHei\";color:#FFFFFF;"
                                 "background:#19325C;border:none;border-radius:6px;}"));
    setTextMargins(10, 0, 0, 0);
    setEchoMode(QLineEdit::Normal);
}

ZuCourseLineEdit::~ZuCourseLineEdit() = default;

// Masks the display only: text() still returns the characters typed.
void ZuCourseLineEdit::setPasswordMode() { setEchoMode(QLineEdit::Password); }
