#pragma once
// A multi-line text edit that keeps at most a maximum number of characters (the surplus of a paste or
// key press is cut before the cursor) and can show "length/maximum" in its bottom right corner.
// GUI thread only.
#include "zuuiframework_global.h"

#include <QTextEdit>

class QLabel;

class ZUUIFRAMEWORK_EXPORT CTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit CTextEdit(QWidget *parent = nullptr);
    ~CTextEdit() override;

    // Stores n and shows "0/n" until the next change.
    void setMaxLength(int n);
    int getMaxLength() const;
    void setBadgeVisible(bool visible); // takes effect at the next resize
    bool isBadgeVisible() const;

public slots:
    void onTextChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void isLimitMaxLen();

    int m_maxLength = 500;
    bool m_badgeVisible = false;
    QLabel *m_counter = nullptr;
};
