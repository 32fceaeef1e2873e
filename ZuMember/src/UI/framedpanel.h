#pragma once
// The frame the member window and the removal dialog share: a frameless, translucent window that the
// mouse moves but does not resize, a soft shadow of corner radius 6, and a styled background (named
// backgroundName for the style sheet) filling it inside a 6 px margin. Returns the background; the
// helper, a child of the panel, is handed back for callers that detach it.

class NcFramelessHelper;
class QString;
class QWidget;

QWidget *makeFramedPanel(QWidget *panel, const QString &backgroundName, NcFramelessHelper **helper = nullptr);
