#pragma once
// One column of page pictures as wide as the list. Its scroll bars stay hidden: the pen board's view
// over it scrolls it. GUI thread only.

#include <QListView>

class ZuPdfListView : public QListView
{
    Q_OBJECT
public:
    explicit ZuPdfListView(QWidget *parent = nullptr);
    ~ZuPdfListView() override;

protected slots:
    void verticalScrollbarValueChanged(int value) override;
};
